// ZVMacDataPage: the work area's machine data page, a main window whose only
// content is one machine day page. The work area reaches the day page only
// through the four operations below.
#ifndef ZVMACDATAPAGE_H
#define ZVMACDATAPAGE_H

#include <QMainWindow>

class ZVMacPage;
namespace Ui {
class ZVMacDataPage;
}

class ZVMacDataPage : public QMainWindow
{
    Q_OBJECT

public:
    explicit ZVMacDataPage(QWidget* parent = nullptr);
    ~ZVMacDataPage() override;

    void setCurrentMac(const QString& uuid, const QString& macName);
    void refresh();
    void resetPage();
    void retranslate();

    ZVMacPage* page() const { return macPage; }
    // Refreshes asked for since construction (a machine set or not).
    int refreshCount() const { return m_refreshCount; }
    QString currentUuid() const;

private:
    Ui::ZVMacDataPage* ui;
    ZVMacPage* macPage = nullptr;
    int m_refreshCount = 0;
};

#endif
