#include "zvhistogrampiewidget.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "planrows.h"

namespace zvplan {

namespace {

// The one font the chart lays out and paints with; geometry queries made
// outside a paint event must measure with the same one.
QFont chartFont()
{
    QFont f;
    f.setPointSize(12);
    return f;
}

// The part of segment a-b inside r (Liang-Barsky); false when none is.
bool clipSegment(const QPointF& a, const QPointF& b, const QRectF& r, QPointF* ca, QPointF* cb)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    *ca = t0 == 0.0 ? a : QPointF(a.x() + t0 * dx, a.y() + t0 * dy);
    *cb = t1 == 1.0 ? b : QPointF(a.x() + t1 * dx, a.y() + t1 * dy);
    return true;
}

using LeaderLine = QPoint[ZVHistogramPieWidget::kLeaderPoints];

// Draws the leader polyline, cut to the widget (grown by a margin wider
// than the pen, so cut ends, caps and joins stay out of sight). With many
// entries most labels stack far outside the widget, and stroking their
// whole leaders cost more than the rest of the chart together.
void drawLeader(QPainter& p, const LeaderLine& line, const QRectF& visible)
{
    constexpr int n = ZVHistogramPieWidget::kLeaderPoints;
    if (std::all_of(line, line + n, [&](const QPoint& at) { return visible.contains(at); })) {
        p.drawPolyline(line, n);
        return;
    }
    // Pieces that meet at a corner in sight stay one polyline, with their
    // join; each other piece is a polyline of its own: a line takes another
    // way through the raster engine, whose pixels depend on the device's
    // size, and the pie is also drawn piecewise into small images.
    QPointF run[n];
    int length = 0;
    auto flush = [&] {
        if (length >= 2)
            p.drawPolyline(run, length);
        length = 0;
    };
    for (int k = 0; k + 1 < n; ++k) {
        QPointF a;
        QPointF b;
        if (!clipSegment(line[k], line[k + 1], visible, &a, &b)) {
            flush();
            continue;
        }
        const bool joined = length > 0 && visible.contains(line[k]) && run[length - 1] == QPointF(line[k]);
        if (!joined) {
            flush();
            run[length++] = a;
        }
        run[length++] = b;
    }
    flush();
}

// The image a painter draws into and where the painted widget's origin lies
// on it; null unless the painter draws with the raster engine into a 32-bit
// image, mapping by whole pixels only, so that the widget's pixels can be
// read back and written again unchanged.
const QImage* readableTarget(QPainter& p, QPoint* origin)
{
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || image->devicePixelRatio() != 1.0)
        return nullptr;
    const QPoint o(qRound(t.dx()), qRound(t.dy()));
    if (o.x() != t.dx() || o.y() != t.dy())
        return nullptr;
    *origin = o;
    return image;
}

// Whether the target's pixels in region (widget coordinates, inside the
// target) equal those kept in copy.
bool samePixels(const QImage& target, const QPoint& origin, const QImage& copy, const QRegion& region)
{
    for (const QRect& r : region) {
        const size_t bytes = size_t(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar* a = target.constScanLine(y + origin.y()) + size_t(r.left() + origin.x()) * 4;
            const uchar* b = copy.constScanLine(y) + size_t(r.left()) * 4;
            if (std::memcmp(a, b, bytes) != 0)
                return false;
        }
    }
    return true;
}

void keepPixels(const QImage& target, const QPoint& origin, QImage* copy, const QRegion& region)
{
    for (const QRect& r : region) {
        const size_t bytes = size_t(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(copy->scanLine(y) + size_t(r.left()) * 4,
                        target.constScanLine(y + origin.y()) + size_t(r.left() + origin.x()) * 4, bytes);
    }
}

// Copies the pixels of region from one kept image to another.
void copyPixels(const QImage& from, QImage* to, const QRegion& region)
{
    for (const QRect& r : region) {
        const size_t bytes = size_t(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(to->scanLine(y) + size_t(r.left()) * 4, from.constScanLine(y) + size_t(r.left()) * 4, bytes);
    }
}

} // namespace

const QList<QColor>& ZVHistogramPieWidget::palette48()
{
    static const QList<QColor> colors = [] {
        static const int rgb[48][3] = {
            {207, 42, 39}, {255, 153, 0}, {255, 255, 0}, {0, 158, 15}, {0, 255, 255}, {43, 120, 228}, {153, 0, 255},
            {255, 0, 255}, {234, 153, 153}, {249, 203, 156}, {255, 229, 153}, {182, 215, 168}, {162, 196, 201},
            {159, 197, 248}, {180, 167, 214}, {213, 166, 189}, {224, 102, 102}, {246, 178, 107}, {255, 217, 102},
            {147, 196, 125}, {118, 165, 175}, {111, 168, 220}, {142, 124, 195}, {194, 123, 160}, {204, 0, 0},
            {230, 145, 56}, {241, 194, 50}, {106, 168, 79}, {69, 129, 142}, {89, 126, 170}, {103, 78, 167},
            {166, 77, 121}, {153, 0, 0}, {180, 95, 6}, {119, 144, 0}, {56, 118, 29}, {19, 79, 92}, {8, 83, 148},
            {52, 28, 117}, {116, 27, 71}, {102, 0, 0}, {120, 63, 4}, {127, 96, 0}, {39, 78, 19}, {12, 52, 61},
            {7, 55, 99}, {32, 18, 77}, {71, 17, 48}};
        QList<QColor> list;
        list.reserve(48);
        for (const auto& c : rgb)
            list.append(QColor(c[0], c[1], c[2]));
        return list;
    }();
    return colors;
}

ZVHistogramPieWidget::ZVHistogramPieWidget(QWidget* parent)
    : QWidget(parent)
    , paletteColors(palette48())
{
}

// The colour index wraps at the palette's end; a plan of 0 pieces is 0 %.
void ZVHistogramPieWidget::setItems(const QMap<QString, QPair<int, int>>& data)
{
    int i = 0;
    for (auto it = data.cbegin(); it != data.cend(); ++it, ++i) {
        HistogramItem item;
        // One arg() call: a name holding "%2" or the like stays as it is.
        item.text = QStringLiteral("%1(%2/%3)")
                        .arg(it.key(), QString::number(it.value().first), QString::number(it.value().second));
        item.percent = percentOf(it.value().first, it.value().second);
        item.color = paletteColors.at(i % paletteColors.size());
        chartItems.append(item);
    }
    update();
}

void ZVHistogramPieWidget::clearItems()
{
    chartItems.clear();
    update();
}

QString ZVHistogramPieWidget::pieLabel(const HistogramItem& item)
{
    // The share is formatted first and both go in one arg() call, so a
    // text holding "%1" or "%2" is not filled in again.
    return QStringLiteral("%1(%2%)").arg(item.text, percentDigits(item.percent));
}

QVector<PieSlice> ZVHistogramPieWidget::pieSlices(const QVector<HistogramItem>& items)
{
    QVector<PieSlice> slices;
    double total = 0;
    for (const HistogramItem& item : items)
        total += item.percent;
    double start = 90;
    double span = 0;
    for (const HistogramItem& item : items) {
        if (total != 0)
            span = 360 * item.percent / total;
        PieSlice s;
        s.start = start;
        s.span = span;
        const double mid = (start + span / 2) * M_PI / 180.0;
        const double c = std::cos(mid);
        const double sn = std::sin(mid);
        if (c < 0 && sn > 0)
            s.quadrant = 0;
        else if (c < 0 && sn < 0)
            s.quadrant = 1;
        else if (c > 0 && sn < 0)
            s.quadrant = 2;
        else if (c > 0 && sn > 0)
            s.quadrant = 3;
        slices.append(s);
        start += span;
    }
    return slices;
}

void ZVHistogramPieWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(chartFont());
    if (!(painter.font() == widthCacheFont)) {
        widthCache.clear();
        labelTexts.clear();
        widthCacheFont = painter.font();
    }
    widthCacheNext.clear();
    labelTextsNext.clear();
    if (pieStyle)
        paintPie(painter);
    else
        paintBars(painter);
    widthCache.swap(widthCacheNext);
    labelTexts.swap(labelTextsNext);
}

