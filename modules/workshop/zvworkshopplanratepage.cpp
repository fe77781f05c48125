/*
 * Paints a day's plan progress as a ring gauge over two framed numbers. The page's setData is the
 * entry point: it derives the outstanding count and passes plain numbers to the child widgets,
 * which keep them until they paint. The ring caches no rate; painting works it out from the stored
 * total and completed count, once for the band and once for the text. Captions on the framed
 * numbers are stored strings that are set again on a language change, while the ring looks its
 * texts up at each paint.
 */
#include "zvworkshopplanratepage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <QtMath>

#include <cmath>

#include "workshopplanstatistics.h"

namespace zvworkshop {

// ---- ring

ZVWorkshopPlanRateChart::ZVWorkshopPlanRateChart(QWidget* parent)
    : QWidget(parent)
{
}

// The count is kept as a double so that percentOf divides without integer truncation. The rate is
// not computed here, so the two count setters may be called in either order.
void ZVWorkshopPlanRateChart::setCompletedCount(int count)
{
    m_completed = count;
    update();
}

void ZVWorkshopPlanRateChart::setTotalCount(int count)
{
    m_total = count;
    update();
}

// The zero test keeps a day without orders from dividing by zero. 3 of 8 gives 37.5, and 12 of 10
// gives 120, because overproduction is passed through.
double ZVWorkshopPlanRateChart::percentOf(double total, double completed)
{
    return total == 0.0 ? 0.0 : completed * 100.0 / total;
}

// The conversion to int drops the fraction: 50 percent gives 135 degrees, 120 percent gives 324,
// and 0.3 percent gives 0.81 and so 0. 300 percent would be 810 and is held at 720.
int ZVWorkshopPlanRateChart::spanOf(double percent)
{
    // An arc stops at one whole turn, so every span past two turns draws
    // the ring its bound draws; held there, the degrees of a day produced
    // millions of times over still fit an int.
    constexpr double kMostDegrees = 2 * 360;
    return int(qBound(-kMostDegrees, (360 - 45 - 45) * (percent / 100.0), kMostDegrees));
}

// The text starts from the unbounded percentage; the limit in spanOf applies to the band alone.
QString ZVWorkshopPlanRateChart::percentText() const
{
    return percentDigits(percentOf(m_total, m_completed)) + QLatin1Char('%');
}

// The total is a double, and the 'g' format prints a whole number such as 120 without decimals.
QString ZVWorkshopPlanRateChart::totalText() const
{
    return tr("今日总单: %1 ").arg(m_total, 0, 'g', 6);
}

void ZVWorkshopPlanRateChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int side = qMin(width(), height());
    // From here on the origin is the widget's centre and the shorter side measures 200 units, so
    // every radius below scales with the widget.
    p.translate(width() / 2, height() / 2);
    p.scale(side / 200.0, side / 200.0);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(15, 35, 96));
    p.drawEllipse(QRectF(-90, -90, 180, 180));
    p.setBrush(QColor(19, 45, 122));
    p.drawEllipse(QRectF(-80, -80, 160, 160));

    // Scale: 101 ticks clockwise from 45 degrees left of straight down.
    p.save();
    p.rotate(m_startAngle);
    // 270 degrees over 10 x 10 divisions makes 2.7 degrees a tick. The loop runs to 100 inclusive
    // so that the far end gets its tick too, and every tenth tick is long and thick.
    const double step = double(360 - m_startAngle - m_endAngle) / (m_majorDivisions * m_minorDivisions);
    QPen tick(m_scaleColor);
    tick.setCapStyle(Qt::RoundCap);
    for (int i = 0; i <= m_majorDivisions * m_minorDivisions; ++i) {
        const bool major = i % m_minorDivisions == 0;
        tick.setWidthF(major ? 1.5 : 0.5);
        p.setPen(tick);
        p.drawLine(QPointF(0, 68), QPointF(0, major ? 78 : 73));
        p.rotate(step);
    }
    // Undoes the rotation built up by the ticks; without it the texts and the band would be drawn
    // turned.
    p.restore();

    p.setPen(Qt::white);
    p.setBrush(Qt::NoBrush);
    // This box is centred 63 units below the middle, which puts the total under the central disc,
    // in the gap the scale leaves open.
    p.drawText(QRectF(-78, -15, 156, 156), Qt::AlignCenter, totalText());

    const double percent = percentOf(m_total, m_completed);
    const int span = spanOf(percent);
    // A rate below about 0.37 percent truncates to a span of 0 and leaves the band out, end caps
    // included.
    if (span != 0) {
        const QColor band(0, 228, 255);
        p.setPen(QPen(band, 1));
        p.setBrush(band);
        // Path angles run counterclockwise from three o'clock, so the scale begins at -135 and a
        // negative sweep goes clockwise. The band starts 3 degrees inside the scale and stops 3
        // degrees short, which leaves room for the round caps. At 50 percent it runs from -138
        // through 6 - 135 = -129 degrees to -267.
        const double start = -93 - m_startAngle;
        QPainterPath arc;
        arc.moveTo(0, 0);
        arc.arcTo(QRectF(-63, -63, 126, 126), start, 6 - span);
        QPainterPath inner;
        inner.addEllipse(QRectF(-59, -59, 118, 118));
        // Cutting the circle of radius 59 out of the pie slice of radius 63 leaves a band 4 units
        // wide.
        p.drawPath(arc.subtracted(inner));
        // The second angle equals start plus the sweep, -132 - span, so both caps sit on the
        // band's ends. Their radius of 2 is half the band's width, and 61 is its middle line.
        const double ends[] = {start, -87.0 - m_startAngle - span};
        for (double a : ends) {
            const double rad = qDegreesToRadians(a);
            // The sine is negated because the painter's y axis points down while the angles count
            // counterclockwise.
            p.drawEllipse(QPointF(61 * std::cos(rad), -61 * std::sin(rad)), 2, 2);
        }
    }

    QLinearGradient centre(0, -26, 0, 26);
    centre.setColorAt(0, QColor(0, 104, 209));
    centre.setColorAt(0.5, QColor(0, 184, 249));
    centre.setColorAt(1, QColor(0, 104, 209));
    p.setPen(Qt::NoPen);
    p.setBrush(centre);
    p.drawEllipse(QRectF(-53, -53, 106, 106));

    QFont f = p.font();
    f.setFamily(QStringLiteral("Microsoft YaHei"));
    f.setWeight(75);
    p.setPen(Qt::white);
    p.setBrush(Qt::white);
    // The title stands on the percentage's line, not one of its own line
    // height above the centre: the percentage is twice as tall, and its
    // upper half would run into the title.
    QFont percentFont = f;
    percentFont.setPixelSize(21);
    const double percentHeight = QFontMetricsF(percentFont).height();
    f.setPixelSize(10);
    p.setFont(f);
    const double h = p.fontMetrics().height();
    // Raising the box by half of both line heights makes the title's bottom meet the percentage's
    // top: with heights of 12 and 28 it moves up 20 units.
    p.drawText(QRectF(-53, -53 - (h + percentHeight) / 2, 106, 106), Qt::AlignCenter, tr("今日完成率"));
    p.setFont(percentFont);
    p.drawText(QRectF(-53, -53, 106, 106), Qt::AlignCenter, percentText());
}

