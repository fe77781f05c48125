// The plan window's docks: a dock that paints itself as a rounded panel of
// one colour, and its title bar with the title in large type and a menu
// button that shows only while the mouse is over the bar.
#ifndef ZVDOCKTITLEBAR_H
#define ZVDOCKTITLEBAR_H

#include <QColor>
#include <QDockWidget>
#include <QWidget>

namespace zvplan {

namespace Ui {
class ZVDockTitleBar;
}

class QRoundedDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit QRoundedDockWidget(QWidget* parent = nullptr);
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = Qt::white;
};

class ZVDockTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit ZVDockTitleBar(QWidget* parent = nullptr);
    ~ZVDockTitleBar() override;

    void setTitle(const QString& title);
    QString title() const;
    void setTitleCenter();
    void setTitleLeft();
    void setTitleColor(const QColor& color);
    QColor titleColor() const;
    void setTitleFontSize(int size);
    int titleFontSize() const;
    QWidget* menuButton() const;

signals:
    void sMenuClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Ui::ZVDockTitleBar* ui;
};

} // namespace zvplan

#endif
