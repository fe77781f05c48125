/*
 * Holds the shown day's records in oeeData as the page's working copy, lets the slots for edit
 * results and pushes change that copy in place, and hands it whole to the table model through
 * publish(). A new date empties copy and table first and then asks for the day with
 * sQueryOeeTableData; loadOEEDataResult takes the answer. Results and pushes that carry a date
 * count only if it equals shownDate(). Each model reset drops the view's column state, so
 * applyColumns puts it back from hiddenColumns, which holds column keys and not positions. Exports
 * are written on a pool thread from a copied snapshot, so the page stays usable meanwhile.
 */
#include "oeetablewidget.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "dkmodalseam.h"
#include "oeefigures.h"
#include "oeetableexport.h"
#include "zvclamp.h"
#include "oeetablehidecolumndlg.h"
#include "oeetableviewmodel.h"
#include "qdealcenter.h"
#include "utils.h"
#include "zvdatetimeedit.h"
#include "zvoeeformulas.h"
#include "zvresources.h"

namespace {

// Dates in results and pushes are compared with this form as plain text, so a sender has to write
// them in exactly this way to be taken up.
const QString kDate = QStringLiteral("yyyy-MM-dd");
// A loaded day brings its shift times with a date in front, an edited one brings the bare time.
// The space in the pattern is what tells workTimeLabel which of the two it has to read.
const QString kLoadedPattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kEditedPattern = QStringLiteral("HH:mm:ss");

// One arg() call fills all three places, as QString::arg replaces each occurrence of the same
// marker. The side "left" thus gives left.png, left_hover.png and left_pressed.png.
QString arrowStyle(const QString& side)
{
    return QStringLiteral("QPushButton{border-image:url(:/image/images/datetimeicon/%1.png);"
                          "qproperty-minimumSize:16px 16px;qproperty-maximumSize:16px 16px;}"
                          "QPushButton:hover{border-image:url(:/image/images/datetimeicon/%1_hover.png);}"
                          "QPushButton:pressed{border-image:url(:/image/images/datetimeicon/%1_pressed.png);}")
        .arg(side);
}

// The object names matter beyond styling: connectSlotsByName pairs them with the on_<name>_clicked
// slots, and retranslateUi finds the caption labels by them. Renaming one breaks its link without
// a compile error.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

OEETableWidget::OEETableWidget(QWidget* parent)
    : QWidget(parent)
    , tableModel(new OEETableViewModel)
{
    zvInitResources();
    setupUi();
    // Has to come before modelReset is connected to applyColumns below. Slots run in the order of
    // their connection, so the view and its headers rebuild their sections first and applyColumns
    // then hides and sizes the new ones.
    tableView->setModel(tableModel);
    // Light headers under any desktop scheme, so dark text on them.
    tableView->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:#ffff9b;color:black;}"));
    tableView->verticalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:#a7fffa;color:black;}"));
    tableView->setStyleSheet(QStringLiteral(
        "QTableCornerButton::section{background:#c2c2c2;} QTableView::item{selection-background-color:skyblue;}"));
    // Set before the signal is connected, so the start date does not reach dateChanged and the
    // constructor sends no query.
    widget_date->setDate(QDate::currentDate());
    connect(widget_date, &ZVDateTimeEdit::sDateTimeChanged, this, &OEETableWidget::dateChanged);
    // A reset (every publish) forgets hidden sections and widths.
    connect(tableModel, &QAbstractItemModel::modelReset, this, &OEETableWidget::applyColumns);
    connect(btn_refresh, &QPushButton::clicked, this, &OEETableWidget::refresh);
    connect(QDealCenter::instance(), &QDealCenter::sUpdateOeeMacRunTime, this, &OEETableWidget::updateOeeMacRunTime);
    widget_date->setBlackBorder();
    widget_date->setTimeVisible(false);
    label_function->hide();
    btn_next->setStyleSheet(arrowStyle(QStringLiteral("right")));
    btn_prev->setStyleSheet(arrowStyle(QStringLiteral("left")));
}

OEETableWidget::~OEETableWidget()
{
    // The model was made without a parent, so it is deleted here. The view is a child widget and
    // is destroyed only after this body, so it lets go of the model first.
    tableView->setModel(nullptr);
    delete tableModel;
}

QPixmap OEETableWidget::formulaPicture()
{
    // The built card carries the source texts; a translation that words the
    // formulas otherwise gets a card drawn with its own words.
    const ZVOeeFormulaTexts texts = zvOeeFormulaTranslatedTexts();
    if (texts == zvOeeFormulaSourceTexts())
        return QPixmap(QStringLiteral(":/image/images/oeefunction.png"));
    return QPixmap::fromImage(zvOeeFormulaImage(texts));
}

void OEETableWidget::setupUi()
{
    setObjectName(QStringLiteral("OEETableWidget"));
    resize(1294, 364);
    auto* top = new QVBoxLayout(this);
    label_function = named(new QLabel(this), "label_function");
    label_function->setAlignment(Qt::AlignCenter);
    top->addWidget(label_function);

    auto* grid = new QGridLayout;
    checkBox_planshut = named(new QCheckBox(this), "checkBox_planshut");
    checkBox = named(new QCheckBox(this), "checkBox");
    // setChecked does not emit clicked, so on_checkBox_clicked does not run for this tick. The
    // start value of evenColumns has to agree with it.
    checkBox->setChecked(true);
    btn_hideColumn = named(new QPushButton(this), "btn_hideColumn");
    btn_prev = named(new QPushButton(this), "btn_prev");
    widget_date = named(new ZVDateTimeEdit(this), "widget_date");
    widget_date->setMinimumSize(500, 30);
    btn_next = named(new QPushButton(this), "btn_next");
    btn_oeefunctionshow = named(new QPushButton(this), "btn_oeefunctionshow");
    btn_refresh = named(new QPushButton(this), "btn_refresh");
    btn_export = named(new QPushButton(this), "btn_export");
    checkBox_planoutshut = named(new QCheckBox(this), "checkBox_planoutshut");
    checkBox_validData = named(new QCheckBox(this), "checkBox_validData");

    grid->addWidget(checkBox_planshut, 0, 0);
    grid->addWidget(checkBox, 0, 1);
    grid->addWidget(btn_hideColumn, 0, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(btn_prev);
    dateRow->addWidget(widget_date);
    dateRow->addWidget(btn_next);
    grid->addLayout(dateRow, 0, 4);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5);
    grid->addWidget(btn_oeefunctionshow, 0, 6, 2, 1);
    grid->addWidget(btn_refresh, 0, 7, 2, 1);
    grid->addWidget(btn_export, 0, 8, 2, 1);
    // These buttons span both grid rows. A push button keeps a fixed height by default, so the
    // vertical policy must be Expanding for them to fill the two rows.
    for (QPushButton* b : {btn_oeefunctionshow, btn_refresh, btn_export})
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid->addWidget(checkBox_planoutshut, 1, 0);
    grid->addWidget(checkBox_validData, 1, 1);

    auto* labels = new QHBoxLayout;
    // Adds a caption and its value label side by side and returns only the value, which is the one
    // that changes with the data. The captions stay reachable by object name.
    auto pair = [&](const char* name, const QString& text, const char* valueName) {
        auto* caption = named(new QLabel(text, this), name);
        caption->setAlignment(Qt::AlignCenter);
        auto* value = named(new QLabel(QStringLiteral("00:00"), this), valueName);
        value->setAlignment(Qt::AlignCenter);
        labels->addWidget(caption);
        labels->addWidget(value);
        return value;
    };
    label_workOn_value = pair("label_workOn", QString(), "label_workOn_value");
    label_workOff_value = pair("label_workOff", QString(), "label_workOff_value");
    label_workInterval_value = pair("label_workInterval", QString(), "label_workInterval_value");
    grid->addLayout(labels, 1, 4);
    top->addLayout(grid);

    tableView = named(new QTableView(this), "tableView");
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->horizontalHeader()->setHighlightSections(false);
    // Two lines for titles that wrap.
    tableView->horizontalHeader()->setMinimumHeight(2 * tableView->fontMetrics().height() + 10);
    // Work and run minutes are numbers: shown without digit grouping.
    tableView->setLocale(QLocale::c());
    top->addWidget(tableView, 1);
    // Even columns follow the room the rows really have, which changes also
    // when a scroll bar comes or the row numbers grow a digit.
    tableView->viewport()->installEventFilter(this);
    // Runs only once the captions exist: it looks them up with findChild and uses the result
    // without a null check.
    retranslateUi();
    // Connects the on_<name>_clicked slots, so it must follow the creation and naming of the
    // widgets. The refresh button is connected by hand in the constructor because its slot does
    // not follow that naming.
    QMetaObject::connectSlotsByName(this);
}

void OEETableWidget::retranslateUi()
{
    setWindowTitle(tr("OEE表格数据"));
    label_function->setPixmap(formulaPicture());
    checkBox_planshut->setText(tr("详细-计划停机项"));
    checkBox->setText(tr("列均分"));
    btn_hideColumn->setText(tr("列隐藏"));
    btn_oeefunctionshow->setText(tr("计算公式"));
    btn_refresh->setText(tr("刷新"));
    btn_export->setText(tr("导出表格"));
    checkBox_planoutshut->setText(tr("详细-非计划停机项"));
    checkBox_validData->setText(tr("有效数据"));
    findChild<QLabel*>(QStringLiteral("label_workOn"))->setText(tr("上班时间："));
    findChild<QLabel*>(QStringLiteral("label_workOff"))->setText(tr("下班时间："));
    findChild<QLabel*>(QStringLiteral("label_workInterval"))->setText(tr("时长："));
}

void OEETableWidget::changeEvent(QEvent* event)
{
    // Not on the work area's retranslation chain.
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        tableModel->retranslateHeaders();
    }
    QWidget::changeEvent(event);
}

