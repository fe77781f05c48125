// Reading and choosing context-menu entries without running the menu, and
// answering the dashboard's dialogs.
#pragma once

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QValidator>

#include <functional>

#include "oeedialogs.h"
#include "zvcustommenu.h"
#include "zvoeedateperioddlg.h"
#include "zvoeefontsizesettingpage.h"
#include "zvoeemainpage.h"

namespace oeetest {

// Texts of a menu's entries, in order.
inline QStringList textsOf(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

inline QAction* actionAt(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// One built menu; choose("设备数据", "历史数据") runs that entry.
struct BuiltMenu {
    zvoee::ZVCustomMenu menu;
    zvoee::ZVOEEMainPage::MenuActions actions;

    explicit BuiltMenu(zvoee::ZVOEEMainPage& page)
        : menu(&page)
        , actions(page.buildContextMenu(&menu))
    {
    }

    QMenu* sub(const QString& text) const
    {
        QAction* a = actionAt(&menu, text);
        return a ? a->menu() : nullptr;
    }

    bool choose(const QString& top, const QString& inSub = QString())
    {
        QAction* a = actionAt(&menu, top);
        if (a && !inSub.isEmpty())
            a = a->menu() ? actionAt(a->menu(), inSub) : nullptr;
        if (!a || !actions.contains(a))
            return false;
        actions.value(a)();
        return true;
    }
};

// Answers every dialog while it lives: the size dialog with a text typed
// into its field (nothing typed when empty and not cleared), the period
// dialog with two dates; accepted unless told otherwise.
class DialogAnswers
{
public:
    DialogAnswers()
    {
        zvoee::setOeeDialogRunner([this](QDialog& d) { return answer(d); });
    }
    ~DialogAnswers() { zvoee::setOeeDialogRunner({}); }

    bool accept = true;
    bool clear = false;
    QString typed;
    QDate begin, end;
    // What the last size dialog showed.
    QString shownTitle;
    QString shownValue;
    int runs = 0;
    std::function<void(QDialog&)> inspect;

private:
    int answer(QDialog& d)
    {
        ++runs;
        if (inspect)
            inspect(d);
        if (auto* size = qobject_cast<zvoee::ZVOEEFontSizeSettingPage*>(&d)) {
            shownTitle = size->windowTitle();
            shownValue = size->lineEdit()->text();
            if (clear)
                size->lineEdit()->clear();
            if (!typed.isEmpty()) {
                size->lineEdit()->clear();
                for (const QChar c : typed) {
                    // As typed: the validator may refuse a key.
                    QString t = size->lineEdit()->text() + c;
                    int pos = t.size();
                    if (size->lineEdit()->validator()->validate(t, pos) != QValidator::Invalid)
                        size->lineEdit()->setText(t);
                }
            }
        } else if (auto* period = qobject_cast<zvoee::ZVOEEDatePeriodDlg*>(&d)) {
            if (begin.isValid())
                period->setBeginDate(begin);
            if (end.isValid())
                period->setEndDate(end);
        }
        return accept ? QDialog::Accepted : QDialog::Rejected;
    }
};

} // namespace oeetest
