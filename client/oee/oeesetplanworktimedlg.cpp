/*
 * Lets the user type a start and an end time for seven weekdays, checks them and sends the whole
 * week to the data centre. The owner sets date and calls setWorkTimeValues before opening; that
 * call also stores the loaded text on each field it fills, as the baseline for telling whether
 * anything changed. While typing, timeChanged refreshes the duration label, but saving computes
 * the durations anew from the fields. After a week is sent, the owner must pass the answer to
 * editPlanWorkTimeResult, which ends the busy dialog and closes this one.
 */
#include "oeesetplanworktimedlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTime>

#include "oeefigures.h"
#include "oeeweekdayvaluedlg.h"
#include "oeeweekgrid.h"
#include "qdealcenter.h"
#include "utils.h"
#include "zvtimeedit.h"

namespace {

// Used both to read and to write times. Saving compares texts, so loaded and typed times must
// share this one form.
const QString kHms = QStringLiteral("HH:mm:ss");
const char kWeekdayStyle[] = "background:rgb(22,160,134);color:rgb(255,255,255);";
const char* const kDays[7] = {
    QT_TRANSLATE_NOOP("OEESetPlanWorkTimeDlg", "一"), QT_TRANSLATE_NOOP("OEESetPlanWorkTimeDlg", "二"),
    QT_TRANSLATE_NOOP("OEESetPlanWorkTimeDlg", "三"), QT_TRANSLATE_NOOP("OEESetPlanWorkTimeDlg", "四"),
    QT_TRANSLATE_NOOP("OEESetPlanWorkTimeDlg", "五"), QT_TRANSLATE_NOOP("OEESetPlanWorkTimeDlg", "六"),
    QT_TRANSLATE_NOOP("OEESetPlanWorkTimeDlg", "日")};

// Sunday (7) stands first, in column 1; Monday to Saturday follow.
int columnOf(int n)
{
    return n == 7 ? 1 : n + 1;
}

} // namespace

OEESetPlanWorkTimeDlg::OEESetPlanWorkTimeDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("OEESetPlanWorkTimeDlg"));
    setWindowTitle(tr("修改计划上下班时间"));
    resize(1211, 259);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto label = [&](const QString& name, const QString& text, int r, int c) {
        return addWeekGridLabel(this, grid, name, text, r, c);
    };
    auto* clear = new QPushButton(tr("清空"), this);
    clear->setObjectName(QStringLiteral("btn_clear"));
    // Enter in a time field must not wipe the week just typed: it goes to
    // the save button, whose checks apply.
    clear->setAutoDefault(false);
    grid->addWidget(clear, 0, 0);
    label(QStringLiteral("label_workOn"), tr("上班时间:"), 1, 0);
    label(QStringLiteral("label_workOff"), tr("下班时间:"), 2, 0);
    label(QStringLiteral("label_interval"), tr("用时:"), 3, 0);
    for (int n = 1; n <= 7; ++n) {
        // Widget numbers run from 1 to 7, so the name of day n is at index n - 1, while its column
        // comes from columnOf.
        label(QStringLiteral("label_%1_week").arg(n), tr(kDays[n - 1]), 0, columnOf(n))
            ->setStyleSheet(QLatin1String(kWeekdayStyle));
        for (bool on : {true, false}) {
            auto* edit = new ZVTimeEdit(this);
            edit->setObjectName(QStringLiteral("widget_time_%1_%2").arg(n).arg(on ? "on" : "off"));
            edit->setFixedWidth(150);
            // timeChanged serves all fourteen fields and learns the weekday from this property of
            // the sender.
            edit->setProperty("idx", n);
            edit->clearFocus();
            connect(edit, &ZVTimeEdit::sTimeChanged, this, &OEESetPlanWorkTimeDlg::timeChanged);
            grid->addWidget(edit, on ? 1 : 2, columnOf(n));
        }
        label(QStringLiteral("label_%1_interval").arg(n), QStringLiteral("00:00"), 3, columnOf(n));
    }
    auto* save = new QPushButton(tr("保存"), this);
    save->setObjectName(QStringLiteral("btn_save"));
    grid->addWidget(save, 4, 3, 1, 2);

    // The fields were made Monday first, but Sunday stands first on the
    // screen: Tab follows the columns as they stand.
    QWidget* previous = clear;
    for (int n : {7, 1, 2, 3, 4, 5, 6}) {
        for (bool on : {true, false}) {
            // The tab chain links the line edits inside the time fields rather than the fields
            // around them.
            QWidget* field = timeEdit(n, on)->lineEdit();
            setTabOrder(previous, field);
            previous = field;
        }
    }
    setTabOrder(previous, save);
    QMetaObject::connectSlotsByName(this);
}

