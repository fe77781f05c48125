// The main page of the dashboard and its context menu. GUI thread only; the
// menu's and dialogs' modal loops keep the timers running.
#include "zvoeemainpage.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QTimerEvent>

#include <cmath>

#include "oeeclock.h"
#include "oeedialogs.h"
#include "oeerows.h"
#include "zvcustommenu.h"
#include "zvdockwidget.h"
#include "zvoeedateperioddlg.h"
#include "zvoeefontsizesettingpage.h"
#include "zvoeepiepage.h"
#include "zvoeeplanoutstopbarchart.h"
#include "zvoeetablepage.h"
#include "zvoeetimebarchart.h"
#include "zvtreeview.h"

namespace zvoee {

namespace {

// Used with the C locale, so the period texts have the same digits, such as 2023-01-05, under any
// user locale.
const char* const kDateFormat = "yyyy-MM-dd";
// The widest minimum the menu offers for a dock. A stored width is held to
// the menu's range: a damaged value would otherwise stretch the dashboard
// to Qt's largest widget size or give a dock a negative width, and either
// leaves docks out of reach past the screen's edge.
constexpr int kMostDockMinimumWidth = 999;

// A template because each dock holds a view of another class. The view is made without a parent
// and handed to the dock by setWidget(), which then owns it; *view keeps a plain pointer for the
// page's form.
template <typename View>
ZVDockWidget* addDock(ZVOEEMainPage* page, const char* dockName, const char* viewName, View** view)
{
    auto* dock = new ZVDockWidget(page);
    dock->setObjectName(QLatin1String(dockName));
    dock->setMinimumSize(300, 250);
    // Movable only: the dock has no close or float feature, so the user hides and shows it through
    // the context menu.
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    *view = new View;
    (*view)->setObjectName(QLatin1String(viewName));
    dock->setWidget(*view);
    page->addDockWidget(Qt::LeftDockWidgetArea, dock);
    return dock;
}

// Cuts off the fraction towards zero: 12.9 gives 12 and -3.7 gives -3. NaN and the infinities give
// 0. The bounds come before the cast because converting a double outside int's range is undefined;
// 1e12 becomes 2147483647.
int wholeOf(double v)
{
    const double t = std::trunc(v);
    return std::isfinite(t) ? int(qBound(-2147483648.0, t, 2147483647.0)) : 0;
}

} // namespace

ZVOEEMainPage::ZVOEEMainPage(QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Form)
{
    setupForm();
    QWidget* central = takeCentralWidget();
    // takeCentralWidget() gives up ownership, so the widget has to be deleted here. Without a
    // central widget the docks share the whole area of the window.
    delete central;
    m_ui->centralwidget = nullptr;

    setDockNestingEnabled(false);
    // Replaces the whole set of options: nested docks are allowed from here on, whatever the line
    // before set, and animated docking, which Qt has on by default, is off.
    setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::GroupedDragging);

    ZVDockWidget* const docks[] = {m_ui->dockWidget_table, m_ui->dockWidget_oee, m_ui->dockWidget_time,
        m_ui->dockWidget_planOutStop};
    retranslate();
    // The filter sits on the docks alone. A context-menu event that a view inside leaves
    // unaccepted climbs to its dock and is caught there.
    for (ZVDockWidget* dock : docks)
        dock->installEventFilter(this);

    // addDock() put all four in the left area. They are taken out and placed again: the table on
    // the left, the pies beside it with the time chart below them, and the unplanned stops in the
    // right area. The order matters, since each split needs its first dock already placed.
    for (ZVDockWidget* dock : docks)
        removeDockWidget(dock);
    addDockWidget(Qt::LeftDockWidgetArea, m_ui->dockWidget_table);
    splitDockWidget(m_ui->dockWidget_table, m_ui->dockWidget_oee, Qt::Horizontal);
    splitDockWidget(m_ui->dockWidget_oee, m_ui->dockWidget_time, Qt::Vertical);
    addDockWidget(Qt::RightDockWidgetArea, m_ui->dockWidget_planOutStop);
    // removeDockWidget() hides a dock, and placing it again does not show it.
    for (ZVDockWidget* dock : docks)
        dock->show();

    // Every three seconds refreshTick() looks whether new data was announced; the coarse type lets
    // Qt shift the tick by a few percent.
    m_refreshTimerId = startTimer(3000, Qt::CoarseTimer);
    connect(m_ui->dockWidgetContents_table->treeWidget()->treeView(), &ZVTreeView::columnNeedsChanged, this,
        &ZVOEEMainPage::fitTableDock);
}

