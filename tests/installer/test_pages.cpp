// The installer's windows: splash hand-over, option page, agreement page,
// main window phases, size cap, close question and first focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>
#include <memory>

#include "dark_palette.h"
#include "dkwidget.h"
#include "focus_walk.h"
#include "installer_fixture.h"
#include "mainwindow.h"
#include "zvextractcompresstool.h"
#include "zvinstallerseams.h"
#include "zvinstallnames.h"
#include "zvinstallsteps.h"
#include "zvoptionwidget.h"
#include "zvprogressbar.h"
#include "zvtopanimation.h"

namespace {

// One question as the installer asked it. The fixture fills it by position, so the order of the
// fields must match the push_back in SetUp.
struct Asked {
    QString title, text, accept, reject;
};

// Replaces the installer's message and question boxes with recorders, so a page under test does
// not stop at a modal box. Tests read messages and questions afterwards and choose the reply
// through answer.
class PagesTest : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        zvinstall::setMessageHandler([this](QWidget*, const QString&, const QString& text) { messages << text; });
        zvinstall::setQuestionHandler([this](QWidget*, const QString& title, const QString& text, const QString& a,
                                             const QString& r) {
            questions.push_back({title, text, a, r});
            return answer;
        });
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so they are cleared before it is destroyed. Without
        // them the real boxes come back, which the question box tests below use on purpose.
        zvinstall::setMessageHandler({});
        zvinstall::setQuestionHandler({});
        zvinstall::setApplicationFolder(QString());
        ScratchHome::TearDown();
    }
    // An installer folder with the built translations beside the program.
    QString folder(const QString& name)
    {
        // The folder's name is part of the test, since the option page reads product, version and
        // kind from it.
        const QString dir = root() + "/" + name;
        QDir().mkpath(dir);
        // Just three translations are copied, those of language indexes 0 to 2. QFile::copy does
        // not overwrite, so a second call with the same name keeps the first files.
        for (const char* code : {"chs", "cht", "en"})
            QFile::copy(QStringLiteral(ZV_INSTALLER_QM_DIR "/%1.qm").arg(code), QStringLiteral("%1/%2.qm").arg(dir, code));
        return dir;
    }
    template <typename T>
    static T* child(QWidget* w, const char* name)
    {
        // A missing child is recorded as a failure and null is returned. ASSERT_TRUE would not
        // compile here, because it needs a function returning void.
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }

    QStringList messages;
    std::vector<Asked> questions;
    // False stands for the reject button, so a test that wants the installer to quit must set it
    // to true first.
    bool answer = false;
};

TEST_F(PagesTest, SplashHandsOverAfterBothFadeAndPackingInEitherOrder)
{
    // The splash gets no folder argument, so the folder is set for the whole program before the
    // splash is made.
    zvinstall::setApplicationFolder(folder("ZorvanLanClientV2.2.1227"));
    auto* tool = ZVExtractCompressTool::instance();
    for (const bool slowPack : {false, true}) {
        SCOPED_TRACE(slowPack ? "packing outlasts the fade" : "packing ends first");
        // Atomic because the packing function polls it off the GUI thread while the test sets it.
        // It starts out true when packing is to end first, so that the loop falls through at once.
        std::atomic<bool> release{!slowPack};
        // Nothing is packed here: the function holds until released and then sends the signal that
        // tells of the end of packing.
        auto* splash = new ZVTopAnimation(nullptr, 150, [&release, tool] {
            while (!release.load())
                QThread::msleep(1);
            emit tool->sCompressModuleEnd();
        });
        QList<MainWindow*> handed;
        QObject::connect(splash, &ZVTopAnimation::sHandedOver, [&](MainWindow* w) { handed << w; });
        // A QPointer turns null when its object is deleted, which is how the splash's own deletion
        // is seen below. A plain pointer would dangle instead.
        QPointer<ZVTopAnimation> alive(splash);
        splash->show();
        if (!slowPack) {
            ASSERT_TRUE(fixture::waitFor([&] { return splash->packDone(); }, 5000));
            EXPECT_EQ(handed.count(), 0) << "the fade runs to its end first";
            ASSERT_TRUE(fixture::waitFor([&] { return !handed.isEmpty(); }, 5000));
        } else {
            // The fade stops at an opacity of 0.2, not at zero. Waiting for that value proves the
            // fade is over while packing is still held, so an empty list here shows that the fade
            // alone hands nothing over.
            ASSERT_TRUE(fixture::waitFor([&] { return qFuzzyCompare(splash->windowOpacity(), 0.2); }, 5000));
            EXPECT_EQ(handed.count(), 0);
            release = true;
            ASSERT_TRUE(fixture::waitFor([&] { return !handed.isEmpty(); }, 5000));
        }
        MainWindow* window = handed.at(0);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        ASSERT_TRUE(fixture::waitFor([&] { return alive.isNull(); }, 5000)) << "the splash deletes itself";
        // The window outlives the splash that handed it over, so the test deletes it before the
        // next round.
        delete window;
    }
    // The splash takes four fifths of each side, rounded down, and is centred: for 1366x768 that
    // is 1092x614, and the margins are (1366 - 1092) / 2 = 137 and (768 - 614) / 2 = 77. The
    // screen's own origin is then added, which may be negative.
    const struct {
        QRect screen;
        QRect splash;
    } placements[] = {
        {{0, 0, 1920, 1080}, {192, 108, 1536, 864}},
        {{0, 0, 1366, 768}, {137, 77, 1092, 614}},
        // A primary monitor right of or below another: on it, not across two.
        {{1366, 0, 1920, 1080}, {1366 + 192, 108, 1536, 864}},
        {{0, 1080, 1920, 1080}, {192, 1080 + 108, 1536, 864}},
        {{-1366, -312, 1366, 768}, {-1366 + 137, -312 + 77, 1092, 614}},
    };
    for (const auto& p : placements)
        EXPECT_EQ(ZVTopAnimation::placement(p.screen), p.splash);
}

