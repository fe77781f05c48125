// DKProgressBar: the small frameless modal dialog that covers a running
// request: a title, a content line, a cancel button and a bar whose chunk
// sweeps from empty to full every second. It shows waiting, not progress.
// The one instance belongs to the Utils service. GUI thread only.
#ifndef DKPROGRESSBAR_H
#define DKPROGRESSBAR_H

#include <QDialog>
#include <QTimer>

namespace Ui {
class DKProgressBar;
}

class DKProgressBar : public QDialog
{
    Q_OBJECT

public:
    explicit DKProgressBar(QWidget* parent = nullptr);
    ~DKProgressBar() override;

    // Sets the labels, centres the dialog on parent (on its screen without
    // one), starts the animation and runs modally until stop() or a cancel.
    // A start while a run is in progress only replaces texts and position
    // and restarts the animation; that run goes on.
    void start(const QString& title, const QString& content, QWidget* parent);
    // Stops the animation and accepts (a running start() returns).
    void stop();
    void finish(bool success);
    void setTexts(const QString& title, const QString& content);
    void setCancelVisible(bool visible);
    void setStateVisible(bool visible);
    void setStateText(const QString& text);
    void startScroll();
    void showNonModal();
    void moveToScreenCenter();
    // The dialog's own modal run with its texts and position as they stand:
    // 1 after stop(), 0 after a cancel; the animation is stopped afterwards.
    int execRun();

    bool isRunning() const { return m_running; }
    bool isAnimating() const { return m_timer.isActive(); }
    int value() const { return m_value; }
    // The chunk style set on the bar (built once).
    static QString chunkStyle();

public slots:
    void scrollState();

private slots:
    void on_btnCancel_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keeps the dialog within its screen: a content line too long for it
    // (a machine's file name) is shortened in the middle, whole in its
    // tooltip. Sizes the dialog as its next showing will.
    void fitToScreen();

    Ui::DKProgressBar* ui;
    int m_value = 0;
    QTimer m_timer;
    bool m_running = false;
    QSize m_baseSize;
};

// Where a window of the given size goes to sit centred on parent (in screen
// coordinates, whatever the parent's own parent), or on the screen when
// parent is null: the screen of the window the user works in (the active
// one), else the window's own; the screen's origin is part of the answer.
QPoint zvCentredPosition(const QSize& size, const QWidget* parent, const QWidget* self);

// Of the given screen geometries, the one holding the centre of `window`;
// `fallback` when the window is null or its centre lies on none of them.
QRect zvScreenOfWindow(const QList<QRect>& screens, const QRect& window, const QRect& fallback);

#endif