// An answer that came while the dashboard was hidden or small found no room
// to take; once shown, and whenever the window changes its size, the table
// takes what it needs after the docks are laid out.
void ZVOEEMainPage::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Queued, so that it runs from the event loop after the pending layout; read right here, the
    // dock widths could still be the old ones.
    QMetaObject::invokeMethod(this, &ZVOEEMainPage::fitTableDock, Qt::QueuedConnection);
}

void ZVOEEMainPage::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    QMetaObject::invokeMethod(this, &ZVOEEMainPage::fitTableDock, Qt::QueuedConnection);
}

void ZVOEEMainPage::fitTableDock()
{
    // The docks share the width by their first size hints, before any data
    // is in: a table of machines would be left too narrow for its names and
    // figures. When its columns need more it takes the room from the other
    // docks, up to two fifths of the page so that the charts keep a
    // readable width; past that the table scrolls sideways. A table the
    // user made narrower stays so until its columns grow or the window
    // changes its size.
    ZVDockWidget* dock = m_ui->dockWidget_table;
    const ZVTreeView* table = m_ui->dockWidgetContents_table->treeWidget()->treeView();
    // The dock's width plus what the table lacks. A dock 400 wide with a table of 380 that asks
    // for 500 wants 400 + 500 - 380 = 520. On a page 1500 wide the cap is 600, so 520 stands; on
    // one of 1200 it is cut to 480.
    const int wanted = qMin(dock->width() + table->sizeHint().width() - table->width(), width() * 2 / 5);
    // The dock is only ever widened here. This also ends the round: once the wanted width is
    // reached, a further call changes nothing.
    if (!dock->isVisible() || wanted <= dock->width())
        return;
    // The room comes from the wide unplanned-stop chart on the right, as far
    // as its minimum width lets it; the pies and the time chart between
    // keep their width (asked alone, the table would take it from them).
    ZVDockWidget* middle = m_ui->dockWidget_oee->isVisible() ? m_ui->dockWidget_oee : m_ui->dockWidget_time;
    // In the starting layout the pies and the time chart are stacked in one column, so one visible
    // dock of the two is enough to set the column's width.
    ZVDockWidget* stops = m_ui->dockWidget_planOutStop;
    QList<QDockWidget*> docks{dock};
    QList<int> widths{wanted};
    int middleWidth = 0;
    if (middle->isVisible()) {
        // A quarter of the page at least: the time chart's legend and
        // group names need about that on a 1366-pixel screen.
        middleWidth = qMax(middle->width(), width() / 4);
        docks << middle;
        widths << middleWidth;
    }
    if (stops->isVisible()) {
        docks << stops;
        // Gives up what the other two gain. On the 1500-pixel page with the table at 400, the
        // middle at 300 and this dock at 800, the table gains 120 and the middle grows to 375, so
        // 800 - 120 - 75 = 605 is asked for and the sum stays 1500.
        widths << qMax(stops->minimumWidth(),
                      stops->width() - (wanted - dock->width()) - qMax(0, middleWidth - middle->width()));
    }
    // The lists are matched by position, which is why each dock above is added together with its
    // width. Qt still holds the result to the docks' own minimum widths.
    resizeDocks(docks, widths, Qt::Horizontal);
}

ZVOEEMainPage::~ZVOEEMainPage()
{
    // The docks and their views are children of the page and are destroyed later, by the base
    // class; nothing may reach them through m_ui by then.
    delete m_ui;
}

// Creates the widgets and fills m_ui, so it has to run before anything else in the constructor.
// The central widget made here is there only until the constructor takes it out again.
void ZVOEEMainPage::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZVOEEMainPage"));
    resize(800, 1555);
    m_ui->centralwidget = new QWidget(this);
    m_ui->centralwidget->setObjectName(QStringLiteral("centralwidget"));
    setCentralWidget(m_ui->centralwidget);
    m_ui->statusbar = new QStatusBar(this);
    m_ui->statusbar->setObjectName(QStringLiteral("statusbar"));
    setStatusBar(m_ui->statusbar);
    m_ui->dockWidget_table = addDock(this, "dockWidget_table", "dockWidgetContents_table", &m_ui->dockWidgetContents_table);
    m_ui->dockWidget_oee = addDock(this, "dockWidget_oee", "dockWidgetContents_oee", &m_ui->dockWidgetContents_oee);
    m_ui->dockWidget_time = addDock(this, "dockWidget_time", "dockWidgetContents_time", &m_ui->dockWidgetContents_time);
    m_ui->dockWidget_planOutStop = addDock(this, "dockWidget_planOutStop", "dockWidgetContents_planOutStop",
        &m_ui->dockWidgetContents_planOutStop);
    setWindowTitle(QStringLiteral("MainWindow"));
    QMetaObject::connectSlotsByName(this);
}

