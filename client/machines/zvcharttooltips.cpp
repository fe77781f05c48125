#include "zvcharttooltips.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>
#include <QTransform>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

QFont ZVChartToolTips::defaultFont()
{
    return QFont(QStringLiteral("Cambria"), 10, 75);
}

ZVChartToolTips::ZVChartToolTips(QChart* parent)
    : QGraphicsItem(parent)
    , m_font(defaultFont())
    , m_chart(parent)
{
}

ZVChartToolTips::~ZVChartToolTips() = default;

QRectF ZVChartToolTips::boundingRect() const
{
    // What paint() covers, and nothing that moves with the axes: the scene
    // files the item under this box, and a box that changes without
    // prepareGeometryChange() leaves the item filed where it no longer is,
    // a dangling entry once the item is deleted.
    return QTransform().rotate(m_angle).mapRect(m_rect);
}

void ZVChartToolTips::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->rotate(m_angle);
    painter->setFont(m_font);
    if (m_textColor.isValid())
        painter->setPen(QPen(m_textColor));
    painter->drawText(m_textRect, m_text, QTextOption());
}

void ZVChartToolTips::setText(const QString& text)
{
    prepareGeometryChange();
    m_text = text;
    const QFontMetrics metrics(m_font);
    m_textRect = QRectF(metrics.boundingRect(QRect(0, 0, 150, 150), Qt::AlignLeft, m_text).translated(5, 5));
    m_rect = m_textRect.adjusted(-5, -5, 5, 5);
}

void ZVChartToolTips::setTextColor(const QColor& color)
{
    m_textColor = color;
}

void ZVChartToolTips::setAnchor(QPointF point)
{
    m_anchor = point;
}

void ZVChartToolTips::setSeries(QAbstractSeries* series)
{
    m_series = series;
}

void ZVChartToolTips::setAngle(double angle)
{
    prepareGeometryChange();
    m_angle = angle;
}

void ZVChartToolTips::setOffset(const QPointF& offset)
{
    m_offset = offset;
}

void ZVChartToolTips::setVertical(bool vertical)
{
    m_vertical = vertical;
}

void ZVChartToolTips::updateGeometry()
{
    const QList<QAbstractAxis*> axes = m_chart->axes(m_vertical ? Qt::Vertical : Qt::Horizontal);
    // Without a value axis in that direction there is no range to be
    // inside of: the label hides.
    const auto* axis = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
    const double coordinate = m_vertical ? m_anchor.y() : m_anchor.x();
    if (axis && axis->min() < coordinate && coordinate < axis->max()) {
        prepareGeometryChange();
        setPos(m_chart->mapToPosition(m_anchor, m_series) + m_offset);
        show();
    } else {
        hide();
    }
}
