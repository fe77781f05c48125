// ZVItemSelectDlg: the selection dialog of machines (type 0), client users
// (1) or operators (2); one instance per type for the program's life. For
// now a placeholder with OK and Cancel whose result is the dispatcher's
// selection of its type.
#ifndef ZVITEMSELECTDLG_H
#define ZVITEMSELECTDLG_H

#include <QDialog>
#include <QStringList>

class QLabel;

class ZVItemSelectDlg : public QDialog
{
    Q_OBJECT

public:
    // The single dialog of a type (0 to 2), made without parent on first
    // use; null for any other type.
    static ZVItemSelectDlg* instance(int type);
    // Whether the dialog of a type has been made.
    static bool exists(int type);

    void setOnlineOnlyMode();
    QStringList selectedItems() const;
    void clearTrees();
    void retranslate();

    int type() const { return m_type; }
    bool isOnlineOnly() const { return m_onlineOnly; }

protected:
    void changeEvent(QEvent* event) override;

private:
    explicit ZVItemSelectDlg(int type);

    int m_type;
    bool m_onlineOnly = false;
    QLabel* m_label;
};

#endif
