// DKTreeSubItemDelegate: paints the rows of every group tree of the client.
// Group rows are drawn as plain item rows with the model's text; an entry
// (machine, client account, operator) is drawn by hand as a 75 px card:
// row number, picture, name, an optional state-and-address line, an
// optional key-and-role line and an optional picture at the right edge (the
// check mark or the remove button). In remove mode a left release in the
// right strip of an entry marks it `removed`; the view reports it.
//
// Also home of the two state label lists ("[离线]" … "[异常]"): one
// translated (rewritten by ZVCustomTreeView::retranslate), one plain.
//
// GUI thread only. The delegate writes nothing in the tree but `removed`.
#ifndef DKTREESUBITEMDELEGATE_H
#define DKTREESUBITEMDELEGATE_H

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QPixmap>
#include <QRectF>
#include <QVector>

class DKTreeItem;

// The translated state labels, index = work state 0..3.
QStringList& treeStateTexts();
// The same four labels, never translated.
const QStringList& treeStateSourceTexts();

class DKTreeSubItemDelegate : public QAbstractItemDelegate
{
public:
    DKTreeSubItemDelegate();
    ~DKTreeSubItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The key's tool tip of the third line (shown while hovering an entry).
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The texts an entry card shows; empty where a line is not drawn.
    // Plain functions so that what is drawn can be checked without pixels.
    struct CardTexts {
        QString number;
        QString name;
        QString infoLine;  // state label and address
        QString stateLabel; // the two parts of infoLine
        QString address;
        QString unique;    // third line, left, 8 pt
        QString roleMark;  // third line, right
    };
    CardTexts cardTexts(const DKTreeItem& item) const;
    // The lines the state and address take in a card whose text column is
    // `width` wide: one line where both fit; else, where the third line is
    // free, the label on the second and the address on the third; else the
    // address alone. An address is shortened only where it cannot stand
    // whole on a line of its own.
    static QStringList infoLines(const CardTexts& texts, const QFontMetrics& metrics, int width,
                                 bool thirdLineFree);
    // The entry's left and right pictures (null when none).
    QPixmap leftPicture(const DKTreeItem& item) const;
    QPixmap rightPicture(const DKTreeItem& item) const;
    // The third line's rectangle of an entry row drawn into rect.
    static QRectF thirdLineRect(const QRect& rect);

    // Display settings, written by the owner of the tree.
    bool showMacInfo = false;
    bool showUserRole = false;
    bool showRemoveButton = false;
    bool showStateIcon = false;
    int selectKind = 0;

private:
    static const DKTreeItem* entryOf(const QModelIndex& index);

    QVector<QPixmap> m_stateIcons;
    QVector<QPixmap> m_checkIcons;
    QVector<QPixmap> m_userIcons;
    QPixmap m_removeIcon;
    QPixmap m_operatorIcon;
};

#endif