// Written in the C locale, so the digits and separators do not change with the user's language and
// the text can be compared with the dates of results and pushes.
QString OEETableWidget::shownDate() const
{
    return QLocale::c().toString(widget_date->date(), kDate);
}

// Gives hours and minutes for a label. No text means no shift and shows 00:00, while a text that
// does not fit the pattern gives an empty label. With the loaded pattern cut is 10, so the text's
// first space must also be at 10; with the edited pattern cut is -1 and the whole text is read as
// a time.
QString OEETableWidget::workTimeLabel(const QString& text, const QString& pattern)
{
    if (text.isEmpty())
        return QStringLiteral("00:00");
    // The text is a shift's start or end as set, not an instant: read as
    // local time, a shift set to begin in the hour that the clocks skip on
    // the spring change day would not parse and leave the label empty. So
    // the date part only has to be a date, and the time part is what shows.
    const int cut = pattern.indexOf(QLatin1Char(' '));
    if (cut >= 0 && (text.indexOf(QLatin1Char(' ')) != cut
                     || !QDate::fromString(text.left(cut), pattern.left(cut)).isValid()))
        return QString();
    const QTime at = cut >= 0 ? QTime::fromString(text.mid(cut + 1), pattern.mid(cut + 1))
                              : QTime::fromString(text, pattern);
    if (!at.isValid())
        return QString();
    // The time is written with seconds and the last three characters are dropped: 08:30:00 becomes
    // 08:30.
    return QLocale::c().toString(at, kEditedPattern).chopped(3);
}

