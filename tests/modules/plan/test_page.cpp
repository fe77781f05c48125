// The plan window and the facade: day requests, loads and production
// updates, the dock menus from their builder, edit and delete through the
// seams, the settings file, retranslation and the module's lifetime.
#include <gtest/gtest.h>

#include <QTranslator>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMenu>
#include <QMutex>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWaitCondition>
#include <private/qcoreapplication_p.h>

#include <memory>
#include <thread>

#include "dark_palette.h"
#include "plan_test_rows.h"
#include "planseams.h"
#include "plansettings.h"
#include "system_locale.h"
#include "zvcalendarwidget.h"
#include "zvcolorselectdlg.h"
#include "zvdocktitlebar.h"
#include "zvhistogrampiewidget.h"
#include "zvplandialogs.h"
#include "ui_zvsetplandlg.h"
#include "zvplanmodule.h"
#include "zvplanmoduleprivate.h"
#include "zvplanpage.h"
#include "zvplanrategauge.h"
#include "zvplantable.h"

using namespace zvplan;

namespace {

QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

QStringList texts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QAction* find(QMenu* menu, const QString& path)
{
    QMenu* m = menu;
    const QStringList parts = path.split('/');
    for (int i = 0; i < parts.size(); ++i)
        for (QAction* a : m->actions())
            if (a->text() == parts.at(i)) {
                if (i == parts.size() - 1)
                    return a;
                m = a->menu();
                break;
            }
    return nullptr;
}

QVariantList todayRows()
{
    return {planRowStrings("u1", "M1", "F1", 100, 40, 50), planRowStrings("u2", "M2", "F1", 60, 10, 0),
        planRowStrings("u1", "M1", "F2", 20, 20, 0)};
}

// Answers every seam for one test and records what was asked.
struct Seams {
    QStringList messages;
    bool answer = true;
    std::function<int(QDialog&)> dialog;
    QStringList notices;
    Seams()
    {
        setMessageBoxRunner([this](const QString&, const QString& content, const QString&, const QString&) {
            messages << content;
            return answer;
        });
        setDialogRunner([this](QDialog& d) { return dialog ? dialog(d) : int(QDialog::Rejected); });
        setNotifier([this](const QString& title, const QString& content) { notices << title + "|" + content; });
        setMenuRunner([](QMenu&, const QPoint&) { return static_cast<QAction*>(nullptr); });
    }
    ~Seams()
    {
        setMessageBoxRunner({});
        setDialogRunner({});
        setNotifier({});
        setMenuRunner({});
        // A language switch posts a language change for every window; it
        // is delivered now, not to the first widgets of a later test, where
        // it would repaint them whole.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
};

} // namespace

// The day asked for is the server's text: under a locale with other digits
// (Arabic-Indic under ar_EG) it still goes out in ASCII ones.
TEST(PlanPage, DayRequestKeepsAsciiDigitsUnderAnyLocale)
{
    SystemLocale arabic("ar_EG.UTF-8");
    Seams seams;
    ZVPlanPage page;
    QSignalSpy requests(&page, &ZVPlanPage::sGetDatePlan);
    const QDate other = QDate::currentDate().addDays(QDate::currentDate().day() > 15 ? -3 : 3);
    page.loadPlanInit(QString(), {other.toString(Qt::ISODate)}, todayRows());
    page.calendar()->setDate(other);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().at(0).toString(), other.toString(Qt::ISODate));
}

