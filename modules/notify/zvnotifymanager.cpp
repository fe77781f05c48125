// Owns the queue of waiting notices and the stack of toasts; runs on the
// GUI thread apart from instance(), which may race from any thread.
#include "zvnotifymanager.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <mutex>

#include "zvnotifycountwidget.h"
#include "zvnotifywidget.h"

// Outside any namespace, as the resource initialiser must be.
static void initNotifyResources()
{
    // Registers the built-in pictures explicitly: in a static library the linker may drop the
    // initialiser that would otherwise do it.
    Q_INIT_RESOURCE(zvnotify);
}

namespace zvnotify {

namespace {
std::atomic<ZVNotifyManager*> g_manager{nullptr};
std::mutex g_managerMutex;
} // namespace

ZVNotifyManager* ZVNotifyManager::instance()
{
    // Fast path without the lock: the acquire load pairs with the release store below, so a caller
    // that sees the pointer also sees the finished object.
    ZVNotifyManager* m = g_manager.load(std::memory_order_acquire);
    if (m)
        return m;
    std::lock_guard<std::mutex> lock(g_managerMutex);
    // Another thread may have built the manager while this one waited. The mutex already orders
    // the accesses, so a relaxed load is enough.
    m = g_manager.load(std::memory_order_relaxed);
    if (!m) {
        m = new ZVNotifyManager;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // The first caller may be on another thread; the call queued by the constructor moves
            // along with the object and runs on the application's thread.
            m->moveToThread(app->thread());
            // The widgets must go while the application still exists, not
            // at library unload.
            QObject::connect(app, &QCoreApplication::aboutToQuit, m, [m] {
                // Cleared before the delete, so that instance() doesn't hand out a manager that is
                // being destroyed.
                g_manager.store(nullptr, std::memory_order_release);
                delete m;
            });
        }
        g_manager.store(m, std::memory_order_release);
    }
    return m;
}

QPoint ZVNotifyManager::anchorFor(const QList<QRect>& geometries, const QList<QRect>& available, int primary,
                                  const QPoint& pointer)
{
    int chosen = -1;
    for (int i = 0; i < geometries.size() && i < available.size(); ++i) {
        // The full geometry is tested, so a pointer over a task bar still picks its monitor.
        if (geometries.at(i).contains(pointer)) {
            chosen = i;
            break;
        }
    }
    // With the pointer on no listed screen, an out-of-range primary becomes 0; if the lists are
    // empty, the next test then returns (0, 0).
    if (chosen < 0)
        chosen = (primary >= 0 && primary < available.size()) ? primary : 0;
    if (chosen >= available.size())
        return QPoint();
    // QRect's right() and bottom() name the last pixel inside: an area of 1920 x 1040 at (0, 0)
    // gives (1919 - kMargin, 1039 - kMargin).
    const QRect a = available.at(chosen);
    return QPoint(a.right() - kMargin, a.bottom() - kMargin);
}

ZVNotifyManager::ZVNotifyManager(QObject* parent)
    : QObject(parent)
{
    initNotifyResources();
    // Toasts wait for a click: a monitor unplugged or shrunk under them
    // would leave them out of reach until some later notice moved them.
    // Queued, so the screens are read on our (GUI) thread, after the
    // change has settled.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::screenRemoved, this, &ZVNotifyManager::followScreens, Qt::QueuedConnection);
    connect(app, &QGuiApplication::screenAdded, this, &ZVNotifyManager::watchScreen);
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (QScreen* s : QGuiApplication::screens())
                watchScreen(s);
        },
        Qt::QueuedConnection);
}

void ZVNotifyManager::watchScreen(QScreen* screen)
{
    // A screen can arrive both through screenAdded and through the initial list; the unique flag
    // keeps it to one connection.
    connect(screen, &QScreen::availableGeometryChanged, this, &ZVNotifyManager::followScreens,
            static_cast<Qt::ConnectionType>(Qt::UniqueConnection | Qt::QueuedConnection));
}

bool ZVNotifyManager::anchorOnScreens(const QPoint& anchor, const QList<QRect>& available)
{
    for (const QRect& a : available)
        if (a.contains(anchor))
            return true;
    return false;
}

namespace {
void readScreens(QList<QRect>* geometries, QList<QRect>* available, int* primary)
{
    *primary = 0;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* s : screens) {
        // The size before the append is the index this screen gets in both lists.
        if (s == QGuiApplication::primaryScreen())
            *primary = geometries->size();
        geometries->append(s->geometry());
        available->append(s->availableGeometry());
    }
}
} // namespace

void ZVNotifyManager::setAnchor(const QPoint& anchor, bool followScreens)
{
    // Only stores the place; toasts on screen are not moved here. With followScreens false, later
    // screen changes leave this anchor alone.
    m_anchor = anchor;
    m_anchorSet = true;
    m_followScreens = followScreens;
}

