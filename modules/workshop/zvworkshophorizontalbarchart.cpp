#include "zvworkshophorizontalbarchart.h"

#include <QFontMetricsF>
#include <QPainter>

namespace zvworkshop {

namespace {
const QColor kAxis(0x35, 0xC2, 0xFF);
// Pixels between a bar's end and its figure.
constexpr double kFigureGap = 4.0;

qint64 rowValue(const QVariantList& row, int i)
{
    return i < row.size() ? row.at(i).toLongLong() : 0;
}
} // namespace

ZVWorkshopHorizontalBarChart::ZVWorkshopHorizontalBarChart(QWidget* parent)
    : QWidget(parent)
{
}

QSize ZVWorkshopHorizontalBarChart::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(0, 360));
}

void ZVWorkshopHorizontalBarChart::setData(const QVariantList& rows)
{
    m_rows = rows;
    update();
}

qint64 ZVWorkshopHorizontalBarChart::scaleMaximum(bool hasRows, qint64 total)
{
    if (!hasRows)
        return 1;
    // Negative counts could bring the sum to 0 or below, and the scale with
    // it: bars would then divide by zero or grow the wrong way.
    if (total <= 10)
        return qMax<qint64>(total, 0) + 1;
    // Stop before the power would pass what a qint64 holds.
    qint64 p = 100;
    while (p < total && p <= INT64_MAX / 10)
        p *= 10;
    return total + p / 10;
}

QStringList ZVWorkshopHorizontalBarChart::tickLabels(qint64 maximum)
{
    const qint64 step = maximum / 10;
    QStringList labels;
    for (int i = 1; i <= 10; ++i)
        labels.append(QString::number(i * step));
    return labels;
}

void ZVWorkshopHorizontalBarChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    const QFontMetricsF fm(font());
    QFont font15 = font();
    font15.setPointSize(15);
    const QFontMetricsF fm15(font15);
    const double fh = fm.height();
    const double fh15 = fm15.height();

    // Unit text, ending 30 px from the right edge.
    const QString unit = tr("单位：件");
    const double uw = fm.horizontalAdvance(unit);
    p.setPen(Qt::white);
    p.drawText(QRect(int(w - 30 - uw), 10, int(uw), int(fh)), Qt::AlignCenter, unit);

    const int top = int(fh + 20);

    qint64 total = 0;
    QStringList labels;
    for (const QVariant& v : m_rows) {
        const QVariantList row = v.toList();
        total += rowValue(row, 1);
        const QString label = row.value(0).toString();
        if (!labels.contains(label))
            labels.append(label);
    }
    const qint64 maximum = scaleMaximum(!m_rows.isEmpty(), total);
    const QStringList ticks = tickLabels(maximum);

    // An order name may be as long as the server lets it be; past a third
    // of the chart the names are shortened, or one long name would push
    // every bar out of the chart.
    const double labelLimit = w / 3.0;
    double labelWidth = 0;
    for (const QString& l : labels)
        labelWidth = qMax(labelWidth, fm15.horizontalAdvance(l));
    labelWidth = qMin(labelWidth, labelLimit);
    const double xL = labelWidth + 20;
    const double x0 = labelWidth + 25;
    const double xE = w - 30;
    const double axisLength = xE - x0;
    const double t = axisLength / 10.5;
    const double yA = h - fh15 - 5;

    // On a narrow dock the ten labels would run into each other: a label
    // that would touch the last one drawn is left out, its tick stays.
    double lastRight = x0;
    for (int i = 1; i <= 10; ++i) {
        const double xi = x0 + i * t;
        const QString label = ticks.at(i - 1);
        const double lw = fm15.horizontalAdvance(label);
        if (xi - lw / 2 >= lastRight + 4) {
            p.setPen(QColor(0xA3, 0xA3, 0xA3));
            p.drawText(QRectF(xi - lw / 2, yA, lw, fh15), Qt::AlignCenter, label);
            lastRight = xi + lw / 2;
        }
        p.setPen(QPen(kAxis, 1));
        p.drawLine(QPointF(xi, yA - 5), QPointF(xi, yA));
    }
    p.setPen(QPen(kAxis, 2));
    p.drawLine(QPointF(x0, top), QPointF(x0, yA));
    p.drawLine(QPointF(x0, yA), QPointF(xE, yA));

    p.save();
    p.setFont(font15);
    p.setPen(Qt::white);
    p.setBrush(Qt::NoBrush);
    const int n = m_rows.size();
    const double b = (yA - top) / (2.0 * n + 1);
    const double full = axisLength - t / 2;
    // No bar for a negative count, and none past the chart for a count far
    // above the scale: its length would not fit the integer rectangle.
    const auto barLength = [&](qint64 value) {
        return qBound(0.0, double(value) / double(maximum) * full, double(w));
    };
    // A row's two figures stand in neighbouring bands, the ordered one
    // beside its bar and the produced one in the gap under it. Where the
    // bands are hardly taller than a line (a short dock, many orders), the
    // figures would touch: their size then comes down so a quarter of a
    // band stays free between them.
    QFont figureFont = font15;
    const double figureRoom = 0.75 * b;
    // Fonts come in whole pixel sizes: the size steps down until it fits.
    for (double points = 15.0; points > 6.0 && QFontMetricsF(figureFont).height() > figureRoom; points -= 0.5)
        figureFont.setPointSizeF(points - 0.5);
    const QFontMetricsF figures(figureFont);
    for (int r = 0; r < n; ++r) {
        const QVariantList row = m_rows.at(r).toList();
        const double yr = yA - 2.0 * (r + 1) * b;
        const QString label = fm15.elidedText(row.value(0).toString(), Qt::ElideRight, labelWidth);
        p.drawText(QRectF(0, yr, xL, b), Qt::AlignRight | Qt::AlignVCenter, label);
        const qint64 fullValue = rowValue(row, 1);
        const qint64 achieved = rowValue(row, 2);
        const double fullLen = barLength(fullValue);
        const double achievedLen = barLength(achieved);
        p.fillRect(QRect(int(x0), int(yr), int(fullLen), int(b)), QColor(0x16, 0x5C, 0x9A));
        p.fillRect(QRect(int(x0), int(yr), int(achievedLen), int(b)), QColor(0x2D, 0xC6, 0xFF));
        const QString fullText = QString::number(fullValue);
        const QString achievedText = QString::number(achieved);
        p.setFont(figureFont);
        p.drawText(QRectF(x0 + fullLen + kFigureGap, yr, figures.horizontalAdvance(fullText), b), Qt::AlignCenter,
                   fullText);
        p.drawText(QRectF(x0 + achievedLen + kFigureGap, yr + b, figures.horizontalAdvance(achievedText), b),
                   Qt::AlignCenter, achievedText);
        p.setFont(font15);
    }
    p.restore();
}

} // namespace zvworkshop
