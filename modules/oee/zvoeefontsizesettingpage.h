// Asks for one whole number: a font size or a minimum width. The field
// takes digits only, no more than the top has; "确定" accepts whatever the
// field holds (0 when empty).
#pragma once

#include <QDialog>

class QIntValidator;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zvoee {

class ZVOEEFontSizeSettingPage : public QDialog
{
    Q_OBJECT

public:
    explicit ZVOEEFontSizeSettingPage(QWidget* parent = nullptr);
    ~ZVOEEFontSizeSettingPage() override;

    void setMaximum(int top);
    void setValue(int v);
    int value() const;

    QLineEdit* lineEdit() const { return m_lineEdit; }

private Q_SLOTS:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QIntValidator* m_validator = nullptr;
};

} // namespace zvoee
