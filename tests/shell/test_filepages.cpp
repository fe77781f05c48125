// The file and remote pages in the running client against the test peer, as
// a user meets them: 文件管理 with A-01's files and a paced fetch under way,
// the shared file window, and 远程监控 watching a screen that moves. With
// ZV_SHELL_SCREENSHOTS set (run under Xvfb) each view is saved as a picture;
// the checks hold in every run.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegion>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "dkfiledockpage.h"
#include "dkfiledockpageform.h"
#include "dkremotepage.h"
#include "dksharedfilebrowser.h"
#include "mainwindow.h"
#include "peer_fixture.h"
#include "shell_testing.h"
#include "zvlotshowmodule.h"

using namespace shelltest;

namespace {

// Busy waits last until their answer ends them; folders are chosen at once.
class WaitingSeam : public RecordingSeam
{
public:
    int runProgress(QDialog* dialog) override
    {
        bool ended = false;
        QMetaObject::Connection c = QObject::connect(dialog, &QDialog::finished, [&ended] { ended = true; });
        ended = QTest::qWaitFor([&] { return ended; }, 10000);
        QObject::disconnect(c);
        return ended ? 1 : 0;
    }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return folder; }
    QString folder;
};

// Chinese texts a page shows of its own: captions, buttons, tabs, combo
// entries, table titles, tool tips and the kind column of the task tables.
QStringList chineseTexts(QWidget* page)
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{3400}-\\x{9FFF}]"));
    QStringList found;
    auto check = [&](QObject* o, const QString& text) {
        if (text.contains(cjk))
            found << QStringLiteral("%1: %2").arg(o->objectName(), text);
    };
    QList<QWidget*> widgets = page->findChildren<QWidget*>();
    widgets.prepend(page);
    for (QWidget* w : qAsConst(widgets)) {
        check(w, w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w))
            check(w, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(w, button->text());
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                check(w, tabs->tabText(i));
        if (auto* box = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i)
                check(w, box->itemText(i));
        if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QTableWidgetItem* title = table->horizontalHeaderItem(c))
                    check(w, title->text());
            if (table->objectName().startsWith(QLatin1String("tableWidget_tsf")))
                for (int r = 0; r < table->rowCount(); ++r)
                    if (const QTableWidgetItem* kind = table->item(r, 2))
                        check(w, kind->text());
        }
    }
    return found;
}

// The part of a widget that its parents leave on screen, in its own
// coordinates: a scroll area's viewport or a parent too small hides the
// rest, however wide the widget itself is. A table's rows and columns are
// meant to scroll, so the widgets in its cells are clipped only by what
// clips the table.
QRect shownRect(const QWidget* w)
{
    QRect shown = w->rect();
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        auto* view = qobject_cast<const QAbstractItemView*>(a->parentWidget());
        if (view && view->viewport() == a) {
            const QRect viewShown = shownRect(view);
            if (viewShown != view->rect())
                shown &= viewShown.translated(w->mapFrom(view, QPoint(0, 0)));
            return shown;
        }
        shown &= QRect(w->mapFrom(a, QPoint(0, 0)), a->size());
        if (a->isWindow())
            break;
    }
    return shown;
}

