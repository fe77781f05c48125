/*
 * Stacks a period caption, a machine tree and a bar chart, and passes data and font sizes on to
 * them. setData gives both views the same rows and quality, so they cannot disagree. setPeriod
 * switches the caption together with the flag behind isPeriodShown; setData does not look at that
 * flag, so holding back live rows is up to the caller.
 */
#include "zvoeetablepage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "zvoeevaluebarchart.h"
#include "zvtreeview.h"

namespace zvoee {

ZVOEETablePage::ZVOEETablePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZVOEETablePage"));
    resize(544, 509);
    setWindowTitle(QStringLiteral("Form"));
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    QFont font;
    font.setPointSize(12);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    // Shows the period texts literally, even if they contain something that looks like markup.
    m_label->setTextFormat(Qt::PlainText);
    m_table = new ZVTreeViewWidget(this);
    m_table->setObjectName(QStringLiteral("widget_table"));
    m_barChart = new ZVOEEValueBarChart(this);
    m_barChart->setObjectName(QStringLiteral("widget_barchart"));
    // The stretch factors share the height 1 : 10 : 5. While the caption is hidden it takes no
    // room, and the tree gets about two thirds, the chart one third.
    m_layout->addWidget(m_label, 1);
    m_layout->addWidget(m_table, 10);
    m_layout->addWidget(m_barChart, 5);
    // Hidden at first to agree with m_periodShown, which starts as false.
    m_label->hide();
    QPalette palette = m_label->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white));
    m_label->setPalette(palette);
}

ZVOEETablePage::~ZVOEETablePage() = default;

void ZVOEETablePage::setData(const QList<QVariant>& rows, double quality)
{
    m_barChart->setData(rows, quality);
    m_table->setData(rows, quality);
}

void ZVOEETablePage::setPeriod(bool show, const QString& begin, const QString& end)
{
    m_periodShown = show;
    if (show) {
        m_label->setText(QStringLiteral("%1 —— %2").arg(begin, end));
        m_label->show();
    } else {
        m_label->hide();
    }
}

void ZVOEETablePage::setHeaderFontSize(double size)
{
    m_table->setHeaderFontSize(size);
}

double ZVOEETablePage::headerFontSize() const
{
    return m_table->headerFontSize();
}

void ZVOEETablePage::setDataFontSize(double size)
{
    m_table->setDataFontSize(size);
}

double ZVOEETablePage::dataFontSize() const
{
    return m_table->dataFontSize();
}

void ZVOEETablePage::setLegendFontSize(double size)
{
    m_barChart->setLegendFontSize(size);
}

double ZVOEETablePage::legendFontSize() const
{
    return m_barChart->legendFontSize();
}

void ZVOEETablePage::setTitleFontSize(double size)
{
    m_barChart->setTitleFontSize(size);
}

double ZVOEETablePage::titleFontSize() const
{
    return m_barChart->titleFontSize();
}

} // namespace zvoee