TEST(PlanPage, DayRequestsAndLoads)
{
    Seams seams;
    ZVPlanPage page;
    QSignalSpy requests(&page, &ZVPlanPage::sGetDatePlan);
    const QDate other = QDate::currentDate().addDays(QDate::currentDate().day() > 15 ? -3 : 3);
    const QString otherText = other.toString(Qt::ISODate);

    page.loadPlanInit(QString(), {otherText}, {});
    EXPECT_TRUE(page.rows().isEmpty());
    page.loadPlanInit(QString(), {otherText}, todayRows());
    EXPECT_EQ(page.planTable()->model()->rowCount(), 3);
    EXPECT_EQ(page.gauge()->countText(), "70 / 180");
    EXPECT_EQ(page.machineChart()->items().size(), 2);
    EXPECT_EQ(page.notices().pending().value("M1"), "F1");

    // The same day sends nothing, another day one request.
    page.calendar()->setDate(QDate::currentDate());
    page.dateChanged(QDate::currentDate());
    EXPECT_EQ(requests.size(), 0);
    page.calendar()->setDate(other);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().at(0).toString(), otherText);

    // Rows of a day that is not shown (a late answer): they mark the
    // calendar and change nothing else; what is shown stays consistent.
    page.loadDatePlan(today(), {planRow("u7", "M7", "F7", 10, 1, 50)});
    EXPECT_TRUE(page.calendar()->planDates.contains(today()));
    EXPECT_EQ(page.gauge()->countText(), "70 / 180");
    EXPECT_EQ(page.machineChart()->items().size(), 2);
    EXPECT_EQ(page.notices().pending().value("M1"), "F1");
    EXPECT_EQ(page.planTable()->model()->rowCount(), 3);

    // The shown day: rows, with a production push.
    page.loadDatePlan(otherText, {planRow("u9", "M9", "F9", 10, 2, 50)});
    EXPECT_EQ(page.planTable()->model()->rowCount(), 1);
    page.updateMacProcess(otherText, "u9", {{"F9", 3}, {"nope", 5}});
    EXPECT_EQ(page.rows().at(0).toList().at(4).toInt(), 5);
    ASSERT_EQ(seams.notices.size(), 1);
    EXPECT_EQ(seams.notices.first(), otherText + "|设备：M9\n文件:F9(5/10)50.00%");
    page.updateMacProcess(today(), "u9", {{"F9", 3}});
    EXPECT_EQ(page.rows().at(0).toList().at(4).toInt(), 5);

    // An empty list for the shown day unmarks it and empties everything.
    page.loadDatePlan(otherText, {});
    EXPECT_FALSE(page.calendar()->planDates.contains(otherText));
    EXPECT_EQ(page.planTable()->model()->rowCount(), 0);
}

// The library carries its translations for a client installed without
// langrc/ (the installer's package leaves .qm files out).
TEST(PlanPage, TranslationsAreBuiltIntoTheLibrary)
{
    const struct {
        const char* file;
        const char* title;
    } cases[] = {{"plan_en", "Machine plans"}, {"plan_cht", "設備計劃"}};
    for (const auto& c : cases) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral("%1.qm").arg(QLatin1String(c.file)), QStringLiteral(":/langrc")))
            << c.file;
        EXPECT_EQ(translator.translate("ZVPlanPage", "设备计划"), QString::fromUtf8(c.title)) << c.file;
    }
}

TEST(PlanPage, RetranslationKeepsTheShownDay)
{
    Seams seams;
    ZVPlanPage page;
    QSignalSpy requests(&page, &ZVPlanPage::sGetDatePlan);
    const QDate other = QDate::currentDate().addDays(QDate::currentDate().day() > 15 ? -2 : 2);
    page.calendar()->setDate(other);
    ASSERT_EQ(requests.size(), 1);
    page.retranslateUi(2);
    EXPECT_EQ(page.currentDateText(), other.toString(Qt::ISODate));
    EXPECT_EQ(page.titleBarOf(page.dock("dockWidget_planTable"))->title(), "Plans of the day");
    EXPECT_EQ(page.windowTitle(), "Machine plans");
    page.calendar()->dateChanged(other.year(), other.month(), other.day());
    EXPECT_EQ(requests.size(), 1);
    page.calendar()->setDate(QDate::currentDate());
    EXPECT_EQ(requests.size(), 2);
    page.retranslateUi(9); // no effect
    page.retranslateUi(0);
    EXPECT_EQ(page.windowTitle(), "设备计划");
}

// Each switch reloads the one catalogue of the window; it stays installed
// once however often the language changes, so switching back and forth
// leaves no trail of copies for every translation to walk through.
TEST(PlanPage, SwitchesKeepOneInstalledCatalogue)
{
    Seams seams;
    ZVPlanPage page;
    const struct {
        int language;
        const char* title;
    } steps[] = {{2, "Machine plans"}, {1, "設備計劃"}, {0, "设备计划"}, {2, "Machine plans"}, {1, "設備計劃"},
                 {2, "Machine plans"}, {1, "設備計劃"}, {2, "Machine plans"}, {2, "Machine plans"}, {0, "设备计划"}};
    // Qt offers no count of installed translators; its private list has one.
    auto installed = [] {
        return static_cast<QCoreApplicationPrivate*>(QObjectPrivate::get(QCoreApplication::instance()))
            ->translators.size();
    };
    const int before = installed();
    for (const auto& step : steps) {
        page.retranslateUi(step.language);
        EXPECT_EQ(page.windowTitle().toStdString(), step.title) << step.language;
    }
    EXPECT_EQ(installed(), before + 1);
    // The page's catalogue outlives it: the last step left the source texts.
}

