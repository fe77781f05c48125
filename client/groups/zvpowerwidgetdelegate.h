// ZVPowerWidgetDelegate: the permission table's delegate. The rights column
// shows the rights editor's grid of switches and labels as a picture; the
// other columns are drawn as usual, without a focus frame. Pictures are made
// with the switches at rest and kept per rights value and cell size.
#ifndef ZVPOWERWIDGETDELEGATE_H
#define ZVPOWERWIDGETDELEGATE_H

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

class ZVPowerWidgetDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ZVPowerWidgetDelegate(QObject* parent = nullptr);
    ~ZVPowerWidgetDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The picture of a rights cell: the switches of bits 0 to 18 at rest.
    static QPixmap renderRights(quint32 rights, const QSize& size, qreal devicePixelRatio = 1.0);
    // The narrowest picture that shows every right's name whole.
    static int rightsWidth();
    // Drops the kept pictures (after a change of language or style).
    void clearCache();
    int cachedPictures() const { return m_cache.size(); }

private:
    mutable QHash<quint64, QPixmap> m_cache;
};

#endif
