/*
 * Keeps one day's plan rows and shows them in a table, a gauge and two charts. A click in the
 * calendar sends out sGetDatePlan; the rows come back through loadDatePlan, which stores them in
 * planRows and lets updatePlanView refill the widgets. Progress counts from updateMacProcess go
 * into the same rows. Menu actions to add, edit or delete leave planRows alone and only emit
 * requests, so the view changes when new rows are handed in. loadPlanInit sets the folder that the
 * settings path is built from, so it belongs before readSettings.
 */
#include "zvplanpage.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QLocale>
#include <QMenu>
#include <QTranslator>

#include "planlog.h"
#include "planseams.h"
#include "plansettings.h"
#include "ui_zvplanpage.h"
#include "zvcalendarwidget.h"
#include "zvcolorselectdlg.h"
#include "zvdocktitlebar.h"
#include "zvhistogrampiewidget.h"
#include "zvplandialogs.h"
#include "zvplanrategauge.h"
#include "zvplantable.h"

namespace zvplan {

namespace {

// Colour keys of the settings file and their docks.
const char* dockOfKey(const QString& key)
{
    if (key == QLatin1String("file"))
        return "dockWidget_filePlan";
    if (key == QLatin1String("mac"))
        return "dockWidget_macPlan";
    if (key == QLatin1String("table"))
        return "dockWidget_planTable";
    // Any key other than the three above lands on the gauge's dock, so a new colour key needs a
    // test of its own here, or it would share that dock's colour.
    return "dockWidget_totalPlanRate";
}

const char kMenuStyle[] =
    "QMenu {border: 1px solid rgba(173,173,173,1); background:#fff; padding: 4px; color:#000;font-size:14px;"
    "border-radius:8px;}"
    "QMenu::item{background:transparent; border:none;padding-left:34px;padding-right:34px;max-width:86px;"
    "max-height:34px;min-width:86px;min-height:34px;border-radius:6px;}"
    "QMenu::item:selected{background:rgba(173,173,173,1);}"
    "QMenu::item:pressed{background:rgba(173,173,173,1);}"
    // The text colour above would paint a disabled entry like the others.
    "QMenu::item:disabled{color:rgba(173,173,173,1);}";

} // namespace

// The order matters: setupUi creates the docks, initDockTitles gives them title bars and fills
// titleBarDocks, and restoreLayout walks that map to remove and show them. With the last two
// swapped, the map would still be empty and both of its loops would do nothing.
ZVPlanPage::ZVPlanPage(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ZVPlanPage)
{
    ui->setupUi(this);
    translator = new QTranslator;
    setDockNestingEnabled(false);
    setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::GroupedDragging);
    installEventFilter(this);
    connect(ui->dateEdit, &ZVCalendarWidget::clicked, this, &ZVPlanPage::dateChanged);
    initDockTitles();
    restoreLayout();
    layoutWriter.setMaxThreadCount(1);
}

ZVPlanPage::~ZVPlanPage()
{
    delete ui;
}

ZVCalendarWidget* ZVPlanPage::calendar() const { return ui->dateEdit; }
ZVPlanTable* ZVPlanPage::planTable() const { return ui->dockWidgetContents_planTable; }
ZVPlanRateGauge* ZVPlanPage::gauge() const { return ui->dockWidgetContents_totalPlanRate; }
ZVHistogramPieWidget* ZVPlanPage::machineChart() const { return ui->dockWidgetContents_macPlan; }
ZVHistogramPieWidget* ZVPlanPage::fileChart() const { return ui->dockWidgetContents_filePlan; }

QList<QRoundedDockWidget*> ZVPlanPage::docks() const
{
    return {ui->dockWidget_totalPlanRate, ui->dockWidget_planTable, ui->dockWidget_macPlan, ui->dockWidget_filePlan};
}

QRoundedDockWidget* ZVPlanPage::dock(const char* objectName) const
{
    for (QRoundedDockWidget* d : docks())
        if (d->objectName() == QLatin1String(objectName))
            return d;
    return nullptr;
}

int ZVPlanPage::shownDocks() const
{
    int shown = 0;
    // isHidden() asks whether the dock itself was hidden. isVisible() would be false for every
    // dock while the window is not on screen, and readSettings would then throw away a good layout
    // as having no dock on show.
    for (QRoundedDockWidget* d : docks())
        if (!d->isHidden())
            ++shown;
    return shown;
}