TEST_F(PagesTest, OptionPageReadsItsFolderName)
{
    const QString opt = home() + "/.local/opt/ZVIoT/";
    const struct {
        const char* folder;
        bool valid;
        const char* kind;
        const char* title0;
    } cases[] = {
        {"ZorvanLanServerV2.2.1227", true, "server", "Zorvan局域网服务器V2.2.1227"},
        {"ZorvanLanClientV1.0", true, "client", "Zorvan局域网客户端V1.0"},
        {"ZorvanLanClient", false, "", ""},
        {"ZorvanVLanV1", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The fixture collects messages over the whole test, so they are emptied for the count of
        // each row to be its own.
        messages.clear();
        const QString dir = folder(QString::fromUtf8(c.folder));
        bool quit = false;
        ZVOptionWidget page(nullptr, dir);
        // The page reports a bad folder name while it is being constructed, before this handler
        // can be set. The quit therefore has to come later, from the event loop, to reach it.
        page.setQuitHandler([&] { quit = true; });
        EXPECT_EQ(page.folderNameValid(), c.valid);
        if (!c.valid) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.at(0), QString::fromUtf8("安装包出错!即将退出。"));
            EXPECT_TRUE(fixture::waitFor([&] { return quit; }, 2000)) << "the quit comes from the event loop";
            continue;
        }
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(page.kind(), c.kind);
        EXPECT_TRUE(page.packagePath().isEmpty()) << "no package was written";
        auto* edit = child<QLineEdit>(&page, "lineEdit");
        // The initPath property keeps the default folder beside the editable text. The two agree
        // here because no earlier installation is recorded in the settings.
        EXPECT_EQ(edit->property("initPath").toString(), opt + page.productName());
        EXPECT_EQ(edit->text(), opt + page.productName());
        QSignalSpy titles(&page, &ZVOptionWidget::sUpdateTitleText);
        // The expected titles are those of language index 0, so this holds while the page starts
        // in that language.
        page.applyLanguage();
        ASSERT_EQ(titles.count(), 1);
        EXPECT_EQ(titles.at(0).at(0).toString(), QString::fromUtf8(c.title0));
    }
}

