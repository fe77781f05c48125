// What a user reads on a page, and what is wrong with it: every text a
// window paints, taken from the paint calls themselves, with where it stands
// and how much of it can be seen. A test walks a window (or a chart's scene)
// and gets back faults it can print: a text shortened to "…", a text cut by
// an edge of what it is drawn in (at a side, at the top or at the foot), two
// texts drawn over each other, and a text of the other language.
//
// Each visible widget is painted on its own (without its children) into a
// recording device, so a text knows the widget that drew it and the part of
// the window that widget can show. Item views are read through their
// viewports, so what a delegate draws is checked as it is drawn. Graphics
// views are read from their scene as a whole: a chart that is wider than
// its view scrolls, and a label beyond the view is then not cut, only out
// of sight; a label beyond the scene is, and so is one beyond the view in
// a direction the view does not scroll (under its scroll bar, say).
//
// faults() puts the checks together for one window as it is now;
// inBothLanguagesAndSizes() opens a window in Chinese and in English at a
// laptop's and a desktop's screen size and gathers the faults of each.
#pragma once

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTextItem>
#include <QTranslator>
#include <QWidget>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

#include "refusal_language.h"

namespace pagewalk {

struct Text {
    QString text;
    QRectF rect;        // where the glyphs stand, in the surface's coordinates
    QRectF clip;        // the part of the surface its painter could show
    QString owner;      // the widget (class and object name) or scene that drew it
    bool scrolledH = false; // the owner scrolls sideways: a cut at the side is a scroll
    bool scrolledV = false; // the owner scrolls up and down: a cut at the top or foot is a scroll
};

namespace detail {

class Engine : public QPaintEngine
{
public:
    Engine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void updateState(const QPaintEngineState& state) override
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
        if (dirty & QPaintEngine::DirtyClipEnabled)
            m_clipEnabled = state.isClipEnabled();
        if (dirty & (QPaintEngine::DirtyClipRegion | QPaintEngine::DirtyClipPath)) {
            const QRectF shape = (dirty & QPaintEngine::DirtyClipRegion)
                                     ? QRectF(state.clipRegion().boundingRect())
                                     : state.clipPath().boundingRect();
            const QRectF device = state.transform().mapRect(shape);
            if (state.clipOperation() == Qt::NoClip)
                m_clip = QRectF();
            else if (state.clipOperation() == Qt::IntersectClip && !m_clip.isNull())
                m_clip = m_clip.intersected(device);
            else
                m_clip = device;
            m_clipEnabled = state.clipOperation() != Qt::NoClip;
        }
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        if (item.text().trimmed().isEmpty())
            return;
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        QRectF clip = QRectF(systemClip().boundingRect());
        if (m_clipEnabled && !m_clip.isNull())
            clip = clip.isNull() ? m_clip : clip.intersected(m_clip);
        const QRectF rect = m_transform.mapRect(local);
        // A line of mixed scripts comes as one item per font ("A" and "线"
        // of "A线"): the pieces that continue each other on one baseline
        // are one text again.
        if (!recorded.isEmpty()) {
            Text& last = recorded.last();
            if (qAbs(last.rect.bottom() - rect.bottom()) < 3 && qAbs(last.rect.right() - rect.left()) < 1.5
                && last.clip == clip) {
                last.text += item.text();
                last.rect = last.rect.united(rect);
                return;
            }
        }
        recorded.append({item.text(), rect, clip, QString(), false});
    }
    void reset()
    {
        m_transform = QTransform();
        m_clip = QRectF();
        m_clipEnabled = false;
    }

    QList<Text> recorded;

private:
    QTransform m_transform;
    QRectF m_clip;
    bool m_clipEnabled = false;
};

class Device : public QPaintDevice
{
public:
    explicit Device(const QSize& size)
        : m_size(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    Engine& engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX:
        case PdmPhysicalDpiX: return 96;
        case PdmDpiY:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        default: return 0;
        }
    }

private:
    QSize m_size;
    mutable Engine m_engine;
};

inline QString nameOf(const QObject* o)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(o->metaObject()->className()), o->objectName());
}

// What part of the window the widget can show: its rectangle cut by every
// ancestor's, in window coordinates.
inline QRect visiblePart(QWidget* w, QWidget* window)
{
    QRect part(w->mapTo(window, QPoint(0, 0)), w->size());
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        part &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return part & window->rect();
}