// Texts a page shows cut short: a button, label, tab or combo entry
// narrower than its text or partly hidden by a parent, a tab bar that
// needs its scroll buttons, or a table title wider than its column (titles
// of neighbouring columns then run together).
QStringList cutTexts(QWidget* page)
{
    QStringList found;
    // The text needs its width inside `room`, placed by `align`, and the
    // part of the widget on screen must hold that span (unless the widget
    // scrolls it into view itself, as a table does its columns).
    auto check = [&](const QWidget* w, const QString& text, const QRect& room, Qt::Alignment align,
                     const QFontMetrics& fm, bool clipped = true) {
        if (text.isEmpty())
            return;
        const int need = fm.horizontalAdvance(text);
        const QRect span = QStyle::alignedRect(w->layoutDirection(), align | Qt::AlignVCenter,
                                               QSize(need, 1), QRect(room.x(), 0, room.width(), 1));
        const QRect shown = clipped ? shownRect(w) : span;
        const int hidden = qMax(0, shown.left() - span.left()) + qMax(0, span.right() - shown.right());
        if (room.width() < need || hidden > 0)
            found << QStringLiteral("%1: \"%2\" needs %3, has %4, hidden %5")
                         .arg(w->objectName(), text)
                         .arg(need)
                         .arg(room.width())
                         .arg(hidden);
    };
    QList<QWidget*> widgets = page->findChildren<QWidget*>();
    widgets.prepend(page);
    for (QWidget* w : qAsConst(widgets)) {
        if (!w->isVisibleTo(page) && w != page)
            continue;
        const QFontMetrics fm = w->fontMetrics();
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            check(w, button->text(), button->rect().adjusted(icon, 0, 0, 0), Qt::AlignHCenter, fm);
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            const bool beside = tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull();
            const int icon = beside ? tool->iconSize().width() + 4 : 0;
            check(w, tool->text(), tool->rect().adjusted(icon, 0, 0, 0), Qt::AlignHCenter, fm);
            // A caption under the picture gets the height the picture leaves.
            if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !tool->icon().isNull()
                && !tool->text().isEmpty() && tool->height() - tool->iconSize().height() - 6 < fm.height())
                found << QStringLiteral("%1: \"%2\" needs %3 px under its picture, has %4")
                             .arg(w->objectName(), tool->text())
                             .arg(fm.height())
                             .arg(tool->height() - tool->iconSize().height() - 6);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->wordWrap() && label->pixmap(Qt::ReturnByValue).isNull())
                check(w, label->text(), label->contentsRect(), label->alignment(), fm);
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            // Whichever entry is chosen shows in the edit field.
            QStyleOptionComboBox option;
            option.initFrom(box);
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            for (int i = 0; i < box->count(); ++i)
                check(w, box->itemText(i), field, Qt::AlignLeft, fm);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // Tabs are shown whole only where neither a scroll button nor
            // the bar's own parents cover them.
            QTabBar* bar = tabs->tabBar();
            QRegion free(shownRect(bar));
            bool scrolls = false;
            for (QToolButton* scroll : bar->findChildren<QToolButton*>())
                if (scroll->isVisibleTo(bar)) {
                    free -= scroll->geometry();
                    scrolls = true;
                }
            if (scrolls)
                found << QStringLiteral("%1: the tab bar scrolls").arg(tabs->objectName());
            for (int i = 0; i < tabs->count(); ++i) {
                const QRect tab = bar->tabRect(i);
                const int need = bar->fontMetrics().horizontalAdvance(tabs->tabText(i));
                if (tab.width() < need || !(QRegion(tab) - free).isEmpty())
                    found << QStringLiteral("%1: tab \"%2\" needs %3, has %4 at %5..%6")
                                 .arg(tabs->objectName(), tabs->tabText(i))
                                 .arg(need)
                                 .arg(tab.width())
                                 .arg(tab.left())
                                 .arg(tab.right());
            }
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            QHeaderView* header = table->horizontalHeader();
            if (!header->isVisible())
                continue;
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem* title = table->horizontalHeaderItem(c);
                if (title && !header->isSectionHidden(c))
                    check(w, title->text(), QRect(0, 0, header->sectionSize(c) - 8, 1), Qt::AlignHCenter,
                          header->fontMetrics(), false);
            }
        }
    }
    return found;
}

// The page at every window size it must hold, each tab of tabs shown in
// turn, in the given language.
void expectNothingCut(QWidget& window, QWidget* page, QTabWidget* tabs, const QString& name)
{
    for (const QSize& size : {QSize(1920, 1040), QSize(1600, 900), QSize(1366, 768)}) {
        window.resize(size);
        const int shown = tabs ? tabs->currentIndex() : 0;
        for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
            if (tabs)
                tabs->setCurrentIndex(tab);
            QTest::qWait(50);
            const QStringList cut = cutTexts(page);
            EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << " at " << size.width() << "x" << size.height()
                                       << ", tab " << tab << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
        }
        if (tabs)
            tabs->setCurrentIndex(shown);
        saveScreenshot(&window, QStringLiteral("%1-%2").arg(name).arg(size.width()));
    }
}

} // namespace

