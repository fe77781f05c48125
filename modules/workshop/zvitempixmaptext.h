// A painted label: a picture centred in the upper three quarters, a line of
// text centred in the lowest quarter.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace zvworkshop {

class ZVItemPixmapText : public QWidget
{
    Q_OBJECT

public:
    explicit ZVItemPixmapText(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setTextColor(const QColor& color);
    void setPixmap(const QPixmap& pixmap);
    void setFontSize(double points);

    QString text() const { return m_text; }
    QColor textColor() const { return m_textColor; }
    QPixmap pixmap() const { return m_pixmap; }

    // Where a picture of `picture` size is drawn in an item of `item` size:
    // at its own size, centred in the upper three quarters, or scaled down
    // to their height where the item is too short (a dashboard on a small
    // screen), so it never runs into the text below.
    static QRect pictureRect(const QSize& picture, const QSize& item);

    QSize minimumSizeHint() const override;
    // The font the text is drawn in: its own size, or smaller down to
    // kSmallestPointSize where the item is narrower than the text.
    QFont shownFont() const;

    static constexpr int kSmallestPointSize = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    QString m_text;
    QColor m_textColor = Qt::white;
    double m_fontSize = 14.0;
    QPixmap m_pixmap;
};

} // namespace zvworkshop
