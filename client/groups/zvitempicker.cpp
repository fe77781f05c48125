/*
 * Routes each request for a choice of items to one replaceable picker. Both pick() overloads end
 * in current()->answer(); the default answer() wraps the shared dialog of the type in a
 * DialogTarget and hands it to runSteps(), which knows only the Target interface.
 */
#include "zvitempicker.h"

#include <atomic>

#include "zvitemselectdlg.h"

namespace {

// Borrowed, so a picker must stay alive until another one or nullptr is installed.
std::atomic<ZVItemPicker*> g_installed{nullptr};

// The shared dialog of a type as the default picker's target.
class DialogTarget : public ZVItemPicker::Target
{
public:
    explicit DialogTarget(ZVItemSelectDlg* dialog)
        : m_dialog(dialog)
    {
    }
    void setOnlineOnlyMode() override { m_dialog->setOnlineOnlyMode(); }
    void setAllItemsMode() override { m_dialog->setAllItemsMode(); }
    void clearSelection() override { m_dialog->clearSelection(); }
    void setGroupHidden(const QString& lv1Name, const QString& lv2Name, bool hide) override
    {
        m_dialog->setGroupHidden(lv1Name, lv2Name, hide);
    }
    bool run() override { return m_dialog->exec() == QDialog::Accepted; }
    QStringList selectedItems() const override { return m_dialog->selectedItems(); }

private:
    ZVItemSelectDlg* m_dialog;
};

} // namespace

ZVItemPicker* ZVItemPicker::current()
{
    static ZVItemPicker fallback;
    ZVItemPicker* picker = g_installed.load();
    return picker ? picker : &fallback;
}

void ZVItemPicker::install(ZVItemPicker* picker)
{
    g_installed.store(picker);
}

bool ZVItemPicker::pick(const Request& request, QStringList* keys)
{
    QStringList result;
    // The answer goes into a local list first, so that whatever a picker left behind in a declined
    // run does not reach the caller.
    const bool accepted = current()->answer(request, &result);
    if (keys)
        *keys = accepted ? result : QStringList();
    return accepted;
}

bool ZVItemPicker::pick(int type, Kind kind, bool clearFirst, QStringList* keys, const QString& hiddenLv1,
                        const QString& hiddenLv2)
{
    Request request;
    request.type = type;
    request.kind = kind;
    request.clearFirst = clearFirst;
    request.hiddenLv1 = hiddenLv1;
    request.hiddenLv2 = hiddenLv2;
    return pick(request, keys);
}

bool ZVItemPicker::answer(const Request& request, QStringList* keys)
{
    // Null for a type outside 0 to 2, which the caller sees as a declined pick.
    ZVItemSelectDlg* dialog = ZVItemSelectDlg::instance(request.type);
    if (!dialog)
        return false;
    DialogTarget target(dialog);
    return runSteps(target, request, keys);
}

bool ZVItemPicker::runSteps(Target& dialog, const Request& request, QStringList* keys)
{
    if (request.kind == OnlineOnly)
        dialog.setOnlineOnlyMode();
    else if (request.kind == AllItems)
        dialog.setAllItemsMode();
    if (request.clearFirst)
        dialog.clearSelection();
    const bool hidden = !request.hiddenLv1.isEmpty() || !request.hiddenLv2.isEmpty();
    if (hidden)
        dialog.setGroupHidden(request.hiddenLv1, request.hiddenLv2, true);
    const bool accepted = dialog.run();
    // Read before the clean-up below, whose clearSelection() would empty the list.
    if (keys)
        *keys = accepted ? dialog.selectedItems() : QStringList();
    // The dialog is shared, so a group left hidden would be missing for the next opener too.
    if (hidden) {
        dialog.setGroupHidden(request.hiddenLv1, request.hiddenLv2, false);
        dialog.clearSelection();
    }
    return accepted;
}
