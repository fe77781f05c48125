// One toast: the logo, the notice's title in bold, its content cut to what
// the label holds, and a close button. Any press on it closes it.
#pragma once

#include "zvarrangedwidget.h"
#include "zvnotifymanager.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zvnotify {

class Ui_ZVNotifyWidget
{
public:
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QFrame* frame = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label_icon = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* label_title = nullptr;
    QPushButton* btn_close = nullptr;
    QLabel* label_content = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

class ZVNotifyWidget : public ZVArrangedWidget
{
    Q_OBJECT

public:
    explicit ZVNotifyWidget(ZVNotifyManager* manager, QWidget* parent = nullptr);
    ~ZVNotifyWidget() override;

    void setNotifyData(const NotifyData& data);
    QString title() const { return m_title; }
    QString content() const { return m_content; }
    const Ui_ZVNotifyWidget* form() const { return ui; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Ui_ZVNotifyWidget* ui;
    QString m_title;
    QString m_content;
};

} // namespace zvnotify