// Sets the dock titles in the current language, at the start and after each language change. The
// context menu needs no such step, as it is built anew for each use.
void ZVOEEMainPage::retranslate()
{
    m_ui->dockWidget_table->setTitle(tr("设备数据"));
    m_ui->dockWidget_oee->setTitle(tr("设备综合效率"));
    m_ui->dockWidget_time->setTitle(tr("设备状态时间分布"));
    m_ui->dockWidget_planOutStop->setTitle(tr("非计划停机时间分布"));
}

void ZVOEEMainPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

// Only marks the data as old. However many calls come between two ticks of the timer,
// refreshTick() sends one query for them.
void ZVOEEMainPage::updateData()
{
    m_stale = true;
}

void ZVOEEMainPage::refreshTick()
{
    if (!m_stale)
        return;
    const QDate today = oeeToday();
    emit sQueryDateOEEData(today, today, OeeQueryLive);
    m_stale = false;
}

// The type sent with the query comes back here and picks the view. An answer to a period query
// goes to one view, while a live answer goes to all four. The unplanned-stop chart reads current
// and history, the others read rows; an unknown type is ignored.
void ZVOEEMainPage::queryDateOEEDataResult(int type, const QList<QVariant>& rows, const QList<QVariant>& current,
    const QList<QVariant>& history)
{
    Form& ui = *m_ui;
    switch (type) {
    case OeeQueryTable:
        ui.dockWidgetContents_table->setData(rows, m_quality);
        break;
    case OeeQueryPies:
        ui.dockWidgetContents_oee->setData(rows, m_quality);
        break;
    case OeeQueryTime:
        ui.dockWidgetContents_time->setData(rows);
        break;
    case OeeQueryPlanOutStop:
        ui.dockWidgetContents_planOutStop->setQueriedData(current, history);
        break;
    case OeeQueryLive:
        ui.dockWidgetContents_planOutStop->setData(current, history);
        // A live answer must not overwrite a period the user chose, so the table and the time
        // chart are skipped while they show one. The pies have no such mode and the stop chart is
        // handed the live figures in either case.
        if (!ui.dockWidgetContents_table->isPeriodShown())
            ui.dockWidgetContents_table->setData(rows, m_quality);
        if (!ui.dockWidgetContents_time->isPeriodShown())
            ui.dockWidgetContents_time->setData(rows);
        ui.dockWidgetContents_oee->setData(rows, m_quality);
        break;
    default:
        break;
    }
}

// Leaves the period mode without a query of its own; the table and the time chart take live
// answers again from the next one on.
void ZVOEEMainPage::endPeriods()
{
    m_ui->dockWidgetContents_table->setPeriod(false, QString(), QString());
    m_ui->dockWidgetContents_time->setPeriod(false, QString(), QString());
    m_ui->dockWidgetContents_planOutStop->setPeriod(false, QString(), QString());
}

void ZVOEEMainPage::updatePlanOutStopItems(const QStringList& names)
{
    m_ui->dockWidgetContents_planOutStop->setItems(names);
}

