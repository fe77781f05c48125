// Language: the start language from the locale, the menu, loading a
// translation, and a switch that reaches every window.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTranslator>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QXmlStreamReader>

#include "dkgroupmanagementdlg.h"
#include "mainwindow.h"
#include "oeeplanshutsettingpage.h"
#include "oeeplanworktimesettingpage.h"
#include "oeetableviewmodel.h"
#include "oeetablewidget.h"
#include "shell_testing.h"
#include "zvcustomtreeview.h"
#include "zvdatetimeedit.h"
#include "zvdocktitle.h"
#include "zvitemselectdlg.h"
#include "zvlogpage.h"
#include "zvlotshowmodule.h"
#include "zvpermissionpage.h"
#include "zvquerypage.h"
#include "zvqueryruntimepage.h"
#include "zvstatisticpage.h"
#include "zvworkshopmanage.h"
#include "zvworkshopmanagemodule.h"

using namespace shelltest;

namespace {

using Area = ZVloTShowModule;

// The texts the given widgets themselves show (not data such as machine
// names in models or typed field contents) that hold one of the characters
// that must not be left in the language: by default any CJK character.
// Language names in the menu are the languages' own.
QStringList textsLeft(const QWidgetList& widgets, const QRegularExpression& cjk)
{
    const QStringList languageNames = Area::languageMenuTexts();
    QStringList found;
    auto check = [&](QWidget* w, const QString& what, const QString& text) {
        if (text.contains(cjk) && !languageNames.contains(text))
            found << QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(w->metaObject()->className()), what, text);
    };
    for (QWidget* w : widgets) {
        if (w->isWindow())
            check(w, QStringLiteral("title"), w->windowTitle());
        if (auto* label = qobject_cast<QLabel*>(w))
            check(w, QStringLiteral("label"), label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(w, QStringLiteral("button"), button->text());
        if (auto* dock = qobject_cast<QDockWidget*>(w))
            check(w, QStringLiteral("dock"), dock->windowTitle());
        if (auto* box = qobject_cast<QGroupBox*>(w))
            check(w, QStringLiteral("group"), box->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            check(w, QStringLiteral("placeholder"), edit->placeholderText());
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(w, QStringLiteral("tab"), tabs->tabText(i));
        }
        check(w, QStringLiteral("tooltip"), w->toolTip());
    }
    return found;
}

const QRegularExpression& anyCjk()
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{3400}-\\x{9FFF}\\x{AC00}-\\x{D7AF}]"));
    return cjk;
}

// The texts left in every shown window that follows a language switch.
QStringList cjkWidgetTexts(const QRegularExpression& cjk = anyCjk())
{
    QWidgetList widgets;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->window()->isVisible())
            continue;
        // The workshop dashboard keeps the language it was made in: its
        // retranslation does nothing and the adapter never asks for it.
        if (QByteArray(w->window()->metaObject()->className()).startsWith("zvworkshop::"))
            continue;
        // So does the OEE dashboard: its retranslation is empty by design.
        if (QByteArray(w->window()->metaObject()->className()).startsWith("zvoee::"))
            continue;
        widgets << w;
    }
    return textsLeft(widgets, cjk);
}