// The text centred in rect and cut to it when it is wider or taller, as
// drawText(rect, Qt::AlignCenter, text) draws it, from a layout kept per
// text: laying a label out again was most of drawing it.
void ZVHistogramPieWidget::drawLabel(QPainter& p, const QRect& rect, const QString& text) const
{
    auto it = labelTexts.constFind(text);
    QStaticText laid;
    if (it != labelTexts.constEnd()) {
        laid = it.value();
    } else {
        laid.setText(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), p.font());
    }
    labelTextsNext.insert(text, laid);
    const QSizeF size = laid.size();
    const QPointF at(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2);
    if (size.width() <= rect.width() && size.height() <= rect.height()) {
        p.drawStaticText(at, laid);
        return;
    }
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.drawStaticText(at, laid);
    p.restore();
}

int ZVHistogramPieWidget::textWidth(const QFontMetrics& fm, const QString& text)
{
    auto it = widthCache.constFind(text);
    const int w = it != widthCache.constEnd() ? it.value() : fm.horizontalAdvance(text);
    widthCacheNext.insert(text, w);
    return w;
}

namespace {

constexpr int kBarLeft = 40;  // the first bar's left edge
constexpr int kBarGap = 10;   // between bars
constexpr int kTextGap = 4;   // between a text and another text or a bar beside it
constexpr int kSideMargin = 6; // keeps texts off the dock's rounded corners
constexpr int kTickMin = 4;   // a percentage lifted this far gets a tick to its bar

// The position closest to want within [lo, hi] outside every blocked span
// (inclusive); false when there is none.
bool nearestFree(int want, int lo, int hi, const QVector<QPair<int, int>>& blocked, int* at)
{
    const auto isFree = [&](int s) {
        return s >= lo && s <= hi && std::none_of(blocked.cbegin(), blocked.cend(), [s](const QPair<int, int>& b) {
                   return s >= b.first && s <= b.second;
               });
    };
    bool found = false;
    const auto consider = [&](int s) {
        s = std::max(lo, std::min(s, hi));
        if (isFree(s) && (!found || std::abs(s - want) < std::abs(*at - want))) {
            *at = s;
            found = true;
        }
    };
    consider(want);
    for (const auto& b : blocked) {
        consider(b.first - 1);
        consider(b.second + 1);
    }
    return found;
}

// Where a bar's percentage goes: the text's natural place (centred just
// above the bar), the bar and how far the text may slide sideways.
struct PercentSpot {
    QRect natural;
    QRect bar;
    int slide = 0;
};

// The lowest place for a percentage, at its natural height or (lift) above
// it, sliding sideways at most spot.slide, clear of the obstacles (each
// already grown by the gap a text keeps beside it); when it rises off its
// bar, its tick down to the bar must be clear too. Places reaching above
// the widget are given, so that the caller sees how far up they reach, up
// to a widget's height above it; an empty rectangle when none is free.
QRect percentPlace(const PercentSpot& spot, const QSize& widget, int fh, bool lift, const QVector<QRect>& obstacles,
                   QRect* tick)
{
    const QRect& nat = spot.natural;
    const int tw = nat.width();
    const int w = widget.width();
    int lo = std::max(kSideMargin, nat.left() - spot.slide);
    int hi = std::min(w - kSideMargin - tw, nat.left() + spot.slide);
    if (hi < lo)
        lo = hi = nat.left();
    QVector<QRect> near;
    for (const QRect& o : obstacles)
        if (o.right() >= lo && o.left() <= hi + tw - 1 && o.top() <= nat.bottom())
            near << o;
    QVector<int> bottoms{nat.bottom()};
    if (lift)
        for (const QRect& o : qAsConst(near))
            if (o.top() - 1 < nat.bottom())
                bottoms << o.top() - 1;
    std::sort(bottoms.begin(), bottoms.end(), std::greater<int>());
    bottoms.erase(std::unique(bottoms.begin(), bottoms.end()), bottoms.end());
    const int barTop = spot.bar.top();
    const int barCentre = spot.bar.left() + spot.bar.width() / 2;
    QVector<QPair<int, int>> blocked;
    for (int bottom : qAsConst(bottoms)) {
        const int top = bottom - fh + 1;
        if (top < -widget.height())
            break;
        blocked.clear();
        for (const QRect& o : qAsConst(near))
            if (o.top() <= bottom && o.bottom() >= top)
                blocked.append({o.left() - tw + 1, o.right()});
        int left = 0;
        if (!nearestFree(nat.left(), lo, hi, blocked, &left))
            continue;
        *tick = QRect();
        if (barTop - 1 - bottom >= kTickMin) {
            // Under the text and over the bar, as near the bar's middle as
            // the texts beside it leave free.
            blocked.clear();
            for (const QRect& o : qAsConst(near))
                if (o.top() <= barTop - 1 && o.bottom() > bottom)
                    blocked.append({o.left(), o.right()});
            const int from = std::max(left + 2, spot.bar.left());
            const int to = std::min(left + tw - 3, spot.bar.right());
            int x = 0;
            if (from > to || !nearestFree(barCentre, from, to, blocked, &x))
                continue;
            *tick = QRect(x, bottom + 1, 1, barTop - 1 - bottom);
        }
        return QRect(left, top, tw, fh);
    }
    *tick = QRect();
    return QRect();
}

} // namespace