// Whether what the widget shows scrolls that way: where a scroll bar shows
// it, and for the rows of a list also where the bar is kept hidden (a
// dashboard list that rolls its rows by itself): rows at its foot come
// and go. A chart whose scene is a little taller than its view does not
// scroll for it: its labels there are cut.
inline bool scrolls(QWidget* w, Qt::Orientation way)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
            const QScrollBar* bar = way == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
            const bool shown = bar->isVisible() || (way == Qt::Vertical && qobject_cast<QAbstractItemView*>(area));
            if (shown && bar->maximum() > 0 && (area == w || area->isAncestorOf(w)))
                return true;
        }
    return false;
}

inline bool scrollsSideways(QWidget* w)
{
    return scrolls(w, Qt::Horizontal);
}

inline bool insideGraphicsView(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* view = qobject_cast<QGraphicsView*>(p))
            if (view->viewport() == w || view->viewport()->isAncestorOf(w))
                return true;
    return qobject_cast<QGraphicsView*>(w->parentWidget()) && w == static_cast<QGraphicsView*>(w->parentWidget())->viewport();
}

} // namespace detail

// The texts of one scene within rect (what its view shows of it, scrolled
// or not), in scene coordinates; clipped to rect.
inline QList<Text> sceneTexts(QGraphicsScene* scene, const QRectF& rect, const QString& owner,
                              const QRectF& room = QRectF())
{
    detail::Device device(rect.size().toSize().expandedTo(QSize(1, 1)));
    {
        QPainter painter(&device);
        scene->render(&painter, QRectF(QPointF(0, 0), rect.size()), rect);
    }
    QList<Text> out = device.engine().recorded;
    for (Text& t : out) {
        t.text = t.text.trimmed();
        t.rect.translate(rect.topLeft());
        t.clip = room.isNull() ? rect : rect.intersected(room);
        t.owner = owner;
    }
    return out;
}

// The texts a window shows now, in window coordinates. Graphics views are
// left out: read their scenes with graphicsViews() and sceneTexts().
inline QList<Text> windowTexts(QWidget* window)
{
    QList<Text> out;
    QList<QWidget*> widgets{window};
    widgets += window->findChildren<QWidget*>();
    for (QWidget* w : qAsConst(widgets)) {
        if (!w->isVisible() || (w != window && !w->isVisibleTo(window)) || w->isWindow() != (w == window))
            continue;
        if (detail::insideGraphicsView(w))
            continue;
        const QRect part = detail::visiblePart(w, window);
        if (part.isEmpty())
            continue;
        detail::Device device(window->size());
        {
            QPainter painter(&device);
            w->render(&painter, w->mapTo(window, QPoint(0, 0)), QRegion(), QWidget::RenderFlags());
        }
        const bool scrolledH = detail::scrolls(w, Qt::Horizontal);
        const bool scrolledV = detail::scrolls(w, Qt::Vertical);
        for (Text t : device.engine().recorded) {
            t.text = t.text.trimmed();
            t.clip = t.clip.isNull() ? QRectF(part) : t.clip.intersected(QRectF(part));
            t.owner = detail::nameOf(w);
            t.scrolledH = scrolledH;
            t.scrolledV = scrolledV;
            out.append(t);
        }
    }
    return out;
}

// The texts of a view's scene, each with the room the view gives it: the
// whole scene the way the view scrolls, what the viewport shows the way it
// does not.
inline QList<Text> viewTexts(QGraphicsView* view)
{
    QRectF room = view->sceneRect();
    const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
    if (!detail::scrolls(view, Qt::Horizontal))
        room.setLeft(qMax(room.left(), shown.left())), room.setRight(qMin(room.right(), shown.right()));
    if (!detail::scrolls(view, Qt::Vertical))
        room.setTop(qMax(room.top(), shown.top())), room.setBottom(qMin(room.bottom(), shown.bottom()));
    return sceneTexts(view->scene(), view->sceneRect(), detail::nameOf(view), room);
}

inline QList<QGraphicsView*> graphicsViews(QWidget* window)
{
    QList<QGraphicsView*> out;
    for (QGraphicsView* v : window->findChildren<QGraphicsView*>())
        if (v->isVisible() && v->scene() && !detail::visiblePart(v, window).isEmpty())
            out.append(v);
    return out;
}

