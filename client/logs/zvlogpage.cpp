/*
 * Keeps two log pages in one stacked widget and passes selection, queries, resets and language
 * changes on to them. The stack's current index is the state the rest hangs on: queryLogs, the
 * mask and the painted background read it, taking 0 as the newer page. A page's sSwitchPage signal
 * leads to switchPage, which changes the index, starts a query on the page now shown and rebuilds
 * the mask. The machine has to be set before a switch, because the switch queries at once.
 */
#include "zvlogpage.h"
#include "ui_zvlogpage.h"

#include <QBitmap>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include "dklogtable.h"
#include "utils.h"
#include "zvquerypage.h"

ZVLogPage::ZVLogPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVLogPage)
{
    ui->setupUi(this);
    connect(ui->page_new, &ZVQueryPage::sSwitchPage, this, &ZVLogPage::switchPage);
    connect(ui->page_old, &DKLogTable::sSwitchPage, this, &ZVLogPage::switchPage);
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, &ZVLogPage::fitShownPage);
    // currentChanged reports later changes only, so the page the form starts with is fitted here.
    fitShownPage();
}

// Only the shown page's minimum width counts: the hidden one's would widen
// the area past a narrow window and cut the shown page on the right.
void ZVLogPage::fitShownPage()
{
    for (int i = 0; i < ui->stackedWidget->count(); ++i) {
        QWidget* page = ui->stackedWidget->widget(i);
        // Starting from the page's own policy keeps its vertical part and stretch factors; only
        // the horizontal part is replaced.
        QSizePolicy policy = page->sizePolicy();
        policy.setHorizontalPolicy(i == ui->stackedWidget->currentIndex() ? QSizePolicy::Preferred
                                                                          : QSizePolicy::Ignored);
        page->setSizePolicy(policy);
    }
}

ZVLogPage::~ZVLogPage()
{
    delete ui;
}

ZVQueryPage* ZVLogPage::queryPage() const
{
    return ui->page_new;
}

DKLogTable* ZVLogPage::oldPage() const
{
    return ui->page_old;
}

int ZVLogPage::currentIndex() const
{
    return ui->stackedWidget->currentIndex();
}

void ZVLogPage::switchPage(int page)
{
    // The remainder folds larger numbers onto the two pages: 2 gives 0 and 3 gives 1. The index is
    // then read back, so the query goes to the page really shown, even if it was already showing.
    ui->stackedWidget->setCurrentIndex(page % 2);
    const int index = ui->stackedWidget->currentIndex();
    if (index == 0)
        ui->page_new->queryCurrentMac();
    else if (index == 1)
        ui->page_old->on_btn_querySingle_clicked();
    // A switch need not resize this widget, so resizeEvent cannot be relied on to refresh the
    // mask.
    updateMask();
    update();
}

void ZVLogPage::setCurrentMac(const QString& uuid)
{
    ui->page_old->currentUuid = uuid;
    ui->page_new->currentMac = uuid;
}

void ZVLogPage::queryLogs(const QStringList& uuids)
{
    // Counts calls, whichever page takes them and even for an empty list; the queries switchPage
    // starts are not included.
    ++m_queryCount;
    if (ui->stackedWidget->currentIndex() != 0)
        ui->page_old->queryLogs(uuids);
    else
        ui->page_new->queryLogs(uuids);
}

void ZVLogPage::clearLogs()
{
    m_queryCount = 0;
    ui->page_old->clearTables();
    ui->page_new->clearPages();
    Utils::instance()->endProBar();
}

void ZVLogPage::retranslate(int lang)
{
    ui->retranslateUi(this);
    ui->page_old->retranslate(lang);
    ui->page_new->retranslate();
}

void ZVLogPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

// The rounded outline; built when the size or the shown page changes, not
// on every paint. The older page has none: a mask left from the newer one
// would cut it to the size the area had then.
void ZVLogPage::updateMask()
{
    if (ui->stackedWidget->currentIndex() != 0) {
        clearMask();
        return;
    }
    if (width() <= 0 || height() <= 0)
        return;
    QBitmap bmp(size());
    // In a bitmap used as a mask, white pixels are cut away and black ones stay visible.
    bmp.fill(Qt::white);
    QPainter p(&bmp);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawRoundedRect(bmp.rect(), 12, 12);
    // The painter has to let go of the bitmap before setMask reads it.
    p.end();
    setMask(bmp);
}

void ZVLogPage::paintEvent(QPaintEvent* event)
{
    if (ui->stackedWidget->currentIndex() == 0) {
        QPainter p(this);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(QRectF(0, 0, width(), height()), 3, 3);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(QStringLiteral("#72edf2")));
        g.setColorAt(1, QColor(QStringLiteral("#5151e5")));
        // The opacity stays in force for the border and the style's drawing below, not just for
        // the gradient.
        p.setOpacity(0.3);
        p.fillPath(path, g);
        p.setPen(QPen(Qt::black, 2));
        // The pen is 2 wide and centred on the line, so the inset keeps the border inside: at
        // width 200 it covers 0 to 2 and 198 to 200.
        p.drawRect(QRect(QPoint(1, 1), QPoint(width() - 2, height() - 2)));
        // A QWidget subclass that paints itself must ask the style for PE_Widget, or a style sheet
        // background would not appear.
        QStyleOption opt;
        opt.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    }
    QWidget::paintEvent(event);
}
