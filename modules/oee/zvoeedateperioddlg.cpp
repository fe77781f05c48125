#include "zvoeedateperioddlg.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "oeeclock.h"

namespace zvoee {

namespace {
QSpacerItem* spacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Qt moves a date edit to its first part, the year, when it first takes
// focus with its window: the begin field would then step years under the
// wheel from the moment the dialog opens. Only Tab and Backtab, which pick
// a first or last part everywhere, move it here.
class DayStepDateEdit : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const Section kept = currentSection();
        QDateEdit::focusInEvent(event);
        if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason)
            setCurrentSection(kept);
    }

    // Without spin buttons the field's own hint leaves out the calendar
    // arrow, so a dialog made narrow cut the date's last digit. Asked for at
    // layout time, the room follows the font the dialog gives the field.
    QSize minimumSizeHint() const override
    {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.rect = QRect(0, 0, 200, sizeHint().height());
        const int besideText =
            200 - style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
        const QSize hint = QDateEdit::minimumSizeHint();
        return QSize(qMax(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + besideText + 8),
                     hint.height());
    }
};

QDateEdit* dateEdit(const char* name, QWidget* parent)
{
    auto* e = new DayStepDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignCenter);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A calendar day: in local time a day whose midnight the clocks skip
    // (where summer time starts at 00:00) could not be chosen at all.
    e->setTimeSpec(Qt::UTC);
    e->setDate(QDate(2023, 1, 1));
    // After the format: a new format keeps the section's place, not its
    // kind. The end field never takes focus, so the wheel steps this one;
    // the begin field keeps it when the dialog's window gives it focus.
    e->setCurrentSection(QDateTimeEdit::DaySection);
    return e;
}
} // namespace

ZVOEEDatePeriodDlg::ZVOEEDatePeriodDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ZVOEEDatePeriodDlg"));
    resize(512, 158);
    setWindowTitle(tr("历史数据"));
    QFont font;
    font.setPointSize(12);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* label = new QLabel(tr("起始日期"), this);
    label->setObjectName(QStringLiteral("label"));
    auto* label2 = new QLabel(tr("结束日期"), this);
    label2->setObjectName(QStringLiteral("label_2"));
    m_begin = dateEdit("dateEdit_begin", this);
    m_end = dateEdit("dateEdit_end", this);
    m_end->setFocusPolicy(Qt::NoFocus);
    m_btnOK = new QPushButton(tr("确定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel = new QPushButton(tr("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(label2), static_cast<QWidget*>(m_begin),
             static_cast<QWidget*>(m_end), static_cast<QWidget*>(m_btnOK), static_cast<QWidget*>(m_btnCancel)})
        w->setFont(font);
    grid->addWidget(label, 0, 0, Qt::AlignHCenter);
    grid->addWidget(label2, 0, 1, Qt::AlignHCenter);
    grid->addWidget(m_begin, 1, 0);
    grid->addWidget(m_end, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(spacer());
    buttons->addWidget(m_btnOK);
    buttons->addItem(spacer());
    buttons->addWidget(m_btnCancel);
    buttons->addItem(spacer());
    grid->addLayout(buttons, 2, 0, 1, 2);
    QMetaObject::connectSlotsByName(this);

    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The figures of a day to come are all zeros: the calendars end today.
    const QDate today = oeeToday();
    for (QDateEdit* field : {m_begin, m_end}) {
        const QSignalBlocker block(field);
        field->setMaximumDate(today);
        field->setDate(today);
    }
}

ZVOEEDatePeriodDlg::~ZVOEEDatePeriodDlg() = default;

QDate ZVOEEDatePeriodDlg::beginDate() const
{
    return m_begin->date();
}

QDate ZVOEEDatePeriodDlg::endDate() const
{
    return m_end->date();
}

void ZVOEEDatePeriodDlg::setBeginDate(const QDate& date)
{
    m_begin->setDate(date);
}

void ZVOEEDatePeriodDlg::setEndDate(const QDate& date)
{
    m_end->setDate(date);
}

void ZVOEEDatePeriodDlg::on_dateEdit_begin_dateChanged(const QDate& date)
{
    if (m_end->date() < date) {
        const QSignalBlocker block(m_end);
        m_end->setDate(date);
    }
}

void ZVOEEDatePeriodDlg::on_dateEdit_end_dateChanged(const QDate& date)
{
    if (date < m_begin->date()) {
        const QSignalBlocker block(m_begin);
        m_begin->setDate(date);
    }
}

} // namespace zvoee
