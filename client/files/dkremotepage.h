// DKRemotePage: the remote screen page of the work area (page 3). For now a
// placeholder that keeps the page's interface.
#ifndef DKREMOTEPAGE_H
#define DKREMOTEPAGE_H

#include <QMap>
#include <QWidget>

class QLabel;

class DKRemotePage : public QWidget
{
    Q_OBJECT

public:
    explicit DKRemotePage(QWidget* parent = nullptr);

    void setCurrentMac(const QString& uuid);
    void refresh();
    void clearScreen();
    void setRemoteMacs(const QMap<QString, int>& macStates);
    void retranslate();

    QMap<QString, int> remoteMacs() const { return m_macStates; }

private:
    QLabel* m_label;
    QString m_uuid;
    QMap<QString, int> m_macStates;
};

#endif
