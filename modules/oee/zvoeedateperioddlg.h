// Asks for a period of whole days; the field just edited wins, so the begin
// is never after the end.
#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace zvoee {

class ZVOEEDatePeriodDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ZVOEEDatePeriodDlg(QWidget* parent = nullptr);
    ~ZVOEEDatePeriodDlg() override;

    QDate beginDate() const;
    QDate endDate() const;
    void setBeginDate(const QDate& date);
    void setEndDate(const QDate& date);

    QPushButton* okButton() const { return m_btnOK; }
    QPushButton* cancelButton() const { return m_btnCancel; }

private Q_SLOTS:
    void on_dateEdit_begin_dateChanged(const QDate& date);
    void on_dateEdit_end_dateChanged(const QDate& date);

private:
    QDateEdit* m_begin = nullptr;
    QDateEdit* m_end = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

} // namespace zvoee
