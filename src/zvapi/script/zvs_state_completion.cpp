// Completion of what a console user typed: a live walk over the globals and
// the tables and items below them. Runs on the State's thread while the
// State is idle.
#include "zvs_state_p.h"

namespace zvs {

namespace {

const int completion_max = 200;
// Each segment of the prefix is one level of the walk (and of the native
// stack); a pasted line of thousands of segments over a table that leads
// back to itself (_G._G._G...) would otherwise overflow the stack.
const int completion_depth_max = 200;

int separator_at(const String& prefix)
{
    for (int i = 0; i < prefix.size(); i++)
        if (prefix[i] == '.' || prefix[i] == ':')
            return i;
    return prefix.size();
}

} // namespace

void State::fill_completion_list(QString prefix, QStringList& list, int& cursor_offset)
{
    String path;
    int segments = 0;
    for (const QChar c : prefix)
        if (c == QLatin1Char('.') || c == QLatin1Char(':'))
            segments++;
    if (segments > completion_depth_max)
        return;
    try {
        const Value globals = Value::new_global_env(this);
        fill_completion_list_r(path, String(prefix), list, globals, cursor_offset);
    } catch (const String&) {
    }
}

void State::fill_completion_list_r(String& path, const String& prefix, QStringList& list, const Value& tbl,
                                   int& cursor_offset)
{
    const int len = separator_at(prefix);
    if (len == prefix.size()) {
        const String tpath = path;
        String patched_path = path;
        String last;
        for (auto it = tbl.cbegin(); it != tbl.cend(); ++it) {
            if (list.size() >= completion_max)
                return;
            const Value key = it.key();
            if (key.type() != ValueBase::TString)
                continue;
            String entry = key.to_string();
            if (!entry.startsWith(prefix))
                continue;
            try {
                const Value value = it.value();
                switch (value.type()) {
                case ValueBase::TFunction:
                    entry += "()";
                    cursor_offset = -1;
                    break;
                case ValueBase::TUserData: {
                    UserData::ptr ud = value.to_userdata();
                    if (ud.valid())
                        ud->completion_patch(patched_path, entry, cursor_offset);
                    break;
                }
                case ValueBase::TTable: {
                    {
                        lua_State* L = _lst;
                        slot::Restore restore(L);
                        slot::need(L, 3);
                        value.push_value(L);
                        lua_pushnil(L);
                        if (lua_pnext(L, -2)) {
                            if (lua_type(L, -2) == LUA_TSTRING) {
                                entry += ".";
                            } else {
                                entry += "[]";
                                cursor_offset = -1;
                            }
                        }
                    }
                    check_empty_stack();
                    break;
                }
                default:
                    break;
                }
            } catch (const String&) {
            }
            last = entry;
            list.append(QString::fromUtf8(path + entry));
        }
        // A single completion shows the path as the item patched it (the
        // ":" of a slot); a list of several keeps the typed path.
        if (list.size() == 1)
            list[0] = QString::fromUtf8(patched_path + last);
        if (!list.isEmpty())
            return;
        // Nothing listed: the whole prefix may still name a member that
        // only indexing finds. An empty prefix has nothing left to descend
        // into.
        if (prefix.isEmpty())
            return;
    }
    if (!list.isEmpty())
        return;
    const String head = prefix.left(len);
    path += head;
    if (len < prefix.size())
        path += prefix[len];
    try {
        const Value sub = tbl.at(Value(this, head));
        const String rest = len < prefix.size() ? prefix.mid(len + 1) : String();
        fill_completion_list_r(path, rest, list, sub, cursor_offset);
    } catch (const String&) {
    }
}

} // namespace zvs