// Opens the workshop dashboard for the first time, so it is made in the
// language now set, and loads a day with one order past its notice mark so
// that a notice comes up and the plan-order window can open. Returns the
// texts left (see textsLeft) in every window that came up with it, its
// menu, its table headers, the plan-order window and the plan-order dialog.
QStringList workshopTextsLeft(Area* area, const QRegularExpression& cjk)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    area->on_toolBtn_plan_clicked();
    ZVWorkshopManage* module = area->workshopModule()->module();
    QWidget* dashboard = topLevelOf("zvworkshop::ZVWorkshopManagePage", before);
    if (!module || !dashboard)
        return {QStringLiteral("no dashboard")};
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QVariantList day{QVariant(QVariantList{QStringLiteral("P-1"), today, QStringLiteral("m1"),
                                                 QStringLiteral("M-01"), QStringLiteral("G"), QStringLiteral("f1"), 10,
                                                 4, 30, QVariant::fromValue(QMap<QString, int>())})};
    module->initDatas(QVariantList{QVariant(day), 1, 231, 2},
                      {QVariant(QVariantList{QStringLiteral("m1"), QStringLiteral("M-01"), 2})}, {},
                      QStringLiteral("08:00:00"), QStringLiteral("18:00:00"), 600);

    QWidget* dock = dashboard->findChild<QWidget*>(QStringLiteral("dockWidget_datePlanProgress"));
    if (!dock)
        return {QStringLiteral("no dock")};
    QStringList found;
    QStringList menuTexts;
    // The dashboard menu's first entry opens the plan-order window.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            menuTexts << a->text();
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50), dock->mapToGlobal(QPoint(50, 50)));
    QCoreApplication::sendEvent(dock, &event);
    if (menuTexts.isEmpty())
        found << QStringLiteral("no menu");
    for (const QString& text : menuTexts)
        if (text.contains(cjk))
            found << QStringLiteral("menu: ") + text;
    QWidget* page = topLevelOf("zvworkshop::ZVTableViewPlanPage", before);
    if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 5000))
        return found << QStringLiteral("no plan-order window");

    // The plan-order dialog, looked at while it runs.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg || dlg->objectName() != QLatin1String("ZVPlanDataDlg"))
            return;
        poll.stop();
        found << textsLeft(dlg->findChildren<QWidget*>() << dlg, cjk);
        dlg->reject();
    });
    poll.start();
    QPushButton* add = page->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    if (!add)
        return found << QStringLiteral("no add button");
    add->click();
    if (poll.isActive())
        found << QStringLiteral("no plan-order dialog");

    if (!QTest::qWaitFor([&] { return topLevelOf("zvnotify::ZVNotifyWidget", before); }, 5000))
        found << QStringLiteral("no notice");
    QWidgetList widgets;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->window()->isVisible() || before.contains(w->window()))
            continue;
        widgets << w;
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QString header = view->model()->headerData(c, Qt::Horizontal).toString();
                if (header.contains(cjk))
                    found << QStringLiteral("header: ") + header;
            }
    }
    return found << textsLeft(widgets, cjk);
}

// The characters of the client's source texts that its traditional Chinese
// catalogue never uses: a widget showing one still has its simplified text.
QString simplifiedOnlyCharacters()
{
    QFile file(QStringLiteral(ZV_CLIENT_CHT_TS));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<QChar> sources, translations;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("source") || name == QLatin1String("translation")
            || name == QLatin1String("numerusform")) {
            QSet<QChar>& into = name == QLatin1String("source") ? sources : translations;
            for (const QChar c : xml.readElementText(QXmlStreamReader::IncludeChildElements))
                into.insert(c);
        }
    }
    QString only;
    for (const QChar c : sources - translations)
        if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF)
            only += c;
    return only;
}

// Every window the work area opens, the selection dialogs and the settings
// windows included; the workshop dashboard is left to each test, which opens
// it after its switch.
void openEveryWindow(Area* area)
{
    area->on_toolBtn_panelPage_clicked();
    area->on_toolBtn_oee_clicked();
    area->on_toolBtn_permission_clicked();
    for (int type = 0; type < 3; ++type)
        ZVItemSelectDlg::instance(type)->show();
    OEEPlanShutSettingPage::showInstance();
    OEEPlanWorkTimeSettingPage::showInstance();
}

} // namespace

TEST(Language, StartLanguageFollowsTheLocale)
{
    const struct {
        QLocale locale;
        int lang;
    } cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), 0},  {QLocale(QLocale::German, QLocale::Germany), 0},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), 1}, {QLocale(QLocale::English, QLocale::UnitedStates), 2},
        {QLocale(QLocale::English, QLocale::India), 2},  {QLocale(QLocale::Japanese, QLocale::Japan), 3},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), 4}, {QLocale(QLocale::Vietnamese, QLocale::Vietnam), 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainWindow::languageForLocale(c.locale), c.lang) << c.locale.name().toStdString();
}

