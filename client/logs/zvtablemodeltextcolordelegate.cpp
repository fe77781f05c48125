#include "zvtablemodeltextcolordelegate.h"

#include <QApplication>
#include <QPainter>

ZVTableModelTextColorDelegate::ZVTableModelTextColorDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

ZVTableModelTextColorDelegate::~ZVTableModelTextColorDelegate() = default;

bool ZVTableModelTextColorDelegate::isFlagged(const QModelIndex& index)
{
    return index.isValid() && index.data(Qt::UserRole + 1).toBool();
}

void ZVTableModelTextColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    if (!isFlagged(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem red(option);
    QPalette pal = QApplication::palette();
    pal.setBrush(QPalette::All, QPalette::Text, QBrush(Qt::red));
    red.palette = pal;
    QStyledItemDelegate::paint(painter, red, index);
}

ZVTooltipWidget::ZVTooltipWidget(const QString& text, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_text(text)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(200, 50);
}

ZVTooltipWidget::~ZVTooltipWidget() = default;

void ZVTooltipWidget::setText(const QString& text)
{
    m_text = text;
    update();
}

void ZVTooltipWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), height()), Qt::lightGray);
    QFont f = p.font();
    f.setPointSize(12);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
