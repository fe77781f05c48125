// ZVProgressBar: the program's busy indicator, a frameless translucent
// 400 x 400 window that runs modally while the program waits for the server:
// a turning three-quarter ring, the logo revealed from top to bottom once per
// turn, a line of text and, when closable, a close icon. One instance for the
// whole program, created on the GUI thread.
#ifndef ZVPROGRESSBAR_H
#define ZVPROGRESSBAR_H

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPixmap>

class ZVProgressBar : public QDialog
{
    Q_OBJECT

public:
    // The single instance. Its first call must come from the GUI thread
    // (anything else fails an assertion).
    static ZVProgressBar* instance();

    explicit ZVProgressBar(QWidget* parent = nullptr);
    ~ZVProgressBar() override;

    void setText(const QString& text);
    void setWhiteText();
    void setBlackText();
    // true: the close icon is drawn and a click on it cancels; false: no
    // icon, and Return, Enter and Escape are swallowed.
    void setStaticLogo(bool closable);
    // Centres the window on parent (on its screen without one) and runs it
    // modally: 1 after stop(), 0 after a cancel. While a run is in progress a
    // further start returns -1 at once and leaves execResult alone.
    int start(QWidget* parent = nullptr);
    void stop();
    void cancel();

    // One animation step (what the 50 ms timer does).
    void tick();

    int execResult = 0;

    // For tests and the gallery.
    int angle() const { return m_angle; }
    int revealedRows() const { return m_revealedRows; }
    bool isClosable() const { return m_closable; }
    bool isAnimating() const { return m_timerId != 0; }
    const QImage& logoImage() const { return m_logoImage; }
    QRect closeIconRect() const { return m_closeRect; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int ringRadius() const { return (width() - 80) / 2; }
    void placeCloseIcon();
    void hideLogo();
    void revealRows(int from, int to);
    void stopAnimation();

    int m_timerId = 0;
    int m_angle = 0;
    double m_angleCount = 0.0;
    QPixmap m_closeIcon;
    QPixmap m_logo;
    QImage m_logoSource;  // the logo as drawn, to know which pixels are logo
    QImage m_logoImage;   // working copy whose alpha the animation changes
    double m_percent = 0.0;
    int m_revealedRows = 0;
    QRect m_closeRect{QPoint(60, -140), QPoint(99, -101)};
    QFont m_font{QStringLiteral("Times"), 20};
    QString m_text;
    bool m_closable = true;
    QColor m_textColor = Qt::black;
    bool m_running = false;
};

#endif