TEST_F(PagesTest, OptionPageTextsStayReadableUnderADarkDesktopScheme)
{
    // The language box and the agreement line sit on the window's own
    // background, which a dark desktop scheme makes dark.
    DarkPaletteScope dark;
    // Made after the dark palette is in force, and destroyed before it ends, since locals go in
    // reverse order.
    ZVOptionWidget page(nullptr, folder("ZorvanLanClientV1.0"));
    page.resize(800, 210);
    page.show();
    // Both are see-through: they are looked at on the page.
    auto* combo = child<QComboBox>(&page, "comboBox");
    const QRect box(combo->mapTo(&page, QPoint(0, 0)), combo->size());
    // The margins cut off the box's frame and, with the wider one on the right, its drop-down
    // arrow. Either could supply the contrast that the text itself has to show.
    EXPECT_GT(lightnessSpread(&page, box.adjusted(12, 8, -30, -8)), 100);
    // The words before the licence link, left of it.
    auto* label = child<QLabel>(&page, "label");
    // Measuring stops where the link begins, because the link is drawn in a colour of its own and
    // could hide unreadable words before it.
    const int words = label->fontMetrics().horizontalAdvance(QString::fromUtf8("阅读并同意"));
    EXPECT_GT(lightnessSpread(&page, QRect(label->mapTo(&page, QPoint(0, 0)), QSize(words, label->height()))), 100);
}

TEST_F(PagesTest, LanguageSwitchLoadsTheTranslationBesideTheProgram)
{
    const QString dir = folder("ZorvanLanClientV1.0");
    ZVOptionWidget page(nullptr, dir);
    auto* combo = child<QComboBox>(&page, "comboBox");
    auto* pathLabel = child<QLabel>(&page, "label_install_path");
    // The order matters: the page starts at index 0, and a combo box sends no change signal when
    // set to the index it already has. Going 1, 2, 0 makes each row a real switch.
    const struct {
        int index;
        const char* label;
        const char* title;
        const char* accept;
    } cases[] = {
        {1, "安裝路徑:", "區域網路用戶端V1.0", "同意"},
        {2, "Install folder:", "ZorvanLanClientV1.0", "Accept"},
        {0, "安装路径:", "Zorvan局域网客户端V1.0", "同意"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // A fresh spy for each row, so the count below covers this one switch.
        QSignalSpy titles(&page, &ZVOptionWidget::sUpdateTitleText);
        combo->setCurrentIndex(c.index);
        EXPECT_EQ(page.languageIndex(), c.index);
        EXPECT_EQ(pathLabel->text(), QString::fromUtf8(c.label));
        ASSERT_EQ(titles.count(), 1) << "the switch does not call itself again";
        EXPECT_EQ(titles.at(0).at(0).toString(), QString::fromUtf8(c.title));
        // The agreement page is a separate window but has to change language together with the
        // option page.
        EXPECT_EQ(static_cast<QPushButton*>(page.agreementPage()->acceptButton())->text(), QString::fromUtf8(c.accept));
    }
}

TEST_F(PagesTest, OldInstallPathFillsTheFolderAndRootInstallAppIsDropped)
{
    {
        QSettings s(zvinstall::settingsFilePath(), QSettings::IniFormat);
        s.setValue("installApp", "/old/app");
        // The key is prefixed with the kind, and the folder below names a server, so this is the
        // path the page picks up. Leaving the block destroys the QSettings, which writes the file
        // before the page is made.
        s.setValue("server/installPath", "/srv/old-server");
    }
    ZVOptionWidget page(nullptr, folder("ZorvanLanServerV2.2.1227"));
    EXPECT_EQ(child<QLineEdit>(&page, "lineEdit")->text(), "/srv/old-server");
    EXPECT_EQ(page.oldInstallPath(), "/srv/old-server");
    QSettings s(zvinstall::settingsFilePath(), QSettings::IniFormat);
    // Building the page is enough to remove the old key at the root of the file.
    EXPECT_FALSE(s.contains("installApp"));
}

TEST_F(PagesTest, AgreementLinksAndBrowse)
{
    const QString dir = folder("ZorvanLanServerV2.2.1227");
    ZVOptionWidget page(nullptr, dir);
    auto* box = child<QCheckBox>(&page, "checkBox");
    auto* install = child<QPushButton>(&page, "btn_install");
    auto* label = child<QLabel>(&page, "label");
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(install->isEnabled());

    // The link "A" toggles the box rather than opening anything, and the install button is enabled
    // or disabled along with the box.
    emit label->linkActivated("A");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(install->isEnabled());
    EXPECT_TRUE(install->styleSheet().isEmpty());
    emit label->linkHovered("A");
    EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
    emit label->linkHovered("");
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);

    // The agreement through its link: accepting only checks the box.
    emit label->linkActivated("https://www.zorvan.example/licence");
    EXPECT_TRUE(page.agreementPage()->isVisible());
    EXPECT_FALSE(page.installRequested());
    QSignalSpy begin(&page, &ZVOptionWidget::sBeginInstall);
    // The slot is called directly because the accept button is still disabled by its countdown,
    // and a click on a disabled button does nothing.
    page.agreementPage()->on_btn_accept_clicked();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(install->isEnabled());
    // The agreement was opened through its link and not by the install button, so accepting it
    // must not start an installation.
    EXPECT_EQ(begin.count(), 0);

    // Install, then reject: the request is withdrawn and the box cleared.
    install->click();
    EXPECT_TRUE(page.installRequested());
    page.agreementPage()->on_btn_reject_clicked();
    EXPECT_FALSE(page.installRequested());
    EXPECT_FALSE(box->isChecked());

    // Install, then the window manager closes the page: a refusal as well,
    // so reading the agreement later through its link installs nothing.
    emit label->linkActivated("A");
    // The rejection above cleared the box and disabled this button, so the link had to check the
    // box again before the click could count.
    install->click();
    ASSERT_TRUE(page.agreementPage()->isVisible());
    page.agreementPage()->close();
    EXPECT_FALSE(page.installRequested());
    EXPECT_FALSE(box->isChecked());
    emit label->linkActivated("https://www.zorvan.example/licence");
    // If the closed page had left the request standing, this accept would start the installation.
    page.agreementPage()->on_btn_accept_clicked();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(begin.count(), 0);
    EXPECT_TRUE(messages.isEmpty()) << "no installation was attempted: " << qPrintable(messages.join("\n"));

    // Browse: a non-empty folder gets the kind appended.
    const QString full = root() + "/full";
    fixture::writeFile(full + "/x", "x");
    QDir().mkpath(root() + "/empty");
    QString offered;
    // The three choices are a folder with a file in it, an empty folder, and an empty string as
    // from a cancelled dialog, which must leave the path alone.
    for (const QString& chosen : {full, root() + "/empty", QString()}) {
        // This handler refers to local variables, and TearDown does not reset it, so it is cleared
        // at the end of the test.
        zvinstall::setFolderHandler([&](QWidget*, const QString& start) {
            offered = start;
            return chosen;
        });
        // Read anew in each round, because the earlier choices change it: by the cancelled round
        // it holds the empty folder chosen before.
        const QString before = child<QLineEdit>(&page, "lineEdit")->text();
        child<QPushButton>(&page, "btn_browse")->click();
        const QString after = child<QLineEdit>(&page, "lineEdit")->text();
        if (chosen == full)
            EXPECT_EQ(after, full + "/server");
        else if (chosen.isEmpty())
            EXPECT_EQ(after, before);
        else
            EXPECT_EQ(after, chosen);
    }
    zvinstall::setFolderHandler({});
}