TEST(Language, MenuOrderCodesAndFiles)
{
    EXPECT_EQ(Area::languageMenuTexts(),
              (QStringList{QStringLiteral("简体中文"), QStringLiteral("English"), QStringLiteral("繁體中文"),
                           QStringLiteral("한국어"), QStringLiteral("ViệtName"), QStringLiteral("日本語")}));
    QList<int> codes;
    for (const QString& text : Area::languageMenuTexts())
        codes << Area::languageCode(text);
    EXPECT_EQ(codes, (QList<int>{0, 2, 1, 4, 5, 3}));
    const struct {
        int lang;
        const char* file;
    } files[] = {{0, "chs"}, {1, "cht"}, {2, "en"}, {3, "jps"}, {4, "kor"}, {5, "vtn"}, {6, "chs"}, {-1, "chs"}};
    for (const auto& f : files)
        EXPECT_EQ(Area::languageFile(f.lang), QLatin1String(f.file)) << f.lang;
}

// Only languages the program has a translation of can be chosen; the
// others stay in the menu, disabled, with a tip that says why, in the
// language on show.
TEST(Language, LanguagesWithoutATranslationCannotBeChosen)
{
    QTemporaryDir empty;
    for (const QString& folder : {empty.path(), QCoreApplication::applicationDirPath() + QStringLiteral("/langrc")}) {
        SCOPED_TRACE(folder.toStdString());
        QMenu menu;
        Area::setUpLanguageMenu(&menu, folder);
        Area::setUpLanguageMenu(&menu, folder); // set up again: still six
        ASSERT_EQ(menu.actions().size(), 6);
        EXPECT_TRUE(menu.toolTipsVisible());
        QStringList enabled;
        QStringList disabled;
        for (const QAction* action : menu.actions()) {
            (action->isEnabled() ? enabled : disabled) << action->text();
            // (An action without a tip of its own gives its text as tip.)
            EXPECT_EQ(action->toolTip(), action->isEnabled() ? action->text() : QStringLiteral("尚未翻译成这种语言"))
                << action->text().toStdString();
        }
        EXPECT_EQ(enabled, (QStringList{QStringLiteral("简体中文"), QStringLiteral("English"), QStringLiteral("繁體中文")}));
        EXPECT_EQ(disabled, (QStringList{QStringLiteral("한국어"), QStringLiteral("ViệtName"), QStringLiteral("日本語")}));
    }
    // In English the tip is English.
    QTranslator english;
    ASSERT_TRUE(Area::loadLanguage(english, 2, QString()));
    QCoreApplication::installTranslator(&english);
    QMenu menu;
    Area::setUpLanguageMenu(&menu, QString());
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(menu.actions().at(3)->toolTip(), QStringLiteral("Not translated into this language yet"));

    // As the user sees it: the menu open, the tip over a disabled entry.
    if (screenshotDir().isEmpty())
        return;
    for (const bool inEnglish : {false, true}) {
        if (inEnglish)
            QCoreApplication::installTranslator(&english);
        QMenu shown;
        Area::setUpLanguageMenu(&shown, QString());
        shown.popup(QPoint(200, 120));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
        const QRect entry = shown.actionGeometry(shown.actions().at(4));
        QTest::mouseMove(&shown, entry.center());
        QToolTip::showText(shown.mapToGlobal(entry.center()), shown.actions().at(4)->toolTip(), &shown);
        QTest::qWait(300);
        saveScreen(QStringLiteral("language-menu-") + (inEnglish ? QStringLiteral("en") : QStringLiteral("zh")));
        QToolTip::hideText();
        shown.close();
        if (inEnglish)
            QCoreApplication::removeTranslator(&english);
    }
}

