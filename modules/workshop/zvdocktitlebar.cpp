/*
 * Draws the top of a dock's frame, open at the bottom, with the title centred beneath its upper
 * edge. The title setters store a value and request a repaint; paintEvent() then works out the
 * outline from the current size. sizeHint() uses the same margin and font size as the painting, so
 * the height it asks for covers the title.
 */
#include "zvdocktitlebar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSpacerItem>

namespace zvworkshop {

ZVDockTitleBar::ZVDockTitleBar(QWidget* parent)
    : QWidget(parent)
    , m_form(new Form)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZVDockTitleBar"));
    resize(471, 83);
    m_form->horizontalLayout = new QHBoxLayout(this);
    m_form->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_form->horizontalLayout->setSpacing(0);
    m_form->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_form->spacer = new QSpacerItem(468, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_form->horizontalLayout->addItem(m_form->spacer);
    setWindowTitle(tr("Form"));
    setMinimumHeight(150);
}

ZVDockTitleBar::~ZVDockTitleBar()
{
    // Frees only the struct: the layout is a child of this widget and deletes the spacer itself.
    delete m_form;
}

QSize ZVDockTitleBar::sizeHint() const
{
    QFont font = this->font();
    font.setPointSize(m_titleFontSize);
    // The title is painted from twice the margin down; with margin 10 and a font height of 30 it
    // ends at 50, and the hint is at least 60.
    const int titleBottom = 2 * m_margin + int(QFontMetricsF(font).height());
    QSize hint = QWidget::sizeHint();
    hint.setHeight(qMax(hint.height(), titleBottom + m_margin));
    return hint;
}

void ZVDockTitleBar::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void ZVDockTitleBar::setTitleFontSize(int points)
{
    m_titleFontSize = points;
    update();
}

void ZVDockTitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    const int m = m_margin;
    const int r = int(m_cornerSize / 2);
    const int d = int(m_cornerSize);
    p.fillRect(rect(), Qt::transparent);

    p.setPen(QPen(QColor(0x00, 0x69, 0xB3), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QPainterPath path;
    path.moveTo(m, h);
    path.lineTo(m, h - m);
    // Positive angles run anticlockwise from three o'clock, so this goes clockwise from the left
    // point, (10, 50) with the default sizes, to the top, (50, 10). arcTo() also draws the
    // straight line to its start.
    path.arcTo(QRectF(m, m, d, d), -180, -90);
    path.lineTo(w - m - r, m);
    path.arcTo(QRectF(w - m - d, m, d, d), 90, -90);
    path.lineTo(w - m, h);
    p.drawPath(path);

    QFont font = p.font();
    font.setPointSize(m_titleFontSize);
    p.setFont(font);
    p.setPen(Qt::white);
    const QFontMetricsF fm(font);
    const double tw = m_title.isEmpty() ? 50.0 : fm.horizontalAdvance(m_title);
    p.drawText(QRect(int((w - tw) / 2), 2 * m, int(tw), int(fm.height())), Qt::AlignCenter, m_title);
}

} // namespace zvworkshop
