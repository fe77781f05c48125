// DKFileDockPage: the machine file page of the work area (page 2). For now a
// placeholder that keeps the page's interface and records what it is asked.
#ifndef DKFILEDOCKPAGE_H
#define DKFILEDOCKPAGE_H

#include <QStringList>
#include <QWidget>

class QLabel;

class DKFileDockPage : public QWidget
{
    Q_OBJECT

public:
    explicit DKFileDockPage(QWidget* parent = nullptr);

    void setCurrentMac(const QString& uuid, int state);
    void refreshFiles();
    void resetPage();
    void retranslate();
    void transferFiles(bool send, const QStringList& macUuids);

    int refreshCount() const { return m_refreshCount; }
    int transferCount() const { return m_transferCount; }

private:
    QLabel* m_label;
    QString m_uuid;
    int m_state = 0;
    int m_refreshCount = 0;
    int m_transferCount = 0;
};

#endif