// Applies the stored display settings to the docks and views. Nothing is emitted here, so loading
// settings does not save them again.
void ZVOEEMainPage::initDataSave(const QList<QVariant>& values)
{
    const OeeDisplaySettings s(values);
    Form& ui = *m_ui;
    // A stored -5 becomes 0 and a stored 5000 becomes 999.
    const auto minimumWidth = [&s](int index) { return qBound(0, s.whole(index), kMostDockMinimumWidth); };
    const int titleSize = s.whole(TitleFontSize);
    // All docks get the same title size; the menu relies on this when it reads the size from the
    // pies' dock alone.
    for (ZVDockWidget* dock : {ui.dockWidget_oee, ui.dockWidget_time, ui.dockWidget_table, ui.dockWidget_planOutStop})
        dock->setTitleFontSize(titleSize);
    ui.dockWidgetContents_table->setHeaderFontSize(s.value(TableHeaderViewFontSize));
    ui.dockWidgetContents_table->setDataFontSize(s.value(TableDataFontSize));
    ui.dockWidgetContents_table->setLegendFontSize(s.value(TableLegendFontSize));
    ui.dockWidgetContents_table->setTitleFontSize(s.value(TableTitleFontSize));
    ui.dockWidget_table->setMinimumWidth(minimumWidth(TableMinimumWidth));
    ui.dockWidgetContents_oee->setValueFontSize(s.value(OeeValueFontSize));
    ui.dockWidgetContents_oee->setTitleFontSize(s.value(OeeValueTitleFontSize));
    ui.dockWidget_oee->setMinimumWidth(minimumWidth(OeeValueMinimumWidth));
    ui.dockWidgetContents_time->setLegendFontSize(s.value(OeeTimeLegendFontSize));
    ui.dockWidgetContents_time->setTitleFontSize(s.value(OeeTimeTitleFontSize));
    ui.dockWidget_time->setMinimumWidth(minimumWidth(OeeTimeMinimumWidth));
    ui.dockWidgetContents_planOutStop->setLegendFontSize(s.value(OeePlanOutStopLegendFontSize));
    ui.dockWidgetContents_planOutStop->setTitleFontSize(s.value(OeePlanOutStopTitleFontSize));
    ui.dockWidgetContents_planOutStop->setTipsValueFontSize(s.value(OeePlanOutStopTipsValueFontSize));
    ui.dockWidget_planOutStop->setMinimumWidth(minimumWidth(OeePlanOutStopMinimumWidth));
}

bool ZVOEEMainPage::isDock(QObject* o) const
{
    return o == m_ui->dockWidget_table || o == m_ui->dockWidget_oee || o == m_ui->dockWidget_time
        || o == m_ui->dockWidget_planOutStop;
}

bool ZVOEEMainPage::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the event from the dock, whose own handler would accept it and show
    // nothing.
    if (event->type() == QEvent::ContextMenu && isDock(watched)) {
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void ZVOEEMainPage::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_refreshTimerId)
        refreshTick();
}

void ZVOEEMainPage::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
}

void ZVOEEMainPage::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(event->globalPos());
}

void ZVOEEMainPage::showContextMenu(const QPoint& globalPos)
{
    ZVCustomMenu menu(this);
    const MenuActions actions = buildContextMenu(&menu);
    // Blocks until the menu closes and gives null when it was dismissed. The chosen entry's
    // function runs only afterwards, so its dialog does not open over the menu. The menu has to
    // outlive the lookup, because the actions used as keys belong to it and its submenus.
    QAction* chosen = menu.exec(globalPos);
    if (chosen && actions.contains(chosen))
        actions.value(chosen)();
}