TEST(FilePages, FilesSharedWindowAndRemoteScreenAgainstThePeer)
{
    WaitingSeam seam;
    QTemporaryDir folder;
    seam.folder = folder.path();
    const LanPeerSeed data = seedWithBigFile(400 * 1024);
    const QString a01 = data.uuidOfMachineNamed("A-01");
    peertest::PeerOnFreePort peer(data);
    ASSERT_TRUE(peer.start());
    peer.peer()->setTransferPace(2, 100);
    peer.peer()->setScreenFrames(100, 800, 480);

    MainWindow window;
    window.resize(1600, 900);
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    ZVloTShowModule* area = window.workArea();

    // 文件管理, then A-01 in the tree: its work files are listed.
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_fileManager")), Qt::LeftButton);
    area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
    DKFileDockPage* files = area->filePage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->listedFiles().size() == 4; }, 5000));
    QStringList listed = files->listedFiles();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"A01", "A02", "BIG", "T1001"}));

    // 获取文件 on BIG: a paced fetch shows its progress.
    QTableWidget* list = files->form()->listWidFileList;
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->item(row, 0)->text() == QStringLiteral("BIG"))
            list->selectRow(row);
    QTest::mouseClick(files->form()->btn_FileUpload, Qt::LeftButton);
    QTableWidget* running = files->form()->tableWidget_tsfing;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* bar = running->rowCount() ? qobject_cast<QProgressBar*>(running->cellWidget(0, 5)) : nullptr;
        return bar && bar->value() >= 5;
    }, 15000));
    saveScreenshot(&window, QStringLiteral("files-page-transfer"));
    // The running task's row at every size: its buttons scroll with the
    // table, nothing else may be cut.
    expectNothingCut(window, files, nullptr, QStringLiteral("files-page-transfer-zh"));
    window.resize(1600, 900);

    // 传输共享文件: the root of the shared store.
    QTest::mouseClick(files->form()->btn_transferSharedFile, Qt::LeftButton);
    DKSharedFileBrowser* shared = files->sharedBrowser();
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shared->entryList()->count() == 2; }, 5000));
    EXPECT_EQ(shared->entryList()->item(0)->text(), QStringLiteral("春季"));
    EXPECT_EQ(shared->countLabel()->text(), QStringLiteral("1"));
    emit shared->entryList()->itemDoubleClicked(shared->entryList()->item(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shared->pathField()->text() == QStringLiteral("春季/"); }, 5000));
    EXPECT_TRUE(shared->backButton()->isEnabled());
    saveScreenshot(shared, QStringLiteral("files-shared-window"));
    shared->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->form()->tableWidget_tsfSuc->rowCount() == 1; }, 20000));
    EXPECT_EQ(files->form()->tabWidget->tabText(1), QStringLiteral("已完成(1)"));

    // 远程监控 on A-01: monitor, then two pictures a second apart.
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_remotePage")), Qt::LeftButton);
    DKRemotePage* remote = area->remotePage();
    // Each mode button shows its own picture.
    QList<QImage> pictures;
    for (QToolButton* button : {remote->form()->monitor, remote->form()->control, remote->form()->close}) {
        const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
        EXPECT_FALSE(picture.isNull()) << button->objectName().toStdString();
        EXPECT_FALSE(pictures.contains(picture)) << button->objectName().toStdString();
        pictures << picture;
    }
    QTest::mouseClick(remote->form()->monitor, Qt::LeftButton);
    ASSERT_EQ(remote->records().value(a01).mode, 1);
    auto key = [&] { return remote->form()->label->pixmap(Qt::ReturnByValue).cacheKey(); };
    // The first picture comes with the answer; the machine's frames follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !remote->form()->label->pixmap(Qt::ReturnByValue).isNull(); }, 5000));
    const qint64 answered = key();
    ASSERT_TRUE(QTest::qWaitFor([&] { return key() != answered; }, 5000));
    saveScreenshot(&window, QStringLiteral("remote-page-1"));
    const qint64 first = key();
    QTest::qWait(1000);
    EXPECT_NE(key(), first);
    saveScreenshot(&window, QStringLiteral("remote-page-2"));

    QTest::mouseClick(remote->form()->close, Qt::LeftButton);
    peer.peer()->setScreenFrames(0);
    peer.peer()->setTransferPace(0);

    // In English the file page keeps no Chinese of its own; the machines'
    // file names are theirs.
    area->switchLanguage(2);
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_fileManager")), Qt::LeftButton);
    files->form()->tabWidget->setCurrentIndex(1);
    EXPECT_EQ(files->form()->tabWidget->tabText(1), QStringLiteral("Finished (1)"));
    EXPECT_EQ(files->form()->tableWidget_tsfSuc->item(0, 2)->text(), QStringLiteral("Fetch"));
    const QStringList left = chineseTexts(files) + chineseTexts(shared);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    saveScreenshot(&window, QStringLiteral("files-page-en"));
    expectNothingCut(window, files, files->form()->tabWidget, QStringLiteral("files-page-en"));
    QTest::mouseClick(files->form()->btn_transferSharedFile, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shared->isVisible() && shared->entryList()->count() > 0; }, 5000));
    EXPECT_EQ(shared->windowTitle(), QStringLiteral("Shared files"));
    QTest::qWait(50);
    const QStringList sharedCut = cutTexts(shared);
    EXPECT_TRUE(sharedCut.isEmpty()) << sharedCut.join(QLatin1Char('\n')).toStdString();
    saveScreenshot(shared, QStringLiteral("files-shared-window-en"));
    shared->close();
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_remotePage")), Qt::LeftButton);
    EXPECT_EQ(remote->form()->monitor->text(), QStringLiteral("Remote view"));
    expectNothingCut(window, remote, nullptr, QStringLiteral("remote-page-en"));

    area->switchLanguage(0);
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_fileManager")), Qt::LeftButton);
    EXPECT_EQ(files->form()->tableWidget_tsfSuc->item(0, 2)->text(), QStringLiteral("获取"));
    expectNothingCut(window, files, files->form()->tabWidget, QStringLiteral("files-page-zh"));
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_remotePage")), Qt::LeftButton);
    expectNothingCut(window, remote, nullptr, QStringLiteral("remote-page-zh"));
}
