#include "zvmacstatepage.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QResizeEvent>

#include "zvitempixmaptext.h"

namespace zvworkshop {

namespace {
constexpr int kSideMargin = 14;
// The counts' own size, and the room each keeps clear at its item's sides.
constexpr int kTextPointSize = 14;
constexpr int kTextAir = 6;
} // namespace

ZVMacStatePage::ZVMacStatePage(QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QGridLayout(this);
    // The dock draws its frame over the sides of its contents: the outer
    // icons and counts keep clear of it.
    m_layout->setContentsMargins(kSideMargin, 0, kSideMargin, 20);
    struct Item {
        ZVItemPixmapText** item;
        const char* icon;
        QColor color;
    } const items[] = {
        {&m_online, ":/image/blue.png", QColor(0x0C, 0xCA, 0xF4)},
        {&m_work, ":/image/green.png", QColor(0x31, 0xE7, 0x9C)},
        {&m_abnormal, ":/image/red.png", QColor(0xDF, 0x4A, 0x5F)},
        {&m_offline, ":/image/gray.png", QColor(0xC8, 0xC8, 0xC8)},
    };
    for (const Item& it : items) {
        *it.item = new ZVItemPixmapText(this);
        (*it.item)->setPixmap(QPixmap(QString::fromLatin1(it.icon)));
        (*it.item)->setTextColor(it.color);
        (*it.item)->installEventFilter(this);
    }
    retranslate();
    placeItems(true);
}

// The four counts share one size: the largest at which each fits its item
// with some air on both sides, so that none runs to the dock's frame and a
// longer word (English) does not make its count smaller than the others.
void ZVMacStatePage::fitTextSize()
{
    const ZVItemPixmapText* const items[] = {m_online, m_work, m_abnormal, m_offline};
    const auto fits = [&items](int points) {
        for (const ZVItemPixmapText* item : items) {
            QFont f = item->font();
            f.setPointSize(points);
            if (QFontMetrics(f).horizontalAdvance(item->text()) + 2 * kTextAir > item->width())
                return false;
        }
        return true;
    };
    int points = kTextPointSize;
    while (points > ZVItemPixmapText::kSmallestPointSize && !fits(points))
        --points;
    for (ZVItemPixmapText* item : {m_online, m_work, m_abnormal, m_offline})
        item->setFontSize(points);
}

bool ZVMacStatePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        fitTextSize();
    return QWidget::eventFilter(watched, event);
}

// Every count sets all four texts again: each item skips a text it shows.
void ZVMacStatePage::retranslate()
{
    m_online->setText(tr("在线 %1").arg(m_counts[0]));
    m_work->setText(tr("工作 %1").arg(m_counts[1]));
    m_abnormal->setText(tr("异常 %1").arg(m_counts[2]));
    m_offline->setText(tr("离线 %1").arg(m_counts[3]));
    fitTextSize();
}

void ZVMacStatePage::setOnlineCount(int count)
{
    m_counts[0] = count;
    retranslate();
}

void ZVMacStatePage::setWorkCount(int count)
{
    m_counts[1] = count;
    retranslate();
}

void ZVMacStatePage::setAbnormalCount(int count)
{
    m_counts[2] = count;
    retranslate();
}

void ZVMacStatePage::setOfflineCount(int count)
{
    m_counts[3] = count;
    retranslate();
}

void ZVMacStatePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ZVMacStatePage::placeItems(bool singleRow)
{
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    if (singleRow) {
        m_layout->addWidget(m_online, 0, 0);
        m_layout->addWidget(m_work, 0, 1);
        m_layout->addWidget(m_abnormal, 0, 2);
        m_layout->addWidget(m_offline, 0, 3);
    } else {
        m_layout->addWidget(m_online, 0, 0);
        m_layout->addWidget(m_work, 0, 1);
        m_layout->addWidget(m_abnormal, 1, 0);
        m_layout->addWidget(m_offline, 1, 1);
    }
    m_singleRow = singleRow;
}

QSize ZVMacStatePage::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), 150);
}

void ZVMacStatePage::resizeEvent(QResizeEvent* event)
{
    const int h = height();
    if (h >= 300 && m_singleRow)
        placeItems(false);
    else if (h <= 299 && !m_singleRow)
        placeItems(true);
    QWidget::resizeEvent(event);
}

} // namespace zvworkshop
