#include "oeeweekdayvaluedlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

#include "oeefigures.h"
#include "qdealcenter.h"
#include "screenfit.h"
#include "utils.h"
#include "zvitempicker.h"
#include "zvtextentry.h"
#include "zvtimeedit.h"

namespace {

const QString kHms = QStringLiteral("HH:mm:ss");
// A day column's width, and the least it may be given on a narrow screen.
const int kDayWidth = 150;
const int kDayLeast = 100;
const char* const kDays[7] = {QT_TRANSLATE_NOOP("OEEWeekdayValueDlg", "一"), QT_TRANSLATE_NOOP("OEEWeekdayValueDlg", "二"),
                              QT_TRANSLATE_NOOP("OEEWeekdayValueDlg", "三"), QT_TRANSLATE_NOOP("OEEWeekdayValueDlg", "四"),
                              QT_TRANSLATE_NOOP("OEEWeekdayValueDlg", "五"), QT_TRANSLATE_NOOP("OEEWeekdayValueDlg", "六"),
                              QT_TRANSLATE_NOOP("OEEWeekdayValueDlg", "日")};

QFont pointFont(int points, bool bold = false)
{
    QFont f;
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// Seconds from start to end as "HH:mm:ss" texts; negative when end is
// earlier; 0 when either is no time.
int secondsBetween(const QString& start, const QString& end)
{
    const QTime s = QTime::fromString(start, kHms);
    const QTime e = QTime::fromString(end, kHms);
    return s.isValid() && e.isValid() ? s.secsTo(e) : 0;
}

} // namespace

bool oeeIncompleteDay(const ZVTimeEdit* on, const ZVTimeEdit* off)
{
    const bool onEmpty = on->lineEdit()->text().isEmpty();
    const bool offEmpty = off->lineEdit()->text().isEmpty();
    if (onEmpty && offEmpty)
        return false;
    return !on->time().isValid() || !off->time().isValid();
}

OEEWeekdayValueDlg::OEEWeekdayValueDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
{
    setupUi();
    validator = new QRegExpValidator(QRegExp(QStringLiteral("^\\d+(\\.\\d+)?$")), this);
    for (int i = 0; i < 7; ++i) {
        for (bool on : {true, false}) {
            ZVTimeEdit* edit = timeEdit(i, on);
            edit->setTime(QTime(0, 0));
            edit->setProperty("idx", i);
            edit->clearFocus();
            connect(edit, &ZVTimeEdit::sTimeChanged, this, &OEEWeekdayValueDlg::timeChanged);
        }
    }
    lineEdit_item->setStyleSheet(
        QStringLiteral("border-style:solid;border-bottom-width:1px;background:transparent;"));
    tableView_selectedMac->hide();
    tableView_selectedMac->setModel(&macModel);
}

OEEWeekdayValueDlg::~OEEWeekdayValueDlg() = default;

void OEEWeekdayValueDlg::setupUi()
{
    setObjectName(QStringLiteral("OEEWeekdayValueDlg"));
    screenfit::resizeWithin(this, QSize(1434, 208));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);

    widget_planshut = new QWidget(this);
    widget_planshut->setObjectName(QStringLiteral("widget_planshut"));
    auto* nameRow = new QHBoxLayout(widget_planshut);
    nameRow->setContentsMargins(12, 0, 12, 0);
    auto* label = new QLabel(tr("停机原因："), widget_planshut);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(pointFont(12, true));
    lineEdit_item = new QLineEdit(widget_planshut);
    lineEdit_item->setObjectName(QStringLiteral("lineEdit_item"));
    ZVSingleLineValidator::install(lineEdit_item);
    lineEdit_item->setFont(pointFont(12));
    nameRow->addWidget(label);
    nameRow->addWidget(lineEdit_item, 1);
    outer->addWidget(widget_planshut);