void OEETableWidget::setWorkLabels(const QString& begin, const QString& end, double minutes, const QString& pattern)
{
    label_workOn_value->setText(workTimeLabel(begin, pattern));
    label_workOff_value->setText(workTimeLabel(end, pattern));
    label_workInterval_value->setText(oeefigures::clockText(minutes));
}

// Sends the whole working copy, whatever part of it changed. The model answers with a reset, which
// drops its computed row figures and runs applyColumns. That is why the slots return early when
// they changed nothing, and why a batch of changes ends in a single call.
void OEETableWidget::publish()
{
    tableModel->updateTableData(oeeData);
    tableView->doItemsLayout();
}

void OEETableWidget::refresh()
{
    dateChanged(QString());
}

void OEETableWidget::dateChanged(const QString&)
{
    // Table, records and labels are emptied before the query goes out. If a receiver answered
    // directly from within the signal, clearing afterwards would wipe the fresh load.
    tableModel->clearTableData();
    // Records of the old day never take a push for the new one.
    oeeData = oee_date_data();
    for (QLabel* l : {label_workOn_value, label_workOff_value, label_workInterval_value})
        l->setText(QStringLiteral("00:00"));
    const QDate d = widget_date->date();
    // First and last day of the asked range are the same, as the page shows a single day.
    emit sQueryOeeTableData(d, d, 1);
}

