// Pictures of the transfer rows a user reads most closely: progress after a
// restart, failed rows with their causes (and a cause's tool tip), the
// export's explanations, and the remote screen showing a large frame. With
// ZV_FILES_SCREENSHOTS=<folder> (run under Xvfb with QT_QPA_PLATFORM=xcb)
// they are saved at two window sizes, in Chinese and, with
// ZV_FILES_LANGRC=<folder holding en.qm>, in English; otherwise the test
// skips.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QTranslator>

#include <algorithm>

#include "dkfiledockpage.h"
#include "dkfiledockpageform.h"
#include "dkremotepage.h"
#include "files_testing.h"
#include "qdealcenter.h"
#include "zvscreendecoder.h"

namespace {

// The same key goes to the transfer rows and to the remote page, so the failed endings and the
// pushed frames all refer to one machine.
const QString kMac = QStringLiteral("shots-mac");

// Waits 150 ms with the event loop running, so pending layout and paint events are handled before
// the grab. The folder must already exist, since saving a pixmap creates none.
void save(QWidget* widget, const QString& dir, const QString& name)
{
    QTest::qWait(150);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Grabs the whole screen, because a tool tip is a window of its own and would be missing from a
// grab of the page.
void saveScreen(const QString& dir, const QString& name)
{
    QTest::qWait(300);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// One running fetch, one send the machine began again, and a failed row
// for every cause.
void fillRows(DKFileDockPage& page)
{
    page.addTsfTask(false, kMac, QStringLiteral("A-01"), 1, QStringLiteral("BIG"), QStringLiteral("/home/u/BIG.slw"),
                    QStringLiteral("/Work/BIG.xsd"));
    page.beginTransfer(1, 0, 300000);
    // 126000 of 300000 bytes puts this row at 42 %.
    page.updatePercentToShowM(1, 126000, 300000);
    page.addTsfTask(true, kMac, QStringLiteral("A-01"), 2, QStringLiteral("S.slw"), QStringLiteral("/home/u/S.slw"),
                    QStringLiteral("/Work/S.slw"));
    page.beginTransfer(2, 0, 2 << 20);
    page.updatePercentToShowM(2, 900000, 2 << 20);
    // The same handle begins again from 0 after reaching about 43 %; the next update, 262144 of
    // 2097152 bytes, leaves the row at 12.5 %.
    page.beginTransfer(2, 0, 2 << 20);
    page.updatePercentToShowM(2, 262144, 2 << 20);
    const int causes[] = {TsfCauseUnwritable, TsfCauseDiskFull, TsfCauseChanged, TsfCauseDigest,
                          TsfCauseConnection, TsfCauseLocalFile, TsfCauseRefused, TsfCauseTooLarge};
    // Starts clear of handles 1 and 2 used above; the eight causes take 10 to 17.
    uint handle = 10;
    for (int cause : causes) {
        page.addTsfTask(false, kMac, QStringLiteral("A-01"), handle, QStringLiteral("A%1").arg(handle),
                        QStringLiteral("/mnt/ro/A%1.slw").arg(handle), QStringLiteral("/Work/A%1.xsd").arg(handle));
        page.beginTransfer(handle, 0, 10000);
        // The cause is noted while the transfer is still open, before the call that ends it as
        // failed.
        page.noteFailure(handle, cause, cause == TsfCauseUnwritable ? 0 : 4096);
        page.endFileTransfer(handle, kMac, false);
        ++handle;
    }
}

// A frame whose header says 8192 x 8192 pixels.
QByteArray oversizeFrame()
{
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "BMP");
    // A BMP header holds width at byte 18 and height at byte 22, each as four bytes, lowest first:
    // 8192 is 0x2000 and becomes 00 20 00 00. The pixel data stays that of a 4 x 4 picture.
    for (int at : {18, 22})
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((8192 >> (8 * i)) & 0xff);
    return bytes;
}

// Two flat halves, dark above and orange below, make it plain in the picture whether the lower
// part of the frame is shown. Flat colour also keeps the PNG small, though the pixels take 64 MiB
// once decoded.
QByteArray largePng()
{
    QImage image(4096, 4096, QImage::Format_RGB32);
    image.fill(qRgb(48, 52, 64));
    for (int y = 2048; y < 4096; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), 4096, qRgb(230, 140, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(FileShots, RowsCausesAndScreen)
{
    const QString dir = qEnvironmentVariable("ZV_FILES_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "ZV_FILES_SCREENSHOTS is not set";
    QDir().mkpath(dir);
    const QString langrc = qEnvironmentVariable("ZV_FILES_LANGRC");
    QTranslator english;
    const QByteArray frame = largePng();
    // Chinese has to come first: the source texts are Chinese, and the translator stays installed
    // once the English pass has begun.
    for (const QString& lang : {QStringLiteral("zh"), QStringLiteral("en")}) {
        if (lang == QLatin1String("en")) {
            // Without a loadable en.qm the loop ends here, and the Chinese pictures already saved
            // stand.
            if (langrc.isEmpty() || !english.load(QStringLiteral("en.qm"), langrc))
                break;
            QCoreApplication::installTranslator(&english);
        }
        // The page's room in the work area of a 1366 x 768 and of a
        // 1920 x 1080 screen.
        for (const QSize size : {QSize(980, 700), QSize(1480, 1000)}) {
            const QString tag = QStringLiteral("%1-%2").arg(lang).arg(size.width());
            DKFileDockPage page;
            page.retranslate();
            page.resize(size);
            page.show();
            fillRows(page);
            page.form()->tabWidget->setCurrentIndex(0);
            save(&page, dir, QStringLiteral("files-current-") + tag);
            page.form()->tabWidget->setCurrentIndex(2);
            save(&page, dir, QStringLiteral("files-failed-") + tag);
            QTableWidget* failed = page.form()->tableWidget_tsfFail;
            // The failed tab was made current above, so the table is laid out and the cell has a
            // real position for the tool tip.
            const QRect cell = failed->visualItemRect(failed->item(0, 4));
            QToolTip::showText(failed->viewport()->mapToGlobal(cell.center()), failed->item(0, 4)->toolTip(),
                               failed->viewport());
            saveScreen(dir, QStringLiteral("files-tooltip-") + tag);
            QToolTip::hideText();

            DKRemotePage remote;
            remote.resize(size);
            remote.show();
            // The machine is listed, chosen and given its mode before a frame is pushed for it.
            remote.setRemoteMacs({{kMac, 1}});
            remote.setCurrentMac(kMac);
            remote.setModeResult(kMac, true, 1, 4096, 4096);
            remote.syncScreen(kMac, frame);
            ASSERT_TRUE(filestest::waitUntil([&] { return remote.decoder()->idle(); }, 20000));
            save(&remote, dir, QStringLiteral("remote-") + tag);
            // Then frames too large to show: the picture before them stays,
            // the page says why nothing newer comes.
            remote.syncScreen(kMac, oversizeFrame());
            // Waits for the notice itself, as that is what this picture has to show.
            ASSERT_TRUE(filestest::waitUntil([&] { return remote.form()->label_notice->isVisible(); }, 20000));
            save(&remote, dir, QStringLiteral("remote-oversize-") + tag);
        }
        for (const QString& text :
             {QCoreApplication::translate("ZVLogExport", "没有可以打开此文件的程序。文件已保存在：\n%1")
                  .arg(QStringLiteral("/home/user/文档/设备工作统计2024年3月1日-2024年3月31日.xlsx")),
              QCoreApplication::translate("ZVLogExport", "文件无法导出：%1")
                  .arg(QCoreApplication::translate("ZVLogExport", "文件夹 %1 不能写入")
                           .arg(QStringLiteral("/media/stick"))),
              QCoreApplication::translate("DKFileDockPage", "文件超过 %1 MB，无法发送：\n%2")
                  .arg(256)
                  .arg(QStringLiteral("花型-2024-大图.slw\nHUGE.slw")),
              QCoreApplication::translate("DKFileDockPage", "文件名过长：最多 %1 个字符，输入了 %2 个")
                  .arg(245)
                  .arg(300)}) {
            QMessageBox box;
            box.setTextFormat(Qt::PlainText);
            box.setText(text);
            box.addButton(QCoreApplication::translate("ZVLogExport", "确定"), QMessageBox::ActionRole);
            // Shown with show() rather than exec(), which would block until someone pressed the
            // button.
            box.show();
            // Counts on across languages, so the four boxes are zh-1 to zh-4 and then en-5 to
            // en-8.
            static int n = 0;
            save(&box, dir, QStringLiteral("export-box-%1-%2").arg(lang).arg(++n));
        }
    }
    // Does nothing but return false if English was never installed.
    QCoreApplication::removeTranslator(&english);
}