// ---- framed number

ZVWorkshopPlanRateLabel::ZVWorkshopPlanRateLabel(QWidget* parent)
    : QWidget(parent)
{
}

void ZVWorkshopPlanRateLabel::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void ZVWorkshopPlanRateLabel::setValue(int value)
{
    m_value = value;
    update();
}

// Everything is laid out from the current width and height: corner brackets with 15-pixel arms, a
// divider across the middle, the title above it and the value below.
void ZVWorkshopPlanRateLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), Qt::transparent);
    const QColor cyan(1, 195, 255);
    QPen frame(cyan, 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(frame);
    QPainterPath corners;
    corners.moveTo(0, 15);
    corners.lineTo(0, 0);
    corners.lineTo(15, 0);
    corners.moveTo(w - 15, 0);
    corners.lineTo(w, 0);
    corners.lineTo(w, 15);
    corners.moveTo(w, h - 15);
    corners.lineTo(w, h);
    corners.lineTo(w - 15, h);
    corners.moveTo(15, h);
    corners.lineTo(0, h);
    corners.lineTo(0, h - 15);
    p.drawPath(corners);

    // The divider takes the middle pixel row: row 50 for a height of 101, row 49 for 100.
    const int y = int(h * 0.5 - 0.5);
    QLinearGradient divider(15, y, w - 16, y);
    QColor half = cyan;
    half.setAlpha(127);
    divider.setColorAt(0, half);
    divider.setColorAt(0.5, cyan);
    divider.setColorAt(1, half);
    p.fillRect(QRect(15, y, w - 30, 1), divider);

    p.setPen(QPen(cyan, 2));
    QFont f = p.font();
    f.setPointSize(m_fontSize);
    // A narrow dock would cut the title: the size comes down until the
    // title fits between the corner brackets.
    while (f.pointSize() > 8 && QFontMetricsF(f).horizontalAdvance(m_title) > w - 30)
        f.setPointSize(f.pointSize() - 1);
    // The value is drawn in the same, possibly reduced, font as the title. Reduction stops at 8
    // points, so a very long title can still be wider than the space between the brackets.
    p.setFont(f);
    const QFontMetricsF fm(f);
    const double lh = fm.height();
    const double tw = fm.horizontalAdvance(m_title);
    p.drawText(QRectF((w - tw) / 2, h * 0.5 - lh - 5, tw, lh), Qt::AlignCenter, m_title);
    const QString value = QString::number(m_value);
    const double vw = fm.horizontalAdvance(value);
    p.drawText(QRectF((w - vw) / 2, h * 0.5 + 5, vw, lh), Qt::AlignCenter, value);
}