void OEETableWidget::on_btn_next_clicked()
{
    // Only the date is moved. Clearing and asking again hang on the date widget's change signal,
    // so no query is sent from here.
    widget_date->setDate(widget_date->date().addDays(1));
}

void OEETableWidget::on_btn_prev_clicked()
{
    widget_date->setDate(widget_date->date().addDays(-1));
}

void OEETableWidget::loadOEEDataResult(double qualityRate, const QStringList& macUuids,
                                       const QMap<QString, QString>& macUuidNames, const oee_date_data& data,
                                       const QStringList& planOutShutItemNames)
{
    // The working copy keeps the records unfiltered. The valid-data filter is the model's matter,
    // so later edits and pushes also reach machines that the filter leaves out of the table.
    oeeData = data;
    setWorkLabels(data.workOn, data.workOff, data.workInterval, kLoadedPattern);
    // The switches are handed over as they stand now, so the choice of details and filter carries
    // over from one day to the next.
    tableModel->initTableData(qualityRate, macUuids, macUuidNames, data, planOutShutItemNames,
                              checkBox_validData->isChecked(), checkBox_planshut->isChecked(),
                              checkBox_planoutshut->isChecked());
}

// Qt counts weekdays from 1 for Monday, the map from 0: a Wednesday looks up key 2. The minutes
// are the third value of the list. A missing day, or a list that does not have exactly three
// values, counts as 0 minutes.
double OEETableWidget::shownWeekdayMinutes(const QMap<int, QVariantList>& mapWeekdayValue) const
{
    const int w = widget_date->date().dayOfWeek() - 1;
    const QVariantList values = mapWeekdayValue.value(w);
    return values.size() == 3 ? values.at(2).toDouble() : 0.0;
}

// An empty list stands for all machines that have a record. The keys are returned as a copy, so
// callers may add records to the map while they walk the list.
QStringList OEETableWidget::targets(const QStringList& uuids) const
{
    return uuids.isEmpty() ? QStringList(oeeData.macDatas.keys()) : uuids;
}

void OEETableWidget::editDatePlanWorkTimeResult(bool result, const QString& date, const MapIdxWorkTime& mapIdxWorkTime)
{
    if (!result || date != shownDate())
        return;
    // A weekday missing from the map gives a default item, which then replaces the day's work time
    // like any other.
    const oee_worktime_item item = mapIdxWorkTime.value(widget_date->date().dayOfWeek() - 1);
    oeeData.workInterval = item.workInterval;
    oeeData.workOn = item.workOn;
    oeeData.workOff = item.workOff;
    // Edited times come without a date, hence the other pattern than after a load.
    setWorkLabels(item.workOn, item.workOff, item.workInterval, kEditedPattern);
    publish();
}

void OEETableWidget::delPlanWorkTimeResult(bool result, const QString& date)
{
    if (!result || date != shownDate())
        return;
    // Empty texts and zero minutes mean a day without a work plan. The labels fall back to their
    // resting text, and publish() lets the model compute its figures from the cleared values.
    oeeData.workOn.clear();
    oeeData.workOff.clear();
    oeeData.workInterval = 0.0;
    setWorkLabels(QString(), QString(), 0.0, kEditedPattern);
    publish();
}