QStringList ZVPlanPage::dockNames() const
{
    QStringList names;
    for (QRoundedDockWidget* d : docks())
        names << d->objectName();
    return names;
}

ZVDockTitleBar* ZVPlanPage::titleBarOf(QDockWidget* dock) const
{
    return qobject_cast<ZVDockTitleBar*>(dock->titleBarWidget());
}

QString ZVPlanPage::selectedDate() const
{
    // The C locale gives plain digits whatever the user's locale is, and the pattern keeps two
    // digits for month and day (5 March ends in -03-05), so days can be compared as strings.
    return QLocale::c().toString(ui->dateEdit->date(), dateFormat);
}

QString ZVPlanPage::settingsPath() const
{
    return planSettingsPath(programPath);
}

// The shown day, not today: clicking today after a retranslation must
// still ask for it, and another day's rows must not stay under today.
void ZVPlanPage::initDockTitles()
{
    currentDate = selectedDate();
    const struct {
        QDockWidget* dock;
        QString title;
    } titles[] = {
        {ui->dockWidget_totalPlanRate, tr("总计划达成率")},
        {ui->dockWidget_planTable, tr("日计划表格")},
        {ui->dockWidget_macPlan, tr("设备计划达成率")},
        {ui->dockWidget_filePlan, tr("文件计划达成率")},
    };
    for (const auto& t : titles) {
        // A retranslation runs this loop again and finds the bar already there, so only the titles
        // change. A second connect would open the menu twice for one click.
        auto* bar = qobject_cast<ZVDockTitleBar*>(t.dock->titleBarWidget());
        if (!bar) {
            bar = new ZVDockTitleBar(nullptr);
            bar->setTitleCenter();
            connect(bar, &ZVDockTitleBar::sMenuClicked, this, &ZVPlanPage::menuClicked);
            t.dock->setTitleBarWidget(bar);
            titleBarDocks.insert(bar, t.dock);
        }
        bar->setTitle(t.title);
        t.dock->setWindowTitle(t.title);
    }
}

void ZVPlanPage::restoreLayout()
{
    // removeDockWidget hides a dock without deleting it, which is why the docks are shown again at
    // the end.
    for (QDockWidget* d : qAsConst(titleBarDocks))
        removeDockWidget(d);
    addDockWidget(Qt::BottomDockWidgetArea, ui->dockWidget_totalPlanRate);
    // The horizontal split comes first to make two full-height columns, which are then split in
    // turn: gauge over table on the left, machine chart over file chart on the right. Splitting
    // the gauge vertically first would put the machine chart beside the gauge alone.
    splitDockWidget(ui->dockWidget_totalPlanRate, ui->dockWidget_macPlan, Qt::Horizontal);
    splitDockWidget(ui->dockWidget_totalPlanRate, ui->dockWidget_planTable, Qt::Vertical);
    splitDockWidget(ui->dockWidget_macPlan, ui->dockWidget_filePlan, Qt::Vertical);
    for (QDockWidget* d : qAsConst(titleBarDocks))
        d->show();
}

void ZVPlanPage::dateChanged(QDate date)
{
    const QString s = QLocale::c().toString(date, dateFormat);
    if (s == currentDate)
        return;
    // Stored before the signal goes out: a receiver may answer at once through loadDatePlan, and
    // updatePlanView posts its notices under currentDate.
    currentDate = s;
    emit sGetDatePlan(s);
}

void ZVPlanPage::loadPlanInit(const QString& path, const QStringList& dates, const QList<QVariant>& values)
{
    programPath = path;
    if (!programPath.isEmpty() && !programPath.endsWith(QLatin1Char('/')))
        programPath += QLatin1Char('/');
    ui->dateEdit->setPlanDates(dates);
    // An empty list leaves the present view as it was, unlike in loadDatePlan, where it empties
    // the shown day.
    if (values.isEmpty())
        return;
    planRows = values;
    noticeBook.enterRows(planRows);
    updatePlanView();
}

void ZVPlanPage::clearPlanView()
{
    gauge()->setPlanData(0, 0);
    machineChart()->clearItems();
    fileChart()->clearItems();
    noticeBook.clear();
}

