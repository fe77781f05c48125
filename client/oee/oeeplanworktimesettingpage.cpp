/*
 * Shows the planned week that applies on a chosen date and passes edits and deletions on to the
 * data centre. dateWorkTimes maps date text to a week keyed 0 to 6, and dateModel lists the same
 * dates in ascending order; the two must change together. Picking a row or pressing an arrow just
 * moves the date field, whose change signal leads to planWorkDateChanged, the one place where the
 * week labels are filled. Edits start from the labels and go out through QDealCenter, and its
 * result signals bring the change back into the map, the list and the labels.
 */
#include "oeeplanworktimesettingpage.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "dkmodalseam.h"
#include "oeefigures.h"
#include "oeeweekdayvaluedlg.h"
#include "oeeweekgrid.h"
#include "qdealcenter.h"
#include "utils.h"
#include "zvdatetimeedit.h"
#include "zvresources.h"

namespace {

// Year first with zero-padded parts, so comparing two such texts as strings also orders them by
// time. dateInForce and the row insertion after an edit compare dates that way.
const QString kDate = QStringLiteral("yyyy-MM-dd");
// Index 0 is Monday and 6 is Sunday, the same numbering as the keys of a week. The texts are just
// marked here and are translated in retranslateUi; the context given must be the class name,
// because tr() looks them up under it.
const char* const kDays[7] = {
    QT_TRANSLATE_NOOP("OEEPlanWorkTimeSettingPage", "一"), QT_TRANSLATE_NOOP("OEEPlanWorkTimeSettingPage", "二"),
    QT_TRANSLATE_NOOP("OEEPlanWorkTimeSettingPage", "三"), QT_TRANSLATE_NOOP("OEEPlanWorkTimeSettingPage", "四"),
    QT_TRANSLATE_NOOP("OEEPlanWorkTimeSettingPage", "五"), QT_TRANSLATE_NOOP("OEEPlanWorkTimeSettingPage", "六"),
    QT_TRANSLATE_NOOP("OEEPlanWorkTimeSettingPage", "日")};

// One arg() call replaces all three %1 markers, so "left" yields left.png, left_hover.png and
// left_pressed.png.
QString arrowStyle(const QString& side)
{
    return QStringLiteral("QPushButton{border-image:url(:/image/images/datetimeicon/%1.png);"
                          "min-width:16px;max-width:16px;min-height:16px;max-height:16px;}"
                          "QPushButton:hover{border-image:url(:/image/images/datetimeicon/%1_hover.png);}"
                          "QPushButton:pressed{border-image:url(:/image/images/datetimeicon/%1_pressed.png);}")
        .arg(side);
}

const char kTableStyle[] =
    "QScrollBar:vertical{width:8px;background:transparent;}"
    "QScrollBar::handle{background:rgba(0,0,0,25%);border-radius:4px;min-height:20px;}"
    "QScrollBar::handle:hover{background:rgba(0,0,0,50%);}"
    "QScrollBar::add-line,QScrollBar::sub-line{width:0px;height:0px;}"
    "QTableView::item:selected{background:lightblue;color:black;}";

// The item's text is the date itself. It doubles as the key into dateWorkTimes and as what
// findItems searches for, so it must not be decorated for display.
QStandardItem* dateItem(const QString& date)
{
    auto* item = new QStandardItem(date);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// An edit that could not be sent, told as a refused one is (text ends in %1).
void reportFailure(const QString& text)
{
    Utils::instance()->messageBoxAndResult(OEEPlanWorkTimeSettingPage::tr("提示"),
                                           text.arg(OEEPlanWorkTimeSettingPage::tr("失败")),
                                           OEEPlanWorkTimeSettingPage::tr("确定"));
}

} // namespace

// The order matters: setupUi creates the widgets that the following lines use, and the date is set
// last, when the list is filled and planWorkDateChanged is connected, so a change signal from the
// field finds its data ready.
OEEPlanWorkTimeSettingPage::OEEPlanWorkTimeSettingPage(QWidget* parent)
    : QWidget(parent)
{
    zvInitResources();
    setupUi();
    tableView_planWorkDate->setStyleSheet(QLatin1String(kTableStyle));
    btn_planWorkPrev->setStyleSheet(arrowStyle(QStringLiteral("left")));
    btn_planWorkNext->setStyleSheet(arrowStyle(QStringLiteral("right")));
    widget_planWorkDate->setTimeVisible(false);
    widget_planWorkDate->setBlackBorder();
    connect(widget_planWorkDate, &ZVDateTimeEdit::sDateTimeChanged, this,
            &OEEPlanWorkTimeSettingPage::planWorkDateChanged);
    connect(tableView_planWorkDate, &QWidget::customContextMenuRequested, this,
            &OEEPlanWorkTimeSettingPage::planWorkDateMenuRequested);
    // setModel also creates the selection model for dateModel. planWorkDateChanged uses that
    // selection model without a null check, so this has to come before the first date change.
    tableView_planWorkDate->setModel(&dateModel);

    QDealCenter* dealer = QDealCenter::instance();
    connect(dealer, &QDealCenter::sDelPlanWorkTimeResult, this, &OEEPlanWorkTimeSettingPage::delPlanWorkTimeResult);
    connect(dealer, &QDealCenter::sEditDatePlanWorkTimeResult, this,
            &OEEPlanWorkTimeSettingPage::editDatePlanWorkTimeResult);
    fillDates();
    // The page is the context object, so Qt drops this connection when the page is destroyed and
    // the lambda cannot run on a dead page.
    connect(dealer, &QDealCenter::sInitOEEUI, this, [this] {
        if (isHidden())
            return; // read when opened
        reload();
    });
    // Must follow setupUi, which sets a custom context menu policy on the table; a page without
    // the right to edit has that policy replaced here.
    setEditable(editableRight());
    widget_planWorkDate->setDate(QDate::currentDate());
}

OEEPlanWorkTimeSettingPage::~OEEPlanWorkTimeSettingPage()
{
    forget(this);
}

void OEEPlanWorkTimeSettingPage::setupUi()
{
    setObjectName(QStringLiteral("OEEPlanWorkTimeSettingPage"));
    resize(1204, 421);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    auto* dateRow = new QHBoxLayout;
    dateRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    btn_planWorkPrev = new QPushButton(this);
    btn_planWorkPrev->setObjectName(QStringLiteral("btn_planWorkPrev"));
    widget_planWorkDate = new ZVDateTimeEdit(this);
    widget_planWorkDate->setObjectName(QStringLiteral("widget_planWorkDate"));
    widget_planWorkDate->setMinimumSize(400, 30);
    btn_planWorkNext = new QPushButton(this);
    btn_planWorkNext->setObjectName(QStringLiteral("btn_planWorkNext"));
    dateRow->addStretch();
    dateRow->addWidget(btn_planWorkPrev);
    dateRow->addWidget(widget_planWorkDate);
    dateRow->addWidget(btn_planWorkNext);
    dateRow->addStretch();
    // The date row spans nine columns: one for the date table, one for the row captions and seven
    // for the weekdays.
    grid->addLayout(dateRow, 0, 0, 1, 9);

    tableView_planWorkDate = new QTableView(this);
    tableView_planWorkDate->setObjectName(QStringLiteral("tableView_planWorkDate"));
    tableView_planWorkDate->setMaximumWidth(200);
    tableView_planWorkDate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_planWorkDate->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_planWorkDate->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_planWorkDate->horizontalHeader()->hide();
    tableView_planWorkDate->horizontalHeader()->setHighlightSections(false);
    tableView_planWorkDate->horizontalHeader()->setStretchLastSection(true);
    tableView_planWorkDate->setContextMenuPolicy(Qt::CustomContextMenu);
    // Covers grid rows 1 to 4, so the list stands beside the weekday, start, end and duration
    // rows.
    grid->addWidget(tableView_planWorkDate, 1, 0, 4, 1);

    btn_modify = new QPushButton(this);
    btn_modify->setObjectName(QStringLiteral("btn_modify"));
    grid->addWidget(btn_modify, 1, 1);

    // The name given to a label is its only handle later on: label() and retranslateUi find it by
    // that name, so a renamed label must be renamed there too.
    auto centred = [&](const QString& name, const QString& text, int r, int c) {
        return addWeekGridLabel(this, grid, name, text, r, c);
    };
    centred(QStringLiteral("label_workOn"), QString(), 2, 1);
    centred(QStringLiteral("label_workOff"), QString(), 3, 1);
    centred(QStringLiteral("label_interval"), QString(), 4, 1);
    for (int i = 0; i < 7; ++i) {
        // Weekday i stands in column i + 2, Monday in 2 and Sunday in 8. The number in the label
        // names is the week key itself, 0 to 6, so a key can be used to find its labels without
        // conversion.
        centred(QStringLiteral("label_%1_week").arg(i), QString(), 1, i + 2)->setStyleSheet(QStringLiteral("color:black;"));
        centred(QStringLiteral("label_%1_on").arg(i), QStringLiteral("00:00"), 2, i + 2)
            ->setStyleSheet(QStringLiteral("border-left: 1px solid black;border-right: 1px solid black;"));
        centred(QStringLiteral("label_%1_off").arg(i), QStringLiteral("00:00"), 3, i + 2);
        centred(QStringLiteral("label_%1_interval").arg(i), QStringLiteral("00:00"), 4, i + 2);
    }
    retranslateUi();
    // Connects the on_<object name>_<signal> slots for the table and the three buttons. It works
    // on children that exist and are named already, so it has to stay at the end; a widget renamed
    // without its slot would lose its click handling.
    QMetaObject::connectSlotsByName(this);
}

// Sets the texts that setupUi leaves empty and runs again on a language change. The labels are
// used without null checks, so it may run only after they have been created.
void OEEPlanWorkTimeSettingPage::retranslateUi()
{
    setWindowTitle(tr("计划上下班时间设置"));
    btn_modify->setText(tr("修改"));
    findChild<QLabel*>(QStringLiteral("label_workOn"))->setText(tr("上班时间:"));
    findChild<QLabel*>(QStringLiteral("label_workOff"))->setText(tr("下班时间:"));
    findChild<QLabel*>(QStringLiteral("label_interval"))->setText(tr("用时:"));
    for (int i = 0; i < 7; ++i)
        label("label_%1_week", i)->setText(tr(kDays[i]));
}

void OEEPlanWorkTimeSettingPage::changeEvent(QEvent* event)
{
    // Not on the work area's retranslation chain.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

// Fills the weekday into the pattern and searches by object name. The result is null for a number
// outside 0 to 6, which callers must check when the number comes from stored data.
QLabel* OEEPlanWorkTimeSettingPage::label(const char* pattern, int weekday) const
{
    return findChild<QLabel*>(QString::fromLatin1(pattern).arg(weekday));
}

// The flag is kept besides the widget states because on_btn_modify_clicked and deleteDate are
// public and can be called without the button or the menu; both test it again.
void OEEPlanWorkTimeSettingPage::setEditable(bool editable)
{
    m_editable = editable;
    btn_modify->setEnabled(editable);
    tableView_planWorkDate->setContextMenuPolicy(editable ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

// The empty argument is fine because planWorkDateChanged ignores it and reads the date field. That
// call also restores the row selection, which is lost when fillDates replaces the rows.
void OEEPlanWorkTimeSettingPage::reload()
{
    fillDates();
    planWorkDateChanged(QString());
}

void OEEPlanWorkTimeSettingPage::fillDates()
{
    // Emptied first so that no date from an earlier read can remain in the map.
    dateWorkTimes.clear();
    QDealCenter::instance()->getPlanWorkTimeMap(dateWorkTimes);
    QStringList keys = dateWorkTimes.keys();
    // Ascending rows are a rule of dateModel: editDatePlanWorkTimeResult finds the place for a new
    // date by stopping at the first later one.
    keys.sort();
    dateModel.removeRows(0, dateModel.rowCount());
    for (const QString& date : qAsConst(keys))
        dateModel.appendRow(dateItem(date));
    if (dateModel.rowCount() > 0)
        tableView_planWorkDate->doItemsLayout();
}

QStringList OEEPlanWorkTimeSettingPage::storedDates() const
{
    QStringList out;
    for (int r = 0; r < dateModel.rowCount(); ++r)
        out.append(dateModel.item(r)->text());
    return out;
}

// Keeps the greatest date that is not after the given one. With the 1st, 10th and 20th of a month
// stored, the 15th gives the 10th, the 20th gives itself, and a day before the 1st gives an empty
// string. The search starts from an empty string, which sorts before any date.
QString OEEPlanWorkTimeSettingPage::dateInForce(const QStringList& dates, const QString& date)
{
    QString found;
    for (const QString& d : dates) {
        if (d <= date && d > found)
            found = d;
    }
    return found;
}

// Redraws everything that depends on the shown date: the selected row, then the seven days.
// Selecting a row from code does not emit clicked, so this cannot loop back through the table's
// click slot.
void OEEPlanWorkTimeSettingPage::planWorkDateChanged(const QString&)
{
    const QString date = widget_planWorkDate->dateText();
    tableView_planWorkDate->selectionModel()->clear();
    const QString inForce = dateInForce(storedDates(), date);
    for (int r = 0; r < dateModel.rowCount(); ++r) {
        if (dateModel.item(r)->text() == inForce && !inForce.isEmpty())
            tableView_planWorkDate->selectionModel()->select(dateModel.index(r, 0), QItemSelectionModel::Select);
    }
    // All seven days are reset first because a stored week may lack some weekdays; without this,
    // such a day would go on showing the hours of the date viewed before.
    for (int i = 0; i < 7; ++i) {
        label("label_%1_on", i)->setText(QStringLiteral("00:00"));
        label("label_%1_off", i)->setText(QStringLiteral("00:00"));
        label("label_%1_interval", i)->setText(QStringLiteral("00:00(0)"));
        label("label_%1_interval", i)->setProperty("valueMin", 0);
    }
    // value() gives an empty week for an unknown key and adds nothing to the map, so when no date
    // is in force the zeros stay. Using [] here would create an entry that dateModel does not
    // list.
    const MapIdxWorkTime week = dateWorkTimes.value(inForce);
    for (auto it = week.cbegin(); it != week.cend(); ++it) {
        QLabel* on = label("label_%1_on", it.key());
        QLabel* off = label("label_%1_off", it.key());
        QLabel* interval = label("label_%1_interval", it.key());
        // Keys come from the stored data; one outside 0 to 6 has no labels and is skipped.
        if (!on || !off || !interval)
            continue;
        // Drops the seconds, so "08:30:00" shows as "08:30". chopped() must not be asked for more
        // characters than there are, hence qMin: an empty text stays empty.
        on->setText(it->workOn.chopped(qMin(3, it->workOn.size())));
        off->setText(it->workOff.chopped(qMin(3, it->workOff.size())));
        interval->setText(oeefigures::durationText(it->workInterval));
        // The minutes are kept as a number beside the formatted text, because
        // on_btn_modify_clicked reads them back from this property and does not parse the label.
        interval->setProperty("valueMin", it->workInterval);
    }
}

// Moves just the date field; the field's change signal then selects the row and shows its week.
void OEEPlanWorkTimeSettingPage::on_tableView_planWorkDate_clicked(const QModelIndex& index)
{
    widget_planWorkDate->setDate(QDate::fromString(index.data().toString(), kDate));
}

// Steps by one calendar day, not to the previous stored date, so the week shown stays the same
// until an effective date is crossed.
void OEEPlanWorkTimeSettingPage::on_btn_planWorkPrev_clicked()
{
    widget_planWorkDate->setDate(widget_planWorkDate->date().addDays(-1));
}

void OEEPlanWorkTimeSettingPage::on_btn_planWorkNext_clicked()
{
    widget_planWorkDate->setDate(widget_planWorkDate->date().addDays(1));
}

void OEEPlanWorkTimeSettingPage::on_btn_modify_clicked()
{
    if (!m_editable)
        return;
    OEEWeekdayValueDlg dlg;
    dlg.setWindowTitle(tr("修改计划上班时间"));
    dlg.setPlanShutVisible(false);
    // The dialog is filled from what the labels show, with all seven keys present. "08:30" gets
    // its seconds back as "08:30:00", an empty label becomes midnight, and the duration comes from
    // the valueMin property.
    MapIdxWorkTime shown;
    for (int i = 0; i < 7; ++i) {
        oee_worktime_item item;
        QLabel* on = label("label_%1_on", i);
        QLabel* off = label("label_%1_off", i);
        QLabel* interval = label("label_%1_interval", i);
        item.workOn = on && !on->text().isEmpty() ? on->text() + QStringLiteral(":00") : QStringLiteral("00:00:00");
        item.workOff = off && !off->text().isEmpty() ? off->text() + QStringLiteral(":00") : QStringLiteral("00:00:00");
        item.workInterval = interval ? interval->property("valueMin").toDouble() : 0.0;
        shown.insert(i, item);
    }
    dlg.setWorkTimeValues(shown);
    if (DKModalSeam::current()->runDialog(&dlg) != QDialog::Accepted)
        return;
    MapIdxWorkTime week;
    dlg.getWorkTimeValues(week);
    QDealCenter* dealer = QDealCenter::instance();
    if (!dealer->isLoggedIn()) {
        // No answer would end the busy dialog: the edit fails here, said
        // as a refused one is, and the page keeps the stored week.
        reportFailure(tr("修改计划上班时间%1"));
        return;
    }
    // The week goes out under the date shown, not under the date in force. If the 1st is in force
    // and the 15th is shown, the edit concerns the 15th and leaves the entry of the 1st alone. The
    // labels wait for editDatePlanWorkTimeResult, which also ends the busy dialog started below.
    QMetaObject::invokeMethod(dealer, "editPlanWorkTime", Q_ARG(QString, QString()),
                              Q_ARG(QString, widget_planWorkDate->dateText()), Q_ARG(MapIdxWorkTime, week));
    Utils::instance()->startProBar(tr("设置上班时间"), QString());
}

void OEEPlanWorkTimeSettingPage::planWorkDateMenuRequested(const QPoint& pos)
{
    const QModelIndex index = tableView_planWorkDate->indexAt(pos);
    // A click below the last row hits no date: it clears the selection and opens no menu.
    if (!index.isValid()) {
        tableView_planWorkDate->clearSelection();
        return;
    }
    // While the menu is open, another client's change can add or remove
    // dates and move the rows: the row to delete is found by its date again.
    const QString date = dateModel.item(index.row())->text();
    QMenu menu(this);
    QAction* del = menu.addAction(tr("删除"));
    if (menu.exec(QCursor::pos()) != del)
        return;
    // An exact text match. If the date has gone while the menu was open, the list is empty and
    // nothing is deleted.
    const QList<QStandardItem*> found = dateModel.findItems(date);
    if (!found.isEmpty())
        deleteDate(found.first()->row());
}

// Asks for the deletion but removes nothing itself; the row and its week go in
// delPlanWorkTimeResult after success. The row is checked because any caller may pass one, and
// item() would give null for a row out of range.
void OEEPlanWorkTimeSettingPage::deleteDate(int row)
{
    if (!m_editable || row < 0 || row >= dateModel.rowCount())
        return;
    QDealCenter* dealer = QDealCenter::instance();
    if (!dealer->isLoggedIn()) {
        reportFailure(tr("删除%1"));
        return;
    }
    QMetaObject::invokeMethod(dealer, "delPlanWorkTime", Q_ARG(QString, QString()),
                              Q_ARG(QString, dateModel.item(row)->text()));
    Utils::instance()->startProBar(tr("正在删除.."), QString());
}

void OEEPlanWorkTimeSettingPage::delPlanWorkTimeResult(bool result, bool showMessage, const QString& date)
{
    // Ended first, whatever the result, so the busy dialog is gone before a message box opens.
    Utils::instance()->endProBar();
    if (result) {
        dateWorkTimes.remove(date);
        const QList<QStandardItem*> found = dateModel.findItems(date);
        if (!found.isEmpty())
            dateModel.removeRow(found.first()->row());
        tableView_planWorkDate->doItemsLayout();
        // Deleting the date in force hands the shown day to the next earlier one: with the 1st and
        // 10th stored and the 15th shown, removing the 10th brings up the week of the 1st. With no
        // earlier date the labels fall back to zeros.
        planWorkDateChanged(widget_planWorkDate->dateText());
    }
    if (showMessage)
        Utils::instance()->messageBoxAndResult(tr("提示"), tr("删除%1").arg(result ? tr("成功") : tr("失败")),
                                               tr("确定"));
}

void OEEPlanWorkTimeSettingPage::editDatePlanWorkTimeResult(bool result, bool showMessage, const QString& date,
                                                            const MapIdxWorkTime& mapIdxWorkTime)
{
    Utils::instance()->endProBar();
    // The map and the list take in an answer just when it is about the date shown; for a different
    // date, only the busy dialog and the optional message are handled.
    if (result && date == widget_planWorkDate->dateText()) {
        // The server keeps the weekdays an edit leaves out.
        MapIdxWorkTime& week = dateWorkTimes[date];
        // Merges by weekday: an edit holding Tuesday alone replaces Tuesday and leaves the other
        // stored days. For a date not stored before, [] above has created an empty week, so days
        // missing from the edit show zeros.
        for (auto it = mapIdxWorkTime.cbegin(); it != mapIdxWorkTime.cend(); ++it)
            week.insert(it.key(), it.value());
        if (dateModel.findItems(date).isEmpty()) {
            // Keeps the rows ascending: the new date goes before the first later one, or at the
            // end if there is none. Adding the 15th to the 1st, 10th and 20th gives row 2.
            int at = dateModel.rowCount();
            for (int r = 0; r < dateModel.rowCount(); ++r) {
                if (dateModel.item(r)->text() > date) {
                    at = r;
                    break;
                }
            }
            dateModel.insertRow(at, dateItem(date));
            tableView_planWorkDate->selectionModel()->clear();
            tableView_planWorkDate->selectionModel()->select(dateModel.index(at, 0), QItemSelectionModel::Select);
            tableView_planWorkDate->doItemsLayout();
        }
        planWorkDateChanged(widget_planWorkDate->dateText());
    }
    if (showMessage)
        Utils::instance()->messageBoxAndResult(
            tr("提示"), tr("修改计划上班时间%1").arg(result ? tr("成功") : tr("失败")), tr("确定"));
}