// An installed copy has no langrc/ beside it (the package leaves .qm files
// out): the languages still load, from the files built into the program.
TEST(Language, LoadsWithoutTheFolderBesideTheProgram)
{
    QTemporaryDir empty;
    const struct {
        int lang;
        const char* machineData;
    } cases[] = {{2, "Machine data"}, {1, "數據統計"}, {0, "数据统计"}};
    for (const auto& c : cases) {
        QTranslator translator;
        EXPECT_TRUE(Area::loadLanguage(translator, c.lang, empty.path())) << c.lang;
        const QString shown = translator.translate("ZVloTShowModule", "数据统计");
        EXPECT_EQ(shown.isEmpty() ? QStringLiteral("数据统计") : shown, QString::fromUtf8(c.machineData)) << c.lang;
    }
    // A language without a file anywhere still fails, as before.
    QTranslator none;
    EXPECT_FALSE(Area::loadLanguage(none, 3, empty.path()));
}

TEST(Language, MenuChoiceSwitchesAndDismissKeepsEverything)
{
    Area area;
    QSignalSpy retranslated(&area, &Area::sRetranslateUi);
    // Dismissed: nothing changes.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    area.on_toolBtn_changeLanguage_clicked();
    EXPECT_EQ(retranslated.count(), 0);

    // "English" is the second entry.
    QTimer::singleShot(0, [] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    area.on_toolBtn_changeLanguage_clicked();
    ASSERT_EQ(retranslated.count(), 1);
    EXPECT_EQ(area.languageMenu()->parentWidget(), &area);
    EXPECT_EQ(retranslated.at(0).at(0).toInt(), 2);
    EXPECT_EQ(area.language(), 2);
    EXPECT_EQ(area.button(QStringLiteral("toolBtn_MacPage"))->text(), QStringLiteral("Machine data"));

    // A code outside the table loads the simplified Chinese file but is kept.
    area.switchLanguage(9);
    EXPECT_EQ(retranslated.last().at(0).toInt(), 9);
    EXPECT_EQ(area.language(), 9);
    EXPECT_EQ(area.button(QStringLiteral("toolBtn_MacPage"))->text(), QStringLiteral("数据统计"));
}

TEST(Language, EnglishReachesEveryWindowAndChineseComesBack)
{
    RecordingSeam seam;
    MainWindow window;
    Area* area = window.workArea();
    area->initAfterLogin(0x1fc, true, true);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.loginDialog()->isVisible(); }));
    area->toggleDock(Area::PageFiles);
    ASSERT_TRUE(area->dock(Area::PageFiles)->isWindow());

    openEveryWindow(area);

    QSignalSpy retranslated(area, &Area::sRetranslateUi);
    QStringList leftInEnglish;
    QTimer::singleShot(0, [&] {
        area->switchLanguage(2);
        QCoreApplication::processEvents();
        leftInEnglish = cjkWidgetTexts();
        saveScreenshot(&window, QStringLiteral("workarea-all-en"));
        area->groupManagementDialog()->reject();
    });
    area->on_toolBtn_groupManagement_clicked();
    ASSERT_EQ(retranslated.count(), 1);
    EXPECT_EQ(retranslated.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(leftInEnglish.isEmpty()) << leftInEnglish.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zorvan LAN client V2.2.1227"));
    EXPECT_EQ(area->dockTitle(Area::PageFiles)->findChild<QLabel*>()->text(), QStringLiteral("Files"));

    // A workshop dashboard first opened now is made in English, and follows
    // the language back.
    const QWidgetList beforeWorkshop = QApplication::topLevelWidgets();
    const QStringList workshopLeft = workshopTextsLeft(area, anyCjk());
    EXPECT_TRUE(workshopLeft.isEmpty()) << workshopLeft.join(QLatin1Char('\n')).toStdString();
    QWidget* dashboard = topLevelOf("zvworkshop::ZVWorkshopManagePage", beforeWorkshop);
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->windowTitle(), QStringLiteral("Workshop"));

    area->switchLanguage(0);
    EXPECT_TRUE(waitUntil([&] { return dashboard->windowTitle() == QStringLiteral("车间管理看板"); }))
        << dashboard->windowTitle().toStdString();
    area->workshopModule()->hide();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zorvan局域网客户端V2.2.1227"));
    EXPECT_EQ(area->button(QStringLiteral("toolBtn_MacPage"))->text(), QStringLiteral("数据统计"));
    EXPECT_EQ(area->dock(Area::PageFiles)->windowTitle(), QStringLiteral("文件管理"));
    EXPECT_EQ(area->dockTitle(Area::PageFiles)->findChild<QLabel*>()->text(), QStringLiteral("文件管理"));
    EXPECT_EQ(window.loginDialog()->loginButton()->text(), QStringLiteral("登录"));
    // Windows outside the chain follow the language change event.
    EXPECT_TRUE(waitUntil([&] { return area->permissionPage()->windowTitle() == QStringLiteral("设备权限管理"); }));
    // The selection dialogs outlive the test: a later modal run of one that
    // is still shown would not be modal.
    for (int type = 0; type < 3; ++type)
        ZVItemSelectDlg::instance(type)->hide();
}

