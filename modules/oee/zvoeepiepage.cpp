/*
 * Feeds four ring gauges from one set of rows and lays them out as a square or a strip. setData
 * reduces the rows to sums, the sums to four figures, and hands figure i to gauge i, so the
 * caption table, the chart array and the figures must keep one order. resizeEvent picks the layout
 * from the height, and changeEvent renews the captions.
 */
#include "zvoeepiepage.h"

#include <QEvent>
#include <QGridLayout>
#include <QResizeEvent>

#include "zvoeepievaluechart.h"

namespace zvoee {

namespace {
// Captions are only marked for translation here; retranslate() looks them up from this source text
// again after each language switch.
const struct {
    const char* title;
    const char* image;
    QColor color;
} kGauges[4] = {
    {QT_TRANSLATE_NOOP("zvoee::ZVOEEPiePage", "OEE 总值"), ":/image/bgBluePie.png", QColor(77, 206, 247)},
    {QT_TRANSLATE_NOOP("zvoee::ZVOEEPiePage", "设备可用率"), ":/image/bgGreenPie.png", QColor(88, 239, 206)},
    {QT_TRANSLATE_NOOP("zvoee::ZVOEEPiePage", "设备性能效率"), ":/image/bgRedPie.png", QColor(252, 145, 139)},
    {QT_TRANSLATE_NOOP("zvoee::ZVOEEPiePage", "品质通过率"), ":/image/bgPurplePie.png", QColor(175, 116, 210)},
};
} // namespace

ZVOEEPiePage::ZVOEEPiePage(QWidget* parent)
    : QWidget(parent)
{
    m_grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        m_charts[i] = new ZVOEEPieValueChart(this);
        m_charts[i]->setBackground(QPixmap(QLatin1String(kGauges[i].image)));
        m_charts[i]->setArcColor(kGauges[i].color);
        m_grid->addWidget(m_charts[i], i / 2, i % 2);
    }
    retranslate();
    setLayout(m_grid);
}

void ZVOEEPiePage::retranslate()
{
    for (int i = 0; i < 4; ++i)
        m_charts[i]->setTitle(tr(kGauges[i].title));
}

void ZVOEEPiePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

ZVOEEPiePage::~ZVOEEPiePage() = default;

void ZVOEEPiePage::setData(const QList<QVariant>& rows, double quality)
{
    if (!m_rows.isSharedWith(rows))
        m_rows = rows;
    m_quality = quality;
    m_sums = oeeSumsOf(m_rows);
    const OeeFigures f = oeeFigures(m_sums, quality);
    const double values[4] = {f.oee, f.availability, f.performance, f.quality};
    for (int i = 0; i < 4; ++i)
        if (m_charts[i])
            m_charts[i]->setValue(values[i]);
}

void ZVOEEPiePage::setValueFontSize(double size)
{
    for (ZVOEEPieValueChart* c : m_charts)
        if (c)
            c->setValueFontSize(size);
}

void ZVOEEPiePage::setTitleFontSize(double size)
{
    for (ZVOEEPieValueChart* c : m_charts)
        if (c)
            c->setTitleFontSize(size);
}

double ZVOEEPiePage::valueFontSize() const
{
    return m_charts[0] ? m_charts[0]->valueFontSize() : 5.0;
}

double ZVOEEPiePage::titleFontSize() const
{
    return m_charts[0] ? m_charts[0]->titleFontSize() : 5.0;
}

void ZVOEEPiePage::arrange(bool oneRow)
{
    // Deleting the layout items leaves the gauges alive: an item does not own its widget, and the
    // page is the gauges' parent.
    while (QLayoutItem* item = m_grid->takeAt(0))
        delete item;
    // Gauge 2, for example, sits at row 1, column 0 of the square and at row 0, column 2 of the
    // strip.
    for (int i = 0; i < 4; ++i)
        m_grid->addWidget(m_charts[i], oneRow ? 0 : i / 2, oneRow ? i : i % 2);
    m_oneRow = oneRow;
}

void ZVOEEPiePage::resizeEvent(QResizeEvent* event)
{
    const int h = height();
    // Testing m_oneRow as well rebuilds the grid only when the height crosses between 299 and 300,
    // not on every resize.
    if (h >= 300 && m_oneRow)
        arrange(false);
    else if (h <= 299 && !m_oneRow)
        arrange(true);
    QWidget::resizeEvent(event);
}

} // namespace zvoee
