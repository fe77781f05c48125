// ZVTableModelTextColorDelegate: paints a cell's text red where the model
// answers true for Qt::UserRole + 1; every other cell as the plain styled
// delegate does.
#ifndef ZVTABLEMODELTEXTCOLORDELEGATE_H
#define ZVTABLEMODELTEXTCOLORDELEGATE_H

#include <QStyledItemDelegate>

class ZVTableModelTextColorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ZVTableModelTextColorDelegate(QObject* parent = nullptr);
    ~ZVTableModelTextColorDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static bool isFlagged(const QModelIndex& index);
};

// ZVTooltipWidget: a frameless 200 x 50 grey tool-tip window that shows one
// line of text in its middle; its owner moves, shows and hides it.
class ZVTooltipWidget : public QWidget
{
    Q_OBJECT

public:
    ZVTooltipWidget(const QString& text, QWidget* parent = nullptr);
    ~ZVTooltipWidget() override;

    QString text() const { return m_text; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_text;
};

#endif