// Traditional Chinese comes from its own catalogue beside the program: no
// window on the chain, nor one that follows the language change event, keeps
// a text in its simplified form.
TEST(Language, TraditionalChineseReachesEveryWindow)
{
    const QString simplified = simplifiedOnlyCharacters();
    ASSERT_FALSE(simplified.isEmpty());
    const QRegularExpression leftover(QLatin1Char('[') + simplified + QLatin1Char(']'));
    RecordingSeam seam;
    MainWindow window;
    Area* area = window.workArea();
    area->initAfterLogin(0x1fc, true, true);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.loginDialog()->isVisible(); }));
    openEveryWindow(area);

    QStringList leftSimplified;
    QTimer::singleShot(0, [&] {
        area->switchLanguage(1);
        QCoreApplication::processEvents();
        leftSimplified = cjkWidgetTexts(leftover);
        saveScreenshot(&window, QStringLiteral("workarea-all-cht"));
        area->groupManagementDialog()->reject();
    });
    area->on_toolBtn_groupManagement_clicked();
    EXPECT_TRUE(leftSimplified.isEmpty()) << leftSimplified.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(area->language(), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zorvan區域網路用戶端V2.2.1227"));
    EXPECT_EQ(area->button(QStringLiteral("toolBtn_changeLanguage"))->text(), QStringLiteral("切換語言"));
    const QStringList workshopLeft = workshopTextsLeft(area, leftover);
    EXPECT_TRUE(workshopLeft.isEmpty()) << workshopLeft.join(QLatin1Char('\n')).toStdString();

    area->switchLanguage(0);
    area->workshopModule()->hide();
    for (int type = 0; type < 3; ++type)
        ZVItemSelectDlg::instance(type)->hide();
}

// Qt's own texts, such as the file chooser's labels and the standard
// buttons, follow the program's language: they stayed English in the
// Chinese program, from its start on.
TEST(Language, QtOwnTextsFollowTheLanguage)
{
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm"))
        || !QFile::exists(folder + QStringLiteral("/qtbase_zh_TW.qm")))
        GTEST_SKIP() << "qttranslations5-l10n";
    auto qtTexts = [] {
        return QStringList{QCoreApplication::translate("QFileDialog", "Look in:"),
                           QCoreApplication::translate("QPlatformTheme", "OK")};
    };
    const QStringList english{QStringLiteral("Look in:"), QStringLiteral("OK")};
    const QStringList simplified{QStringLiteral("查找范围："), QStringLiteral("确定")};
    RecordingSeam seam;
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    {
        MainWindow window;
        EXPECT_EQ(window.workArea()->language(), 0);
        EXPECT_EQ(qtTexts(), simplified);
        Area* area = window.workArea();
        area->switchLanguage(1);
        EXPECT_EQ(qtTexts(), (QStringList{QStringLiteral("尋找於："), QStringLiteral("確定")}));
        area->switchLanguage(2);
        EXPECT_EQ(qtTexts(), english);
        area->switchLanguage(0);
        EXPECT_EQ(qtTexts(), simplified);
    }
    // Later tests start as the process did: the program's own texts in
    // simplified Chinese (a new main window takes them as they stand) and
    // Qt's texts in English. Left in English, the program's texts would
    // greet the next main window in English.
    QLocale::setDefault(before);
    Area::installQtCatalogue(2);
    EXPECT_EQ(qtTexts(), english);
    EXPECT_EQ(QCoreApplication::translate("ZVloTShowModule", "数据统计"), QStringLiteral("数据统计"));
}