// The dock menus keep the fixed item width of their style sheet: every
// entry, in every language of the module, must be readable in it whole.
TEST(PlanPage, DockMenuEntriesFitTheirItemsInEveryLanguage)
{
    Seams seams;
    ZVPlanPage page;
    for (const int language : {2, 1, 0}) {
        page.retranslateUi(language);
        for (QRoundedDockWidget* dock : page.docks()) {
            std::unique_ptr<QMenu> menu(page.buildDockMenu(dock));
            QList<QMenu*> menus{menu.get()};
            for (int i = 0; i < menus.size(); ++i) {
                QMenu* m = menus.at(i);
                m->ensurePolished();
                for (QAction* a : m->actions()) {
                    if (a->menu())
                        menus << a->menu();
                    // The text starts after the item's 34 px left padding and
                    // is cut at the item's right edge.
                    const int textWidth = QFontMetrics(m->font()).horizontalAdvance(a->text());
                    EXPECT_LE(34 + textWidth, m->actionGeometry(a).width())
                        << language << " " << a->text().toStdString();
                }
            }
        }
    }
}

TEST(PlanPage, DockMenus)
{
    Seams seams;
    ZVPlanPage page;
    std::unique_ptr<QMenu> total(page.buildDockMenu(page.dock("dockWidget_totalPlanRate")));
    EXPECT_EQ(total->parentWidget(), &page);
    EXPECT_EQ(total->windowType(), Qt::Popup);
    EXPECT_EQ(texts(total.get()), (QStringList{"隐藏", "恢复布局", "设置背景颜色"}));
    std::unique_ptr<QMenu> table(page.buildDockMenu(page.dock("dockWidget_planTable")));
    EXPECT_EQ(texts(table.get()), (QStringList{"隐藏", "恢复布局", "设置背景颜色", "筛选设置", "计划设置"}));
    EXPECT_EQ(texts(find(table.get(), "筛选设置")->menu()), (QStringList{"设备", "文件", "设备、文件", "文件、设备"}));
    EXPECT_EQ(texts(find(table.get(), "计划设置")->menu()), (QStringList{"新增计划", "编辑计划", "删除计划"}));
    find(table.get(), "筛选设置/设备")->trigger();
    EXPECT_EQ(page.planTable()->filterMode, 1);
    std::unique_ptr<QMenu> table1(page.buildDockMenu(page.dock("dockWidget_planTable")));
    EXPECT_EQ(texts(find(table1.get(), "计划设置")->menu()), (QStringList{"新增计划"}));
    for (const char* chart : {"dockWidget_macPlan", "dockWidget_filePlan"}) {
        std::unique_ptr<QMenu> m(page.buildDockMenu(page.dock(chart)));
        EXPECT_EQ(texts(m.get()).last(), "切换风格");
        auto* w = qobject_cast<ZVHistogramPieWidget*>(page.dock(chart)->widget());
        find(m.get(), "切换风格")->trigger();
        EXPECT_FALSE(w->pieStyle);
    }
    EXPECT_EQ(page.buildDockMenu(nullptr), nullptr);

    // Hide one dock, restore the layout from another's menu.
    page.show();
    find(total.get(), "隐藏")->trigger();
    EXPECT_TRUE(page.dock("dockWidget_totalPlanRate")->isHidden());
    find(table.get(), "恢复布局")->trigger();
    EXPECT_FALSE(page.dock("dockWidget_totalPlanRate")->isHidden());
    EXPECT_EQ(page.dockWidgetArea(page.dock("dockWidget_totalPlanRate")), Qt::BottomDockWidgetArea);

    // The title bar's button shows only under the mouse.
    ZVDockTitleBar* bar = page.titleBarOf(page.dock("dockWidget_planTable"));
    EXPECT_FALSE(bar->menuButton()->isVisible());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bar, &enter);
    EXPECT_TRUE(bar->menuButton()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_FALSE(bar->menuButton()->isVisible());
    EXPECT_TRUE(QLatin1String(page.dock("dockWidget_planTable")->metaObject()->className()).startsWith(QLatin1String("zvplan::")));
}