// Fills the menu and returns what each action does, keyed by the action; no triggered signal is
// connected. Because it runs for each opening, captions such as show or hide and full screen fit
// the state at that moment.
ZVOEEMainPage::MenuActions ZVOEEMainPage::buildContextMenu(QMenu* menu)
{
    MenuActions actions;
    Form& ui = *m_ui;
    ZVOEETablePage* table = ui.dockWidgetContents_table;
    ZVOEEPiePage* pies = ui.dockWidgetContents_oee;
    ZVOEETimeBarChart* time = ui.dockWidgetContents_time;
    ZVOEEPlanOutStopBarChart* stops = ui.dockWidgetContents_planOutStop;

    // Holds references to locals, which is fine only while the menu is being built. The functions
    // it stores run after this method has returned, so they have to capture by value.
    auto entry = [&](QMenu* in, const QString& text, std::function<void()> run) {
        QAction* a = in->addAction(text);
        actions.insert(a, std::move(run));
        return a;
    };
    // A size or width asked for with the size dialog, applied and saved.
    // Font sizes below the readable minimum are refused, widths from 0 up;
    // a refused or empty answer keeps what was there.
    auto sizeEntry = [&](QMenu* in, const QString& text, int top, std::function<double()> get,
                         std::function<void(int)> set, const char* key, int bottom = kOeeSmallestFontSize) {
        // Copies what it uses, since it runs when these locals are gone. Of key only the pointer
        // is copied, so it has to be a string literal or live as long.
        entry(in, text, [=] {
            ZVOEEFontSizeSettingPage dialog;
            dialog.setWindowTitle(text);
            // 100 is the top the dialog starts with.
            if (top != 100)
                dialog.setMaximum(top);
            dialog.setMinimum(bottom);
            // The field takes whole numbers, so a size of 12.5 opens as 12; confirming it
            // unchanged applies and saves 12.
            dialog.setValue(wholeOf(get()));
            if (runOeeDialog(dialog) != QDialog::Accepted || !dialog.isAcceptable())
                return;
            const int v = dialog.value();
            set(v);
            // Sent after the view has the new value, and only for a confirmed one; the number goes
            // out as decimal text under the setting's key.
            emit sSaveKeyAttr(QLatin1String(key), QString::number(v));
        });
    };
    auto showHide = [&](QMenu* in, ZVDockWidget* dock) {
        // isHidden() is the dock's own state, while isVisible() would also be false when just the
        // page is hidden. It is asked again when the entry runs, so the dock is switched from its
        // state then.
        entry(in, dock->isHidden() ? tr("显示") : tr("隐藏"), [dock] { dock->setVisible(dock->isHidden()); });
    };
    auto minimumWidth = [&](QMenu* in, ZVDockWidget* dock, const char* key) {
        // Passes 0 as the bottom in place of the font size limit, so a width of 0 is accepted.
        sizeEntry(in, tr("设置最小宽度"), kMostDockMinimumWidth, [dock] { return double(dock->minimumWidth()); },
            [dock](int v) { dock->setMinimumWidth(v); }, key, 0);
    };
    // History and restore of a dock whose page has a period mode.
    auto periodEntries = [&](QMenu* in, std::function<void(bool, const QString&, const QString&)> setPeriod, int type,
                             int restoreDaysBack) {
        entry(in, tr("历史数据"), [=] {
            ZVOEEDatePeriodDlg dialog;
            if (runOeeDialog(dialog) != QDialog::Accepted)
                return;
            const QDate begin = dialog.beginDate();
            const QDate end = dialog.endDate();
            // The view enters its period mode before the query goes out, so a live answer arriving
            // in between no longer replaces the table or the time chart, and the period's answer
            // finds the mode already set.
            setPeriod(true, QLocale::c().toString(begin, QLatin1String(kDateFormat)),
                      QLocale::c().toString(end, QLatin1String(kDateFormat)));
            emit sQueryDateOEEData(begin, end, type);
        });
        entry(in, tr("恢复"), [=] {
            setPeriod(false, QString(), QString());
            // Asks for a single day: today for the table and the time chart (0 back), yesterday
            // for the unplanned stops (1 back). On 2023-03-01 the latter asks for 2023-02-28.
            const QDate d = oeeToday().addDays(-restoreDaysBack);
            emit sQueryDateOEEData(d, d, type);
        });
    };

    QMenu* titleMenu = new QMenu(tr("标题/时间日期"), menu);
    menu->addMenu(titleMenu);
    // The title and the clock are not part of this page, so these entries only emit signals; the
    // caption goes along as the argument.
    entry(titleMenu, tr("标题文字大小"), [this] { emit sChangedTitleFontSize(tr("标题文字大小")); });
    entry(titleMenu, tr("时间日期文字大小"), [this] { emit sChangedDateTimeFontSize(tr("时间日期文字大小")); });
    // -1, 0 and 1 stand for left, centre and right.
    entry(titleMenu, tr("时间日期居左"), [this] { emit sChangedDateTimeLocPos(-1); });
    entry(titleMenu, tr("时间日期居中"), [this] { emit sChangedDateTimeLocPos(0); });
    entry(titleMenu, tr("时间日期居右"), [this] { emit sChangedDateTimeLocPos(1); });

    QMenu* tableMenu = new QMenu(tr("设备数据"), menu);
    menu->addMenu(tableMenu);
    showHide(tableMenu, ui.dockWidget_table);
    sizeEntry(tableMenu, tr("表头文字大小"), 99, [table] { return table->headerFontSize(); },
        [table](int v) { table->setHeaderFontSize(v); }, "tableHeaderViewFontSize");
    sizeEntry(tableMenu, tr("数据文字大小"), 99, [table] { return table->dataFontSize(); },
        [table](int v) { table->setDataFontSize(v); }, "tableDataFontSize");
    sizeEntry(tableMenu, tr("图例文字大小"), 100, [table] { return table->legendFontSize(); },
        [table](int v) { table->setLegendFontSize(v); }, "tableLegendFontSize");
    sizeEntry(tableMenu, tr("底部标题文字大小"), 99, [table] { return table->titleFontSize(); },
        [table](int v) { table->setTitleFontSize(v); }, "tableTitleFontSize");
    minimumWidth(tableMenu, ui.dockWidget_table, "tableMinimumWidth");
    // The type has to belong to the same view as the function: queryDateOEEDataResult() uses it to
    // bring the answer back to the view whose period was set.
    periodEntries(tableMenu, [table](bool on, const QString& b, const QString& e) { table->setPeriod(on, b, e); },
        OeeQueryTable, 0);

    // No history or restore entries here, as the pies have no period mode.
    QMenu* oeeMenu = new QMenu(tr("设备综合效率"), menu);
    menu->addMenu(oeeMenu);
    showHide(oeeMenu, ui.dockWidget_oee);
    sizeEntry(oeeMenu, tr("数值文字大小"), 100, [pies] { return pies->valueFontSize(); },
        [pies](int v) { pies->setValueFontSize(v); }, "oeeValueFontSize");
    sizeEntry(oeeMenu, tr("标题文字大小"), 100, [pies] { return pies->titleFontSize(); },
        [pies](int v) { pies->setTitleFontSize(v); }, "oeeValueTitleFontSize");
    minimumWidth(oeeMenu, ui.dockWidget_oee, "oeeValueMinimumWidth");

    QMenu* stopMenu = new QMenu(tr("非计划停机时间分布"), menu);
    menu->addMenu(stopMenu);
    showHide(stopMenu, ui.dockWidget_planOutStop);
    sizeEntry(stopMenu, tr("图例文字大小"), 100, [stops] { return stops->legendFontSize(); },
        [stops](int v) { stops->setLegendFontSize(v); }, "oeePlanOutStopLegendFontSize");
    sizeEntry(stopMenu, tr("标题文字大小"), 100, [stops] { return stops->titleFontSize(); },
        [stops](int v) { stops->setTitleFontSize(v); }, "oeePlanOutStopTitleFontSize");
    sizeEntry(stopMenu, tr("数字文字大小"), 100, [stops] { return stops->tipsValueFontSize(); },
        [stops](int v) { stops->setTipsValueFontSize(v); }, "oeePlanOutStopTipsValueFontSize");
    minimumWidth(stopMenu, ui.dockWidget_planOutStop, "oeePlanOutStopMinimumWidth");
    periodEntries(stopMenu, [stops](bool on, const QString& b, const QString& e) { stops->setPeriod(on, b, e); },
        OeeQueryPlanOutStop, 1);

    QMenu* timeMenu = new QMenu(tr("设备状态时间分布"), menu);
    menu->addMenu(timeMenu);
    showHide(timeMenu, ui.dockWidget_time);
    sizeEntry(timeMenu, tr("图例文字大小"), 100, [time] { return time->legendFontSize(); },
        [time](int v) { time->setLegendFontSize(v); }, "oeeTimeLegendFontSize");
    sizeEntry(timeMenu, tr("标题文字大小"), 100, [time] { return time->titleFontSize(); },
        [time](int v) { time->setTitleFontSize(v); }, "oeeTimeTitleFontSize");
    minimumWidth(timeMenu, ui.dockWidget_time, "oeeTimeMinimumWidth");
    periodEntries(timeMenu, [time](bool on, const QString& b, const QString& e) { time->setPeriod(on, b, e); },
        OeeQueryTime, 0);

    ZVDockWidget* docks[] = {ui.dockWidget_oee, ui.dockWidget_time, ui.dockWidget_table, ui.dockWidget_planOutStop};
    // The array is captured by value, which copies its four pointers, so the loop still works
    // after this method has returned.
    sizeEntry(menu, tr("控件标题大小"), 100, [d = ui.dockWidget_oee] { return double(d->titleFontSize()); },
        [docks](int v) {
            for (ZVDockWidget* dock : docks)
                dock->setTitleFontSize(v);
        },
        "titleFontSize");
    // Only the caption depends on m_fullScreen; the switch itself is left to whoever receives the
    // signal.
    entry(menu, m_fullScreen ? tr("取消全屏") : tr("全屏"), [this] { emit sCheckFullScreen(); });
    entry(menu, tr("其他设置"), [this] { emit sSettingPageShow(); });
    entry(menu, tr("计划停机项设置"), [this] { emit sPlanShutSettingPageShow(); });
    entry(menu, tr("计划上下班时间设置"), [this] { emit sPlanWorkTimeSettingPageShow(); });
    entry(menu, tr("表格数据"), [this] { emit sTablePageShow(); });
    return actions;
}

} // namespace zvoee
