// The pages a new user walks first, read as the user reads them, in Chinese
// and in English at a laptop's and a desktop's size: the work area with the
// machine tree, the day page of a busy machine (again after its page was
// detached and docked back), and the log page after a query. Every text the
// window paints is whole (no "…", nothing cut at an edge), stands clear of
// the others, and is in the language chosen; what comes from the server
// (names, files, stop texts of the seed) and the names of the languages may
// be in either. At every step the main window's least size, frame and title
// bar added, fits the screen. With ZV_SHELL_SCREENSHOTS set each step is
// saved as a picture.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "dkfiledockpage.h"
#include "dkfiledockpageform.h"
#include "dklogpricetable.h"
#include "dklogtable.h"
#include "mainwindow.h"
#include "page_walk.h"
#include "shell_testing.h"
#include "zvcustomtreeview.h"
#include "zvdatetimeedit.h"
#include "zvlogpage.h"
#include "zvlotshowmodule.h"
#include "zvmacdatapage.h"
#include "zvmacpage.h"
#include "zvmacprocess.h"
#include "zvquerypage.h"

using namespace shelltest;

namespace {

// Every string of the peer's seed: data that is shown as the server sends it.
void collectStrings(const QJsonValue& v, QSet<QString>* out)
{
    if (v.isString()) {
        out->insert(v.toString());
    } else if (v.isArray()) {
        for (const QJsonValue& e : v.toArray())
            collectStrings(e, out);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            collectStrings(it.value(), out);
    }
}

QSet<QString> seedStrings()
{
    QSet<QString> out;
    QFile file(LanPeerSeed::defaultPath());
    if (file.open(QIODevice::ReadOnly))
        collectStrings(QJsonDocument::fromJson(file.readAll()).object(), &out);
    return out;
}

class Walk
{
public:
    explicit Walk(QWidget* window)
        : m_window(window)
        , m_english(pagewalk::englishTexts(QStringLiteral(ZV_CLIENT_EN_TS)))
        , m_data(seedStrings())
    {
        m_data << QStringLiteral("简体中文") << QStringLiteral("繁體中文") << QStringLiteral("English");
    }

    bool english = false;

    // What is wrong with the window now, once layouts and charts have
    // settled: one line per fault.
    QStringList settledFaults() const
    {
        return pagewalk::settledFaults([this] { return pagewalk::faults(m_window, english, m_english, m_data); });
    }

private:
    QWidget* m_window;
    QSet<QString> m_english;
    QSet<QString> m_data;
};

// The main window fits a laptop's 1366x768 screen whole, frame and title
// bar included: its least size leaves the room a window manager's
// decoration takes, and nothing grew it past the size it was given.
void expectFitsTheScreen(const QWidget* window, const QSize& screen, const QString& at)
{
    // Borders and a title bar as the usual window managers draw them.
    const QSize frame(16, 40);
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(least.width() + frame.width(), screen.width()) << at.toStdString();
    EXPECT_LE(least.height() + frame.height(), screen.height()) << at.toStdString();
    EXPECT_LE(window->width(), screen.width()) << at.toStdString();
    EXPECT_LE(window->height(), screen.height()) << at.toStdString();
}

QString labelText(const QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QString();
}

} // namespace

