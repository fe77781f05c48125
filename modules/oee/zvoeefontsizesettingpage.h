// Asks for one whole number: a font size or a minimum width. The field
// takes digits only, no more than the top has. "确定" refuses an empty field
// and a value below the smallest one given: the field gets the value it
// opened with back, a line under it says why, and the dialog stays open.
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
    // The smallest value "确定" takes (0 at first: any number).
    void setMinimum(int bottom);
    void setValue(int v);
    int value() const;
    // Whether the field holds a number the dialog can be confirmed with.
    bool isAcceptable() const;

    QLabel* hintLabel() const { return m_hint; }

    QLineEdit* lineEdit() const { return m_lineEdit; }

    void done(int result) override;

private Q_SLOTS:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QLabel* m_hint = nullptr;
    QIntValidator* m_validator = nullptr;
    int m_minimum = 0;
    int m_opened = 0;
};

} // namespace zvoee
