// ZVLogPage: the log page of the work area (page 1). For now a placeholder
// that keeps the page's interface and records the queries it is asked for.
#ifndef ZVLOGPAGE_H
#define ZVLOGPAGE_H

#include <QStringList>
#include <QWidget>

class QLabel;

class ZVLogPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVLogPage(QWidget* parent = nullptr);

    void setCurrentMac(const QString& uuid);
    void queryLogs(const QStringList& uuids);
    void clearLogs();
    void retranslate(int lang);

    int queryCount() const { return m_queryCount; }

private:
    QLabel* m_label;
    QString m_uuid;
    int m_queryCount = 0;
};

#endif