namespace {

// What a user set up in a window and a language switch must leave alone,
// one line per widget: current items, rows and selections, scroll
// positions, sort order, typed text, checks, current tabs, and which
// windows are shown; widget counts per class catch anything built twice.
// Texts a switch renames (captions, headers, items) are left out.
QMap<QString, QString> userState()
{
    auto keyOf = [](QObject* o) {
        QStringList parts;
        for (; o; o = o->parent()) {
            QString name = o->objectName();
            if (name.isEmpty()) {
                int index = 0;
                if (o->parent())
                    for (QObject* sibling : o->parent()->children()) {
                        if (sibling == o)
                            break;
                        index += sibling->metaObject() == o->metaObject();
                    }
                name = QStringLiteral("%1#%2").arg(QLatin1String(o->metaObject()->className())).arg(index);
            }
            parts.prepend(name);
        }
        return parts.join(QLatin1Char('/'));
    };
    QMap<QString, QString> state;
    QMap<QString, int> perClass;
    for (QWidget* w : QApplication::allWidgets()) {
        ++perClass[QLatin1String(w->metaObject()->className())];
        QStringList s;
        if (w->isWindow())
            s << QStringLiteral("shown %1").arg(w->isVisible());
        if (auto* c = qobject_cast<QComboBox*>(w))
            s << QStringLiteral("items %1 current %2").arg(c->count()).arg(c->currentIndex());
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() && !qobject_cast<QHeaderView*>(w)) {
            QStringList picked;
            if (v->selectionModel())
                for (const QModelIndex& i : v->selectionModel()->selectedIndexes())
                    picked << QStringLiteral("%1,%2").arg(i.row()).arg(i.column());
            picked.sort();
            // An empty table may get its headers from a switch; columns
            // count only where there are rows.
            const int rows = v->model()->rowCount();
            s << QStringLiteral("rows %1 columns %2 current %3,%4 picked %5 scrolled %6,%7")
                     .arg(rows)
                     .arg(rows ? v->model()->columnCount() : 0)
                     .arg(v->currentIndex().row())
                     .arg(v->currentIndex().column())
                     .arg(picked.join(QLatin1Char(' ')))
                     .arg(v->verticalScrollBar()->value())
                     .arg(v->horizontalScrollBar()->value());
        }
        if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model() && h->model()->rowCount())
            s << QStringLiteral("sorted %1 %2 hidden %3")
                     .arg(h->sortIndicatorSection())
                     .arg(h->sortIndicatorOrder())
                     .arg(h->hiddenSectionCount());
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly()
                                                 && !qobject_cast<QComboBox*>(w->parentWidget())
                                                 && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            s << QStringLiteral("typed ") + e->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            s << QStringLiteral("checked %1").arg(b->isChecked());
        if (auto* t = qobject_cast<QTabWidget*>(w))
            s << QStringLiteral("tab %1").arg(t->currentIndex());
        if (!s.isEmpty())
            state.insert(keyOf(w), s.join(QLatin1String("; ")));
    }
    for (auto it = perClass.cbegin(); it != perClass.cend(); ++it)
        state.insert(QStringLiteral("count of ") + it.key(), QString::number(it.value()));
    return state;
}

QStringList changes(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            out << QStringLiteral("%1\n  was %2\n  now %3").arg(it.key(), it.value(), after.value(it.key()));
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            out << QStringLiteral("%1\n  new %2").arg(it.key(), it.value());
    return out;
}

} // namespace