OEESetPlanWorkTimeDlg::~OEESetPlanWorkTimeDlg() = default;

// Finds a field by the name given in the constructor; null when n is outside 1 to 7.
ZVTimeEdit* OEESetPlanWorkTimeDlg::timeEdit(int n, bool on) const
{
    return findChild<ZVTimeEdit*>(QStringLiteral("widget_time_%1_%2").arg(n).arg(on ? "on" : "off"));
}

QLabel* OEESetPlanWorkTimeDlg::intervalLabel(int n) const
{
    return findChild<QLabel*>(QStringLiteral("label_%1_interval").arg(n));
}

// Key 0 fills the widgets numbered 1, and so on. A weekday missing from the week keeps what its
// fields held before, so a caller reusing the dialog should pass all seven.
void OEESetPlanWorkTimeDlg::setWorkTimeValues(const MapIdxWorkTime& week)
{
    for (auto it = week.cbegin(); it != week.cend(); ++it) {
        const int n = it.key() + 1;
        if (QLabel* interval = intervalLabel(n)) {
            interval->setText(oeefigures::durationText(it->workInterval));
            interval->setProperty("valueMin", it->workInterval);
        }
        for (bool on : {true, false}) {
            ZVTimeEdit* edit = timeEdit(n, on);
            if (!edit)
                continue;
            const QString text = on ? it->workOn : it->workOff;
            {
                // The two fields are set one after the other. Unblocked, the first would make
                // timeChanged work with a new start and an old end, and overwrite the duration
                // just set from the stored minutes.
                const QSignalBlocker block(edit);
                edit->setTime(QTime::fromString(text, kHms));
            }
            // Stored as the given text, not as the parsed time. on_btn_save_clicked compares it
            // with text in HH:mm:ss form, so the same time written differently would count as a
            // change.
            edit->setProperty("curValue", text);
        }
    }
}

void OEESetPlanWorkTimeDlg::timeChanged(const QString&)
{
    auto* from = qobject_cast<ZVTimeEdit*>(sender());
    // sender() is null when the slot is called directly, and a time still being typed is not
    // valid; both leave the label alone.
    if (!from || !from->time().isValid())
        return;
    const int n = from->property("idx").toInt();
    const QTime on = timeEdit(n, true) ? timeEdit(n, true)->time() : QTime();
    const QTime off = timeEdit(n, false) ? timeEdit(n, false)->time() : QTime();
    // An invalid QTime sorts before every valid one, so a start typed beside an empty end also
    // returns here.
    if (on > off)
        return; // the text keeps what it showed
    // Whole minutes: 08:00 to 17:30 is 34200 seconds, giving 570. An end typed beside an empty
    // start gives 0.
    const int minutes = on.isValid() && off.isValid() ? on.secsTo(off) / 60 : 0;
    if (QLabel* interval = intervalLabel(n))
        interval->setText(oeefigures::durationText(minutes));
}