TEST(PlanPage, EditAndDelete)
{
    Seams seams;
    ZVPlanPage page;
    page.loadPlanInit(QString(), {today()}, {planRow("u1", "M1", "F1", 40, 12, 80)});
    QSignalSpy edits(&page, &ZVPlanPage::sEditPlan);
    QSignalSpy dels(&page, &ZVPlanPage::sDelPlan);
    std::unique_ptr<QMenu> menu(page.buildDockMenu(page.dock("dockWidget_planTable")));
    find(menu.get(), "计划设置/编辑计划")->trigger();
    find(menu.get(), "计划设置/删除计划")->trigger();
    EXPECT_EQ(seams.messages, (QStringList{"请选择要编辑的计划。", "请选择要删除的计划。"}));
    EXPECT_TRUE(edits.isEmpty());

    page.planTable()->tableView()->selectRow(0);
    seams.dialog = [](QDialog& d) {
        auto* e = qobject_cast<ZVEditPlanDlg*>(&d);
        return e && e->planCount() == 40 && e->notifyNum() == 80 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    find(menu.get(), "计划设置/编辑计划")->trigger();
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.first(), (QVariantList{today(), "u1", "F1", 40, 80}));
    seams.dialog = {};
    find(menu.get(), "计划设置/编辑计划")->trigger();
    EXPECT_EQ(edits.size(), 1);

    seams.answer = false;
    find(menu.get(), "计划设置/删除计划")->trigger();
    EXPECT_TRUE(dels.isEmpty());
    seams.answer = true;
    find(menu.get(), "计划设置/删除计划")->trigger();
    ASSERT_EQ(dels.size(), 1);
    EXPECT_EQ(dels.first(), (QVariantList{today(), "u1", "F1"}));
}

