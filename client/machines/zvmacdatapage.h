// ZVMacDataPage: the machine data page of the work area (page 0). For now a
// placeholder that keeps the page's interface and remembers the selection.
#ifndef ZVMACDATAPAGE_H
#define ZVMACDATAPAGE_H

#include <QMainWindow>

class QLabel;

class ZVMacDataPage : public QMainWindow
{
    Q_OBJECT

public:
    explicit ZVMacDataPage(QWidget* parent = nullptr);

    void setCurrentMac(const QString& uuid, const QString& macName);
    void refresh();
    void resetPage();
    void retranslate();

    QString currentUuid() const { return m_uuid; }
    int refreshCount() const { return m_refreshCount; }

private:
    QLabel* m_label;
    QString m_uuid;
    QString m_macName;
    int m_refreshCount = 0;
};

#endif