TEST_F(PagesTest, AgreementButtonsStayReadableUnderADarkDesktopScheme)
{
    // The page and its grey buttons are light whatever the desktop's scheme.
    DarkPaletteScope dark;
    dkWidget page;
    page.showAt(10, 10, 600, 400);
    for (QWidget* button : {page.acceptButton(), page.rejectButton()}) {
        const QRect area(button->mapTo(&page, QPoint(0, 0)), button->size());
        // A quarter is cut from each side, so a button 80 wide is judged on its middle 40. That
        // keeps the border out and leaves the text.
        const int w = area.width() / 4;
        const int h = area.height() / 4;
        EXPECT_GT(lightnessSpread(&page, area.adjusted(w, h, -w, -h)), 100) << button->objectName().toStdString();
    }
}

TEST_F(PagesTest, AgreementCountsDownAndResetsOnReject)
{
    dkWidget page;
    auto* accept = static_cast<QPushButton*>(page.acceptButton());
    QSignalSpy accepted(&page, &dkWidget::sAccept);
    // The first round is rejected when the count stands at 3. The second must begin at 5 again and
    // run to its end, which shows that the count does not carry over.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        page.showAt(10, 10, 600, 400);
        EXPECT_EQ(page.geometry(), QRect(10, 10, 600, 400));
        for (int n = 5; n >= 1; --n) {
            EXPECT_EQ(accept->text(), QString::fromUtf8("同意(%1)").arg(n));
            EXPECT_FALSE(accept->isEnabled());
            if (n == 3 && round == 0)
                break; // reject in the middle of the count
            // The count is stepped by hand instead of waiting for seconds to pass. In the second
            // round the fifth call takes it from 1 to the enabled button without a number.
            page.updateBtn();
        }
        if (round == 0) {
            page.on_btn_reject_clicked();
            EXPECT_FALSE(page.isVisible());
            continue;
        }
        EXPECT_EQ(accept->text(), QString::fromUtf8("同意"));
        EXPECT_TRUE(accept->isEnabled());
        EXPECT_TRUE(accept->styleSheet().contains("85,170,255"));
        page.on_btn_accept_clicked();
        EXPECT_FALSE(page.isVisible());
        // Accepting puts the grey style back, so the next showing starts with the look of a
        // disabled button.
        EXPECT_TRUE(accept->styleSheet().contains("197,197,197"));
    }
    // Two rounds and one signal: the rejected round must not have sent it.
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(PagesTest, MainWindowPhasesProgressCapAndCloseQuestion)
{
    const QString dir = folder("ZorvanLanClientV2.2.1227");
    auto* window = new MainWindow(nullptr, dir);
    window->show();
    ZVOptionWidget* options = window->optionWidget();
    ZVProgressBar* bar = window->progressBar();
    QLabel* tips = window->tipsLabel();
    // Until the option page sends a new title, the window bears the name of the installer's
    // folder.
    EXPECT_EQ(window->windowTitle(), "ZorvanLanClientV2.2.1227");
    EXPECT_EQ(window->sizeCap(), QSize(800, 600));

    // One digit each for the options, the progress bar and the closing tips, 1 when visible. "100"
    // is the option page, "010" a running installation and "001" a finished one, so a single
    // comparison also catches two parts showing together.
    const auto phase = [&] {
        return QString("%1%2%3").arg(options->isVisible()).arg(bar->isVisible()).arg(tips->isVisible());
    };
    EXPECT_EQ(phase(), "100");
    emit options->sBeginInstall(true);
    EXPECT_EQ(phase(), "010");
    emit options->sExtracFileMaxValue(3);
    emit options->sExtracFile();
    EXPECT_EQ(bar->progressValue(), 1);
    emit options->sExtracFile();
    EXPECT_EQ(bar->progressValue(), 2);
    emit options->sExtracFile();
    // The fourth step against a maximum of 3: the bar must stay at 3 instead of counting on.
    emit options->sExtracFile();
    EXPECT_EQ(bar->progressValue(), 3) << "never above the maximum";
    // A begin signal carrying false takes the window back to the options, from where the
    // installation can be started again.
    emit options->sBeginInstall(false);
    EXPECT_EQ(phase(), "100");
    emit options->sBeginInstall(true);
    emit options->sExtracFileSuc();
    EXPECT_EQ(phase(), "001");
    emit options->sUpdateTitleText("T");
    EXPECT_EQ(window->windowTitle(), "T");

    // The cap holds for each side: 1000x700 is cut to 800x600, while 760x500 lies within it and is
    // kept as asked.
    window->resize(1000, 700);
    EXPECT_EQ(window->size(), QSize(800, 600));
    window->resize(760, 500);
    EXPECT_EQ(window->size(), QSize(760, 500));

    QPointer<MainWindow> alive(window);
    // With this attribute closing deletes the window, so the QPointer turning null proves that it
    // closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    answer = false;
    // Called by name through Qt's meta-object system, so a renamed slot still compiles and shows
    // up only when the test runs.
    QMetaObject::invokeMethod(window, "on_btn_close_clicked");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, QString::fromUtf8("提示"));
    EXPECT_EQ(questions[0].text, QString::fromUtf8("安装尚未完成，确实要退出安装?"));
    EXPECT_EQ(questions[0].accept, QString::fromUtf8("确定"));
    EXPECT_EQ(questions[0].reject, QString::fromUtf8("取消"));
    // The answer was to reject, so the question was asked but the window stays.
    EXPECT_TRUE(window->isVisible());
    answer = true;
    QMetaObject::invokeMethod(window, "on_btn_close_clicked");
    EXPECT_TRUE(fixture::waitFor([&] { return alive.isNull(); }, 2000));
}