inline QString describe(const Text& t)
{
    return QStringLiteral("\"%1\" (%2 at %3,%4 %5x%6)")
        .arg(t.text, t.owner)
        .arg(int(t.rect.x()))
        .arg(int(t.rect.y()))
        .arg(int(t.rect.width()))
        .arg(int(t.rect.height()));
}

// Mostly in sight: at least half its height inside the clip. Rows half
// scrolled out at a view's foot are not read.
inline bool inSight(const Text& t)
{
    const QRectF seen = t.rect.intersected(t.clip);
    return seen.height() >= t.rect.height() / 2 && seen.width() > 0;
}

// Texts that end in or hold "…" where the whole text did not fit.
inline QStringList elided(const QList<Text>& texts, const std::function<bool(const Text&)>& allowed = {})
{
    QStringList out;
    for (const Text& t : texts)
        if (inSight(t) && (t.text.contains(QChar(0x2026)) || t.text.endsWith(QLatin1String("...")))
            && !(allowed && allowed(t)))
            out << QStringLiteral("shortened: ") + describe(t);
    return out;
}

// Texts that run past an edge of what shows them, where nothing scrolls
// that way: past a side by more than a pixel and a half (for rounding);
// past the top or the foot by more than a pixel and a half or a sixth of
// the line, whichever is more (a fallback font's box may stand a little
// over a line sized for the widget's own font, with nothing drawn there).
// A line cut at the top or foot is read however little of it shows, and
// also when it stands wholly within a line beyond the edge.
inline QStringList cut(const QList<Text>& texts, const std::function<bool(const Text&)>& allowed = {})
{
    QStringList out;
    for (const Text& t : texts) {
        if (allowed && allowed(t))
            continue;
        const QString room = QStringLiteral("cut (room %1..%2 x %3..%4): ")
                                 .arg(int(t.clip.left()))
                                 .arg(int(t.clip.right()))
                                 .arg(int(t.clip.top()))
                                 .arg(int(t.clip.bottom()));
        if (inSight(t) && !t.scrolledH
            && (t.rect.left() < t.clip.left() - 1.5 || t.rect.right() > t.clip.right() + 1.5)) {
            out << room + describe(t);
            continue;
        }
        // Up to a line beyond the top or foot is cut too: a legend wholly
        // under a scroll bar is not seen at all.
        const double line = t.rect.height();
        const bool facing = t.rect.right() > t.clip.left() && t.rect.left() < t.clip.right()
            && t.rect.bottom() > t.clip.top() - line && t.rect.top() < t.clip.bottom() + line;
        const double slack = qMax(1.5, line / 6);
        if (!t.scrolledV && facing
            && (t.rect.top() < t.clip.top() - slack || t.rect.bottom() > t.clip.bottom() + slack))
            out << room + describe(t);
    }
    return out;
}

// Two texts over each other: their glyph boxes share more than a few
// pixels each way (the boxes of neighbouring lines may touch by a pixel or
// two where a fallback font is taller than the line).
inline QStringList overlapping(const QList<Text>& texts)
{
    QStringList out;
    for (int i = 0; i < texts.size(); ++i) {
        const Text& a = texts.at(i);
        if (!inSight(a))
            continue;
        const QRectF aSeen = a.rect.intersected(a.clip);
        for (int j = i + 1; j < texts.size(); ++j) {
            const Text& b = texts.at(j);
            if (!inSight(b) || (a.text == b.text && a.rect == b.rect))
                continue;
            const QRectF both = aSeen.intersected(b.rect.intersected(b.clip));
            if (both.width() > 3 && both.height() > 4)
                out << QStringLiteral("over each other: ") + describe(a) + QStringLiteral(" and ") + describe(b);
        }
    }
    return out;
}

inline bool hasHan(const QString& text)
{
    return refusaltest::hasChinese(text);
}

// The English texts of a translation source: what a Chinese page must not
// show. Only texts of a word of four letters or more, which no machine,
// file or account name of a test's data is taken for.
inline QSet<QString> englishTexts(const QString& tsPath)
{
    QSet<QString> out;
    QFile file(tsPath);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{4,}"));
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("translation")) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (!hasHan(text) && word.match(text).hasMatch())
                out.insert(text);
        }
    }
    return out;
}

