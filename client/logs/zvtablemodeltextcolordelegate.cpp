#include "zvtablemodeltextcolordelegate.h"

#include <QApplication>
#include <QPainter>
#include <QWindow>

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

void ZVTooltipWidget::showEvent(QShowEvent* event)
{
    // The page may have been detached into a window of its own since this
    // one was made; Wayland places the tooltip beside its transient parent,
    // so that has to be the window the page is in now.
    if (QWidget* page = parentWidget())
        if (QWindow* handle = windowHandle())
            handle->setTransientParent(page->window()->windowHandle());
    QWidget::showEvent(event);
}