TEST(PlanPage, SettingsFileRoundTrip)
{
    Seams seams;
    QTemporaryDir dir;
    const QString file = dir.filePath("planpagebgcolor.ini");
    {
        ZVPlanPage page;
        page.loadPlanInit(dir.path(), {}, {});
        page.readSettings();
        for (QRoundedDockWidget* d : page.docks())
            EXPECT_EQ(d->backgroundColor(), QColor(Qt::white));
        page.show();
        page.removeDockWidget(page.dock("dockWidget_filePlan"));
        page.addDockWidget(Qt::TopDockWidgetArea, page.dock("dockWidget_filePlan"));
        page.dock("dockWidget_filePlan")->show();
        page.hide();
        page.waitForSavedSettings();
        QSettings s(file, QSettings::IniFormat);
        EXPECT_EQ(s.allKeys(), QStringList{"layout"});

        seams.dialog = [](QDialog& d) {
            static_cast<ZVColorSelectDlg&>(d).setColor(QColor(10, 20, 30));
            return int(QDialog::Accepted);
        };
        std::unique_ptr<QMenu> menu(page.buildDockMenu(page.dock("dockWidget_macPlan")));
        find(menu.get(), "设置背景颜色")->trigger();
        QSettings s2(file, QSettings::IniFormat);
        EXPECT_EQ(s2.allKeys().size(), 5);
        EXPECT_EQ(s2.value("mac").toString(), "#0a141e");
        EXPECT_EQ(s2.value("file").toString(), "#ffffff");
        EXPECT_EQ(seams.messages, QStringList());
    }
    ZVPlanPage again;
    again.loadPlanInit(dir.path() + "/", {}, {});
    EXPECT_EQ(again.settingsPath(), file);
    again.readSettings();
    EXPECT_EQ(again.dock("dockWidget_macPlan")->backgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(again.dockWidgetArea(again.dock("dockWidget_filePlan")), Qt::TopDockWidgetArea);
}

// Hiding the window saves its layout without waiting for the disk: here
// another writer holds the file's lock, as a disk that stalls would hold
// the write, for 3 s at most unless the test lets it go. The layout is in
// the file once the write could go on, and at the latest when the window
// is gone.
TEST(PlanPage, HidingDoesNotWaitForTheDisk)
{
    Seams seams;
    QTemporaryDir dir;
    const QString file = dir.filePath("planpagebgcolor.ini");
    QLockFile held(file + ".lock");
    ASSERT_TRUE(held.lock());
    QMutex mutex;
    QWaitCondition hidden;
    bool hideReturned = false;
    std::thread stall([&] {
        QMutexLocker lock(&mutex);
        QDeadlineTimer deadline(3000);
        while (!hideReturned && hidden.wait(&mutex, deadline)) {
        }
        held.unlock();
    });
    qint64 hideMs = 0;
    {
        ZVPlanPage page;
        page.loadPlanInit(dir.path(), {}, {});
        page.show();
        QElapsedTimer clock;
        clock.start();
        page.hide();
        hideMs = clock.elapsed();
        {
            QMutexLocker lock(&mutex);
            hideReturned = true;
            hidden.wakeAll();
        }
        stall.join();
    }
    EXPECT_LT(hideMs, 1000);
    QSettings s(file, QSettings::IniFormat);
    EXPECT_EQ(s.allKeys(), QStringList{"layout"});
    EXPECT_FALSE(s.value("layout").toByteArray().isEmpty());
    EXPECT_EQ(seams.messages, QStringList());
}

// A settings file as the first released plan window wrote it (that
// version's own file: the file plan's dock tabbed behind the machine
// plan's, the daily table moved to the left, two colours, one chosen with
// an alpha the file does not keep): its colours and its layout come back,
// without a warning.
TEST(PlanPage, SettingsFileOfAnEarlierVersionIsRead)
{
    static const char kEarlierFile[] = R"ini([General]
file=#0a141e
layout="@ByteArray(\0\0\0\xff\0\0\0\0\xfd\0\0\0\x2\0\0\0\0\0\0\x1\0\0\0\x1,\xfc\x2\0\0\0\x1\xfb\0\0\0(\0\x64\0o\0\x63\0k\0W\0i\0\x64\0g\0\x65\0t\0_\0p\0l\0\x61\0n\0T\0\x61\0\x62\0l\0\x65\x1\0\0\0\0\0\0\x1,\0\0\0t\0\xff\xff\xff\0\0\0\x3\0\0\x4\xb0\0\0\x2R\xfc\x1\0\0\0\x2\xfb\0\0\0\x30\0\x64\0o\0\x63\0k\0W\0i\0\x64\0g\0\x65\0t\0_\0t\0o\0t\0\x61\0l\0P\0l\0\x61\0n\0R\0\x61\0t\0\x65\x1\0\0\0\0\0\0\x3\x93\0\0\x1\x90\0\xff\xff\xff\xfc\0\0\x3\x99\0\0\x1\x17\0\0\0\xac\0\xff\xff\xff\xfa\0\0\0\x1\x2\0\0\0\x2\xfb\0\0\0$\0\x64\0o\0\x63\0k\0W\0i\0\x64\0g\0\x65\0t\0_\0m\0\x61\0\x63\0P\0l\0\x61\0n\x1\0\0\0\0\xff\xff\xff\xff\0\0\0-\0\xff\xff\xff\xfb\0\0\0&\0\x64\0o\0\x63\0k\0W\0i\0\x64\0g\0\x65\0t\0_\0\x66\0i\0l\0\x65\0P\0l\0\x61\0n\x1\0\0\0\0\xff\xff\xff\xff\0\0\0-\0\xff\xff\xff\0\0\x3\xaa\0\0\x1,\0\0\0\x4\0\0\0\x4\0\0\0\b\0\0\0\b\xfc\0\0\0\0)"
mac=#ffffff
table=#ffffff
total=#12ab34
)ini";
    Seams seams;
    QTemporaryDir dir;
    const QString file = dir.filePath("planpagebgcolor.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kEarlierFile);
    }
    QString warning;
    const PlanSettings read = readPlanSettings(file,
        {"dockWidget_totalPlanRate", "dockWidget_planTable", "dockWidget_macPlan", "dockWidget_filePlan"}, &warning);
    EXPECT_EQ(warning, QString());
    EXPECT_FALSE(read.layout.isEmpty());

    ZVPlanPage page;
    page.loadPlanInit(dir.path(), {}, {});
    page.readSettings();
    EXPECT_EQ(page.dock("dockWidget_totalPlanRate")->backgroundColor(), QColor("#12ab34"));
    EXPECT_EQ(page.dock("dockWidget_filePlan")->backgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(page.dock("dockWidget_macPlan")->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(page.dock("dockWidget_planTable")->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(page.dockWidgetArea(page.dock("dockWidget_planTable")), Qt::LeftDockWidgetArea);
    EXPECT_EQ(page.tabifiedDockWidgets(page.dock("dockWidget_macPlan")),
              QList<QDockWidget*>{page.dock("dockWidget_filePlan")});
    EXPECT_EQ(seams.messages, QStringList());
}

// The docks' menus are the only way back to a hidden dock, so the last dock
// on show cannot be hidden; a layout saved with every dock hidden (by an
// earlier build, or a hand-edited file) gives the default arrangement.
TEST(PlanPage, LastShownDockKeepsItsMenu)
{
    Seams seams;
    QTemporaryDir dir;
    {
        ZVPlanPage page;
        page.loadPlanInit(dir.path(), {}, {});
        page.show();
        const QList<QRoundedDockWidget*> docks = page.docks();
        for (int i = 0; i < docks.size(); ++i) {
            SCOPED_TRACE(docks.at(i)->objectName().toStdString());
            std::unique_ptr<QMenu> menu(page.buildDockMenu(docks.at(i)));
            QAction* hide = find(menu.get(), "隐藏");
            ASSERT_NE(hide, nullptr);
            const bool last = i == docks.size() - 1;
            EXPECT_EQ(hide->isEnabled(), !last);
            if (!last)
                hide->trigger();
        }
        std::unique_ptr<QMenu> menu(page.buildDockMenu(docks.last()));
        find(menu.get(), "恢复布局")->trigger();
        for (QRoundedDockWidget* d : docks)
            EXPECT_FALSE(d->isHidden()) << d->objectName().toStdString();
        // The state an earlier build could save.
        for (QRoundedDockWidget* d : docks)
            d->hide();
        page.hide();
    }
    ZVPlanPage again;
    again.loadPlanInit(dir.path(), {}, {});
    again.readSettings();
    for (QRoundedDockWidget* d : again.docks()) {
        EXPECT_FALSE(d->isHidden()) << d->objectName().toStdString();
        EXPECT_EQ(again.dockWidgetArea(d), Qt::BottomDockWidgetArea);
    }
}

// A right-click on a title bar reaches the window's own menu, one tick box
// per dock. It still brings a hidden dock back, but it may not untick the
// last dock on show: nothing would be left to right-click.
TEST(PlanPage, WindowMenuKeepsTheLastShownDock)
{
    Seams seams;
    QTemporaryDir dir;
    ZVPlanPage page;
    page.loadPlanInit(dir.path(), {}, {});
    page.resize(1200, 800);
    page.show();
    const QList<QRoundedDockWidget*> docks = page.docks();
    QRoundedDockWidget* last = docks.last();
    // Right-clicks the last dock's title bar; the entries of the menu that
    // shows, by dock, as "on"/"off" with "(grey)" when disabled.
    QPointer<QMenu> popup;
    const auto rightClick = [&] {
        QWidget* bar = last->titleBarWidget();
        const QPoint at(5, 5);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &ev);
        popup = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                popup = m;
        QStringList states;
        if (popup)
            for (QRoundedDockWidget* d : docks) {
                QAction* a = d->toggleViewAction();
                states << (!popup->actions().contains(a) ? QStringLiteral("missing")
                                                          : QString(a->isChecked() ? "on" : "off")
                                                                + (a->isEnabled() ? "" : " (grey)"));
            }
        return states.join(QStringLiteral(", ")).toStdString();
    };
    const auto click = [&](QRoundedDockWidget* d) {
        if (!popup)
            return;
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(d->toggleViewAction()).center());
        if (popup)
            popup->close();
    };

    EXPECT_EQ(rightClick(), "on, on, on, on");
    click(docks.first());
    EXPECT_TRUE(docks.first()->isHidden());

    for (int i = 1; i < docks.size() - 1; ++i)
        docks.at(i)->hide();
    EXPECT_EQ(rightClick(), "off, off, off, on (grey)");
    click(last);
    EXPECT_FALSE(last->isHidden());

    // Back to two docks on show, either may be hidden again.
    rightClick();
    click(docks.first());
    EXPECT_FALSE(docks.first()->isHidden());
    EXPECT_EQ(rightClick(), "on, off, off, on");
    if (popup)
        popup->close();
}

// A colour that cannot be saved (here the settings file's place is taken by
// a folder) is said so in the window's language; the dock keeps the colour
// for this session and nothing is written.
TEST(PlanPage, ColourThatCannotBeSavedIsReported)
{
    const struct {
        int language;
        const char* says;
    } rows[] = {
        {0, "背景颜色保存失败。"},
        {2, "The background colour could not be saved."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.language);
        Seams seams;
        QTemporaryDir dir;
        ASSERT_TRUE(QDir().mkpath(dir.filePath("planpagebgcolor.ini")));
        ZVPlanPage page;
        page.retranslateUi(r.language);
        page.loadPlanInit(dir.path(), {}, {});
        page.readSettings();
        seams.dialog = [](QDialog& d) {
            static_cast<ZVColorSelectDlg&>(d).setColor(QColor(10, 20, 30));
            return int(QDialog::Accepted);
        };
        std::unique_ptr<QMenu> menu(page.buildDockMenu(page.dock("dockWidget_macPlan")));
        ASSERT_NE(find(menu.get(), page.tr("设置背景颜色")), nullptr);
        find(menu.get(), page.tr("设置背景颜色"))->trigger();
        EXPECT_EQ(seams.messages, QStringList{QString::fromUtf8(r.says)});
        EXPECT_EQ(page.dock("dockWidget_macPlan")->backgroundColor().name(), "#0a141e");
        EXPECT_TRUE(QFileInfo(dir.filePath("planpagebgcolor.ini")).isDir());
        EXPECT_EQ(QDir(dir.filePath("planpagebgcolor.ini")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList());
        page.retranslateUi(0);
    }
}

namespace {

struct Calls {
    QStringList log;
    ZVPlanModule* asked = nullptr;
    bool answerInside = false;
};
Calls g_calls;

void addCB(const QString& date, const QString& file, const QMap<QString, int>& counts, int notify)
{
    g_calls.log << QStringLiteral("add %1 %2 %3 %4").arg(date, file).arg(counts.value("u1")).arg(notify);
}
void editCB(const QString& date, const QString& uuid, const QString& file, int count, int notify)
{
    g_calls.log << QStringLiteral("edit %1 %2 %3 %4 %5").arg(date, uuid, file).arg(count).arg(notify);
}
void delCB(const QString& date, const QString& uuid, const QString& file)
{
    g_calls.log << QStringLiteral("del %1 %2 %3").arg(date, uuid, file);
}
void dayCB(const QString& date)
{
    g_calls.log << QStringLiteral("day %1").arg(date);
}
void macCB(ZVPlanModule* module)
{
    g_calls.asked = module;
    g_calls.log << "mac";
    if (g_calls.answerInside)
        module->initMacDataForNewPlan({"u1"}, {{"u1", "M1"}});
}

} // namespace

TEST(PlanModule, RelaysRequestsAndOwnsItsWindow)
{
    Seams seams;
    g_calls = Calls();
    QPointer<ZVPlanPage> window;
    {
        ZVPlanModule module;
        window = ZVPlanModulePrivate::pageOf(&module);
        ASSERT_TRUE(window);
        // Without callbacks nothing is asked and nothing fails.
        std::unique_ptr<QMenu> menu(window->buildDockMenu(window->dock("dockWidget_planTable")));
        find(menu.get(), "计划设置/新增计划")->trigger();
        module.show();
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(window->size(), QSize(805, 642));

        module.setAddPlanCB(&addCB);
        module.setEditPlanCB(&editCB);
        module.setDelPlanCB(&delCB);
        module.setGetDatePlanCB(&dayCB);
        module.setGetMacDataForNewPlanCB(&macCB);
        module.loadPlanInit(QDir::currentPath(), {today()}, {planRow("u1", "M1", "F1", 40, 12, 80)});
        EXPECT_TRUE(window->isVisible());
        // Asked for again while minimised, the window comes back as it was.
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(window->isMinimized());
        module.show();
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(window->isMaximized());

        // New plan answered inside the callback, and later.
        seams.dialog = [](QDialog& d) {
            auto* dlg = qobject_cast<ZVSetPlanDlg*>(&d);
            if (!dlg || dlg->machineBoxes().size() != 1)
                return int(QDialog::Rejected);
            dlg->machineBoxes().first()->click();
            dlg->countField("u1")->setText("7");
            dlg->form()->lineEdit_planCount->setText("7");
            dlg->form()->lineEdit_fileName->setText("NEW");
            dlg->form()->lineEdit_notifyNum->setText("50");
            dlg->form()->btn_ok->click();
            return dlg->result();
        };
        g_calls.answerInside = true;
        find(menu.get(), "计划设置/新增计划")->trigger();
        EXPECT_EQ(g_calls.asked, &module);
        g_calls.answerInside = false;
        find(menu.get(), "计划设置/新增计划")->trigger();
        module.initMacDataForNewPlan({"u1"}, {{"u1", "M1"}});
        EXPECT_EQ(g_calls.log, (QStringList{"mac", QString("add %1 NEW 7 50").arg(today()), "mac",
                                   QString("add %1 NEW 7 50").arg(today())}));

        // A replaced callback is no longer called; null switches off.
        g_calls.log.clear();
        module.setGetDatePlanCB(nullptr);
        window->calendar()->setDate(QDate::currentDate().addDays(1));
        EXPECT_TRUE(g_calls.log.isEmpty());
        module.setGetDatePlanCB(&dayCB);
        window->calendar()->setDate(QDate::currentDate().addDays(2));
        EXPECT_EQ(g_calls.log, QStringList{"day " + QDate::currentDate().addDays(2).toString(Qt::ISODate)});
    }
    // No window is left once the module is gone; its layout was saved.
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(QFile::exists(QDir::current().filePath("planpagebgcolor.ini")));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<ZVPlanPage*>(w), nullptr);
}

// The day's plan table sits on its dock's colour too; its rows are written
// in the dock's text colour whether the dock took its colour before or after
// the table was first shown.
TEST(PlanDock, TheTableOnItWritesInTheDocksTextColour)
{
    DarkPaletteScope scheme;
    for (const bool colourFirst : {true, false}) {
        QRoundedDockWidget dock;
        auto* table = new ZVPlanTable;
        dock.setWidget(table);
        table->setPlans({planRow("u1", "M1", "FILE-ONE", 40, 12, 80)});
        if (colourFirst)
            dock.setBackgroundColor(Qt::white);
        dock.resize(700, 300);
        dock.show();
        QApplication::processEvents();
        if (!colourFirst)
            dock.setBackgroundColor(Qt::white);
        QApplication::processEvents();
        QTableView* view = table->tableView();
        QRect cell;
        for (int c = 0; c < view->model()->columnCount() && cell.isEmpty(); ++c)
            if (view->model()->index(0, c).data().toString().contains(QLatin1String("FILE-ONE")))
                cell = view->visualRect(view->model()->index(0, c));
        ASSERT_FALSE(cell.isEmpty());
        const QRect area(view->viewport()->mapTo(&dock, cell.topLeft()), cell.size());
        EXPECT_GT(lightnessSpread(&dock, area.adjusted(2, 2, -2, -2)), 100) << colourFirst;
        QHeaderView* header = view->horizontalHeader();
        const QRect title(header->mapTo(&dock, QPoint(header->sectionViewportPosition(0) + 2, 2)),
                          QSize(header->sectionSize(0) - 4, header->height() - 4));
        EXPECT_GT(lightnessSpread(&dock, title), 100) << "header " << colourFirst;
    }
}

// The row numbers and the corner above them stand on the dock's colour, as
// the column headers do: no dark strip down the table's left edge.
TEST(PlanDock, RowNumbersAndTheirCornerStandOnTheDocksColour)
{
    const auto lightShare = [](const QImage& image) {
        int light = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).lightness() > 200)
                    ++light;
        return double(light) / double(image.width() * image.height());
    };
    for (const bool darkScheme : {false, true}) {
        std::unique_ptr<DarkPaletteScope> scheme(darkScheme ? new DarkPaletteScope : nullptr);
        QRoundedDockWidget dock;
        auto* table = new ZVPlanTable;
        dock.setWidget(table);
        table->setPlans({planRow("u1", "M1", "F1", 40, 12, 80), planRow("u2", "M2", "F1", 60, 30, 50)});
        dock.setBackgroundColor(Qt::white);
        dock.resize(700, 300);
        dock.show();
        QApplication::processEvents();
        QTableView* view = table->tableView();
        QHeaderView* rows = view->verticalHeader();
        ASSERT_TRUE(rows->isVisible());
        ASSERT_GT(rows->width(), 4);
        const QRect number(rows->viewport()->mapTo(&dock, QPoint(0, rows->sectionViewportPosition(0))),
                           QSize(rows->width(), rows->sectionSize(0)));
        const QImage numberImage = dock.grab(number).toImage();
        EXPECT_GT(lightShare(numberImage), 0.6) << "row number's ground " << darkScheme;
        EXPECT_GT(lightnessSpread(numberImage), 100) << "row number drawn " << darkScheme;
        const QRect corner(view->mapTo(&dock, QPoint(view->frameWidth(), view->frameWidth())),
                           QSize(rows->width(), view->horizontalHeader()->height()));
        EXPECT_GT(lightShare(dock.grab(corner).toImage()), 0.6) << "corner " << darkScheme;
    }
}

