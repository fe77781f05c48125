// The real forms of the modal seams, and the stand-in notice window used
// until the shared toast library is built into this module: a small
// frameless note at the bottom right of the screen, stacked upwards, that
// closes when clicked.
#include "planseams.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "planlog.h"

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

class NoticeWindow : public QWidget
{
public:
    NoticeWindow(const QString& title, const QString& content)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setFixedSize(300, 81);
        setStyleSheet(QStringLiteral("background:white;border:1px solid #c8c8c8;border-radius:4px;"));
        auto* layout = new QVBoxLayout(this);
        auto* t = new QLabel(title, this);
        t->setTextFormat(Qt::PlainText);
        t->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px;color:#333333;border:none;"));
        auto* c = new QLabel(content, this);
        c->setTextFormat(Qt::PlainText);
        c->setWordWrap(true);
        c->setStyleSheet(QStringLiteral("font-size:12px;color:#444444;border:none;"));
        layout->addWidget(t);
        layout->addWidget(c, 1);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { close(); }
};

QList<QPointer<NoticeWindow>>& shownNotices()
{
    static QList<QPointer<NoticeWindow>> list;
    return list;
}

void showNoticeWindow(const QString& title, const QString& content)
{
    QList<QPointer<NoticeWindow>>& shown = shownNotices();
    shown.removeAll(nullptr);
    auto* w = new NoticeWindow(title, content);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int slot = shown.size() % 5;
    w->move(area.right() - 10 - 300, area.bottom() - 10 - (slot + 1) * 81 - slot * 5);
    shown.append(w);
    w->show();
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
    showNoticeWindow(title, content);
}

} // namespace zvplan
