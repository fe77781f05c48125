/*
 * Shows one date's week as labels and opens its own edit dialog to change it. The owner supplies
 * the week through setWorkTimeValues, which also gives the dialog the date it will save under. A
 * click on the modify button rebuilds a week from the labels and loads it into the dialog, which
 * does the checking and sending. The answer must come in through editPlanWorkTimeResult, where the
 * page updates its labels and then lets the dialog close.
 */
#include "oeesetplanworktimepage.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "dkmodalseam.h"
#include "oeefigures.h"
#include "oeeweekgrid.h"

namespace {

const char* const kDays[7] = {
    QT_TRANSLATE_NOOP("OEESetPlanWorkTimePage", "一"), QT_TRANSLATE_NOOP("OEESetPlanWorkTimePage", "二"),
    QT_TRANSLATE_NOOP("OEESetPlanWorkTimePage", "三"), QT_TRANSLATE_NOOP("OEESetPlanWorkTimePage", "四"),
    QT_TRANSLATE_NOOP("OEESetPlanWorkTimePage", "五"), QT_TRANSLATE_NOOP("OEESetPlanWorkTimePage", "六"),
    QT_TRANSLATE_NOOP("OEESetPlanWorkTimePage", "日")};

// Sunday stands first: 7 goes to column 1, 1 to column 2 and 6 to column 7. Column 0 holds the
// captions and the modify button.
int columnOf(int n)
{
    return n == 7 ? 1 : n + 1;
}

} // namespace

// The dialog is a member that lives as long as the page, so date can be set on it and an answer
// passed to it whether or not it is open.
OEESetPlanWorkTimePage::OEESetPlanWorkTimePage(QWidget* parent)
    : QWidget(parent)
    , workTimeDlg(nullptr)
    , btn_modify(new QPushButton(tr("修改"), this))
{
    setObjectName(QStringLiteral("OEESetPlanWorkTimePage"));
    setWindowTitle(tr("设置计划上班时间"));
    resize(861, 270);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(grid->contentsMargins().left(), 0, grid->contentsMargins().right(),
                             grid->contentsMargins().bottom());
    btn_modify->setObjectName(QStringLiteral("btn_modify"));
    grid->addWidget(btn_modify, 0, 0);
    auto label = [&](const QString& name, const QString& text, int r, int c) {
        return addWeekGridLabel(this, grid, name, text, r, c);
    };
    label(QStringLiteral("label_workOn"), tr("上班时间:"), 1, 0);
    label(QStringLiteral("label_workOff"), tr("下班时间:"), 2, 0);
    label(QStringLiteral("label_interval"), tr("用时:"), 3, 0);
    for (int n = 1; n <= 7; ++n) {
        label(QStringLiteral("label_%1_week").arg(n), tr(kDays[n - 1]), 0, columnOf(n))
            ->setStyleSheet(QStringLiteral("background:rgb(22,160,134);color:rgb(255,255,255);"));
        label(QStringLiteral("label_%1_on").arg(n), QStringLiteral("00:00"), 1, columnOf(n));
        label(QStringLiteral("label_%1_off").arg(n), QStringLiteral("00:00"), 2, columnOf(n));
        label(QStringLiteral("label_%1_interval").arg(n), QStringLiteral("00:00"), 3, columnOf(n));
    }
    // The four rows share the height equally; together with the zero spacing the labels form one
    // closed table.
    for (int r = 0; r < 4; ++r)
        grid->setRowStretch(r, 1);
    QMetaObject::connectSlotsByName(this);
}

OEESetPlanWorkTimePage::~OEESetPlanWorkTimePage() = default;

// Null when n is outside 1 to 7. The loops over the fixed seven days rely on the constructor
// having made these labels and do not check.
QLabel* OEESetPlanWorkTimePage::label(const char* pattern, int n) const
{
    return findChild<QLabel*>(QString::fromLatin1(pattern).arg(n));
}

// Turns a week key, 0 to 6, into the widget number, 1 to 7, and shows the times without seconds:
// "17:30:00" becomes "17:30", and qMin keeps chopped() within a shorter text. withValue decides
// whether the minutes are also stored as the property that on_btn_modify_clicked reads.
void OEESetPlanWorkTimePage::showEntry(int key, const oee_worktime_item& item, bool withValue)
{
    const int n = key + 1;
    QLabel* on = label("label_%1_on", n);
    QLabel* off = label("label_%1_off", n);
    QLabel* interval = label("label_%1_interval", n);
    if (!on || !off || !interval)
        return; // keys outside the week
    on->setText(item.workOn.chopped(qMin(3, item.workOn.size())));
    off->setText(item.workOff.chopped(qMin(3, item.workOff.size())));
    interval->setText(oeefigures::durationText(item.workInterval));
    if (withValue)
        interval->setProperty("valueMin", item.workInterval);
}

void OEESetPlanWorkTimePage::clearWorkTimeValues()
{
    for (int n = 1; n <= 7; ++n) {
        label("label_%1_on", n)->setText(QStringLiteral("00:00"));
        label("label_%1_off", n)->setText(QStringLiteral("00:00"));
        label("label_%1_interval", n)->setText(oeefigures::durationText(0));
        label("label_%1_interval", n)->setProperty("valueMin", 0);
    }
}

void OEESetPlanWorkTimePage::setWorkTimeValues(const QString& date, const MapIdxWorkTime& week)
{
    // Cleared first because the week may lack some days, which would otherwise keep the times of
    // the previous date.
    clearWorkTimeValues();
    workTimeDlg.date = date;
    for (auto it = week.cbegin(); it != week.cend(); ++it)
        showEntry(it.key(), it.value(), true);
}

// The labels are updated before the dialog is told, since that call may stop at a message box and
// the page should show the new times behind it. Days missing from the answer, and all days after a
// refusal, keep what they show.
void OEESetPlanWorkTimePage::editPlanWorkTimeResult(bool result, bool showMessage, const MapIdxWorkTime& week)
{
    if (result) {
        for (auto it = week.cbegin(); it != week.cend(); ++it)
            showEntry(it.key(), it.value(), false);
    }
    workTimeDlg.editPlanWorkTimeResult(result, showMessage);
}

void OEESetPlanWorkTimePage::setModifyVisible(bool visible)
{
    btn_modify->setVisible(visible);
}

// Fills every key from 0 to 6, so the reused dialog keeps nothing typed in an earlier, cancelled
// round. The seconds are added back because the dialog parses HH:mm:ss: "08:30" goes in as
// "08:30:00", and an empty label as midnight.
void OEESetPlanWorkTimePage::on_btn_modify_clicked()
{
    MapIdxWorkTime week;
    for (int n = 1; n <= 7; ++n) {
        oee_worktime_item item;
        const QString on = label("label_%1_on", n)->text();
        const QString off = label("label_%1_off", n)->text();
        item.workOn = on.isEmpty() ? QStringLiteral("00:00:00") : on + QStringLiteral(":00");
        item.workOff = off.isEmpty() ? QStringLiteral("00:00:00") : off + QStringLiteral(":00");
        item.workInterval = label("label_%1_interval", n)->property("valueMin").toDouble();
        week.insert(n - 1, item);
    }
    workTimeDlg.setWorkTimeValues(week);
    // Opened here, so that a saved week's answer finds it open.
    DKModalSeam::current()->runDialog(&workTimeDlg);
}