// Sets midnight rather than emptying the fields, so the days still hold valid times and can be
// saved. Nothing is sent until the save button is pressed.
void OEESetPlanWorkTimeDlg::on_btn_clear_clicked()
{
    for (int n = 1; n <= 7; ++n) {
        timeEdit(n, true)->setTime(QTime(0, 0));
        timeEdit(n, false)->setTime(QTime(0, 0));
        intervalLabel(n)->setText(oeefigures::durationText(0));
    }
}

// Goes through all days before judging, so a single message covers the whole week. Incomplete days
// are reported first, then a start after its end, and only a week that passes both and differs
// from the loaded one is sent.
void OEESetPlanWorkTimeDlg::on_btn_save_clicked()
{
    int changed = 0;
    int invalid = 0;
    int incomplete = 0;
    MapIdxWorkTime week;
    for (int n = 1; n <= 7; ++n) {
        ZVTimeEdit* onEdit = timeEdit(n, true);
        ZVTimeEdit* offEdit = timeEdit(n, false);
        // A half-typed time, or one cleared beside a filled one, would leave
        // as an empty time with 0 minutes: the day's working time lost
        // without a word. Both empty is a day without times.
        if (onEdit && offEdit && oeeIncompleteDay(onEdit, offEdit)) {
            ++incomplete;
            // The day is missing from week after this, which does no harm because any incomplete
            // day stops the save below.
            continue;
        }
        oee_worktime_item item;
        if (onEdit) {
            // The C locale keeps plain digits whatever the user's language, so the text can match
            // the loaded one and be parsed again. An invalid time becomes an empty string.
            item.workOn = QLocale::c().toString(onEdit->time(), kHms);
            changed += item.workOn != onEdit->property("curValue").toString();
        }
        if (offEdit) {
            item.workOff = QLocale::c().toString(offEdit->time(), kHms);
            changed += item.workOff != offEdit->property("curValue").toString();
        }
        if (onEdit && offEdit && onEdit->time() > offEdit->time())
            ++invalid;
        const QTime on = QTime::fromString(item.workOn, kHms), off = QTime::fromString(item.workOff, kHms);
        // Divides by 60.0 to keep part minutes: 30 seconds give 0.5, where the live label shows 0.
        // Parsing the texts again ties the duration to exactly what is sent.
        item.workInterval = on.isValid() && off.isValid() ? on.secsTo(off) / 60.0 : 0.0;
        week.insert(n - 1, item);
    }
    if (incomplete > 0) {
        Utils::instance()->messageBoxAndResult(tr("提示"), tr("存在不完整的上班或下班时间，无效。"), tr("确定"));
        return;
    }
    if (invalid > 0) {
        Utils::instance()->messageBoxAndResult(tr("提示"), tr("存在上班时间大于下班时间，无效。"), tr("确定"));
        return;
    }
    // With nothing changed there is nothing to send, and the dialog stays open.
    if (changed == 0)
        return;
    QDealCenter* dealer = QDealCenter::instance();
    if (!dealer->isLoggedIn()) {
        // No answer would end the busy dialog. Said as a refused edit is;
        // the dialog closes without the week, and the page keeps the
        // stored one.
        Utils::instance()->messageBoxAndResult(tr("提示"), tr("修改计划上班时间%1").arg(tr("失败")), tr("确定"));
        reject();
        return;
    }
    // Sends all seven days, changed or not, under the date the owner has set.
    QMetaObject::invokeMethod(dealer, "editPlanWorkTime", Q_ARG(QString, QString()), Q_ARG(QString, date),
                              Q_ARG(MapIdxWorkTime, week));
    Utils::instance()->startProBar(tr("设置上班时间"), QString());
}

// Called by the owner, not connected here. The dialog closes after a refusal too; the result only
// chooses the wording of the message.
void OEESetPlanWorkTimeDlg::editPlanWorkTimeResult(bool result, bool showMessage)
{
    Utils::instance()->endProBar();
    if (showMessage)
        Utils::instance()->messageBoxAndResult(
            tr("提示"), tr("修改计划上班时间%1").arg(result ? tr("成功") : tr("失败")), tr("确定"));
    accept();
}
