// The library's pop-up notices: a caller posts one with
//   ZVNotifyManager::instance()->notify(title, content);
// and gets nothing back. At most five toasts stand at the bottom right of
// the screen that held the pointer when the manager was made (the primary
// screen when none did); further notices wait, at most kMaxPending of them
// (a further one drops the oldest waiting), and a notice equal in title and
// content to one already waiting is not queued again. A count bubble over
// the fifth toast shows how many wait. Toasts stay until the user closes
// them; the ones above a closed toast slide down and the oldest waiting
// notice takes the free top place.
//
// Each library that links this one has its own manager. instance() may be
// called from any thread; everything else runs on the GUI thread. The
// manager and its widgets go when the application is about to quit.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

class QScreen;

namespace zvnotify {

class ZVNotifyWidget;
class ZVNotifyCountWidget;

struct NotifyData {
    QString title;
    QString content;
    bool operator==(const NotifyData& o) const { return title == o.title && content == o.content; }
};

class ZVNotifyManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxShown = 5;
    static constexpr int kMaxPending = 99;
    static constexpr int kSpacing = 5;
    static constexpr int kMargin = 10;

    static ZVNotifyManager* instance();

    // A manager of its own, anchored on the screen under the pointer; the
    // library's one comes from instance().
    explicit ZVNotifyManager(QObject* parent = nullptr);
    ~ZVNotifyManager() override;

    void notify(const QString& title, const QString& content);

    // Taken from the screens at the first notice (on the GUI thread), or
    // set here; fixed from then on. An anchor that follows the screens is
    // kept while it stands on one of them; once its screen has gone or
    // shrunk past it (a laptop taken off its dock), the next notice takes
    // it afresh and moves the toasts already shown there, which would
    // otherwise stand out of sight and hold their slots for good.
    QPoint anchor();
    void setAnchor(const QPoint& anchor, bool followScreens = false);
    static QSize blockSize() { return QSize(300, 81); }
    // Top-left corner of slot n (1 = lowest place, 6 = the count bubble).
    QPoint slotPosition(int slot);

    QList<NotifyData> pending() const { return m_pending; }
    QList<ZVNotifyWidget*> shownToasts() const { return m_shown; }
    ZVNotifyCountWidget* countWidget();

    // Closes every toast at once and drops what waits (no animation).
    void dismissAll();

    // The anchor for a set of screens: the first whose full geometry holds
    // the pointer, else the primary one (index 0 of the lists when none).
    static QPoint anchorFor(const QList<QRect>& geometries, const QList<QRect>& available, int primary,
                            const QPoint& pointer);
    // Whether an anchor still stands inside one of the available areas.
    static bool anchorOnScreens(const QPoint& anchor, const QList<QRect>& available);

private:
    void showNext();
    void updateCount();
    void toastClosed(QObject* toast);
    void followScreens();
    void watchScreen(QScreen* screen);

    QList<NotifyData> m_pending;
    QList<ZVNotifyWidget*> m_shown;
    QPointer<ZVNotifyCountWidget> m_count;
    bool m_showCount = true;
    QPoint m_anchor;
    bool m_anchorSet = false;
    bool m_followScreens = false;
};

} // namespace zvnotify