void ZVPlanPage::loadDatePlan(const QString& date, const QList<QVariant>& values)
{
    // The calendar mark follows the rows: a first plan adds the day, and an empty list, as after
    // the last plan was deleted, takes it away. The other two cases already agree.
    const bool listed = ui->dateEdit->planDates.contains(date);
    if (!listed && !values.isEmpty())
        ui->dateEdit->addPlanDate(date);
    else if (listed && values.isEmpty())
        ui->dateEdit->removePlanDate(date);
    qCDebug(planLog) << "values:" << values;
    // Rows of another day (an answer that came after the user picked a new
    // day, or a reload after a change on another day) only mark the
    // calendar: the shown day keeps its gauge, charts and due notices.
    if (date != selectedDate())
        return;
    clearPlanView();
    planRows = values;
    noticeBook.enterRows(planRows);
    updatePlanView();
}

// fileCounts holds increments, not totals: a row with 40 produced and a count of 5 for its file
// ends at 45, so handing in the same counts twice adds them twice. Counts for a day other than the
// selected one are dropped, as its rows are not held here.
void ZVPlanPage::updateMacProcess(const QString& date, const QString& uuid, const QMap<QString, int>& fileCounts)
{
    if (date != selectedDate())
        return;
    for (int i = 0; i < planRows.size(); ++i) {
        // This reference points into planRows, so it must not be used after planRows[i] is
        // assigned below, which may detach the list.
        const QVariant& v = planRows.at(i);
        // Most rows belong to other machines: their uuid is enough.
        if (v.userType() == QMetaType::QVariantList) {
            const QVariantList& l = *static_cast<const QVariantList*>(v.constData());
            if (!l.isEmpty() && l.at(0).userType() == QMetaType::QString
                && *static_cast<const QString*>(l.at(0).constData()) != uuid)
                continue;
        }
        PlanRowView r;
        if (!readPlanRow(v, &r) || r.uuid != uuid)
            continue;
        const auto it = fileCounts.constFind(r.fileName);
        if (it == fileCounts.constEnd())
            continue;
        // The row is taken out as a list, changed at index 4, where the produced count sits, and
        // put back; changing the copy alone would leave planRows as it was.
        QVariantList row = planRows.at(i).toList();
        row[4] = clampToInt(saturatedAdd(r.produced, it.value()));
        planRows[i] = row;
    }
    updatePlanView();
}

void ZVPlanPage::updatePlanView()
{
    const DayFigures figures = computeDayFigures(planRows, noticeBook);
    for (const QString& content : figures.notices)
        postNotice(currentDate, content);
    planTable()->setPlans(planRows);
    gauge()->setPlanData(double(figures.planned), double(figures.produced));
    machineChart()->clearItems();
    machineChart()->setItems(figures.machines);
    fileChart()->clearItems();
    fileChart()->setItems(figures.files);
}

void ZVPlanPage::initMacDataForNewPlan(const QStringList& uuids, const QMap<QString, QString>& names)
{
    ZVSetPlanDlg dlg(nullptr);
    dlg.setMacData(uuids, names);
    if (runDialog(dlg) != QDialog::Accepted)
        return;
    QString fileName;
    QMap<QString, int> mapMacCount;
    int notifyNum = 0;
    dlg.getPlanData(fileName, mapMacCount, notifyNum);
    // Read after the dialog has closed, so the plan goes to the day selected at that moment. Edit
    // and delete work differently: they use the day kept when their menu was built.
    const QString date = selectedDate();
    qCDebug(planLog) << "addPlan :" << date << fileName << mapMacCount << notifyNum;
    emit sAddPlan(date, fileName, mapMacCount, notifyNum);
}

bool ZVPlanPage::messageBoxAndResult(QString title, QString content, QString btn1, QString btn2)
{
    return runMessageBox(title, content, btn1, btn2);
}

bool ZVPlanPage::messageBoxAndResult(QString title, QString content, QString btn1)
{
    return runMessageBox(title, content, btn1, QString());
}