// The window opens with the cursor in the install path, not on the title
// bar's minimise button (which Space would press), and Tab walks the page's
// fields before the title bar's two buttons.
TEST_F(PagesTest, MainWindowOpensOnThePathAndTabsThroughThePage)
{
    const QString dir = folder("ZorvanLanClientV2.2.1227");
    MainWindow window(nullptr, dir);
    ASSERT_TRUE(focuswalk::openWindow(&window));
    EXPECT_TRUE(QApplication::focusWidget() == child<QLineEdit>(window.optionWidget(), "lineEdit"))
        << focuswalk::currentFocus().toStdString();
    // Seven steps for seven stops: the walk starts at lineEdit and must end there, which shows
    // that the tab order closes into a ring and visits each stop once.
    EXPECT_EQ(focuswalk::walk(7).join(QLatin1Char(' ')).toStdString(),
              "btn_browse comboBox checkBox btn_install btn_minimum btn_close lineEdit");
}

// The agreement is a window of its own. Quitting the installer while it is
// open must take it along: left behind, it kept the program running with
// no main window, and accepting it then installed what the user had quit.
TEST_F(PagesTest, QuittingClosesAnOpenAgreement)
{
    const QString dir = folder("ZorvanLanClientV2.2.1227");
    // As the splash makes it: closing hides the window, nothing deletes it.
    auto window = std::make_unique<MainWindow>(nullptr, dir);
    window->show();
    dkWidget* agreement = window->optionWidget()->agreementPage();
    // The box is checked from the start, so the click is accepted and opens the agreement with an
    // install request pending.
    child<QPushButton>(window->optionWidget(), "btn_install")->click();
    ASSERT_TRUE(agreement->isVisible());
    QSignalSpy accepted(agreement, &dkWidget::sAccept);

    answer = true;
    QMetaObject::invokeMethod(window.get(), "on_btn_close_clicked");
    // Waits for the window to be hidden, not deleted, since the unique_ptr still owns it. The
    // agreement pointer stays usable for the same reason.
    EXPECT_TRUE(fixture::waitFor([&] { return !window->isVisible(); }, 2000));
    EXPECT_FALSE(agreement->isVisible());
    EXPECT_TRUE(accepted.isEmpty());
}

