/*
 * Keeps one colour, stored as whole-number hue, saturation and value, in step across all the
 * dialog's controls. Strip, square and swatch choices run along a signal chain, from the square
 * through the preview to updateEditData, which stores the triple and fills the fields. Spin box
 * and hex edits go the other way: their slots store the triple and push it into the widgets
 * through setters that emit nothing, so the chain stays quiet. Both directions write spin boxes,
 * and m_updating must be set while they do.
 */
#include "zvcolorselectdlg.h"

#include <QRegExpValidator>

#include "colourmath.h"
#include "ui_zvcolorselectdlg.h"

namespace zvplan {

ZVColorSelectDlg::ZVColorSelectDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::ZVColorSelectDlg)
{
    // setupUi also connects the on_<object>_<signal> slots by object name, so renaming a widget in
    // the form cuts off its slot without a compile error.
    ui->setupUi(this);
    setFocusPolicy(Qt::ClickFocus);
    ui->lineEdit_colorHValue->setValidator(
        new QRegExpValidator(QRegExp(colourHexPattern(), Qt::CaseSensitive, QRegExp::RegExp), this));
    // The pattern also lets pairs of up to twelve characters through, which
    // parse to black while the field shows other digits: six is the most a
    // colour has.
    ui->lineEdit_colorHValue->setMaxLength(6);
    // The strip feeds the square's hueChanged, not its setHue, because only hueChanged emits and
    // so carries the new hue on to the preview and the fields.
    connect(ui->hColorWidget, &ZVHColorArea::sHueChanged, ui->svColorWidget, &ZVSVColorArea::hueChanged);
    connect(ui->svColorWidget, &ZVSVColorArea::sSVChanged, ui->previewWidget, &ZVPreviewColorArea::svChanged);
    connect(ui->previewWidget, &ZVPreviewColorArea::sSvChanged, this, &ZVColorSelectDlg::updateEditData);
    connect(ui->basicColorWgt, &ZVBasicColorArea::sColorItemSelect, this, &ZVColorSelectDlg::colorItemSelect);
    connect(ui->customColorWgt, &ZVCustomColorArea::sColorItemSelect, this, &ZVColorSelectDlg::colorItemSelect);
    ui->AlphaWidget->hide();
}

ZVColorSelectDlg::~ZVColorSelectDlg()
{
    delete ui;
}

// An R, G, B or hex entry survives only as whole-number HSV, so the colour returned here can
// differ slightly from the digits typed.
QColor ZVColorSelectDlg::color() const
{
    return colourFromHsv(m_hue, m_saturation, m_value);
}

QRgb ZVColorSelectDlg::rgb() const
{
    return color().rgba();
}

void ZVColorSelectDlg::setColor(const QColor& color)
{
    colorItemSelect(color);
}

void ZVColorSelectDlg::startFrom(const QColor& color)
{
    ui->previewWidget->setCurColor(color);
    setColor(color);
}

// The strip is set separately because the chain starts at the square and never reaches back to it.
// For a grey, QColor::hue() is -1, and that number travels on into m_hue.
void ZVColorSelectDlg::colorItemSelect(QColor color)
{
    m_updating = true;
    ui->hColorWidget->setHue(color.hue());
    ui->svColorWidget->setColor(color); // runs on through the preview to updateEditData
    // The flag is a plain bool, not a counter: updateEditData has already cleared it by now, so a
    // spin box write added after the setColor call would not be covered.
    m_updating = false;
}

// End of the chain. Without the flag, each setValue would enter that box's own slot and push a
// half-updated colour back into the square and the preview.
void ZVColorSelectDlg::updateEditData(int h, int s, int v)
{
    m_updating = true;
    m_hue = h;
    m_saturation = s;
    m_value = v;
    const QColor c = colourFromHsv(h, s, v);
    ui->hSpinBox->setValue(h);
    ui->sSpinBox->setValue(s);
    ui->vSpinBox->setValue(v);
    ui->rSpinBox->setValue(c.red());
    ui->gSpinBox->setValue(c.green());
    ui->bSpinBox->setValue(c.blue());
    ui->lineEdit_colorHValue->setText(colourHexText(c.red(), c.green(), c.blue()));
    m_updating = false;
}

// Call with m_updating set: otherwise the new red would reach takeRgb together with the old green
// and blue. The preview is set through setNewColor, which does not emit, so updateEditData is not
// started.
void ZVColorSelectDlg::updateRgbEditData(const QColor& color)
{
    ui->previewWidget->setNewColor(color);
    ui->rSpinBox->setValue(color.red());
    ui->gSpinBox->setValue(color.green());
    ui->bSpinBox->setValue(color.blue());
    ui->lineEdit_colorHValue->setText(colourHexText(color.red(), color.green(), color.blue()));
}