// The bars stand from x = 40, 10 pixels apart, on a base line 20 pixels
// (or a line, when that is taller) above the bottom, each name centred
// below its bar and each percentage above it. Names are mostly wider than
// their bars: one that would run into the name before it on the same line
// takes the next line down, and the base line rises by the lines added (at
// most half the height; a name with no room left is left out). Names and
// percentages keep a few pixels inside the sides, off the dock's rounded
// corners; a name wider than that is shortened.
//
// A percentage stays just above its bar, sliding sideways a little to
// clear a bar or text beside it. Where two would still run into each
// other, the one on the shorter bar keeps its place and the other rises
// just clear of it, with a tick down to its bar; along a row of bars of
// about the same height that puts every other percentage on a second row.
// The bars are scaled so that 100 % reaches the top, unless a percentage
// would then reach past it: then all bars shrink alike until the texts fit
// (the tallest giving up at most three lines, or half its height). A
// percentage with no room left is left out. Many entries run past the
// right edge.
QVector<ZVHistogramPieWidget::BarPlace> ZVHistogramPieWidget::barLayout(const QFontMetrics& fm)
{
    QVector<BarPlace> places(chartItems.size());
    if (chartItems.isEmpty())
        return places;
    const int w = width();
    const int h = height();
    const int fh = fm.height();
    const int n = chartItems.size();
    const int barW = (w - 100) / n;
    const auto barX = [barW](int i) { return kBarLeft + i * (barW + kBarGap); };
    const auto centredX = [w](int centre, int tw) {
        return std::max(kSideMargin, std::min(centre - tw / 2, w - kSideMargin - tw));
    };
    int visible = 0; // bars from x = 40 on that start inside the widget
    while (visible < n && barX(visible) < w)
        ++visible;

    const int maxLines = std::max(1, (h - 20) / 2 / std::max(fh, 1));
    const int nameRoom = std::max(1, w - 2 * kSideMargin);
    QVector<int> lineEnds; // right edge of each line's last name
    QVector<int> nameLine(n, -1);
    for (int i = 0; i < visible; ++i) {
        BarPlace& place = places[i];
        place.nameText = chartItems.at(i).text;
        int tw = textWidth(fm, place.nameText);
        if (tw > nameRoom) {
            place.nameText = fm.elidedText(place.nameText, Qt::ElideRight, nameRoom);
            tw = textWidth(fm, place.nameText);
        }
        const int nameX = centredX(barX(i) + barW / 2, tw);
        int line = 0;
        while (line < lineEnds.size() && lineEnds.at(line) + kTextGap > nameX)
            ++line;
        if (line == maxLines)
            continue;
        if (line == lineEnds.size())
            lineEnds.append(0);
        lineEnds[line] = nameX + tw;
        nameLine[i] = line;
        place.name = QRect(nameX, 0, tw, fh); // top set below
    }
    const int chartH = h - std::max(20, fh) - (std::max(1, int(lineEnds.size())) - 1) * fh;
    for (int i = 0; i < n; ++i) {
        if (nameLine.at(i) >= 0)
            places[i].name.moveTop(chartH + nameLine.at(i) * fh);
    }

    double maxPercent = 0;
    for (int i = 0; i < visible; ++i)
        maxPercent = std::max(maxPercent, chartItems.at(i).percent);
    // Pixels per percent; the full scale keeps the plain arithmetic of a
    // chart whose 100 % is its height.
    const double fullScale = chartH / 100.0;
    double scale = fullScale;
    const auto barHeight = [&](double percent) {
        return scale == fullScale ? clampedInt(chartH * percent / 100) : clampedInt(scale * percent);
    };
    if (maxPercent > 0 && chartH - barHeight(maxPercent) < fh)
        scale = std::max(0, chartH - fh) / maxPercent;
    const double minScale = maxPercent > 0 ? std::max(chartH / 2, chartH - 3 * fh) / maxPercent : fullScale;

    // Shortest bars first: their percentages sit lowest. Each percentage
    // that fits at its bar is placed first, then the others as low as they
    // fit.
    QVector<PercentSpot> spots(visible);
    QVector<int> order(visible);
    QVector<QRect> texts(visible);
    QVector<QRect> ticks(visible);
    QVector<QRect> obstacles;
    // What does not depend on the scale: the texts, their widths and how far
    // they may slide; only their heights follow the bars below.
    for (int i = 0; i < visible; ++i) {
        BarPlace& place = places[i];
        place.percentText = percentDigits(chartItems.at(i).percent) + QLatin1Char('%');
        const int tw = textWidth(fm, place.percentText);
        spots[i].natural = QRect(centredX(barX(i) + barW / 2, tw), 0, tw, fh);
        spots[i].slide = std::min(std::max(2, std::abs(tw - barW) / 2), tw / 4);
    }
    for (int attempt = 0;; ++attempt) {
        for (int i = 0; i < n; ++i) {
            const int barTop = chartH - barHeight(chartItems.at(i).percent);
            places[i].bar = QRect(barX(i), barTop, barW, chartH - barTop);
        }
        obstacles.clear();
        for (int i = 0; i < visible; ++i) {
            const BarPlace& place = places.at(i);
            PercentSpot& spot = spots[i];
            spot.bar = place.bar;
            spot.natural.moveTop(place.bar.top() - fh);
            texts[i] = ticks[i] = QRect();
            if (!place.bar.isEmpty())
                obstacles << place.bar.adjusted(-kTextGap, 0, kTextGap, 0);
        }
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return spots.at(a).bar.top() > spots.at(b).bar.top(); });
        for (bool lift : {false, true})
            for (int i : qAsConst(order)) {
                if (!texts.at(i).isNull())
                    continue;
                texts[i] = percentPlace(spots.at(i), size(), fh, lift, obstacles, &ticks[i]);
                if (texts.at(i).isNull())
                    continue;
                obstacles << texts.at(i).adjusted(-kTextGap, 0, kTextGap, 0);
                if (!ticks.at(i).isNull())
                    obstacles << ticks.at(i).adjusted(-kTextGap, 0, kTextGap, 0);
            }
        // Percentages reaching above the top: the scale at which the bars
        // leave them room, keeping how far each stands above its bar.
        double fits = scale;
        for (int i = 0; i < visible; ++i) {
            const QRect& at = texts.at(i);
            const double percent = chartItems.at(i).percent;
            if (!at.isNull() && at.top() < 0 && percent > 0)
                fits = std::min(fits, (chartH - (places.at(i).bar.top() - at.top())) / percent);
        }
        if (fits >= scale || scale <= minScale || attempt == 3)
            break;
        scale = std::max(fits, minScale);
    }
    for (int i = 0; i < visible; ++i) {
        if (texts.at(i).top() >= 0) {
            places[i].percent = texts.at(i);
            places[i].tick = ticks.at(i);
        }
    }
    return places;
}