void OEETableWidget::addPlanShutItemResult(bool result, const QString& planShutItem, const QString& date,
                                           const QMap<int, QVariantList>& mapWeekdayValue, const QStringList& uuids)
{
    if (!result || date != shownDate())
        return;
    const double minutes = shownWeekdayMinutes(mapWeekdayValue);
    // The index operator creates a record for a named machine that has none yet, so the stop is
    // kept for it too. A stop of the same name is overwritten, not added to.
    for (const QString& uuid : targets(uuids))
        oeeData.macDatas[uuid].planShuts[planShutItem] = minutes;
    publish();
}

void OEETableWidget::editPlanShutItemResult(bool result, const QString& oldShutItem, const QString& newShutItem,
                                            const QString& date, const QMap<int, QVariantList>& mapWeekdayValue,
                                            const QStringList& uuids)
{
    if (!result || date != shownDate())
        return;
    const double minutes = shownWeekdayMinutes(mapWeekdayValue);
    for (const QString& uuid : targets(uuids)) {
        oee_mac_data& rec = oeeData.macDatas[uuid];
        // The old name goes only if it really changed. With equal names just the minutes are
        // replaced.
        if (oldShutItem != newShutItem)
            rec.planShuts.remove(oldShutItem);
        rec.planShuts[newShutItem] = minutes;
    }
    // The model learns the new name before publish() brings records that use it.
    tableModel->renamePlanShutItem(oldShutItem, newShutItem);
    publish();
}

// Carries no date: the item is gone altogether, so it is removed from whichever day is shown.
void OEETableWidget::delPlanShutItemResult(bool result, const QString& planShutItem)
{
    if (!result)
        return;
    bool changed = false;
    // remove() has to stand before "|| changed". The other way round, the first hit would
    // short-circuit the rest and leave the item in the remaining records.
    for (oee_mac_data& rec : oeeData.macDatas)
        changed = rec.planShuts.remove(planShutItem) > 0 || changed;
    if (!changed)
        return;
    tableModel->removePlanShutItems({planShutItem});
    publish();
}

void OEETableWidget::delPlanShutByDateResult(bool result, const QString& date)
{
    if (!result || date != shownDate())
        return;
    for (oee_mac_data& rec : oeeData.macDatas)
        rec.planShuts.clear();
    publish();
}

// Renames by position: entry i of a record is compared with old name i, up to the shortest of the
// three lists. With old names A, B and new names A, C, a record of three entries keeps the first,
// turns B into C and leaves the third alone. As each entry is looked at once, swapping two names
// does not rename an entry twice.
void OEETableWidget::editPlanOutShutItemResult(bool result, const QStringList& oldItems, const QStringList& newItems)
{
    if (!result)
        return;
    for (oee_mac_data& rec : oeeData.macDatas) {
        const int n = qMin(rec.planOutShuts.size(), qMin(oldItems.size(), newItems.size()));
        for (int i = 0; i < n; ++i) {
            oee_plan_out_shut_value& entry = rec.planOutShuts[i];
            if (entry.item == oldItems.at(i) && oldItems.at(i) != newItems.at(i))
                entry.item = newItems.at(i);
        }
    }
    tableModel->renamePlanOutShutItems(oldItems, newItems);
    publish();
}

void OEETableWidget::updateOeeMacRunTime(const QVariantList& values)
{
    const QString date = shownDate();
    bool changed = false;
    for (const QVariant& value : values) {
        // A row is machine uuid, date and run time. Rows of another length, of another day or for
        // a machine without a record are passed over, and the rest of the batch still counts.
        const QVariantList row = value.toList();
        if (row.size() != 3 || row.at(1).toString() != date)
            continue;
        auto it = oeeData.macDatas.find(row.at(0).toString());
        if (it == oeeData.macDatas.end())
            continue;
        // The pushed run time replaces the old one, so receiving the same push twice does no harm.
        it->runTime = row.at(2).toInt();
        changed = true;
    }
    if (changed)
        publish();
}

