/*
 * Turns a cell's row and column into a position in the model's machine list and draws that record
 * directly, bypassing the model's data roles. Ball pictures come from a cache that is filled
 * during painting.
 */
#include "dktablepanelitemdelegate.h"

#include <QPainter>

#include "dktableitemmodel.h"

DKTablePanelItemDelegate::~DKTablePanelItemDelegate() = default;

const QPixmap* DKTablePanelItemDelegate::scaledBall(int state) const
{
    if (state < 0 || state >= statePixmaps.size())
        return nullptr;
    // Both lists grow together, so one index serves both; -1 marks a slot not yet made.
    while (m_scaled.size() < statePixmaps.size()) {
        m_scaled.append(QPixmap());
        m_scaledFrom.append(-1);
    }
    const QPixmap& source = statePixmaps.at(state);
    // A replaced picture has another cache key, so it is scaled again at its next paint.
    if (m_scaledFrom.at(state) != source.cacheKey()) {
        m_scaled[state] = source.isNull()
            ? QPixmap()
            : source.scaled(BallSize, BallSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledFrom[state] = source.cacheKey();
    }
    return &m_scaled.at(state);
}

void DKTablePanelItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    if (!tableModel)
        return;
    // Tiles run row by row: with 5 columns, row 2, column 3 is tile 13. Cells past the last
    // machine stay blank.
    const qint64 tile = qint64(index.row()) * tableModel->columnCount() + index.column();
    if (tile < 0 || tile >= tableModel->macList.size())
        return;
    const MacTileRecord* record = tableModel->macList.at(int(tile));
    const int x = option.rect.x();
    const int y = option.rect.y();
    const int w = option.rect.width();

    painter->save();
    // A state without a picture gets no ball; its count and name still show.
    if (const QPixmap* ball = scaledBall(record->workState); ball && !ball->isNull())
        painter->drawPixmap(x, y, *ball);
    painter->setPen(QPen(Qt::black));
    QFont font = painter->font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(24);
    painter->setFont(font);
    // The 60-pixel box starts 50 in, which centres it on the ball: 50 + 60 + 50 = 160.
    painter->drawText(QRect(x + 50, y + 50, 60, 60), Qt::AlignCenter, QString::number(record->processCount));
    font.setPixelSize(12);
    painter->setFont(font);
    painter->drawText(QRect(x, y + BallSize, w, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      record->macName);
    painter->restore();
}

QSize DKTablePanelItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The ball's 160 and the name's 40 leave 20 pixels free below.
    return QSize(200, 220);
}
