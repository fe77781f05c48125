// GroupManagementEditDlg: the small modal dialog that creates and edits
// level-1 and level-2 groups, machine names, client users and operators.
// The opener makes one per use, puts it into one of seven set-ups, runs it
// and reads the getters after it was accepted; the dialog only checks the
// input (a message box names the first rule that fails, and the dialog
// stays open) and asks its opener for the level-2 names of the level-1
// group shown (sLoadLv2Names, answered with setLv2Names).
#ifndef GROUPMANAGEMENTEDITDLG_H
#define GROUPMANAGEMENTEDITDLG_H

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class GroupManagementEditDlg : public QDialog
{
    Q_OBJECT

public:
    enum Mode : quint8 {
        NewGroup = 0,
        NewUser = 1,
        EditLv1Group = 2,
        EditLv2Group = 3,
        EditMac = 4,
        EditUser = 5,
        NewOperator = 6,
        EditOperator = 7,
    };

    explicit GroupManagementEditDlg(QWidget* parent = nullptr);
    ~GroupManagementEditDlg() override;

    void setNewGroupMode(const QStringList& lv1Names, bool lv1Editable);
    // lv1Names: every level-1 name; a level-1 group may not take the name
    // of another one.
    void setEditGroupMode(const QString& lv1Name, const QString& lv2Name, const QStringList& lv1Names = QStringList());
    void setEditMacMode(const QString& ipAddr, const QString& macName, int workState, const QString& lv1Name,
                        const QString& lv2Name);
    void setNewUserMode(const QStringList& lv1Names, const QStringList& accounts);
    void setEditUserMode(const QStringList& accounts, const QString& account, const QString& name,
                         const QString& password, const QString& lv1Name, const QString& lv2Name, bool isAdmin);
    void setNewOperatorMode(const QStringList& lv1Names, const QStringList& operatorUsers);
    void setEditOperatorMode(const QStringList& operatorUsers, const QString& user, const QString& name,
                             const QString& password, const QString& lv1Name, const QString& lv2Name,
                             bool isLimitLogin);

    void setLv2Names(const QStringList& lv2Names);
    void setLv1Name(const QString& name);
    void setLv2Name(const QString& name);

    QString getLv1Name() const;
    QString getLv2Name() const;
    QString getUserOrMacname() const;
    QString getOperatorName() const;
    QString getPwdOruuid() const;
    bool isSetAdmin() const;

    int mode() const { return m_mode; }
    // The message that refuses the current input, or empty when OK may
    // accept it.
    QString validationMessage() const;

signals:
    void sLoadLv2Names(const QString& lv1Name);

public slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_comboBox_Lv1Group_currentTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    // Shows or hides the six rows: level-1, level-2, three text rows, box.
    void showRows(bool lv1, bool lv2, bool first, bool second, bool third, bool check);
    void setTexts(const char* title, const char* box, const char* lv1, const char* lv2, const char* first,
                  const char* second, const char* third);
    void fillCombo(QComboBox* combo, const QStringList& names);
    // An edited item's groups: shown, not to be changed here.
    void showFixedGroups(const QString& lv1Name, const QString& lv2Name);
    // An edited account's password, hidden and editable.
    void showPassword(const QString& password);
    // Re-applies the set-up texts in the current language.
    void applyTexts();
    // The operator set-ups' nickname check: new and edited operators alike.
    QString operatorNameMessage() const;
    // validationMessage, also naming in `field` (when given) the widget the
    // refusal is about, or null when it is about none.
    QString validate(QWidget** field) const;

    quint8 m_mode = NewGroup;
    QStringList m_existingAccounts;
    QString m_oldAccount;
    QString m_oldName;
    QString m_oldPassword;
    bool m_oldIsAdmin = false;
    QStringList m_existingOperatorUsers;
    QStringList m_existingLv1Names;
    // The set-up's untranslated texts (title, box, five labels, check box).
    const char* m_texts[8] = {};

    // The form.
    QLabel* label_picture = nullptr;
    QGroupBox* groupBox = nullptr;
    QLabel* label_Lv1Group = nullptr;
    QComboBox* comboBox_Lv1Group = nullptr;
    QLabel* label_Lv2Group = nullptr;
    QComboBox* comboBox_Lv2Group = nullptr;
    QLabel* label_UserOrMacname = nullptr;
    QLineEdit* lineEdit_UserOrMacname = nullptr;
    QLabel* label_OperatorName = nullptr;
    QLineEdit* lineEdit_OperatorName = nullptr;
    QLabel* label_PwdOruuid = nullptr;
    QLineEdit* lineEdit_PwdOruuid = nullptr;
    QCheckBox* checkBox_setAdmin = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

#endif
