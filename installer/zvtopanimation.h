// The start-up splash: a frameless picture that fades while the installer
// packs its folder on the pool; when both are over it opens the main window.
#pragma once

#include <QMainWindow>

#include <functional>

class QPropertyAnimation;
class MainWindow;

class ZVTopAnimation : public QMainWindow
{
    Q_OBJECT
public:
    // `fadeMs` is the fade's length (5000); `pack` the preparation run on
    // the pool (the archive tool's compressModule when empty); it must end
    // with the tool's sCompressModuleEnd().
    explicit ZVTopAnimation(QWidget* parent = nullptr, int fadeMs = 5000, std::function<void()> pack = {});
    ~ZVTopAnimation() override;

    bool packDone() const { return m_packDone; }

    // Where the splash goes on a screen of geometry `screen`: 80 % of its
    // size, centred on it. The screen's origin counts: a primary monitor
    // need not stand at (0, 0), and centring on (0, 0) would put the splash
    // on another monitor or across two.
    static QRect placement(const QRect& screen);

signals:
    // The main window was created and shown (the splash is closing).
    void sHandedOver(MainWindow* window);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onFadeEnd();
    void onPackEnd();
    void handOver();

    QWidget* m_central = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    bool m_packDone = false;
    bool m_handedOver = false;
};
