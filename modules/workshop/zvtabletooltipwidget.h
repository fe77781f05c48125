// A small hint window: frameless, translucent, 200 x 50, its text centred
// in 12 points on a light-gray fill. The plan-order page places it near
// the pointer.
#pragma once

#include <QWidget>

namespace zvworkshop {

class ZVTableTooltipWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZVTableTooltipWidget(const QString& text, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_text;
};

} // namespace zvworkshop