TEST(PageWalk, EveryPageWholeAndInOneLanguage)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    MainWindow window;
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    ZVloTShowModule* area = window.workArea();
    ZVMacPage* day = area->macDataPage()->page();
    auto* process = day->findChild<ZVMacProcess*>(QStringLiteral("cv_process"));
    ASSERT_TRUE(process);
    Walk walk(&window);
    const QString busy = QStringLiteral("A-01"); // ten runs today
    const QString busyUuid = peer.peer()->data().uuidOfMachineNamed(busy);
    ASSERT_FALSE(busyUuid.isEmpty());

    for (int lang : {0, 2}) {
        area->switchLanguage(lang);
        walk.english = lang == 2;
        for (const QSize& size : {QSize(1366, 768), QSize(1920, 1080)}) {
            const QString at = QStringLiteral("%1-%2x%3").arg(lang == 2 ? "en" : "zh").arg(size.width()).arg(size.height());
            window.showNormal();
            window.resize(size);
            auto step = [&](const QString& name) {
                const QStringList faults = walk.settledFaults();
                EXPECT_TRUE(faults.isEmpty()) << (name + QLatin1Char(' ') + at).toStdString() << ":\n"
                                              << faults.join(QLatin1Char('\n')).toStdString();
                saveScreenshot(&window, QStringLiteral("walk-%1-%2").arg(name, at));
                expectFitsTheScreen(&window, size, name + QLatin1Char(' ') + at);
            };

            // The work area and its machine tree.
            area->on_toolBtn_MacPage_clicked();
            step(QStringLiteral("workarea"));

            // The day of a busy machine.
            area->currentItemChanged(busyUuid, busy, 2, QString(), QString());
            ASSERT_TRUE(waitUntil([&] {
                return labelText(day, "label_macName") == busy && !process->records().isEmpty();
            })) << at.toStdString();
            step(QStringLiteral("daypage"));

            // Detached and docked back: the page is laid out again.
            QDockWidget* dock = area->dock(ZVloTShowModule::PageMacData);
            area->toggleDock(ZVloTShowModule::PageMacData);
            ASSERT_TRUE(waitUntil([&] { return dock->isFloating(); }));
            // Detached, the page is a smaller window of its own for a while.
            dock->resize(760, 560);
            QTest::qWait(300);
            area->toggleDock(ZVloTShowModule::PageMacData);
            ASSERT_TRUE(waitUntil([&] { return !dock->isFloating() && dock->isVisible(); }));
            step(QStringLiteral("daypage-redocked"));

            // The log page after a query of the last week.
            area->on_toolBtn_macsLogs_clicked();
            ZVQueryPage* query = area->logPage()->queryPage();
            query->beginEdit()->setDate(QDate::currentDate().addDays(-7));
            query->findChild<QPushButton*>(QStringLiteral("btn_querySingle"))->click();
            for (int tab = 0; tab < query->tabWidget()->count(); ++tab) {
                query->tabWidget()->setCurrentIndex(tab);
                auto* table = query->tabWidget()->currentWidget()->findChild<QTableView*>(QStringLiteral("table"));
                ASSERT_TRUE(table);
                ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() > 0; })) << tab << " " << at.toStdString();
                step(QStringLiteral("logs%1").arg(tab));
            }
        }
    }
    area->switchLanguage(0);
}

namespace {

// Sideways scrolling a table needs now, in pixels (0: all its columns show).
int sidewaysScroll(const QTableWidget* table)
{
    return table->horizontalScrollBar()->maximum();
}

QString columnWidths(const QTableWidget* table)
{
    QStringList out;
    for (int col = 0; col < table->columnCount(); ++col)
        out << QString::number(table->horizontalHeader()->sectionSize(col));
    return out.join(QLatin1Char(' '));
}

} // namespace

// The file page with a fetch under way (a running row with its 暂停 and 删除
// buttons) and one done (a finished row with its 删除), and the 款式工价
// window after a query, in both languages at both sizes: every text whole
// and in the language chosen, and on the file page every task table shows
// its row buttons without scrolling sideways. Under a real display
// (QT_QPA_PLATFORM=xcb) the English laptop case lies closest to the edge.
TEST(PageWalk, FilePageAndPriceWindowWholeAndInOneLanguage)
{
    FolderSeam seam;
    QTemporaryDir folder;
    seam.folder = folder.path();
    const LanPeerSeed data = seedWithBigFile(4 * 1024 * 1024);
    const QString a01 = data.uuidOfMachineNamed(QStringLiteral("A-01"));
    peertest::PeerOnFreePort peer(data);
    ASSERT_TRUE(peer.start());
    // Slow enough that the fetch runs through the whole walk.
    peer.peer()->setTransferPace(1, 500);
    MainWindow window;
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    ZVloTShowModule* area = window.workArea();
    Walk walk(&window);

    // A small file fetched first: its finished row comes in while its tab
    // is not shown (the row header appears with it).
    DKFileDockPage* files = area->filePage();
    ASSERT_TRUE(selectMachineFile(window, a01, QStringLiteral("A-01"), QStringLiteral("T1001")));
    files->form()->btn_FileUpload->click();
    ASSERT_TRUE(waitUntil([&] { return files->form()->tableWidget_tsfSuc->rowCount() == 1; }));
    ASSERT_TRUE(selectMachineFile(window, a01, QStringLiteral("A-01"), QStringLiteral("BIG")));
    files->form()->btn_FileUpload->click();
    QTableWidget* running = files->form()->tableWidget_tsfing;
    ASSERT_TRUE(waitUntil([&] { return running->rowCount() == 1 && running->cellWidget(0, 7); }));

    DKLogPriceTable* prices = area->logPage()->oldPage()->priceTable();
    for (int lang : {0, 2}) {
        area->switchLanguage(lang);
        walk.english = lang == 2;
        Walk priceWalk(prices);
        priceWalk.english = walk.english;
        for (const QSize& size : {QSize(1366, 768), QSize(1920, 1080)}) {
            const QString at = QStringLiteral("%1-%2x%3").arg(lang == 2 ? "en" : "zh").arg(size.width()).arg(size.height());
            window.showNormal();
            window.resize(size);
            area->on_toolBtn_fileManager_clicked();
            for (int tab = 0; tab < files->form()->tabWidget->count(); ++tab) {
                files->form()->tabWidget->setCurrentIndex(tab);
                const QStringList faults = walk.settledFaults();
                EXPECT_TRUE(faults.isEmpty()) << "files tab " << tab << " " << at.toStdString() << ":\n"
                                              << faults.join(QLatin1Char('\n')).toStdString();
                saveScreenshot(&window, QStringLiteral("walk-files%1-%2").arg(tab).arg(at));
                expectFitsTheScreen(&window, size, QStringLiteral("files tab %1 %2").arg(tab).arg(at));
            }
            for (QTableWidget* table : {running, files->form()->tableWidget_tsfSuc, files->form()->tableWidget_tsfFail}) {
                files->form()->tabWidget->setCurrentWidget(table->parentWidget());
                EXPECT_TRUE(waitUntil([&] { return sidewaysScroll(table) == 0; }))
                    << table->objectName().toStdString() << " " << at.toStdString() << " scrolls "
                    << sidewaysScroll(table) << " px sideways in " << table->viewport()->width() << " px, columns "
                    << columnWidths(table).toStdString();
            }
            files->form()->tabWidget->setCurrentIndex(0);

            // 款式工价 from the log page, queried for today, filling the screen.
            area->on_toolBtn_macsLogs_clicked();
            area->logPage()->oldPage()->findChild<QPushButton*>(QStringLiteral("btn_filePrice"))->click();
            ASSERT_TRUE(waitUntil([&] { return prices->isVisible(); }));
            prices->findChild<QPushButton*>(QStringLiteral("btnMultiQuery"))->click();
            auto* stats = prices->findChild<QTableWidget*>(QStringLiteral("tableWidget_filePriceTable"));
            ASSERT_TRUE(waitUntil([&] { return stats->rowCount() > 0; })) << at.toStdString();
            prices->resize(size);
            const QStringList faults = priceWalk.settledFaults();
            EXPECT_TRUE(faults.isEmpty()) << "price window " << at.toStdString() << ":\n"
                                          << faults.join(QLatin1Char('\n')).toStdString();
            saveScreenshot(prices, QStringLiteral("walk-prices-%1").arg(at));
            prices->close();
        }
    }
    area->switchLanguage(0);
    peer.peer()->setTransferPace(0);
}

