// The dock's title bar: the upper part of the blue frame and the title in a
// six-sided label.
#pragma once

#include <QPainterPath>
#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace zvoee {

class ZVOEEDockTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit ZVOEEDockTitleBar(QWidget* parent = nullptr);
    ~ZVOEEDockTitleBar() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    int titleFontSize() const { return m_titleFontSize; }
    void setTitleFontSize(int size);
    int margin() const { return m_margin; }

    // The label's outline for the current size, title and font; the left
    // and right ends of the label are its first and fourth points.
    QPolygonF labelPolygon() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    double titleWidth() const;

    QHBoxLayout* m_layout = nullptr;
    int m_margin = 10;
    QString m_title;
    int m_titleFontSize = 20;
};

// The frame pen shared by the title bar and the dock.
QPen oeeFramePen();

} // namespace zvoee
