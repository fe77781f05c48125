// Language: the start language from the locale, the menu, loading a
// translation, and a switch that reaches every window.
#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

#include "dkgroupmanagementdlg.h"
#include "mainwindow.h"
#include "oeeplanshutsettingpage.h"
#include "oeeplanworktimesettingpage.h"
#include "shell_testing.h"
#include "zvdocktitle.h"
#include "zvitemselectdlg.h"
#include "zvlotshowmodule.h"
#include "zvpermissionpage.h"
#include "zvstatisticpage.h"
#include "zvworkshopmanage.h"
#include "zvworkshopmanagemodule.h"

using namespace shelltest;

namespace {

using Area = ZVloTShowModule;

// The texts the widgets themselves show (not data such as machine names in
// models or typed field contents) that still hold CJK characters.
QStringList cjkWidgetTexts()
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{3400}-\\x{9FFF}\\x{AC00}-\\x{D7AF}]"));
    const QStringList languageNames = Area::languageMenuTexts();
    QStringList found;
    auto check = [&](QWidget* w, const QString& what, const QString& text) {
        if (text.contains(cjk) && !languageNames.contains(text))
            found << QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(w->metaObject()->className()), what, text);
    };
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

    // Every window the work area opens, the selection dialogs and the
    // settings windows included.
    area->on_toolBtn_panelPage_clicked();
    area->on_toolBtn_oee_clicked();
    area->on_toolBtn_permission_clicked();
    area->on_toolBtn_plan_clicked();
    for (int type = 0; type < 3; ++type)
        ZVItemSelectDlg::instance(type)->show();
    OEEPlanShutSettingPage::showInstance();
    OEEPlanWorkTimeSettingPage::showInstance();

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

    area->switchLanguage(0);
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
