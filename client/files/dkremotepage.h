// DKRemotePage: page 3 of the work area. It shows the screen of the machine
// selected in the tree, switches that machine's remote mode (0 closed,
// 1 monitor, 2 control) and, in control mode, turns presses, drags and
// releases on the picture into touches in the machine's screen coordinates.
//
// GUI thread only; pushed frames are decoded on the thread pool (see
// ZVScreenDecoder), and only the newest one waiting is. The remote records
// exist only after this session's setRemoteMacs (a login with the remote
// right); without them no mode or touch request leaves the page.
#ifndef DKREMOTEPAGE_H
#define DKREMOTEPAGE_H

#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class ZVScreenDecoder;

struct RemoteMacState {
    int workState = 0;
    int mode = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    // The machine's last decoded screen while it is watched or operated,
    // shown again when the user comes back to it; null before its first
    // frame and after its view closes or it goes offline.
    QPixmap picture;
    // The last frame that came while another machine was shown: decoded
    // only if the user comes back, so watching many machines costs no
    // decoding of screens nobody looks at.
    QByteArray unseenFrame;
    // The size of its last frame when that was too large to show; empty
    // once a frame shows again.
    QSize oversizeFrame;
};

class Ui_DKRemotePage
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    // Says why no picture shows when the machine's frames cannot be shown.
    QLabel* label_notice = nullptr;
    QWidget* widget_down = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QToolButton* monitor = nullptr;
    QToolButton* control = nullptr;
    QToolButton* close = nullptr;

    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

namespace remotescreen {

// The picture a pushed buffer holds, when it is a whole PNG, JPEG or BMP of
// at most kMaxSide pixels a side (checked from its header before
// decoding), scaled down to at most fit when fit is not empty; a null
// image otherwise; a frame refused for its size leaves that size in
// tooLarge when given. A progressive JPEG is shown only when all of its
// scans arrived. Safe on any thread.
constexpr int kMaxSide = 4096;
QImage decodeScreen(const QByteArray& buffer, const QSize& fit = QSize(), QSize* tooLarge = nullptr);

// One label coordinate (already rounded) on the machine's screen: scaled by
// screen / label with truncation, then kept inside 0..screen. False when
// either size is 0 or less.
bool scaleTouch(int labelPos, int labelSize, int screenSize, int* machinePos);

} // namespace remotescreen

class DKRemotePage : public QWidget
{
    Q_OBJECT

public:
    explicit DKRemotePage(QWidget* parent = nullptr);
    ~DKRemotePage() override;

    void setRemoteMacs(const QMap<QString, int>& macStates);
    void setCurrentMac(const QString& uuid);
    void refresh();
    // Logout: clears the picture, forgets the records and ends a wait.
    void clearScreen();
    void retranslate();

    Ui_DKRemotePage* form() const { return ui; }
    QString currentMac() const { return currentUuid; }
    const QMap<QString, RemoteMacState>& records() const { return remoteMacs; }
    bool waitsForMode() const { return m_pendingMode >= 0; }
    ZVScreenDecoder* decoder() const { return m_decoder; }

public slots:
    void mouseEventPos(int mode, int x, int y, int width, int height);
    void updateMacState(const QString& uuid, int workState, const QString& macName, const QString& ipAddr);
    void on_monitor_clicked();
    void on_control_clicked();
    void on_close_clicked();
    void macLogin(const QString& uuid);
    // Lets go of the shown machine when the dispatcher no longer knows it.
    void onMachineMayBeGone();

public:
    void setModeResult(const QString& uuid, bool result, int mode, int x, int y);
    void syncScreen(const QString& uuid, const QByteArray& buffer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setButtonsEnabled(bool enabled);
    void updateButtons();
    void setMode(int mode);
    void askMode(int mode, QToolButton* button, const QString& title);
    void adoptKnownMachine(const QString& uuid);
    void showCurrentPicture();
    // The largest picture worth decoding a frame into, in device pixels.
    QSize pictureBound() const;
    // Pictures decoding now, or waiting, are no longer anybody's screen.
    void forgetFrames();
    void showDecoded(const QString& uuid, const QImage& picture, quint64 tag);
    void showTooLarge(const QString& uuid, const QSize& frameSize, quint64 tag);
    // The notice of the shown machine, if it has one, in the current language.
    void updateNotice();

    Ui_DKRemotePage* ui;
    QString currentUuid;
    QMap<QString, RemoteMacState> remoteMacs;
    bool m_sessionOpen = false; // setRemoteMacs ran since the last logout
    int m_pendingMode = -1;     // the mode request the busy dialog waits for
    QString m_pendingUuid;
    ZVScreenDecoder* m_decoder = nullptr;
    quint64 m_frameEpoch = 0; // counts forgetFrames
};

#endif
