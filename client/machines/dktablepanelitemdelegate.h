// DKTablePanelItemDelegate: paints one machine tile of the state panel: the
// ball of its work state, its output count in the ball and its name below.
// It reads the tiles straight from the machine table model, whose data roles
// are empty.
#ifndef DKTABLEPANELITEMDELEGATE_H
#define DKTABLEPANELITEMDELEGATE_H

#include <QAbstractItemDelegate>
#include <QList>
#include <QPixmap>

class DKTableItemModel;

class DKTablePanelItemDelegate : public QAbstractItemDelegate
{
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;
    ~DKTablePanelItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // One picture per work state (0 offline, 1 online, 2 working, 3
    // abnormal). They are drawn at 160 x 160: the delegate scales each once,
    // when it first paints it, not in every cell.
    QList<QPixmap> statePixmaps;
    DKTableItemModel* tableModel = nullptr; // not owned

    static constexpr int BallSize = 160;

private:
    const QPixmap* scaledBall(int state) const;

    mutable QList<QPixmap> m_scaled;       // statePixmaps at BallSize
    mutable QList<qint64> m_scaledFrom;    // cacheKey of the picture each was made from
};

#endif
