// OEEPlanShutSettingPage: the planned-stop settings window, one instance for the whole program. For now a
// placeholder window.
#ifndef OEEPLANSHUTSETTINGPAGE_H
#define OEEPLANSHUTSETTINGPAGE_H

#include <QWidget>

class QLabel;

class OEEPlanShutSettingPage : public QWidget
{
    Q_OBJECT

public:
    // The single window, made without parent on first use.
    static OEEPlanShutSettingPage* instance();
    // Activates the window when it is already visible, then shows it normal.
    static void showInstance();

    explicit OEEPlanShutSettingPage(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_label;
};

#endif