TEST_F(PagesTest, QuestionBoxWithOneButton)
{
    // Without a handler messageBoxAndResult shows its real message box, which is what this test is
    // about.
    zvinstall::setQuestionHandler({});
    int buttons = -1;
    // The call below blocks until the box is answered. The timer is therefore set first and fires
    // inside the box's own event loop, where it can find the box and click it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        buttons = box->buttons().size();
        box->buttons().at(0)->click();
    });
    // An empty reject text leaves out the second button, and clicking the one that remains counts
    // as accepting.
    EXPECT_TRUE(messageBoxAndResult(nullptr, "t", "text", "OK", QString()));
    EXPECT_EQ(buttons, 1);
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        buttons = box->buttons().size();
        // Found by its text, because the order of a message box's buttons depends on the
        // platform's style.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "No")
                b->click();
    });
    EXPECT_FALSE(messageBoxAndResult(nullptr, "t", "text", "Yes", "No"));
    EXPECT_EQ(buttons, 2);
}

// The running-program question names whole paths, so its text is wrapped
// when the box is shown; the box is still centred on the screen then.
TEST_F(PagesTest, QuestionBoxWithALongTextIsCentredOnTheScreen)
{
    zvinstall::setQuestionHandler({});
    const QString path = "/home/someone/.local/opt/ZVIoT/ZorvanLanClient/Zorvan局域网客户端 (18001)";
    const QString text = QString("%1 is running. Close %1 and continue the installation?").arg(path);
    // One word, one long sentence and three of them give boxes of different widths and heights, so
    // centring must use the size after wrapping.
    for (const QString& t : {QString("short"), text, text + " " + text + " " + text}) {
        QPoint at;
        QSize size;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            // Position and size are taken while the box is open, since it is out of reach once the
            // call returns.
            at = box->pos();
            size = box->size();
            box->buttons().at(0)->click();
        });
        messageBoxAndResult(nullptr, "t", t, "OK", "Cancel");
        const QPoint c = QGuiApplication::primaryScreen()->geometry().center();
        const QString where = QString("%1 characters, box %2x%3").arg(t.size()).arg(size.width()).arg(size.height());
        // QRect::center rounds down, hence the minus one. On a screen 1920 wide the centre is 959;
        // a box 300 wide must start at 959 - 149 = 810, which leaves 810 free on the right as
        // well.
        EXPECT_EQ(at.x(), c.x() - (size.width() - 1) / 2) << where.toStdString();
        EXPECT_EQ(at.y(), c.y() - (size.height() - 1) / 2) << where.toStdString();
    }
}