    auto* middle = new QHBoxLayout;
    auto* grid = new QGridLayout;
    auto* clear = new QPushButton(tr("清空"), this);
    clear->setObjectName(QStringLiteral("btn_clear"));
    // Enter in a time field must not wipe the week just typed: it goes to
    // the save button, whose checks apply.
    clear->setAutoDefault(false);
    grid->addWidget(clear, 0, 0);
    const char* const captions[3][2] = {{"label_workOn", QT_TR_NOOP("上班时间:")},
                                        {"label_workOff", QT_TR_NOOP("下班时间:")},
                                        {"label_interval", QT_TR_NOOP("用时(分钟):")}};
    for (int r = 0; r < 3; ++r) {
        auto* caption = new QLabel(tr(captions[r][1]), this);
        caption->setObjectName(QLatin1String(captions[r][0]));
        caption->setFont(pointFont(16));
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, r + 1, 0);
    }
    for (int i = 0; i < 7; ++i) {
        auto* day = new QLabel(tr(kDays[i]), this);
        day->setObjectName(QStringLiteral("label_%1_week").arg(i));
        day->setAlignment(Qt::AlignCenter);
        grid->addWidget(day, 0, i + 1);
        // Each day's column opens kDayWidth wide but may give way to
        // kDayLeast, so the dialog fits a laptop screen.
        grid->addItem(new QSpacerItem(kDayWidth, 0, QSizePolicy::Preferred, QSizePolicy::Minimum), 0, i + 1);
        for (bool on : {true, false}) {
            auto* edit = new ZVTimeEdit(this);
            edit->setObjectName(QStringLiteral("widget_time_%1_%2").arg(i).arg(on ? "on" : "off"));
            edit->setMinimumWidth(kDayLeast);
            edit->setMaximumWidth(kDayWidth);
            grid->addWidget(edit, on ? 1 : 2, i + 1);
        }
        auto* interval = new QLineEdit(QStringLiteral("00:00"), this);
        interval->setObjectName(QStringLiteral("lineEdit_%1_interval").arg(i));
        interval->setAlignment(Qt::AlignCenter);
        interval->setMinimumWidth(kDayLeast);
        interval->setMaximumWidth(kDayWidth);
        grid->addWidget(interval, 3, i + 1);
    }
    middle->addLayout(grid);

    widget_planshut_selectedmac = new QWidget(this);
    widget_planshut_selectedmac->setObjectName(QStringLiteral("widget_planshut_selectedmac"));
    widget_planshut_selectedmac->setMinimumWidth(250);
    auto* macColumn = new QVBoxLayout(widget_planshut_selectedmac);
    checkBox_selectMacs = new QCheckBox(tr("指定设备"), widget_planshut_selectedmac);
    checkBox_selectMacs->setObjectName(QStringLiteral("checkBox_selectMacs"));
    tableView_selectedMac = new QTableView(widget_planshut_selectedmac);
    tableView_selectedMac->setObjectName(QStringLiteral("tableView_selectedMac"));
    // The list takes its column's minimum width, whatever its rows ask: the
    // day columns keep theirs in the room left.
    tableView_selectedMac->setSizePolicy(QSizePolicy::Ignored, tableView_selectedMac->sizePolicy().verticalPolicy());
    tableView_selectedMac->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_selectedMac->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_selectedMac->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_selectedMac->horizontalHeader()->hide();
    tableView_selectedMac->horizontalHeader()->setStretchLastSection(true);
    macColumn->addWidget(checkBox_selectMacs);
    macColumn->addWidget(tableView_selectedMac, 1);
    middle->addWidget(widget_planshut_selectedmac);
    outer->addLayout(middle, 1);

    auto* save = new QPushButton(tr("确定"), this);
    save->setObjectName(QStringLiteral("btn_save"));
    save->setMaximumSize(100, 30);
    outer->addWidget(save, 0, Qt::AlignHCenter);
    QMetaObject::connectSlotsByName(this);
}

ZVTimeEdit* OEEWeekdayValueDlg::timeEdit(int weekday, bool on) const
{
    return findChild<ZVTimeEdit*>(QStringLiteral("widget_time_%1_%2").arg(weekday).arg(on ? "on" : "off"));
}

QLineEdit* OEEWeekdayValueDlg::intervalEdit(int weekday) const
{
    return findChild<QLineEdit*>(QStringLiteral("lineEdit_%1_interval").arg(weekday));
}