QPoint ZVNotifyManager::anchor()
{
    if (m_anchorSet)
        return m_anchor;
    // Chosen at first use from the monitor under the pointer and then kept, so the stack doesn't
    // wander after the mouse.
    QList<QRect> geometries;
    QList<QRect> available;
    int primary = 0;
    readScreens(&geometries, &available, &primary);
    setAnchor(anchorFor(geometries, available, primary, QCursor::pos()), true);
    return m_anchor;
}

void ZVNotifyManager::followScreens()
{
    if (!m_anchorSet || !m_followScreens)
        return;
    QList<QRect> geometries;
    QList<QRect> available;
    int primary = 0;
    readScreens(&geometries, &available, &primary);
    // No screen at all (a display being reconfigured): keep what we have.
    if (available.isEmpty() || anchorOnScreens(m_anchor, available))
        return;
    setAnchor(anchorFor(geometries, available, primary, QCursor::pos()), true);
    for (int i = 0; i < m_shown.size(); ++i)
        m_shown.at(i)->placeInSlot();
    if (m_count)
        m_count->placeInSlot();
}

ZVNotifyManager::~ZVNotifyManager()
{
    // Our widgets have no parent: they go with us, at once.
    const QList<ZVNotifyWidget*> shown = m_shown;
    m_shown.clear();
    for (ZVNotifyWidget* w : shown) {
        // Otherwise the destroyed signal would call toastClosed, which rearranges the stack and
        // may open new toasts, in the middle of the teardown.
        disconnect(w, nullptr, this, nullptr);
        delete w;
    }
    delete m_count.data();
}

QPoint ZVNotifyManager::slotPosition(int slot)
{
    const QSize b = blockSize();
    const QPoint a = anchor();
    // The anchor is the bottom right corner of slot 1, and slots grow upwards. With blocks 100
    // high and a spacing of 10, slot 1 starts 100 above the anchor and slot 2 starts 2 * 100 + 1 *
    // 10 = 210 above it.
    return QPoint(a.x() - b.width(), a.y() - (slot * b.height() + (slot - 1) * kSpacing));
}

ZVNotifyCountWidget* ZVNotifyManager::countWidget()
{
    if (!m_count)
        m_count = new ZVNotifyCountWidget(this);
    return m_count;
}

void ZVNotifyManager::notify(const QString& title, const QString& content)
{
    const NotifyData data{title, content};
    followScreens();
    // Only waiting notices are compared: one equal to a toast already on screen is queued again.
    if (m_pending.contains(data))
        return;
    // A full queue loses its oldest notice, so the newest one gets in.
    if (m_pending.size() >= kMaxPending)
        m_pending.removeFirst();
    m_pending.append(data);
    showNext();
}

void ZVNotifyManager::showNext()
{
    // One toast per call is enough: notify adds one notice, and toastClosed frees one slot.
    if (m_shown.size() < kMaxShown && !m_pending.isEmpty()) {
        auto* toast = new ZVNotifyWidget(this);
        m_shown.append(toast);
        // The toast is already in the list, so the size is its slot, counted from 1: index 0
        // stands in slot 1.
        toast->showArranged(m_shown.size());
        toast->setNotifyData(m_pending.takeFirst());
        updateCount();
        connect(toast, &QObject::destroyed, this, &ZVNotifyManager::toastClosed);
        return;
    }
    updateCount();
}

void ZVNotifyManager::updateCount()
{
    if (!m_showCount)
        return;
    if (m_pending.isEmpty()) {
        if (m_count)
            m_count->showArranged(0);
        return;
    }
    ZVNotifyCountWidget* bubble = countWidget();
    // The slot just above a full stack. While the bubble stands there, showArranged returns at
    // once and only the number changes.
    bubble->showArranged(kMaxShown + 1);
    bubble->setCount(m_pending.size());
}

void ZVNotifyManager::toastClosed(QObject* toast)
{
    // Only the pointer value is compared: the toast is half destroyed.
    int index = -1;
    for (int i = 0; i < m_shown.size(); ++i) {
        if (static_cast<QObject*>(m_shown.at(i)) == toast) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    m_shown.removeAt(index);
    // Closes the gap: if the second of three toasts goes, the third is now at index 1 and slides
    // to slot 2, while the first stays. showNext can then fill the free top slot.
    for (int i = index; i < m_shown.size(); ++i)
        m_shown.at(i)->showArranged(i + 1);
    showNext();
}

void ZVNotifyManager::dismissAll()
{
    m_pending.clear();
    // The list is emptied and the signal cut before the deletes, so no toastClosed call slides
    // toasts that are about to go.
    const QList<ZVNotifyWidget*> shown = m_shown;
    m_shown.clear();
    for (ZVNotifyWidget* w : shown) {
        disconnect(w, nullptr, this, nullptr);
        delete w;
    }
    if (m_count) {
        // Hidden first, so that showArranged(0) only records the slot and starts no fade-out.
        m_count->hide();
        m_count->showArranged(0);
    }
}

} // namespace zvnotify