QMenu* ZVPlanPage::buildDockMenu(QDockWidget* dock)
{
    if (!dock || !titleBarDocks.values().contains(dock))
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setStyleSheet(QLatin1String(kMenuStyle));
    // The day is fixed while the menu is built and handed to the edit and delete actions, so their
    // requests name the day the menu was opened on even if the selection moves while a dialog is
    // open.
    const QString menuDate = selectedDate();

    QAction* hide = menu->addAction(tr("隐藏"));
    connect(hide, &QAction::triggered, dock, &QWidget::hide);
    // A hidden dock comes back only through another dock's menu: the last
    // dock on show stays, or the window would keep no way to its docks.
    hide->setEnabled(shownDocks() > 1);
    connect(menu->addAction(tr("恢复布局")), &QAction::triggered, this, &ZVPlanPage::restoreLayout);
    // The check at the top lets only docks in titleBarDocks through, and those are the form's four
    // rounded docks, so the cast holds.
    auto* rounded = static_cast<QRoundedDockWidget*>(dock);
    connect(menu->addAction(tr("设置背景颜色")), &QAction::triggered, this, [this, rounded] { chooseDockColor(rounded); });

    if (auto* table = qobject_cast<ZVPlanTable*>(dock->widget())) {
        QMenu* filter = menu->addMenu(tr("筛选设置"));
        // The numbers are filterMode values of ZVPlanTable, not positions in the menu;
        // updateFilter there has one case for each.
        const struct {
            QString text;
            int mode;
        } modes[] = {{tr("设备"), 1}, {tr("文件"), 2}, {tr("设备、文件"), 0}, {tr("文件、设备"), 3}};
        for (const auto& m : modes) {
            const int mode = m.mode;
            connect(filter->addAction(m.text), &QAction::triggered, table, [table, mode] { table->setFilterMode(mode); });
        }
        QMenu* plans = menu->addMenu(tr("计划设置"));
        // This only asks for the machine data; the dialog opens in initMacDataForNewPlan, when the
        // uuids and names come in.
        connect(plans->addAction(tr("新增计划")), &QAction::triggered, this, &ZVPlanPage::sGetMacDataForNewPlan);
        // Only modes 0 and 3 show machine and file together; in 1 and 2 getSelectedPlan returns
        // false, so these actions would have nothing to work on.
        if (table->filterMode == 0 || table->filterMode == 3) {
            connect(plans->addAction(tr("编辑计划")), &QAction::triggered, this,
                [this, menuDate] { editSelectedPlan(menuDate); });
            connect(plans->addAction(tr("删除计划")), &QAction::triggered, this,
                [this, menuDate] { deleteSelectedPlan(menuDate); });
        }
    }
    if (auto* chart = qobject_cast<ZVHistogramPieWidget*>(dock->widget())) {
        connect(menu->addAction(tr("切换风格")), &QAction::triggered, chart, [chart] {
            chart->pieStyle = !chart->pieStyle;
            chart->repaint();
        });
    }
    return menu;
}

QMenu* ZVPlanPage::createPopupMenu()
{
    // A right-click the title bars leave unhandled reaches the window, whose
    // menu ticks docks on and off. It is kept, as the one way to bring back
    // a single dock, but like the title-bar menu it may not hide the last
    // dock on show. Its entries are the docks' view actions, so their state
    // is set here, just before the menu shows them.
    const int shown = shownDocks();
    for (QRoundedDockWidget* d : docks())
        d->toggleViewAction()->setEnabled(d->isHidden() || shown > 1);
    return QMainWindow::createPopupMenu();
}

void ZVPlanPage::menuClicked()
{
    // When this is called directly rather than by a signal, sender() is null. The lookup then
    // yields a null dock, buildDockMenu a null menu, and nothing happens.
    auto* bar = qobject_cast<ZVDockTitleBar*>(sender());
    QDockWidget* dock = titleBarDocks.value(bar);
    QMenu* menu = buildDockMenu(dock);
    if (!menu)
        return;
    // The menu is deleted right after this call, so runMenu has to return only after the menu has
    // closed.
    runMenu(*menu, QCursor::pos());
    delete menu;
}

bool ZVPlanPage::selectedPlan(SelectedPlan* plan, const QString& missing)
{
    if (planTable()->getSelectedPlan(plan->uuid, plan->macName, plan->fileName, plan->count, plan->notifyNum))
        return true;
    messageBoxAndResult(tr("提示"), missing, tr("确定"));
    return false;
}

void ZVPlanPage::editSelectedPlan(const QString& menuDate)
{
    SelectedPlan p;
    if (!selectedPlan(&p, tr("请选择要编辑的计划。")))
        return;
    // The plan was copied into a local before the dialog runs, so rows reloaded meanwhile cannot
    // change which plan is sent.
    ZVEditPlanDlg dlg(nullptr);
    dlg.setPlanInfo(p.uuid, p.macName, p.fileName, p.count, p.notifyNum);
    if (runDialog(dlg) != QDialog::Accepted)
        return;
    qCDebug(planLog) << "editPlan :" << p.uuid << p.macName << p.fileName << p.count << p.notifyNum
                     << dlg.planCount() << dlg.notifyNum();
    emit sEditPlan(menuDate, p.uuid, p.fileName, dlg.planCount(), dlg.notifyNum());
}

