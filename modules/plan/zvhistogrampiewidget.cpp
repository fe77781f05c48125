#include "zvhistogrampiewidget.h"

#include <QPainter>

#include <cmath>

#include "planrows.h"

namespace zvplan {

namespace {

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

// Draws the leader polyline, cut to the widget (grown by a margin wider
// than the pen, so cut ends, caps and joins stay out of sight). With many
// entries most labels stack far outside the widget, and stroking their
// whole leaders cost more than the rest of the chart together.
void drawLeader(QPainter& p, const QPoint (&line)[3], const QRectF& visible)
{
    if (visible.contains(line[0]) && visible.contains(line[1]) && visible.contains(line[2])) {
        p.drawPolyline(line, 3);
        return;
    }
    QPointF a1, b1, a2, b2;
    const bool first = clipSegment(line[0], line[1], visible, &a1, &b1);
    const bool second = clipSegment(line[1], line[2], visible, &a2, &b2);
    if (first && second && visible.contains(line[1])) {
        const QPointF cut[] = {a1, line[1], b2};
        p.drawPolyline(cut, 3);
        return;
    }
    if (first)
        p.drawLine(a1, b1);
    if (second)
        p.drawLine(a2, b2);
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
        item.text = QStringLiteral("%1(%2/%3)").arg(it.key()).arg(it.value().first).arg(it.value().second);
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
    QFont f;
    f.setPointSize(12);
    painter.setFont(f);
    if (!(painter.font() == widthCacheFont)) {
        widthCache.clear();
        widthCacheFont = painter.font();
    }
    widthCacheNext.clear();
    if (pieStyle)
        paintPie(painter);
    else
        paintBars(painter);
    widthCache.swap(widthCacheNext);
}

int ZVHistogramPieWidget::textWidth(const QFontMetrics& fm, const QString& text)
{
    auto it = widthCache.constFind(text);
    const int w = it != widthCache.constEnd() ? it.value() : fm.horizontalAdvance(text);
    widthCacheNext.insert(text, w);
    return w;
}

void ZVHistogramPieWidget::paintBars(QPainter& p)
{
    if (chartItems.isEmpty())
        return;
    const QFontMetrics fm(p.font());
    const int fh = fm.height();
    const int n = chartItems.size();
    const int barW = (width() - 100) / n;
    const int chartH = height() - 20;
    int x = 40;
    for (const HistogramItem& item : qAsConst(chartItems)) {
        // Many entries run past the right edge: what lies outside is not
        // drawn.
        const int barTop = chartH - clampedInt(chartH * item.percent / 100);
        const QRect bar(x, barTop, barW, chartH - barTop);
        if (bar.intersects(rect()))
            p.fillRect(bar, item.color);
        p.setPen(item.color);
        const int tw = textWidth(fm, item.text);
        const QRect label(x + barW / 2 - tw / 2, chartH, tw, fh);
        if (label.intersects(rect()))
            p.drawText(label, Qt::AlignCenter, item.text);
        const QString pct = QStringLiteral("%1%").arg(item.percent, 0, 'f', 2);
        const int tw2 = textWidth(fm, pct);
        const QRect above(x + barW / 2 - tw2 / 2, barTop - fh, tw2, fh);
        if (above.intersects(rect()))
            p.drawText(above, Qt::AlignCenter, pct);
        x += barW + 10;
    }
}

void ZVHistogramPieWidget::paintPie(QPainter& p)
{
    if (chartItems.isEmpty())
        return;
    const int w = width();
    const int h = height();
    const int side = std::min(w, h);
    const int r = side / 2;
    const int R = r - 20;
    const int cx = w / 2;
    const int cy = h / 2;
    const QVector<PieSlice> slices = pieSlices(chartItems);
    for (int i = 0; i < slices.size(); ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(chartItems.at(i).color);
        p.drawPie(QRect(cx - R, cy - R, 2 * R, 2 * R), int(slices.at(i).start * 16), int(slices.at(i).span * 16));
    }
    const QFontMetrics fm(p.font());
    const int fh = fm.height();
    // Offsets per quadrant: 0 and 2 grow downwards, 1 and 3 upwards.
    QList<int> members[4];
    for (int i = 0; i < slices.size(); ++i)
        if (slices.at(i).quadrant >= 0)
            members[slices.at(i).quadrant].append(i);
    const double margin = side * 0.1;
    const QRectF visible = QRectF(rect()).adjusted(-8, -8, 8, 8);
    for (int q = 0; q < 4; ++q) {
        const int k = members[q].size();
        for (int j = 0; j < k; ++j) {
            const int i = members[q].at(j);
            const HistogramItem& item = chartItems.at(i);
            const int yOff = (q == 0 || q == 2) ? (j + 1) * fh : (k - j) * fh;
            const QString text = QStringLiteral("%1(%2%)").arg(item.text).arg(item.percent, 0, 'f', 2);
            const int tw = textWidth(fm, text);
            const double mid = (slices.at(i).start + slices.at(i).span / 2) * M_PI / 180.0;
            const double x0 = cx + R * std::cos(mid);
            const double y0 = cy - R * std::sin(mid);
            int textX;
            int top;
            double ex;
            double ey;
            double bx;
            double by;
            if (q == 0 || q == 1) {
                textX = int(margin);
                top = q == 0 ? yOff : h - yOff;
                ex = textX + tw + 10;
                ey = top + fh / 2;
                bx = q == 0 ? std::max(ex, x0 - (y0 - ey)) : std::max(ex, x0 + (y0 - ey));
                by = q == 0 ? std::min(ey, y0) : std::max(y0, ey);
            } else {
                textX = int(w - margin - tw - 10);
                top = q == 3 ? yOff : h - yOff;
                ex = textX - 5;
                ey = top + fh / 2;
                bx = q == 2 ? std::min(ex, x0 - (y0 - ey)) : std::min(ex, x0 + (y0 - ey));
                by = q == 2 ? std::max(y0, ey) : std::min(ey, y0);
            }
            const QRect textRect(textX, top, tw, fh);
            if (textRect.intersects(rect())) {
                p.setPen(QPen(item.color, 1));
                p.drawText(textRect, Qt::AlignCenter, text);
            }
            p.setPen(QPen(item.color, 2));
            const QPoint line[] = {QPoint(int(x0), int(y0)), QPoint(int(bx), int(by)), QPoint(int(ex), int(ey))};
            drawLeader(p, line, visible);
            if (visible.contains(line[2])) {
                p.setPen(QPen(QBrush(item.color), 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                p.drawPoint(line[2]);
            }
        }
    }
}

} // namespace zvplan