// A list of many running programs makes a text taller than the screen: the
// box stays inside the screen's free area with its buttons in reach, and
// the answer still comes from the button clicked.
TEST_F(PagesTest, QuestionBoxTallerThanTheScreenKeepsItsButtonsOnIt)
{
    zvinstall::setQuestionHandler({});
    // The available area leaves out panels and docks, so it can be smaller than the full screen
    // used for centring above.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lines;
    // Even at 10 pixels a line, 400 lines would need 4000 pixels, more than the usual screen
    // height.
    for (int i = 0; i < 400; ++i)
        lines << QString("/opt/ZVIoT/ZorvanLanClient/DKManager (%1)").arg(18000 + i);
    for (const QString& rejectText : {QString("Cancel"), QString()}) {
        QRect box;
        QList<QRect> buttons;
        QTimer::singleShot(0, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(b);
            // The frame is included, so a title bar pushed off the screen would fail as well.
            box = b->frameGeometry();
            for (QAbstractButton* button : b->buttons())
                buttons << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            b->buttons().at(0)->click();
        });
        EXPECT_TRUE(messageBoxAndResult(nullptr, "t", lines.join('\n'), "OK", rejectText));
        const QString where = QString("box %1,%2 %3x%4 in %5x%6")
                                  .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                  .arg(area.width()).arg(area.height());
        EXPECT_TRUE(area.contains(box)) << where.toStdString();
        // The count comes first: with an empty list the loop below would pass without checking a
        // button.
        ASSERT_EQ(buttons.size(), rejectText.isEmpty() ? 1 : 2);
        for (const QRect& r : buttons)
            EXPECT_TRUE(box.contains(r) && area.contains(r)) << where.toStdString();
    }
}

// The same list must be readable to its end: the text scrolls inside the
// box, and scrolled to the bottom its last line shows. A box that fits
// keeps its text as it always was, without a scrolling area.
TEST_F(PagesTest, TextOfABoxTallerThanTheScreenScrollsToItsLastLine)
{
    zvinstall::setQuestionHandler({});
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QString("/opt/ZVIoT/ZorvanLanClient/DKManager (%1)").arg(18000 + i);
    // The three-line case guards the other side: a text that fits must not be given a scroll area.
    const struct {
        QString text;
        bool scrolls;
    } cases[] = {{lines.join('\n'), true}, {lines.mid(0, 3).join('\n'), false}, {"short", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        bool scrolls = false;
        bool lastLineShown = false;
        QTimer::singleShot(0, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(b);
            // This is the object name Qt itself gives to the text label of a QMessageBox, so the
            // lookup depends on Qt's internals.
            auto* text = b->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_TRUE(text);
            EXPECT_EQ(text->text(), c.text);
            auto* scroller = b->findChild<QScrollArea*>();
            scrolls = scroller != nullptr;
            if (scroller) {
                // The scroll area must hold the box's own label, not a copy, so that the text set
                // on the box is the text being scrolled.
                EXPECT_EQ(scroller->widget(), text);
                QScrollBar* bar = scroller->verticalScrollBar();
                bar->setValue(bar->maximum());
                // Pending layout and scroll events are handled before positions are read.
                QApplication::processEvents();
                // The whole label is inside the area's range, and its
                // bottom is in view.
                const int whole = text->wordWrap() ? text->heightForWidth(text->width()) : text->sizeHint().height();
                // A label squeezed below the height its text needs would cut off lines while its
                // bottom edge still came into view, so the height is checked on its own.
                EXPECT_GE(text->height(), whole);
                // The label's last pixel row, in viewport coordinates. With a label 4000 high in a
                // viewport of 600, full scrolling shifts it by 3400, and row 3999 lands on 599,
                // just inside.
                const QPoint bottom = text->mapTo(scroller->viewport(), QPoint(0, text->height() - 1));
                lastLineShown = scroller->viewport()->rect().contains(bottom);
            }
            b->buttons().at(0)->click();
        });
        EXPECT_TRUE(messageBoxAndResult(nullptr, "t", c.text, "OK", "Cancel"));
        EXPECT_EQ(scrolls, c.scrolls);
        // Without a scroll area the flag stays false, so one comparison serves both kinds of row.
        EXPECT_EQ(lastLineShown, c.scrolls);
    }
}

} // namespace