// Texts of the other language. In English: any Chinese character, where
// the text is not data or a language's own name (allowed). In Chinese: an
// English text of the catalogue, or two English words in a row.
inline QStringList otherLanguage(const QList<Text>& texts, bool english, const QSet<QString>& englishCatalogue,
                                 const std::function<bool(const Text&)>& allowed = {})
{
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{3,} +[A-Za-z]{3,}"));
    QStringList out;
    for (const Text& t : texts) {
        if (!inSight(t) || (allowed && allowed(t)))
            continue;
        const bool foreign = english ? hasHan(t.text)
                                     : englishCatalogue.contains(t.text) || words.match(t.text).hasMatch();
        if (foreign)
            out << QStringLiteral("other language: ") + describe(t);
    }
    return out;
}

// A text of the data a page shows as it comes (machine, group, order and
// file names, stop texts, the names of the languages): one of them, or a
// text made of one (a tree group "一车间 (3/5)", "A-01" beside its state).
inline bool isData(const QSet<QString>& data, const Text& t)
{
    if (data.contains(t.text))
        return true;
    for (const QString& d : data)
        if (d.size() >= 2 && hasHan(d) && t.text.contains(d))
            return true;
    return false;
}

// What is wrong with a window now, one line per fault: every text it
// paints and every text of its scenes, and its title, which the window
// manager shows.
inline QStringList faults(QWidget* window, bool english, const QSet<QString>& englishCatalogue,
                          const QSet<QString>& data)
{
    const auto isShownData = [&data](const Text& t) { return isData(data, t); };
    const auto check = [&](const QList<Text>& texts) {
        return elided(texts) + cut(texts) + overlapping(texts)
            + otherLanguage(texts, english, englishCatalogue, isShownData);
    };
    QStringList out = check(windowTexts(window));
    for (QGraphicsView* view : graphicsViews(window))
        out += check(viewTexts(view));
    if (!window->windowTitle().isEmpty()) {
        const Text title{window->windowTitle(), QRectF(0, 0, 1, 1), QRectF(0, 0, 1, 1),
                         QStringLiteral("window title"), false};
        out += otherLanguage({title}, english, englishCatalogue, isShownData);
    }
    return out;
}

// The faults that stay once layouts and charts have settled (they may take
// a few turns of the event loop), or none as soon as there are none.
inline QStringList settledFaults(const std::function<QStringList()>& faultsNow, int ms = 4000)
{
    QStringList last;
    (void)QTest::qWaitFor([&] {
        last = faultsNow();
        return last.isEmpty();
    }, ms);
    return last;
}

// Shows a window at a screen's size, as a dashboard opens.
inline bool showAt(QWidget& window, const QSize& size)
{
    window.resize(size);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// The window `open` builds for a screen size, looked at in Chinese and in
// English (en.qm from the folder langrc; the English texts of enTs) on a
// 1366x768 and a 1920x1080 screen. Returns the faults of each, led by the
// language and size; a window that shows no text at all is a fault too.
inline QStringList inBothLanguagesAndSizes(const QString& langrc, const QString& enTs, const QSet<QString>& data,
                                           const std::function<std::unique_ptr<QWidget>(const QSize&)>& open)
{
    const QSet<QString> catalogue = englishTexts(enTs);
    if (catalogue.isEmpty())
        return {QStringLiteral("no English texts in ") + enTs};
    QStringList out;
    for (const bool english : {false, true}) {
        QTranslator translator;
        if (english) {
            if (!translator.load(QStringLiteral("en.qm"), langrc))
                return out << QStringLiteral("no en.qm in ") + langrc;
            QCoreApplication::installTranslator(&translator);
        }
        for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
            const QString at = QStringLiteral("%1 %2x%3: ").arg(english ? "en" : "zh").arg(size.width()).arg(size.height());
            const std::unique_ptr<QWidget> window = open(size);
            if (windowTexts(window.get()).isEmpty())
                out << at + QStringLiteral("no text shown");
            for (const QString& fault : settledFaults([&] { return faults(window.get(), english, catalogue, data); }))
                out << at + fault;
        }
        if (english)
            QCoreApplication::removeTranslator(&translator);
    }
    return out;
}

} // namespace pagewalk