TEST(PlanDock, ItsTextsStandOutFromItsColourUnderEitherScheme)
{
    // The dock paints its own colour (white unless the user picks another):
    // the texts on it follow that colour, not the desktop's scheme.
    const struct {
        bool darkScheme;
        QColor colour;
    } cases[] = {
        {true, Qt::white}, {false, Qt::white}, {true, QColor(30, 30, 60)}, {false, QColor(30, 30, 60)},
    };
    for (const auto& c : cases) {
        std::unique_ptr<DarkPaletteScope> scheme(c.darkScheme ? new DarkPaletteScope : nullptr);
        QRoundedDockWidget dock;
        auto* label = new QLabel(QStringLiteral("日计划表格"));
        dock.setWidget(label);
        dock.setBackgroundColor(c.colour);
        dock.resize(200, 80);
        dock.show();
        dock.layout()->activate();
        // Inside the rounded corners, which stay see-through.
        const QRect inside = dock.rect().adjusted(10, 10, -10, -10);
        const QRect area = QRect(label->mapTo(&dock, QPoint(0, 0)), label->size()) & inside;
        ASSERT_FALSE(area.isEmpty());
        EXPECT_GT(lightnessSpread(&dock, area), 100) << c.darkScheme << " " << c.colour.name().toStdString();
    }
}
