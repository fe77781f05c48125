// DKTreeSubItem: one tree entry (machine, client user or operator) as a
// row of widgets: number, picture, name, a state-and-address line, the key
// with the administrator mark, a selection picture and a remove button. It
// shows as widgets what DKTreeSubItemDelegate paints; no window uses it yet.
#ifndef DKTREESUBITEM_H
#define DKTREESUBITEM_H

#include <QPixmap>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class DKTreeSubItem : public QWidget
{
    Q_OBJECT

public:
    DKTreeSubItem(const QString& unique, const QString& name, QWidget* parent = nullptr);

    QString unique() const;
    void setUnique(const QString& unique);
    QString name() const;
    void setName(const QString& name);
    QString indexText() const;
    void setIndexText(const QString& text);
    void setIcon(const QPixmap& icon);
    void setIp(const QString& ip);
    // Shows the plain label of the state taken modulo 4.
    void setState(int state);
    void setSelState(int selState, const QPixmap& picture);
    bool isAdmin() const;
    void setAdmin(bool isAdmin);
    bool isIpVisible() const;
    void setIpVisible(bool visible);
    bool isUniqueVisible() const;
    void setUniqueVisible(bool visible);
    void setSelStateVisible(bool visible);
    void setRemoveButtonVisible(bool visible);

    int selState() const { return m_selState; }
    QString ip() const { return m_ip; }
    int state() const { return m_state; }

signals:
    void sRemoveSelItem(DKTreeSubItem* item);

public slots:
    void on_btn_RemoveSel_clicked();

private:
    void setupUi();
    void retranslateUi();

    int m_selState = 0;
    QString m_ip;
    int m_state = 0;

    // The form.
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* label_idx = nullptr;
    QLabel* label_icon = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_name = nullptr;
    QWidget* IPwidget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label_stateText = nullptr;
    QLabel* label_ip = nullptr;
    QWidget* UUIDwidget = nullptr;
    QHBoxLayout* hLayout_UUID = nullptr;
    QLabel* label_unique = nullptr;
    QLabel* label_admin = nullptr;
    QLabel* label_SelState = nullptr;
    QPushButton* btn_RemoveSel = nullptr;
};

#endif
