// OEEPlanWorkTimeSettingPage: the planned working-time window, one instance for the whole program. For now a
// placeholder window.
#ifndef OEEPLANWORKTIMESETTINGPAGE_H
#define OEEPLANWORKTIMESETTINGPAGE_H

#include <QWidget>

class QLabel;

class OEEPlanWorkTimeSettingPage : public QWidget
{
    Q_OBJECT

public:
    // The single window, made without parent on first use.
    static OEEPlanWorkTimeSettingPage* instance();
    // Activates the window when it is already visible, then shows it normal.
    static void showInstance();

    explicit OEEPlanWorkTimeSettingPage(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_label;
};

#endif
