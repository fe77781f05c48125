/*
 * A dialog round one number field. setValue() fills the field and remembers the number; both
 * buttons end in done(), which lets a cancel through but checks a confirmation, and on a refusal
 * restores the remembered number and stays open. The validator limits typing to the top, while the
 * minimum is checked only on confirming. The caller reads value() after an accepted close.
 */
#include "zvoeefontsizesettingpage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace zvoee {

namespace {
// A new item per call, as the layout it is added to takes ownership.
QSpacerItem* spacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}
} // namespace

ZVOEEFontSizeSettingPage::ZVOEEFontSizeSettingPage(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ZVOEEFontSizeSettingPage"));
    resize(411, 105);
    setWindowTitle(tr("Dialog"));
    QFont font;
    font.setPointSize(16);

    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    outer->addLayout(grid);

    m_label = new QLabel(tr("大小："), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_btnOK = new QPushButton(tr("确定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel = new QPushButton(tr("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QWidget* w : {static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_lineEdit),
             static_cast<QWidget*>(m_btnOK), static_cast<QWidget*>(m_btnCancel)})
        w->setFont(font);

    grid->addItem(spacer(), 0, 0);
    grid->addWidget(m_label, 0, 1);
    grid->addWidget(m_lineEdit, 0, 2);
    grid->addItem(spacer(), 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(spacer());
    buttons->addWidget(m_btnOK);
    buttons->addItem(spacer());
    buttons->addWidget(m_btnCancel);
    buttons->addItem(spacer());
    grid->addLayout(buttons, 1, 0, 1, 4);
    // Why "确定" did not close the dialog; hidden until then.
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("label_hint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->hide();
    grid->addWidget(m_hint, 2, 0, 1, 4);
    // Connects the on_btnOK_clicked and on_btnCancel_clicked slots by object name, so it has to
    // come after the buttons are made and named; renaming either one silently cuts its connection.
    QMetaObject::connectSlotsByName(this);

    m_validator = new QIntValidator(0, 100, m_lineEdit);
    // Read back with QString::toInt: no group separators (which the user's
    // locale, or even C, would let through) and ASCII digits only.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    m_validator->setLocale(plain);
    m_lineEdit->setValidator(m_validator);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ZVOEEFontSizeSettingPage::~ZVOEEFontSizeSettingPage() = default;

void ZVOEEFontSizeSettingPage::setMaximum(int top)
{
    m_validator->setRange(0, top);
    m_lineEdit->setValidator(m_validator);
}

void ZVOEEFontSizeSettingPage::setMinimum(int bottom)
{
    // Kept out of the validator, whose range still starts at 0, so a smaller number can be typed
    // and done() can say why it is refused. A negative bottom counts as 0.
    m_minimum = qMax(0, bottom);
}

void ZVOEEFontSizeSettingPage::setValue(int v)
{
    m_opened = v;
    m_lineEdit->setText(QString::number(v));
}

bool ZVOEEFontSizeSettingPage::isAcceptable() const
{
    bool ok = false;
    const int v = m_lineEdit->text().toInt(&ok, 10);
    // An empty text fails the conversion. With a minimum of 8, "" and "7" are refused and "8" is
    // taken; the top is left to the validator.
    return ok && v >= m_minimum;
}

void ZVOEEFontSizeSettingPage::done(int result)
{
    // accept() and reject() both come through here. Returning without QDialog::done() is what
    // keeps the dialog open.
    if (result == QDialog::Accepted && !isAcceptable()) {
        // An empty field used to be saved as 0, and a size that small
        // leaves the titles it applies to invisible until changed again.
        m_hint->setText(m_lineEdit->text().isEmpty() ? tr("不能为空，已恢复原值")
                                                     : tr("最小为 %1，已恢复原值").arg(m_minimum));
        m_hint->show();
        // The restored number is not checked: if the dialog opened with 5 and the minimum is 8,
        // confirming again is refused again. Selecting it lets the next key replace it.
        m_lineEdit->setText(QString::number(m_opened));
        m_lineEdit->selectAll();
        m_lineEdit->setFocus();
        return;
    }
    QDialog::done(result);
}

// An empty field reads as 0, just like a typed 0; isAcceptable() tells the two apart when the
// minimum is above 0.
int ZVOEEFontSizeSettingPage::value() const
{
    bool ok = false;
    const int v = m_lineEdit->text().toInt(&ok, 10);
    return ok ? v : 0;
}

void ZVOEEFontSizeSettingPage::on_btnOK_clicked()
{
    accept();
}

void ZVOEEFontSizeSettingPage::on_btnCancel_clicked()
{
    reject();
}

} // namespace zvoee
