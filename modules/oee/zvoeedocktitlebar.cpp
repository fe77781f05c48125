/*
 * Draws the upper half of the dock's frame, broken by a six-sided label that holds the title. All
 * of the geometry follows from the bar's height, its margin and the width of the title, and is
 * worked out anew at each paint; the setters only store a value and ask for a repaint. The title's
 * font shrinks when the bar is too narrow, and both the label and the text use that font.
 */
#include "zvoeedocktitlebar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>

namespace zvoee {

QPen oeeFramePen()
{
    return QPen(QBrush(QColor(0, 105, 179)), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

ZVOEEDockTitleBar::ZVOEEDockTitleBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZVOEEDockTitleBar"));
    resize(484, 108);
    setMinimumSize(0, 0);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addItem(new QSpacerItem(481, 80, QSizePolicy::Expanding, QSizePolicy::Minimum));
    setWindowTitle(QStringLiteral("Form"));
    resize(width(), 80);
}

ZVOEEDockTitleBar::~ZVOEEDockTitleBar() = default;

void ZVOEEDockTitleBar::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void ZVOEEDockTitleBar::setTitleFontSize(int size)
{
    m_titleFontSize = size;
    update();
}

QFont ZVOEEDockTitleBar::titleFont() const
{
    QFont f = font();
    f.setPointSize(qMax(1, m_titleFontSize));
    // A dock made narrower than its title would draw the label over the
    // frame's corner and past its own edge; the title gets smaller instead.
    const int d = height() - 2 * m_margin;
    // What is left for the text beside the margins, the left corner (d), the label's two slanted
    // ends (d together) and the right corner (d / 2). A bar 484 x 80 has d = 60 and room for 484 -
    // 20 - 60 - 90 = 314.
    const double room = width() - 2 * m_margin - d - 1.5 * d;
    const double needed = QFontMetricsF(f).horizontalAdvance(m_title);
    // Scales the size by room / needed: 20 points needing 628 where 314 is free become 10. It
    // stops at 1 point, also when room is negative.
    if (!m_title.isEmpty() && width() > 0 && needed > room)
        f.setPointSizeF(qMax(1.0, f.pointSizeF() * qMax(0.0, room) / needed));
    return f;
}

double ZVOEEDockTitleBar::titleWidth() const
{
    // Without a title the label keeps a width of 50 between its slanted ends.
    return m_title.isEmpty() ? 50.0 : QFontMetricsF(titleFont()).horizontalAdvance(m_title);
}

QPolygonF ZVOEEDockTitleBar::labelPolygon() const
{
    const double m = m_margin;
    const int d = height() - 2 * m_margin;
    const double r = d / 2.0;
    const double tw = titleWidth();
    QPolygonF poly;
    // With height 80 and a title 100 wide: (70,40), (100,10), (200,10), (230,40), (200,70),
    // (100,70) and back to (70,40), which closes the outline.
    poly << QPointF(int(m + d), int(m + r)) << QPointF(int(m + d + r), m) << QPointF(int(m + d + r + tw), m)
         << QPointF(int(m + d + 2 * r + tw), int(m + r)) << QPointF(int(m + d + r + tw), int(m + d))
         << QPointF(int(m + d + r), int(m + d)) << QPointF(int(m + d), int(m + r));
    return poly;
}

void ZVOEEDockTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int W = width();
    const int H = height();
    const double m = m_margin;
    const int d = H - 2 * m_margin;
    const double r = d / 2.0;
    const double tw = titleWidth();

    QPainterPath path;
    path.moveTo(m, H);
    path.lineTo(m, H - m);
    path.arcTo(QRectF(m, int(m + r), d, d), 180, -90);
    path.lineTo(int(m + d), int(m + r));
    path.addPolygon(labelPolygon());
    // The polygon leaves the path at the label's left end; without this move the next line would
    // run straight through the title.
    path.moveTo(int(m + d + 2 * r + tw), int(m + r));
    path.lineTo(int(W - m - r), int(m + r));
    path.arcTo(QRectF(int(W - m - d), int(m + r), d, d), 90, -90);
    path.lineTo(W - m, H);
    painter.setPen(oeeFramePen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    painter.setFont(titleFont());
    painter.setPen(QColor(2, 217, 253));
    painter.drawText(QRectF(int(m + d + r), m, int(tw), d), Qt::AlignCenter, m_title);
}

} // namespace zvoee
