#include "zvinstallerseams.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace zvinstall {

namespace {

QuestionHandler& questionHandler()
{
    static QuestionHandler h;
    return h;
}
MessageHandler& messageHandler()
{
    static MessageHandler h;
    return h;
}
FolderHandler& folderHandler()
{
    static FolderHandler h;
    return h;
}

QScreen* screenOf(QWidget* widget)
{
    QScreen* screen = widget && widget->window() ? widget->window()->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

void centreOn(QMessageBox& box, QWidget* widget)
{
    box.adjustSize();
    if (QScreen* screen = screenOf(widget)) {
        const QPoint c = screen->geometry().center();
        box.move(c.x() - (box.width() - 1) / 2, c.y() - (box.height() - 1) / 2);
    }
}

} // namespace

void setQuestionHandler(QuestionHandler handler)
{
    questionHandler() = std::move(handler);
}

void setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
}

void setFolderHandler(FolderHandler handler)
{
    folderHandler() = std::move(handler);
}

void showMessage(QWidget* widget, const QString& title, const QString& text)
{
    if (messageHandler()) {
        messageHandler()(widget, title, text);
        return;
    }
    QMessageBox box;
    box.setWindowTitle(title);
    box.setWindowIcon(QIcon(QStringLiteral(":/image/DKServer.ico")));
    box.setText(text);
    box.setTextFormat(Qt::PlainText); // names from the package are shown as they are
    box.addButton(QCoreApplication::translate("MainWindow", "确定"), QMessageBox::AcceptRole);
    centreOn(box, widget);
    box.exec();
}

QString chooseFolder(QWidget* parent, const QString& startFolder)
{
    if (folderHandler())
        return folderHandler()(parent, startFolder);
    return QFileDialog::getExistingDirectory(parent, QString(), startFolder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

} // namespace zvinstall

bool messageBoxAndResult(QWidget* widget, QString title, QString text, QString acceptText, QString rejectText)
{
    if (zvinstall::questionHandler())
        return zvinstall::questionHandler()(widget, title, text, acceptText, rejectText);
    QMessageBox box;
    box.setWindowTitle(title);
    box.setWindowIcon(QIcon(QStringLiteral(":/image/DKServer.ico")));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    QPushButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    if (!rejectText.isEmpty())
        box.addButton(rejectText, QMessageBox::RejectRole);
    zvinstall::centreOn(box, widget);
    box.exec();
    return box.clickedButton() == accept;
}