void OEEWeekdayValueDlg::setPlanShutVisible(bool v)
{
    m_planShut = v;
    widget_planshut->setVisible(v);
    widget_planshut_selectedmac->setVisible(v);
    // The machine list makes the planned-stop form taller.
    setMaximumHeight(v ? 420 : 210);
    resize(width(), v ? 300 : 208);
    for (int i = 0; i < 7; ++i) {
        QLineEdit* edit = intervalEdit(i);
        edit->setValidator(v ? validator : nullptr);
        edit->setStyleSheet(QStringLiteral("border-style:solid;border-%1px;background:transparent;")
                                .arg(v ? QStringLiteral("bottom-width:1") : QStringLiteral("width:0")));
        edit->setReadOnly(!v);
        if (v)
            edit->setText(QStringLiteral("0"));
    }
}

void OEEWeekdayValueDlg::showEvent(QShowEvent* event)
{
    // As wide as the day columns at their full width and the machine list
    // ask, where the screen has room.
    screenfit::resizeWithin(this, QSize(qMax(width(), sizeHint().width()), height()));
    QDialog::showEvent(event);
}

void OEEWeekdayValueDlg::timeChanged(const QString&)
{
    auto* sender_ = qobject_cast<ZVTimeEdit*>(sender());
    if (!sender_ || !sender_->time().isValid())
        return;
    const int i = sender_->property("idx").toInt();
    const QTime start = timeEdit(i, true)->time();
    const QTime end = timeEdit(i, false)->time();
    const int minutes = start.isValid() && end.isValid() && start <= end ? start.secsTo(end) / 60 : 0;
    intervalEdit(i)->setText(oeefigures::durationText(minutes));
}

void OEEWeekdayValueDlg::on_btn_clear_clicked()
{
    for (int i = 0; i < 7; ++i) {
        timeEdit(i, true)->setTime(QTime(0, 0));
        timeEdit(i, false)->setTime(QTime(0, 0));
        intervalEdit(i)->setText(QStringLiteral("00:00(0)"));
    }
}

void OEEWeekdayValueDlg::setDatas(const QString& name, const QStringList& names,
                                  const MapIntVariantList& weekdayValues, const QStringList& uuids)
{
    lineEdit_item->setText(name);
    lineEdit_item->setProperty("all", names);
    oldShutItem = name;
    {
        const QSignalBlocker block(checkBox_selectMacs);
        checkBox_selectMacs->setChecked(!uuids.isEmpty());
    }
    tableView_selectedMac->setVisible(checkBox_selectMacs->isChecked());
    loadPlanShutSelectedMacs(uuids);
    for (auto it = weekdayValues.cbegin(); it != weekdayValues.cend(); ++it) {
        const int i = it.key();
        if (i < 0 || i > 6)
            continue;
        intervalEdit(i)->setText(oeefigures::durationText(it.value().value(2).toDouble()));
        for (bool on : {true, false}) {
            ZVTimeEdit* edit = timeEdit(i, on);
            const QSignalBlocker block(edit);
            edit->setTime(QTime::fromString(it.value().value(on ? 0 : 1).toString(), kHms));
        }
    }
}

void OEEWeekdayValueDlg::getDatas(QString& name, MapIntVariantList& weekdayValues, QStringList& uuids) const
{
    weekdayValues.clear();
    for (int i = 0; i < 7; ++i) {
        const QString s = QLocale::c().toString(timeEdit(i, true)->time(), kHms);
        const QString e = QLocale::c().toString(timeEdit(i, false)->time(), kHms);
        weekdayValues.insert(i, QVariantList{s, e, secondsBetween(s, e) / 60.0});
    }
    name = lineEdit_item->text();
    uuids.clear();
    // An unticked box means every machine, whatever the list still shows.
    if (!checkBox_selectMacs->isChecked())
        return;
    for (int r = 0; r < macModel.rowCount(); ++r) {
        const QString uuid = macModel.item(r)->data(Qt::UserRole + 1).toString();
        if (!uuids.contains(uuid))
            uuids.append(uuid);
    }
}

void OEEWeekdayValueDlg::setWorkTimeValues(const MapIdxWorkTime& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int i = it.key();
        if (i < 0 || i > 6)
            continue;
        intervalEdit(i)->setText(oeefigures::durationText(it.value().workInterval));
        for (bool on : {true, false}) {
            ZVTimeEdit* edit = timeEdit(i, on);
            const QString text = on ? it.value().workOn : it.value().workOff;
            {
                const QSignalBlocker block(edit);
                edit->setTime(QTime::fromString(text, kHms));
            }
            edit->setProperty("curValue", text);
        }
    }
}