void OEETableWidget::updateOeeMacProcess(const QString& uuid, const QString& date,
                                         const MapFileProcessData& mapFileProcessTime)
{
    if (date != shownDate())
        return;
    auto it = oeeData.macDatas.find(uuid);
    if (it == oeeData.macDatas.end() || mapFileProcessTime.isEmpty())
        return;
    // Files are merged by key: one already in the record gets its new data, the others stay. An
    // empty push has returned before this and costs no reset.
    for (auto file = mapFileProcessTime.cbegin(); file != mapFileProcessTime.cend(); ++file)
        it->processDatas.insert(file.key(), file.value());
    publish();
}

// The value is an increment, unlike the run time: 20 in the record and a push of 5 give 25. The
// first entry with the item's name takes it; a machine or item that the records do not hold is
// left out and nothing is published.
void OEETableWidget::updateOeeMacPlanOutShut(const QString& uuid, const QString& date,
                                             const QString& planOutShutItem, int value)
{
    if (date != shownDate())
        return;
    auto it = oeeData.macDatas.find(uuid);
    if (it == oeeData.macDatas.end())
        return;
    for (oee_plan_out_shut_value& entry : it->planOutShuts) {
        if (entry.item == planOutShutItem) {
            // The entry keeps the int of the reply it came in; pushes near
            // the int range's ends would wrap it to the opposite sign.
            entry.value = zvclamp::saturatingAdd(entry.value, value);
            publish();
            return;
        }
    }
}

void OEETableWidget::on_checkBox_planshut_clicked()
{
    tableModel->setPlanShutDetail(checkBox_planshut->isChecked());
}

void OEETableWidget::on_checkBox_planoutshut_clicked()
{
    tableModel->setPlanOutShutDetail(checkBox_planoutshut->isChecked());
}

// Sets the state of every column in both directions from the remembered keys. Spreading comes last
// because it shares the width among the columns that are still shown.
void OEETableWidget::applyColumns()
{
    const QStringList keys = tableModel->columnKeys();
    for (int i = 0; i < keys.size(); ++i)
        tableView->setColumnHidden(i, hiddenColumns.contains(keys.at(i)));
    if (evenColumns)
        spreadColumns();
}

void OEETableWidget::on_checkBox_clicked()
{
    // Sets the flag only. Widths stay as they are until a reset, a change of width or the column
    // dialog next calls for spreading.
    evenColumns = checkBox->isChecked();
}

void OEETableWidget::on_checkBox_validData_clicked()
{
    tableModel->setValidData(checkBox_validData->isChecked());
}

void OEETableWidget::on_btn_oeefunctionshow_clicked()
{
    // isHidden() reads the label's own state. isVisible() would also be false while the page
    // itself is not on screen, and the toggle could then go the wrong way.
    label_function->setVisible(label_function->isHidden());
}

void OEETableWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (evenColumns)
        spreadColumns();
}

bool OEETableWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == tableView->viewport() && evenColumns) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // A change of height alone needs no new widths. The event is only watched: the base class
        // gets it and it goes on to the viewport.
        if (resize->size().width() != resize->oldSize().width())
            spreadColumns();
    }
    return QWidget::eventFilter(watched, event);
}

void OEETableWidget::spreadColumns()
{
    // The shown columns share the viewport, not the page: the row numbers,
    // the frame, the margins and a scroll bar take their part of the page,
    // and columns of a page's share left the last one cut.
    QHeaderView* header = tableView->horizontalHeader();
    QList<int> shown;
    for (int i = 0; i < header->count(); ++i) {
        if (!header->isSectionHidden(i))
            shown.append(i);
    }
    const int room = tableView->viewport()->width();
    // Also guards the division below when all columns are hidden or the viewport has no width yet.
    if (shown.isEmpty() || room <= 0)
        return;
    // With 1003 pixels and 10 shown columns each gets 100, and the last is widened to 103 below.
    const int w = room / shown.size();
    for (int i : qAsConst(shown))
        tableView->setColumnWidth(i, w);
    // What the division leaves goes to the last column, so the row ends at
    // the viewport's edge.
    tableView->setColumnWidth(shown.last(), w + room % shown.size());
}