void ZVPlanPage::deleteSelectedPlan(const QString& menuDate)
{
    SelectedPlan p;
    if (!selectedPlan(&p, tr("请选择要删除的计划。")))
        return;
    if (messageBoxAndResult(tr("提示"), tr("是否要删除?"), tr("确定"), tr("取消")))
        emit sDelPlan(menuDate, p.uuid, p.fileName);
}

void ZVPlanPage::chooseDockColor(QRoundedDockWidget* dock)
{
    ZVColorSelectDlg dlg(nullptr);
    dlg.startFrom(dock->backgroundColor());
    if (runDialog(dlg) != QDialog::Accepted)
        return;
    dock->setBackgroundColor(dlg.color());
    saveBackgroundColor();
}

void ZVPlanPage::waitForSavedSettings()
{
    layoutWriter.waitForDone();
}

void ZVPlanPage::readSettings()
{
    // A layout queued by a recent hide may still be unwritten; without the wait an older one could
    // be read back.
    waitForSavedSettings();
    const PlanSettings s = readPlanSettings(settingsPath(), dockNames());
    for (const QString& key : planColorKeys())
        if (QRoundedDockWidget* d = dock(dockOfKey(key)))
            d->setBackgroundColor(s.colors.value(key, QColor(Qt::white)));
    if (s.layout.isEmpty())
        return;
    // The 0 has to match the one given to saveState in eventFilter; with another version
    // restoreState refuses the data.
    restoreState(s.layout, 0);
    // Saved with every dock hidden, the layout would leave no dock menu to
    // bring one back: the docks start in their default places instead.
    if (shownDocks() == 0)
        restoreLayout();
}

void ZVPlanPage::saveBackgroundColor()
{
    QMap<QString, QColor> colors;
    for (const QString& key : planColorKeys())
        if (QRoundedDockWidget* d = dock(dockOfKey(key)))
            colors.insert(key, d->backgroundColor());
    // The docks keep the new colour for now; the user must know it will not
    // be there at the next start.
    if (!writePlanColors(settingsPath(), colors))
        messageBoxAndResult(tr("提示"), tr("背景颜色保存失败。"), tr("确定"));
}

bool ZVPlanPage::eventFilter(QObject* watched, QEvent* event)
{
    // Path and layout are worked out here, in the window's thread, and captured by value, so the
    // worker never touches a widget.
    if (watched == this && event->type() == QEvent::Hide)
        layoutWriter.start([path = settingsPath(), layout = saveState(0)] { writePlanLayout(path, layout); });
    return QMainWindow::eventFilter(watched, event);
}

void ZVPlanPage::retranslateUi(int language)
{
    static const char* const names[] = {"plan_chs", "plan_cht", "plan_en"};
    if (language < 0 || language > 2)
        return;
    const QString file = QLatin1String(names[language]);
    // Beside the program first, then under the current directory, then the
    // copy inside the library (an installed client has no langrc/).
    const QStringList folders{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("langrc")),
        QStringLiteral("%1/%2").arg(QDir::currentPath(), QStringLiteral("langrc")), QStringLiteral(":/langrc")};
    qCDebug(planLog) << "currentPath: " << QDir::currentPath() << folders << file;
    bool loaded = false;
    for (const QString& folder : folders)
        if ((loaded = translator->load(QStringLiteral("%1.qm").arg(file), folder)))
            break;
    // load() drops the old contents first, so after a failure the translator is empty and supplies
    // no text, rather than keeping the previous language.
    if (!loaded)
        qCDebug(planLog) << "no translation" << file;
    // Installing again would add a second entry for the same catalogue on
    // every switch; taking it out first keeps one, still searched first.
    QCoreApplication::removeTranslator(translator);
    QCoreApplication::installTranslator(translator);
    // Texts already set do not follow a new translator, so each part is told to set them again.
    // The dock menus need no such call, being built anew for each click.
    initDockTitles();
    planTable()->retranslateUi();
    ui->dateEdit->retranslate();
    setWindowTitle(QCoreApplication::translate("ZVPlanPage", "设备计划"));
}

} // namespace zvplan