// ---- page

ZVWorkshopPlanRatePage::ZVWorkshopPlanRatePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZVWorkshopPlanRatePage"));
    resize(592, 534);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    int l, t, r, b;
    // Reads the margins in force so that only the bottom one is replaced.
    verticalLayout->getContentsMargins(&l, &t, &r, &b);
    verticalLayout->setContentsMargins(l, t, r, 27);
    widget = new ZVWorkshopPlanRateChart(this);
    widget->setObjectName(QStringLiteral("widget"));
    verticalLayout->addWidget(widget, 3);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(50);
    horizontalLayout->getContentsMargins(&l, &t, &r, &b);
    horizontalLayout->setContentsMargins(50, t, 50, b);
    widget_completed = new ZVWorkshopPlanRateLabel(this);
    widget_completed->setObjectName(QStringLiteral("widget_completed"));
    horizontalLayout->addWidget(widget_completed);
    widget_last = new ZVWorkshopPlanRateLabel(this);
    widget_last->setObjectName(QStringLiteral("widget_last"));
    horizontalLayout->addWidget(widget_last);
    verticalLayout->addLayout(horizontalLayout, 1);
    setWindowTitle(QCoreApplication::translate("ZVWorkshopPlanRatePage", "Form"));

    // Needs both labels to exist, so it comes after the layout is built. The first titles and
    // those after a language change come from the same place.
    retranslate();
    widget_completed->setValue(0);
    widget_last->setValue(0);
}

void ZVWorkshopPlanRatePage::retranslate()
{
    widget_completed->setTitle(tr("已完成量"));
    widget_last->setTitle(tr("未完成量"));
}

void ZVWorkshopPlanRatePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Width and height are raised separately, so a larger hint from the layout is kept.
QSize ZVWorkshopPlanRatePage::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(400, 400));
}

// The setters only schedule repaints, so no paint falls between the new total and the new
// completed count. With 10 ordered and 12 completed the outstanding number shows -2.
void ZVWorkshopPlanRatePage::setData(int total, int completed)
{
    ++m_calls;
    widget_completed->setValue(completed);
    // In 64 bits: a negative outstanding count stays what it is.
    widget_last->setValue(int(qBound<qint64>(INT_MIN, qint64(total) - completed, INT_MAX)));
    widget->setTotalCount(total);
    widget->setCompletedCount(completed);
}

} // namespace zvworkshop