// The log tables as a user finds them: each with its header row before any
// query, again after a logout and a new login, and after a query in arrival
// order with no sort arrow.
TEST(PageWalk, LogTablesHeadersAfterNewLoginAndQuery)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    MainWindow window;
    window.resize(1600, 1000);
    ZVloTShowModule* area = window.workArea();
    ZVQueryPage* query = area->logPage()->queryPage();
    auto tables = [&] {
        QList<QTableView*> out;
        for (int tab = 0; tab < query->tabWidget()->count(); ++tab)
            out << query->tabWidget()->widget(tab)->findChild<QTableView*>(QStringLiteral("table"));
        return out;
    };
    auto headersShown = [&](const char* when) {
        for (QTableView* table : tables()) {
            query->tabWidget()->setCurrentWidget(table->parentWidget());
            QHeaderView* header = table->horizontalHeader();
            const std::string name = when + (" " + table->parent()->objectName().toStdString());
            EXPECT_TRUE(waitUntil([&] {
                return header->isVisible() && header->count() > 0 && header->length() > 0
                    && !header->model()->headerData(0, Qt::Horizontal).toString().isEmpty();
            })) << name << ": visible " << header->isVisible() << ", " << header->count() << " sections, "
                << header->length() << " px";
            EXPECT_EQ(header->sortIndicatorSection(), -1) << name;
            saveScreenshot(&window, QStringLiteral("logheader-%1-%2").arg(when, table->parent()->objectName()));
        }
    };
    for (const char* when : {"first", "again"}) {
        ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"))) << when;
        area->on_toolBtn_macsLogs_clicked();
        headersShown(when);
        if (qstrcmp(when, "first") == 0) {
            QTest::mouseClick(area->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return window.loginDialog()->isVisible(); }));
        }
    }
    const QString a01 = peer.peer()->data().uuidOfMachineNamed(QStringLiteral("A-01"));
    area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
    area->on_toolBtn_macsLogs_clicked();
    query->beginEdit()->setDate(QDate::currentDate().addDays(-7));
    query->findChild<QPushButton*>(QStringLiteral("btn_querySingle"))->click();
    for (QTableView* table : tables()) {
        query->tabWidget()->setCurrentWidget(table->parentWidget());
        ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() > 0; }))
            << table->parent()->objectName().toStdString();
    }
    headersShown("queried");
}

