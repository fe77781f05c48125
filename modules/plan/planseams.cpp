// The real forms of the modal seams. Notices become the shared toasts;
// this library has its own copy of the toast manager, so the plan notices
// stack apart from those of any other module loaded beside it.
#include "planseams.h"

#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "planlog.h"
#include "zvnotifymanager.h"

namespace zvplan {

namespace {

MessageBoxRunner& messageBoxRunner()
{
    static MessageBoxRunner runner;
    return runner;
}

DialogRunner& dialogRunner()
{
    static DialogRunner runner;
    return runner;
}

MenuRunner& menuRunner()
{
    static MenuRunner runner;
    return runner;
}

Notifier& notifier()
{
    static Notifier n;
    return n;
}

} // namespace

void setMessageBoxRunner(MessageBoxRunner runner)
{
    messageBoxRunner() = std::move(runner);
}

void setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

void setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

void setNotifier(Notifier n)
{
    notifier() = std::move(n);
}

bool runMessageBox(const QString& title, const QString& content, const QString& btn1, const QString& btn2)
{
    if (messageBoxRunner())
        return messageBoxRunner()(title, content, btn1, btn2);
    QMessageBox box;
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(content);
    QPushButton* first = box.addButton(btn1, QMessageBox::ActionRole);
    if (!btn2.isEmpty())
        box.addButton(btn2, QMessageBox::ActionRole);
    box.exec();
    return box.clickedButton() == first;
}

int runDialog(QDialog& dialog)
{
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog.exec();
}

QAction* runMenu(QMenu& menu, const QPoint& at)
{
    if (menuRunner())
        return menuRunner()(menu, at);
    return menu.exec(at);
}

void postNotice(const QString& title, const QString& content)
{
    qCDebug(planLog) << "notice" << title << content;
    if (notifier()) {
        notifier()(title, content);
        return;
    }
    zvnotify::ZVNotifyManager::instance()->notify(title, content);
}

} // namespace zvplan