// Logged in, with the pages and windows open and set up the way a user
// leaves them (a query's results, picked rows, scrolled tables, combos off
// their first item, filters typed but not applied), a switch to English and
// back and then ten more switches change none of it, build nothing twice
// and send nothing to the server.
TEST(Language, SwitchesKeepWhatTheUserSetUp)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    int requests = 0;
    QObject counter;
    QObject::connect(peer.peer(), &LanPeer::requestReceived, &counter, [&] { ++requests; }, Qt::QueuedConnection);
    MainWindow window;
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    Area* area = window.workArea();
    const QString a01 = peer.peer()->data().uuidOfMachineNamed(QStringLiteral("A-01"));
    area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());

    area->on_toolBtn_macsLogs_clicked();
    ZVQueryPage* query = area->logPage()->queryPage();
    query->beginEdit()->setDate(QDate::currentDate().addDays(-7));
    query->findChild<QPushButton*>(QStringLiteral("btn_querySingle"))->click();
    query->tabWidget()->setCurrentIndex(1);
    QAbstractItemView* runtime = query->runtimeTab()->findChild<QTableView*>(QStringLiteral("table"));
    ASSERT_TRUE(waitUntil([&] { return runtime->model()->rowCount() >= 2; }));
    area->on_toolBtn_panelPage_clicked();
    area->on_toolBtn_permission_clicked();
    ZVOEEWidgetModule::oeeTablePageShowCB(area->oeeModule());
    ASSERT_TRUE(waitUntil([&] { return area->oeeModule()->table() && area->oeeModule()->table()->model()->rowCount() == 20; }));
    OEEPlanShutSettingPage::showInstance();
    OEEPlanWorkTimeSettingPage::showInstance();
    ZVItemSelectDlg::instance(0); // the switch would make it

    QStringList afterOne, afterTen;
    int sent = -1;
    QTimer::singleShot(0, [&] {
        // A user's marks in every window: the machine tree keeps its
        // machine, whose pages would fill anew.
        for (QWidget* w : QApplication::allWidgets()) {
            if (!w->window()->isVisible() || !w->isEnabled() || qobject_cast<ZVCustomTreeView*>(w->parentWidget()))
                continue;
            if (auto* c = qobject_cast<QComboBox*>(w); c && c->count() > 1 && !c->isEditable())
                c->setCurrentIndex(c->count() - 1);
            if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly() && e->echoMode() == QLineEdit::Normal
                                                       && !qobject_cast<QComboBox*>(w->parentWidget())
                                                       && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                e->setText(QStringLiteral("typed ") + e->objectName());
            auto* v = qobject_cast<QAbstractItemView*>(w);
            if (v && !qobject_cast<QHeaderView*>(w) && v->model() && v->model()->rowCount() > 1) {
                if (v->selectionMode() != QAbstractItemView::NoSelection)
                    v->setCurrentIndex(v->model()->index(1, 0));
                v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
            }
        }
        // Whatever the marks asked of the server has come back.
        int seen = -1;
        while (seen != requests) {
            seen = requests;
            QTest::qWait(300);
        }
        const QMap<QString, QString> chinese = userState();
        const int before = requests;
        area->switchLanguage(2);
        area->switchLanguage(0);
        QTest::qWait(50); // widgets a switch replaced are gone
        afterOne = changes(chinese, userState());
        for (int i = 0; i < 10; ++i)
            area->switchLanguage(i % 2 ? 0 : 2);
        QTest::qWait(300);
        afterTen = changes(chinese, userState());
        sent = requests - before;
        area->groupManagementDialog()->reject();
    });
    area->on_toolBtn_groupManagement_clicked();
    EXPECT_TRUE(afterOne.isEmpty()) << afterOne.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(afterTen.isEmpty()) << afterTen.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sent, 0);
    for (int type = 0; type < 3; ++type)
        ZVItemSelectDlg::instance(type)->hide();
}
