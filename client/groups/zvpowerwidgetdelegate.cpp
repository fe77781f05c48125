// Rights cells are pictures of the rights editor. Building that widget costs
// far more than a paint may, so each picture is made once per rights value
// and size, with its switches at rest rather than caught half-way through
// their slide.
#include "zvpowerwidgetdelegate.h"

#include <QPainter>

#include "zvmacpermissionuseritempage.h"
#include "zvpermissiondatamodel.h"

namespace {

// Enough for every rights value of a large table at a few cell sizes.
constexpr int kMaxPictures = 512;

quint64 pictureKey(quint32 rights, const QSize& size, qreal dpr)
{
    return quint64(rights & ZVMacPermissionUserItemPage::kRightsMask) | (quint64(size.width() & 0x7fff) << 19)
           | (quint64(size.height() & 0x7fff) << 34) | (quint64(qRound(dpr * 4) & 0xff) << 49);
}

} // namespace

ZVPowerWidgetDelegate::ZVPowerWidgetDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

ZVPowerWidgetDelegate::~ZVPowerWidgetDelegate() = default;

QPixmap ZVPowerWidgetDelegate::renderRights(quint32 rights, const QSize& size, qreal devicePixelRatio)
{
    ZVMacPermissionUserItemPage page(nullptr);
    page.setAccountEditable(false);
    page.setToolbarVisible(false);
    page.setBottomVisible(false);
    page.setPermission(gntp_user2_power::fromUInt(rights));
    page.resize(size);
    page.settleSwitches();

    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    page.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

int ZVPowerWidgetDelegate::rightsWidth()
{
    ZVMacPermissionUserItemPage page(nullptr);
    page.setAccountEditable(false);
    page.setToolbarVisible(false);
    page.setBottomVisible(false);
    return page.minimumSizeHint().width();
}

void ZVPowerWidgetDelegate::clearCache()
{
    m_cache.clear();
}

void ZVPowerWidgetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    if (index.column() != 2) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    const QSize size = option.rect.size();
    if (size.isEmpty())
        return;
    const quint32 rights = index.data(ZVPermissionDataModel::PowerRole).toUInt();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const quint64 key = pictureKey(rights, size, dpr);
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) {
        if (m_cache.size() >= kMaxPictures)
            m_cache.clear();
        it = m_cache.insert(key, renderRights(rights, size, dpr));
    }
    painter->drawPixmap(option.rect.topLeft(), it.value());
}

QSize ZVPowerWidgetDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), 180);
}