QVector<ZVHistogramPieWidget::BarPlace> ZVHistogramPieWidget::barGeometry()
{
    return barLayout(QFontMetrics(chartFont()));
}

void ZVHistogramPieWidget::paintBars(QPainter& p)
{
    const QVector<BarPlace> places = barLayout(QFontMetrics(p.font()));
    for (int i = 0; i < places.size(); ++i) {
        // What lies outside is not drawn.
        const BarPlace& place = places.at(i);
        const HistogramItem& item = chartItems.at(i);
        if (place.bar.intersects(rect()))
            p.fillRect(place.bar, item.color);
        p.setPen(item.color);
        if (place.name.intersects(rect()))
            p.drawText(place.name, Qt::AlignCenter, place.nameText);
        if (place.percent.intersects(rect()))
            p.drawText(place.percent, Qt::AlignCenter, place.percentText);
        if (!place.tick.isNull())
            p.fillRect(place.tick, item.color);
    }
}

bool ZVHistogramPieWidget::PieStep::operator==(const PieStep& o) const
{
    return kind == o.kind && color == o.color && start == o.start && span == o.span && rect == o.rect
           && std::equal(line, line + kLeaderPoints, o.line) && text == o.text;
}

void ZVHistogramPieWidget::paintPie(QPainter& p)
{
    if (chartItems.isEmpty())
        return;
    const PieFrame frame = pieFrame(QFontMetrics(p.font()));
    QPoint origin;
    const QImage* target = readableTarget(p, &origin);
    if (!target) {
        drawSteps(p, frame, QRect(), AllSteps);
        return;
    }
    // What this paint may change: the widget, inside the target, inside
    // the region being repainted.
    QRegion region = QRegion(rect()) & QRegion(target->rect().translated(-origin));
    const QRegion systemClip = p.paintEngine()->systemClip();
    if (!systemClip.isEmpty())
        region &= systemClip.translated(-origin);
    if (p.hasClipping())
        region &= p.clipRegion();
    if (region.isEmpty())
        return;

    PieCache& c = pieCache;
    const bool sameSetting = c.size == size() && c.font == p.font() && c.painted.format() == target->format();
    const bool sameFrame = c.frame.pie == frame.pie && c.frame.steps == frame.steps;
    if (sameSetting && (region - c.valid).isEmpty() && samePixels(*target, origin, c.under, region)
        && (sameFrame || patchPie(frame))) {
        ++(sameFrame ? c.stats.kept : c.stats.patched);
    } else {
        if (!sameSetting) {
            c.size = size();
            c.font = p.font();
            c.under = QImage(size(), target->format());
            c.slices = QImage(size(), target->format());
            c.painted = QImage(size(), target->format());
            c.valid = QRegion();
        } else if (!sameFrame) {
            c.valid = QRegion(); // the kept pixels show another pie
        }
        // Each pixel drawn depends on the one under it alone, so pixels
        // kept from earlier paints of the same pie stay good beside the
        // ones taken now.
        keepPixels(*target, origin, &c.under, region);
        copyPixels(c.under, &c.slices, region);
        const bool whole = region == QRegion(rect());
        {
            QPainter sp(&c.slices);
            sp.setRenderHint(QPainter::Antialiasing);
            if (!whole)
                sp.setClipRegion(region);
            drawSteps(sp, frame, QRect(), SliceSteps);
        }
        copyPixels(c.slices, &c.painted, region);
        {
            QPainter lp(&c.painted);
            lp.setRenderHint(QPainter::Antialiasing);
            lp.setFont(c.font);
            if (!whole)
                lp.setClipRegion(region);
            drawSteps(lp, frame, QRect(), LabelSteps);
        }
        c.valid |= region;
        c.frame = frame;
        ++c.stats.drawn;
    }
    p.save();
    p.setClipRegion(region);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, c.painted);
    p.restore();
}