void ZVColorSelectDlg::on_hSpinBox_valueChanged(int h)
{
    if (m_updating)
        return;
    m_updating = true;
    // Stored before color() is called below, which builds the RGB figures from the members.
    m_hue = h;
    ui->svColorWidget->setHue(h);
    ui->hColorWidget->setHue(h);
    updateRgbEditData(color());
    m_updating = false;
}

void ZVColorSelectDlg::on_sSpinBox_valueChanged(int s)
{
    if (m_updating)
        return;
    m_updating = true;
    m_saturation = s;
    ui->svColorWidget->setSaturation(s);
    updateRgbEditData(color());
    m_updating = false;
}

void ZVColorSelectDlg::on_vSpinBox_valueChanged(int v)
{
    if (m_updating)
        return;
    m_updating = true;
    m_value = v;
    ui->svColorWidget->setValue(v);
    updateRgbEditData(color());
    m_updating = false;
}

// Shared by the R, G, B and hex slots, which must set m_updating first; otherwise the HSV boxes
// written here would replace the entered RGB with figures recomputed from rounded HSV. The preview
// gets the exact RGB, and the RGB boxes and hex text are left to the caller.
void ZVColorSelectDlg::takeRgb(int r, int g, int b)
{
    const ColourHsv hsv = colourHsvOf(r, g, b);
    m_hue = hsv.h;
    m_saturation = hsv.s;
    m_value = hsv.v;
    ui->hColorWidget->setHue(hsv.h);
    ui->svColorWidget->setHsv(hsv.h, hsv.s, hsv.v);
    ui->previewWidget->setNewColor(QColor(r, g, b));
    ui->hSpinBox->setValue(hsv.h);
    ui->sSpinBox->setValue(hsv.s);
    ui->vSpinBox->setValue(hsv.v);
}

void ZVColorSelectDlg::on_rSpinBox_valueChanged(int r)
{
    if (m_updating)
        return;
    m_updating = true;
    // The other two channels come from their boxes, not from color(), so HSV rounding does not
    // shift them while one channel is edited.
    const int g = ui->gSpinBox->value();
    const int b = ui->bSpinBox->value();
    takeRgb(r, g, b);
    ui->lineEdit_colorHValue->setText(colourHexText(r, g, b));
    m_updating = false;
}

void ZVColorSelectDlg::on_gSpinBox_valueChanged(int g)
{
    if (m_updating)
        return;
    m_updating = true;
    const int r = ui->rSpinBox->value();
    const int b = ui->bSpinBox->value();
    takeRgb(r, g, b);
    ui->lineEdit_colorHValue->setText(colourHexText(r, g, b));
    m_updating = false;
}

void ZVColorSelectDlg::on_bSpinBox_valueChanged(int b)
{
    if (m_updating)
        return;
    m_updating = true;
    const int r = ui->rSpinBox->value();
    const int g = ui->gSpinBox->value();
    takeRgb(r, g, b);
    ui->lineEdit_colorHValue->setText(colourHexText(r, g, b));
    m_updating = false;
}

// textEdited fires for user edits only, not for setText, so the hex text written by the other
// slots does not come back here. The field itself is left alone during typing and tidied in the
// editingFinished slot.
void ZVColorSelectDlg::on_lineEdit_colorHValue_textEdited(const QString& text)
{
    m_updating = true;
    const ColourRgb c = parseColourHexText(text);
    takeRgb(c.r, c.g, c.b);
    ui->rSpinBox->setValue(c.r);
    ui->gSpinBox->setValue(c.g);
    ui->bSpinBox->setValue(c.b);
    m_updating = false;
}

void ZVColorSelectDlg::on_lineEdit_colorHValue_editingFinished()
{
    ui->lineEdit_colorHValue->setText(normalisedColourHexText(ui->lineEdit_colorHValue->text()));
}

void ZVColorSelectDlg::on_btnAddCustomColor_clicked()
{
    ui->customColorWgt->addColor(color());
}

void ZVColorSelectDlg::on_btnOk_clicked()
{
    // Makes the accepted colour the current half, so the same dialog object shown again compares
    // against it.
    ui->previewWidget->setCurColor(color());
    accept();
}

void ZVColorSelectDlg::on_btnCancel_clicked()
{
    // The HSV members are not rolled back: after a cancel color() still gives the last colour
    // tried, so callers must check the dialog's result.
    reject();
}

} // namespace zvplan