void OEETableWidget::on_btn_hideColumn_clicked()
{
    OEETableHideColumnDlg dlg;
    QList<QPair<QString, bool>> columns;
    const QStringList& headers = tableModel->headerTexts();
    // The dialog gets the columns in model order, so the numbers it hands back are column
    // positions.
    for (int i = 0; i < headers.size(); ++i)
        columns.append(qMakePair(headers.at(i), tableView->isColumnHidden(i)));
    dlg.setColumns(columns);
    if (DKModalSeam::current()->runDialog(&dlg) != QDialog::Accepted)
        return;
    QList<QPair<int, bool>> states;
    dlg.columnStates(states);
    // The keys are read after the dialog has closed, and a position beyond the present columns is
    // passed over.
    const QStringList keys = tableModel->columnKeys();
    for (const auto& state : qAsConst(states)) {
        if (state.first < 0 || state.first >= keys.size())
            continue;
        // Each choice is made twice: in the view for now, and by key in hiddenColumns so that it
        // outlasts the next reset.
        if (state.second) {
            hiddenColumns.insert(keys.at(state.first));
            tableView->hideColumn(state.first);
        } else {
            hiddenColumns.remove(keys.at(state.first));
            tableView->showColumn(state.first);
        }
    }
    if (evenColumns)
        spreadColumns();
}

void OEETableWidget::on_btn_export_clicked()
{
    QString path = DKModalSeam::current()->saveFileName(this, tr("存为"),
                                                         oeetableexport::proposedName(widget_date->date()),
                                                         QStringLiteral("EXCEL(*.xlsx *.xls)"));
    if (path.isEmpty())
        return;
    // The name typed in the dialog had no suffix, so the file that will really be written is
    // another one, and replacing it needs its own question. "report" becomes "report.xlsx"; a name
    // with any suffix is left as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".xlsx");
        if (!Utils::instance()->confirmReplace(path))
            return;
    }
    // A workbook of many thousand machines takes seconds to build and save:
    // the page's figures are copied here, on the GUI thread, and written on
    // the pool while the window goes on working. Later changes to the table
    // do not reach the file.
    const oeetableexport::Snapshot table = oeetableexport::snapshot(*tableModel);
    const QString target = QDir::toNativeSeparators(path);
    // The watcher belongs to the page. If the page goes away first, the watcher goes with it and
    // exportFinished is not called, while the job can run on, as it holds its own copies and no
    // pointer to the page.
    auto* watcher = new QFutureWatcher<bool>(this);
    m_exporting = true;
    m_tellExport = true;
    btn_export->setEnabled(false);
    setCursor(Qt::BusyCursor);
    // Connected before setFuture(), so that even a job that ends at once is noticed.
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        exportFinished(watcher->result(), path);
    });
    watcher->setFuture(QtConcurrent::run([table, target] { return oeetableexport::write(table, target); }));
}

void OEETableWidget::exportFinished(bool ok, const QString& path)
{
    // Button and cursor are restored before any message box opens, and also when the outcome is no
    // longer to be told.
    m_exporting = false;
    btn_export->setEnabled(true);
    unsetCursor();
    if (!m_tellExport)
        return;
    m_tellExport = false;
    if (!ok) {
        Utils::instance()->messageBoxAndResult(tr("失败"), tr("文件无法导出"), tr("确定"));
        return;
    }
    // The file is opened only if the question is answered with the confirming button.
    if (Utils::instance()->messageBoxAndResult(tr("完成"), tr("文件已经导出，是否马上打开?"), tr("确定"), tr("取消")))
        DKModalSeam::current()->openUrl(QUrl::fromLocalFile(path));
}

// Silences the closing messages of a running export. The writing itself goes on and the file is
// still made.
void OEETableWidget::dropExportOutcome()
{
    m_tellExport = false;
}