namespace {

// Changed edges are cut into pieces this long at most: every slice meets at
// the centre, so the pieces there are short, and one box is shared.
constexpr double kPiece = 16.0;
constexpr double kCentre = 6.0;

QRect grownBox(double x0, double y0, double x1, double y1, double grow)
{
    const int l = int(std::floor(std::min(x0, x1) - grow));
    const int t = int(std::floor(std::min(y0, y1) - grow));
    const int r = int(std::ceil(std::max(x0, x1) + grow));
    const int b = int(std::ceil(std::max(y0, y1) + grow));
    return QRect(QPoint(l, t), QPoint(r, b));
}

// The box, grown by grow, of the piece of ring between radii r0 <= r1 and
// angles t0 <= t1 (degrees) of the circle at c: its four corners and
// wherever its outer arc crosses an axis.
QRect ringPieceBox(const QPointF& c, double r0, double r1, double t0, double t1, double grow)
{
    const double a0 = t0 * M_PI / 180.0;
    const double a1 = t1 * M_PI / 180.0;
    double x0 = c.x() + r0 * std::cos(a0);
    double y0 = c.y() - r0 * std::sin(a0);
    double x1 = x0;
    double y1 = y0;
    auto add = [&](double r, double a) {
        const double x = c.x() + r * std::cos(a);
        const double y = c.y() - r * std::sin(a);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    add(r1, a0);
    add(r0, a1);
    add(r1, a1);
    for (double k = std::ceil(t0 / 90.0); k * 90.0 <= t1; k += 1.0)
        add(r1, k * 90.0 * M_PI / 180.0);
    return grownBox(x0, y0, x1, y1, grow);
}

// Boxes covering the ring sector between angles t0 <= t1 (degrees,
// counter-clockwise from 3 o'clock) of the circle at c with radius R: one
// box per piece of radius, so a thin sector needs little area. The pieces
// at the centre are one shared box.
void addSector(QVector<QRect>* out, const QPointF& c, double R, double t0, double t1, double grow)
{
    if (t1 - t0 >= 360.0) {
        out->append(grownBox(c.x() - R, c.y() - R, c.x() + R, c.y() + R, grow));
        return;
    }
    const QRect centre = grownBox(c.x() - kCentre, c.y() - kCentre, c.x() + kCentre, c.y() + kCentre, grow);
    if (!out->contains(centre))
        out->append(centre);
    for (double r0 = kCentre, r1 = 0.0; r0 < R; r0 = r1) {
        r1 = std::min(r0 + std::clamp(r0 / 2, kCentre, kPiece), R);
        out->append(ringPieceBox(c, r0, r1, t0, t1, grow));
    }
}

// Boxes covering the rim of the circle at c with radius R between angles
// t0 <= t1 (degrees), a few pixels in and out.
void addRim(QVector<QRect>* out, const QPointF& c, double R, double t0, double t1, double grow)
{
    const double step = std::max(1.0, kPiece / std::max(R, 1.0) * 180.0 / M_PI);
    const double r0 = std::max(0.0, R - 3.0);
    const double r1 = R + 3.0;
    for (double a = t0; a < t1 || a == t0; a += step) {
        const double b = std::min(a + step, t1);
        out->append(ringPieceBox(c, r0, r1, a, b, grow));
        if (b >= t1)
            break;
    }
}

void addSegment(QVector<QRect>* out, const QPointF& from, const QPointF& to, double grow, const QRectF& within)
{
    // Leaders to labels stacked far outside the widget are long: only their
    // part inside matters.
    QPointF a;
    QPointF b;
    if (!clipSegment(from, to, within, &a, &b))
        return;
    // A slanted segment is cut into pieces, so that its boxes hold little
    // else; a level or upright one is thin as it is.
    const double slant = std::min(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    const int n = std::max(1, int(std::ceil(slant / kPiece)));
    for (int i = 0; i < n; ++i) {
        const QPointF p0 = a + (b - a) * (double(i) / n);
        const QPointF p1 = a + (b - a) * (double(i + 1) / n);
        out->append(grownBox(p0.x(), p0.y(), p1.x(), p1.y(), grow));
    }
}

// Which slices of the circle at c with radius R may cover a pixel of a
// box: the turn the box spans as seen from the centre, found once per box.
class SliceWindow
{
public:
    SliceWindow(const QRect& box, const QPointF& c, double R)
    {
        const QRectF b = QRectF(box).adjusted(-1, -1, 1, 1);
        if (b.contains(c)) {
            every = true;
            return;
        }
        const double dx = std::max({b.left() - c.x(), 0.0, c.x() - b.right()});
        const double dy = std::max({b.top() - c.y(), 0.0, c.y() - b.bottom()});
        if (dx * dx + dy * dy > R * R) {
            none = true;
            return;
        }
        // Not holding the centre, the box spans less than half a turn.
        const QPointF corners[] = {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()};
        const double first = std::atan2(c.y() - corners[0].y(), corners[0].x() - c.x()) * 180.0 / M_PI;
        lo = first;
        hi = first;
        for (int i = 1; i < 4; ++i) {
            const double a = std::atan2(c.y() - corners[i].y(), corners[i].x() - c.x()) * 180.0 / M_PI;
            const double unwrapped = first + std::remainder(a - first, 360.0);
            lo = std::min(lo, unwrapped);
            hi = std::max(hi, unwrapped);
        }
    }

    // start and span in sixteenths of a degree, as drawn.
    bool mayTouch(int start, int span) const
    {
        if (every)
            return true;
        if (none)
            return false;
        double s0 = start / 16.0;
        double s1 = (start + span) / 16.0;
        if (s1 < s0)
            std::swap(s0, s1);
        if (s1 - s0 >= 360.0)
            return true;
        // Turn the box's span so that it begins at or below s0, less than a
        // turn below: then it reaches s0, or its next turn begins by s1.
        const double shift = 360.0 * std::floor((s0 - lo) / 360.0);
        return hi + shift >= s0 || lo + shift + 360.0 <= s1;
    }

private:
    bool every = false;
    bool none = false;
    double lo = 0.0;
    double hi = 0.0;
};

// Whether the leader, 2 pixels wide with square ends, may cover a pixel
// of box.
bool leaderMayTouch(const QRect& box, const LeaderLine& line)
{
    const QRectF b = QRectF(box).adjusted(-3, -3, 3, 3);
    QPointF a;
    QPointF c;
    for (int k = 0; k + 1 < ZVHistogramPieWidget::kLeaderPoints; ++k)
        if (clipSegment(line[k], line[k + 1], b, &a, &c))
            return true;
    return false;
}

QRect stepBox(const QRect& r, int grow)
{
    return r.adjusted(-grow, -grow, grow, grow);
}

// The boxes cut to bounds; a box that overlaps another so much that both
// together cover no more than apart becomes one with it.
QVector<QRect> mergedBoxes(const QVector<QRect>& boxes, const QRect& bounds)
{
    auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    QVector<QRect> work;
    for (const QRect& box : boxes) {
        QRect r = box & bounds;
        if (r.isEmpty())
            continue;
        for (int j = 0; j < work.size();) {
            const QRect u = work.at(j) | r;
            if (work.at(j).intersects(r) && area(u) <= area(work.at(j)) + area(r)) {
                r = u;
                work.removeAt(j);
                j = 0;
            } else {
                ++j;
            }
        }
        work.append(r);
    }
    return work;
}

// One leader of a stack as its lanes see it: the heights of its level
// pieces, at the rim and in the label's row, and the rank its lane takes
// when nothing else decides.
struct LeaderRun {
    int rimY = 0;
    int rowY = 0;
    int rank = 0;
};

// The rank of each leader's lane in a stack, 0 nearest the pie. A leader's
// piece at the rim runs from its lane towards the pie; the one in its
// label's row runs towards the pie too when the lanes lie outside the
// labels (rowsInward), else away from it. With a's lane nearer the pie
// than b's, a level piece crosses an upright one when a piece of b running
// towards the pie lies within the heights a's upright piece spans, or a's
// row piece running away from the pie within b's. Where only one order of
// a pair is free of crossings, it binds; the rest keep their ranks.
QVector<int> laneRanks(const QVector<LeaderRun>& runs, bool rowsInward)
{
    const int n = runs.size();
    const auto within = [](int y, const LeaderRun& r) {
        return y >= std::min(r.rimY, r.rowY) && y <= std::max(r.rimY, r.rowY);
    };
    const auto innerFree = [&](const LeaderRun& a, const LeaderRun& b) {
        if (within(b.rimY, a))
            return false;
        return rowsInward ? !within(b.rowY, a) : !within(a.rowY, b);
    };
    // before[b]: how many leaders must still take a lane nearer the pie.
    QVector<int> before(n, 0);
    QVector<QVector<int>> after(n);
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const bool ab = innerFree(runs.at(a), runs.at(b));
            if (ab != innerFree(runs.at(b), runs.at(a))) {
                after[ab ? a : b].append(ab ? b : a);
                ++before[ab ? b : a];
            }
        }
    // Lane by lane from the pie: of the leaders nothing holds back, the
    // lowest rank; a cycle of bindings (none seen) falls back to the ranks.
    QVector<int> ranks(n, -1);
    const auto key = [&](int c) { return std::make_pair(before.at(c) > 0, runs.at(c).rank); };
    for (int next = 0; next < n; ++next) {
        int pick = -1;
        for (int c = 0; c < n; ++c)
            if (ranks.at(c) < 0 && (pick < 0 || key(c) < key(pick)))
                pick = c;
        ranks[pick] = next;
        for (int b : qAsConst(after.at(pick)))
            --before[b];
    }
    return ranks;
}

} // namespace

// Draws again, in the kept pixels, only what differs between the pie they
// show and frame; false when too much differs (then the pie is drawn).
bool ZVHistogramPieWidget::patchPie(const PieFrame& frame)
{
    PieCache& c = pieCache;
    const QVector<PieStep>& was = c.frame.steps;
    const QVector<PieStep>& now = frame.steps;
    if (c.frame.pie != frame.pie || was.size() != now.size())
        return false;
    const QPointF centre = QRectF(frame.pie).center();
    const double R = frame.pie.width() / 2.0;
    const QRectF inside = QRectF(rect()).adjusted(-4, -4, 4, 4);
    QVector<QRect> sliceBoxes;
    QVector<QRect> labelBoxes;
    for (int i = 0; i < now.size(); ++i) {
        const PieStep& a = was.at(i);
        const PieStep& b = now.at(i);
        if (a.kind != b.kind)
            return false;
        if (a == b)
            continue;
        if (sliceBoxes.size() + labelBoxes.size() > 512)
            return false; // most of the pie moved
        switch (b.kind) {
        case PieStep::Slice: {
            // The rim is drawn as curves fitted to the slice's whole arc,
            // so a changed slice may change pixels anywhere along it.
            const int lo = std::min({a.start, a.start + a.span, b.start, b.start + b.span});
            const int hi = std::max({a.start, a.start + a.span, b.start, b.start + b.span});
            addRim(&sliceBoxes, centre, R, lo / 16.0, hi / 16.0, 2);
            if (a.color != b.color) {
                addSector(&sliceBoxes, centre, R + 1, std::min(a.start, a.start + a.span) / 16.0,
                          std::max(a.start, a.start + a.span) / 16.0, 2);
                addSector(&sliceBoxes, centre, R + 1, std::min(b.start, b.start + b.span) / 16.0,
                          std::max(b.start, b.start + b.span) / 16.0, 2);
                break;
            }
            // Otherwise only the edges moved: what lies between an edge and
            // where it was.
            if (a.start != b.start)
                addSector(&sliceBoxes, centre, R + 1, std::min(a.start, b.start) / 16.0,
                          std::max(a.start, b.start) / 16.0, 1);
            if (a.start + a.span != b.start + b.span)
                addSector(&sliceBoxes, centre, R + 1, std::min(a.start + a.span, b.start + b.span) / 16.0,
                          std::max(a.start + a.span, b.start + b.span) / 16.0, 1);
            break;
        }
        case PieStep::Label:
            labelBoxes << stepBox(a.rect, 4) << stepBox(b.rect, 4);
            break;
        case PieStep::Leader:
            for (const PieStep* s : {&a, &b})
                if (s->rect.intersects(rect()))
                    for (int k = 0; k + 1 < kLeaderPoints; ++k)
                        addSegment(&labelBoxes, s->line[k], s->line[k + 1], 3, inside);
            break;
        case PieStep::Dot:
            for (const PieStep* s : {&a, &b})
                if (s->rect.intersects(rect()))
                    labelBoxes << stepBox(QRect(s->line[0], s->line[0]), 4);
            break;
        }
    }
    // Only what lies in the widget and was kept counts.
    const QRect bounds = c.valid.boundingRect() & rect();
    sliceBoxes = mergedBoxes(sliceBoxes, bounds);
    labelBoxes = mergedBoxes(sliceBoxes + labelBoxes, bounds);
    qint64 area = 0;
    for (const QRect& r : qAsConst(labelBoxes))
        area += qint64(r.width()) * r.height();
    // Each place costs about as much as a few dozen steps drawn (the slices
    // and leaders that cross it): past three dozen places, or a third of
    // the widget, drawing the pie whole costs no more.
    if (labelBoxes.size() > 36 || area * 3 > qint64(width()) * height())
        return false;
    // The slices first, over the pixels under them, then the labels,
    // leaders and dots over the slices. Each box is drawn into the rows it
    // spans, whole widget rows, like the whole pie: a glyph placed exactly
    // at a device's left edge is drawn a little differently.
    for (int layer = 0; layer < 2; ++layer) {
        const QImage& from = layer == 0 ? c.under : c.slices;
        QImage& to = layer == 0 ? c.slices : c.painted;
        for (const QRect& r : qAsConst(layer == 0 ? sliceBoxes : labelBoxes)) {
            copyPixels(from, &to, QRegion(r));
            QImage rows(to.scanLine(r.top()), width(), r.height(), to.bytesPerLine(), to.format());
            QPainter rp(&rows);
            rp.setRenderHint(QPainter::Antialiasing);
            rp.setFont(c.font);
            rp.translate(0, -r.top());
            rp.setClipRect(r);
            drawSteps(rp, frame, r, layer == 0 ? SliceSteps : LabelSteps);
        }
    }
    c.frame = frame;
    return true;
}

ZVHistogramPieWidget::PieFrame ZVHistogramPieWidget::pieFrame(const QFontMetrics& fm)
{
    PieFrame frame;
    const int w = width();
    const int h = height();
    const int side = std::min(w, h);
    const int fullR = side / 2 - 20;
    const int cx = w / 2;
    int cy = h / 2;
    const QVector<PieSlice> slices = pieSlices(chartItems);
    const int fh = fm.height();
    QList<int> members[4];
    for (int i = 0; i < slices.size(); ++i)
        if (slices.at(i).quadrant >= 0)
            members[slices.at(i).quadrant].append(i);
    const int count[4] = {int(members[0].size()), int(members[1].size()), int(members[2].size()),
                          int(members[3].size())};
    const double margin = side * 0.1;
    QVector<QString> texts(slices.size());
    QVector<int> widths(slices.size());
    int widest[2] = {0, 0}; // left and right stacks
    for (int q = 0; q < 4; ++q)
        for (int i : qAsConst(members[q])) {
            const HistogramItem& item = chartItems.at(i);
            texts[i] = pieLabel(item);
            widths[i] = textWidth(fm, texts.at(i));
            widest[q < 2 ? 0 : 1] = std::max(widest[q < 2 ? 0 : 1], widths.at(i));
        }

    // Each leader runs level from the rim to its stack's column, along the
    // column to its label's row and into the label's end, so it passes no
    // label but its own. Neighbouring leaders keep lanes a few pixels
    // apart; a side's upper and lower stacks share lanes, as one stays
    // above the pie's centre and the other below it.
    constexpr int kGap = 4;  // between the pie and a label or a lane
    constexpr int kLane = 4; // between lanes
    constexpr int kMaxLanes = 6;
    const int lanes[2] = {std::max(count[0], count[1]), std::max(count[2], count[3])};
    const auto bandWidth = [](int n) { return kLane * std::min(n, int(kMaxLanes)); };

    // The labels sit at the edges, the pie between them, with the lanes
    // between the labels and the pie. When the widest label of a side
    // (with its leader's end, dot and lanes) reaches into the pie, the pie
    // gets smaller until both sides fit beside it. When even a small pie
    // leaves no room beside it, the upper stacks take rows of their own
    // from the top edge (the left ones above the right ones), the lower
    // stacks likewise up from the bottom, the pie fills the space between
    // the two blocks, and the lanes run along the outer edges. A wide chart
    // keeps its full pie and corner rows.
    const int leftReach = widest[0] ? int(margin) + widest[0] + 10 + bandWidth(lanes[0]) + kGap : 0;
    const int rightReach = widest[1] ? w - int(w - margin - widest[1] - 10) + 5 + bandWidth(lanes[1]) + kGap : 0;
    const int besideR = std::min({fullR, cx - leftReach, (w - rightReach) - cx});
    const int minR = std::min(fullR, std::max(16, fullR / 3));
    // Stacked, labels keep this far from the sides, leaving the lanes room,
    // unless the widest label needs some of it to pass no lane.
    const int edge = std::max(0, std::min(std::max(int(margin), 12), (w - std::max(widest[0], widest[1])) / 2));
    const bool stacked = besideR < minR;
    int R = fullR;
    if (stacked) {
        const int upper = (count[0] + count[3]) * fh;
        const int lower = h - (count[1] + count[2]) * fh;
        const int clearOfLanes = std::min(cx - (edge - 5), (w - edge + 5) - cx) - kGap;
        const int betweenR = std::min({fullR, (lower - upper) / 2 - kGap, clearOfLanes});
        if (betweenR >= minR) {
            R = betweenR;
            cy = (upper + lower) / 2;
        } else {
            R = minR; // too many labels for any layout to keep apart
        }
    } else {
        R = besideR;
    }
    frame.pie = QRect(cx - R, cy - R, 2 * R, 2 * R);
    frame.steps.reserve(slices.size() * 4);
    for (int i = 0; i < slices.size(); ++i) {
        PieStep s;
        s.kind = PieStep::Slice;
        s.color = chartItems.at(i).color;
        s.start = int(slices.at(i).start * 16);
        s.span = int(slices.at(i).span * 16);
        frame.steps.append(s);
    }

    // Where each label goes and where its leader ends (the dot).
    QVector<QRect> boxes(slices.size());
    QVector<int> ends(slices.size());
    // Per side, the dot the lanes start from: beside, the one nearest the
    // pie; stacked, the one nearest the edge.
    int dots[2] = {stacked ? w : 0, stacked ? 0 : w};
    for (int q = 0; q < 4; ++q) {
        const int k = count[q];
        const bool left = q < 2;
        for (int j = 0; j < k; ++j) {
            const int i = members[q].at(j);
            const int tw = widths.at(i);
            int top;
            int textX;
            if (!stacked) {
                // Corner rows: the upper stacks down from the second row,
                // the lower ones up from the bottom, in slice order.
                const int yOff = (q == 0 || q == 2) ? (j + 1) * fh : (k - j) * fh;
                top = q == 0 || q == 3 ? yOff : h - yOff;
                // A label wider than the space from the margin on keeps
                // its end in the widget.
                textX = left ? std::max(0, std::min(int(margin), w - tw - 10)) : std::max(5, int(w - margin - tw - 10));
                ends[i] = left ? textX + tw + 10 : textX - 5;
            } else {
                // Rows of their own: the slice nearest the pie's upright
                // axis has its label nearest the pie, so that leaders with
                // lanes along the outer edges pass each other without
                // crossing.
                const int row = q == 0 ? k - 1 - j : q == 3 ? count[0] + j : q == 1 ? k - 1 - j : count[1] + j;
                top = q == 0 || q == 3 ? row * fh : h - (count[1] + count[2]) * fh + row * fh;
                textX = left ? std::max(0, std::min(edge, w - tw)) : std::max(0, w - edge - tw);
                ends[i] = left ? textX - 5 : textX + tw + 5;
            }
            boxes[i] = QRect(textX, top, tw, fh);
            int& dot = dots[left ? 0 : 1];
            dot = left == stacked ? std::min(dot, ends.at(i)) : std::max(dot, ends.at(i));
        }
    }
    // Lane positions by rank, rank 0 nearest the pie.
    double step[2];
    double inner[2];
    for (int s = 0; s < 2; ++s) {
        const int n = std::max(lanes[s], 1);
        const double toPie = s == 0 ? 1.0 : -1.0;
        if (!stacked) {
            step[s] = double(bandWidth(n)) / n;
            inner[s] = dots[s] + toPie * bandWidth(n);
        } else {
            const int room = s == 0 ? dots[0] - 1 : w - 1 - dots[1];
            step[s] = std::clamp(double(room) / n, 0.0, double(kLane));
            inner[s] = dots[s] - toPie * step[s];
        }
    }

    QVector<PieStep> labels;
    labels.reserve(slices.size());
    QVector<LeaderRun> runs;
    for (int q = 0; q < 4; ++q) {
        const int k = count[q];
        const int s = q < 2 ? 0 : 1;
        runs.resize(k);
        QVector<QPoint> rims(k);
        for (int j = 0; j < k; ++j) {
            const int i = members[q].at(j);
            const double mid = (slices.at(i).start + slices.at(i).span / 2) * M_PI / 180.0;
            rims[j] = QPoint(int(cx + R * std::cos(mid)), int(cy - R * std::sin(mid)));
            runs[j].rimY = rims.at(j).y();
            runs[j].rowY = boxes.at(i).top() + fh / 2;
            // Unless crossings decide, the lane nearest the pie goes to the
            // label at the widget's edge (beside) or nearest the pie
            // (stacked).
            runs[j].rank = (q == 0 || q == 2) ? j : k - 1 - j;
        }
        const QVector<int> rank = laneRanks(runs, stacked);
        for (int j = 0; j < k; ++j) {
            const int i = members[q].at(j);
            const HistogramItem& item = chartItems.at(i);
            const int laneX = int(std::lround(inner[s] - (s == 0 ? 1 : -1) * rank.at(j) * step[s]));
            PieStep leader;
            leader.kind = PieStep::Leader;
            leader.color = item.color;
            leader.line[0] = rims.at(j);
            leader.line[1] = QPoint(laneX, runs.at(j).rimY);
            leader.line[2] = QPoint(laneX, runs.at(j).rowY);
            leader.line[3] = QPoint(ends.at(i), runs.at(j).rowY);
            leader.rect = boxes.at(i); // the label it leads to
            frame.steps.append(leader);
            PieStep dot;
            dot.kind = PieStep::Dot;
            dot.color = item.color;
            dot.rect = boxes.at(i);
            dot.line[0] = leader.line[3];
            frame.steps.append(dot);
            PieStep label;
            label.kind = PieStep::Label;
            label.color = item.color;
            label.rect = boxes.at(i);
            label.text = texts.at(i);
            labels.append(label);
        }
    }
    // Labels over all leaders, so that no text is ever under a line.
    frame.steps += labels;
    return frame;
}

QRect ZVHistogramPieWidget::pieGeometry(QVector<QRect>* labels, QVector<QPolygon>* leaders)
{
    const PieFrame frame = pieFrame(QFontMetrics(chartFont()));
    if (labels)
        labels->clear();
    if (leaders)
        leaders->clear();
    for (const PieStep& s : frame.steps) {
        if (s.kind == PieStep::Label && labels)
            labels->append(s.rect);
        else if (s.kind == PieStep::Leader && leaders)
            leaders->append(QPolygon(QVector<QPoint>(s.line, s.line + kLeaderPoints)));
    }
    return frame.pie;
}

// Draws the steps of layer, or with only set those that may reach a pixel
// of it.
void ZVHistogramPieWidget::drawSteps(QPainter& p, const PieFrame& frame, const QRect& only, StepLayer layer) const
{
    const QRectF visible = QRectF(rect()).adjusted(-8, -8, 8, 8);
    const QPointF centre = QRectF(frame.pie).center();
    const double R = frame.pie.width() / 2.0;
    const bool all = only.isNull();
    const SliceWindow window(only, centre, R + 1);
    for (const PieStep& s : frame.steps) {
        if ((s.kind == PieStep::Slice ? layer == LabelSteps : layer == SliceSteps))
            continue;
        switch (s.kind) {
        case PieStep::Slice:
            if (all || window.mayTouch(s.start, s.span)) {
                p.setPen(Qt::NoPen);
                p.setBrush(s.color);
                p.drawPie(frame.pie, s.start, s.span);
            }
            break;
        case PieStep::Label:
            if (s.rect.intersects(rect()) && (all || stepBox(s.rect, 4).intersects(only))) {
                p.setPen(QPen(s.color, 1));
                drawLabel(p, s.rect, s.text);
            }
            break;
        case PieStep::Leader:
            // A leader whose label lies outside the widget leads nowhere:
            // with many entries most labels do, and their leaders would
            // only crowd the lanes.
            if (s.rect.intersects(rect()) && (all || leaderMayTouch(only, s.line))) {
                p.setPen(QPen(s.color, 2));
                drawLeader(p, s.line, visible);
            }
            break;
        case PieStep::Dot:
            if (s.rect.intersects(rect()) && visible.contains(s.line[0])
                && (all || stepBox(QRect(s.line[0], s.line[0]), 4).intersects(only))) {
                // The square a 5 pixel pen with square ends puts on the
                // point, filled as a path: a point drawn with a wide pen is
                // a line to the raster engine, whose pixels change where
                // the device or the clip cuts it.
                const QPointF at(s.line[0]);
                QPainterPath square;
                square.moveTo(at + QPointF(-2.5, -2.5));
                square.lineTo(at + QPointF(2.5, -2.5));
                square.lineTo(at + QPointF(2.5, 2.5));
                square.lineTo(at + QPointF(-2.5, 2.5));
                square.closeSubpath();
                p.setPen(Qt::NoPen);
                p.setBrush(s.color);
                p.drawPath(square);
            }
            break;
        }
    }
}

} // namespace zvplan
