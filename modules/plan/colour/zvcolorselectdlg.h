// ZVColorSelectDlg: the plan module's modal colour picker. A colour is
// chosen by a basic or custom swatch, the hue strip and the square, the H,
// S and V or R, G and B spin boxes, or a hex text, and every other control
// follows at once. The colour is held as whole-number HSV with alpha 255;
// the caller reads color() after the dialog was accepted.
//
// One plain flag keeps the dialog's own writes from running the spin
// boxes' slots again, so one user action updates each control once.
#ifndef ZVCOLORSELECTDLG_H
#define ZVCOLORSELECTDLG_H

#include <QColor>
#include <QDialog>

namespace zvplan {

namespace Ui {
class ZVColorSelectDlg;
}

class ZVColorSelectDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ZVColorSelectDlg(QWidget* parent = nullptr);
    ~ZVColorSelectDlg() override;

    QColor color() const;
    QRgb rgb() const;
    // As if a swatch of this colour had been clicked.
    void setColor(const QColor& color);
    // The colour being changed: shown as the current one in the preview
    // and chosen, so the dialog opens at it rather than at black.
    void startFrom(const QColor& color);

    int hue() const { return m_hue; }
    Ui::ZVColorSelectDlg* form() const { return ui; }

public slots:
    void colorItemSelect(QColor color);
    void updateEditData(int h, int s, int v);

private slots:
    void on_hSpinBox_valueChanged(int h);
    void on_sSpinBox_valueChanged(int s);
    void on_vSpinBox_valueChanged(int v);
    void on_rSpinBox_valueChanged(int r);
    void on_gSpinBox_valueChanged(int g);
    void on_bSpinBox_valueChanged(int b);
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_lineEdit_colorHValue_textEdited(const QString& text);
    void on_lineEdit_colorHValue_editingFinished();
    void on_btnAddCustomColor_clicked();

private:
    void updateRgbEditData(const QColor& color);
    void takeRgb(int r, int g, int b);
    void hsvSpinChanged();

    Ui::ZVColorSelectDlg* ui;
    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 0;
    bool m_updating = false;
};

} // namespace zvplan

#endif