void OEEWeekdayValueDlg::getWorkTimeValues(MapIdxWorkTime& values) const
{
    for (int i = 0; i < 7; ++i) {
        oee_worktime_item item;
        item.workOn = QLocale::c().toString(timeEdit(i, true)->time(), kHms);
        item.workOff = QLocale::c().toString(timeEdit(i, false)->time(), kHms);
        item.workInterval = secondsBetween(item.workOn, item.workOff) / 60.0;
        values.insert(i, item);
    }
}

void OEEWeekdayValueDlg::message(const QString& text, QWidget* field)
{
    Utils::instance()->messageBoxAndResult(tr("提示"), text, tr("确定"));
    // The cursor goes back to the field the message is about.
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}

void OEEWeekdayValueDlg::on_btn_save_clicked()
{
    int incomplete = 0;
    int invalid = 0;
    int changed = 0;
    // The first field of each kind of fault, for the cursor.
    QWidget* firstIncomplete = nullptr;
    QWidget* firstInvalid = nullptr;
    for (int i = 0; i < 7; ++i) {
        const QTime start = timeEdit(i, true)->time();
        const QTime end = timeEdit(i, false)->time();
        if (oeeIncompleteDay(timeEdit(i, true), timeEdit(i, false))) {
            ++incomplete; // would leave as an empty time with 0 minutes
            if (!firstIncomplete)
                firstIncomplete = timeEdit(i, !start.isValid())->lineEdit();
        } else if (start > end) {
            ++invalid;
            if (!firstInvalid)
                firstInvalid = timeEdit(i, true)->lineEdit();
        }
        for (bool on : {true, false}) {
            ZVTimeEdit* edit = timeEdit(i, on);
            if (QLocale::c().toString(edit->time(), kHms) != edit->property("curValue").toString())
                ++changed;
        }
    }
    if (m_planShut) {
        const QString n = lineEdit_item->text();
        const QStringList names = lineEdit_item->property("all").toStringList();
        if (n.isEmpty())
            return message(tr("计划停机项 不能为空"), lineEdit_item);
        if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')))
            return message(tr("计划停机项 不能包含特殊字符"), lineEdit_item);
        if (names.contains(n) && n != oldShutItem)
            return message(tr("该 计划停机项 已经存在, 请重新输入"), lineEdit_item);
        if (incomplete > 0)
            return message(tr("存在不完整的开始或结束时间，无效。"), firstIncomplete);
        // A stop cannot end before it starts: the server refuses it.
        if (invalid > 0)
            return message(tr("存在开始时间大于结束时间，无效。"), firstInvalid);
        accept();
        return;
    }
    if (incomplete > 0)
        return message(tr("存在不完整的上班或下班时间，无效。"), firstIncomplete);
    if (invalid > 0)
        return message(tr("存在上班时间大于下班时间，无效。"), firstInvalid);
    if (changed == 0)
        return message(tr("未修改"));
    accept();
}

void OEEWeekdayValueDlg::on_checkBox_selectMacs_clicked()
{
    if (checkBox_selectMacs->isChecked()) {
        // Offline machines may have planned stops too: every machine is
        // offered.
        QStringList uuids;
        ZVItemPicker::pick(0, ZVItemPicker::AllItems, false, &uuids);
        if (uuids.isEmpty()) {
            const QSignalBlocker block(checkBox_selectMacs);
            checkBox_selectMacs->setChecked(false);
        } else {
            loadPlanShutSelectedMacs(uuids);
        }
    }
    tableView_selectedMac->setVisible(checkBox_selectMacs->isChecked());
}

void OEEWeekdayValueDlg::loadPlanShutSelectedMacs(const QStringList& uuids)
{
    macModel.clear();
    if (uuids.isEmpty())
        return;
    QMap<QString, QString> names;
    QDealCenter::instance()->getMacUuidNameMap(names);
    for (int i = 0; i < uuids.size(); ++i) {
        auto* item = new QStandardItem(names.value(uuids.at(i), uuids.at(i)));
        item->setData(int(Qt::AlignCenter), Qt::TextAlignmentRole);
        item->setData(uuids.at(i), Qt::UserRole + 1);
        macModel.setItem(i, 0, item);
    }
    tableView_selectedMac->doItemsLayout();
}
