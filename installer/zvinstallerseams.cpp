#include "zvinstallerseams.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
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

// A message box sizes itself again when it is shown: a long text is set on
// one wide line until then and wrapped at show time. Centring only before
// the show left such a box to the left of the centre (or partly off the
// screen), so the box is centred again whenever its size changes.
//
// A text of many lines (a long list of running programs) can make the box
// taller than the screen. Its height is then held to the free area, so the
// buttons stay in reach, and the text goes into a scrolling area that takes
// the height missing, so all of it can still be read; the box is kept
// inside the free area, clear of panels. Boxes that fit are left as they are.
class Centring : public QObject
{
public:
    Centring(QMessageBox& box, QScreen* screen) : QObject(&box), m_screen(screen) {}

    void centre(QWidget* box) const
    {
        if (!m_screen)
            return;
        const QRect area = m_screen->availableGeometry();
        const QSize frame = box->frameGeometry().size() - box->size();
        const int room = area.height() - frame.height();
        if (box->height() > room && room > 0) {
            scrollText(box);
            box->setFixedHeight(room); // resizes, and so comes back here
            return;
        }
        const QPoint c = m_screen->geometry().center();
        const int x = c.x() - (box->width() - 1) / 2;
        const int y = c.y() - (box->height() - 1) / 2;
        // Right and bottom first, so a box wider than the area keeps its left edge.
        const int right = area.x() + area.width() - box->width() - frame.width();
        const int bottom = area.y() + area.height() - box->height() - frame.height();
        box->move(qMax(area.x(), qMin(x, right)), qMax(area.y(), qMin(y, bottom)));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            centre(static_cast<QWidget*>(watched));
        return false;
    }

private:
    // Moves the box's text into a scrolling area, which takes the height
    // the box lacks; the box's width stays as it was chosen for the text.
    static void scrollText(QWidget* box)
    {
        auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        if (!text || !grid || text->parentWidget() != box)
            return;
        auto* scroller = new QScrollArea(box);
        scroller->setObjectName(QStringLiteral("zv_msgbox_scroller"));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setMinimumHeight(3 * text->fontMetrics().lineSpacing());
        delete grid->replaceWidget(text, scroller);
        scroller->setWidget(text);
    }

    QPointer<QScreen> m_screen;
};

void centreOn(QMessageBox& box, QWidget* widget)
{
    auto* centring = new Centring(box, screenOf(widget));
    box.installEventFilter(centring);
    box.adjustSize();
    centring->centre(&box);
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
