// The real file choosers the user opens, not a seam's stand-in: the log
// page's export dialog and the modal seam's own choosers start in the
// user's documents folder when the program hands them a bare name, never in
// the working folder (the program's own when a launcher starts it there).
// Each dialog is looked at while it runs and then cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

#include "dklogtable.h"
#include "dkmodalseam.h"
#include "recordingservices.h"

namespace {

// The log services as the tests record them, but with the real save dialog.
struct RealSaveDialog : RecordingServices {
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         const QString& suffix) override
    {
        return ZVLogServices::saveFileName(parent, caption, dir, filter, suffix);
    }
};

// What a file dialog showed when it came up; the dialog is then cancelled.
struct Seen {
    bool shown = false;
    QString folder;
    QStringList selected;
};

Seen whileOpen(const std::function<void()>& open)
{
    Seen seen;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || seen.shown)
            return;
        seen.shown = true;
        seen.folder = dialog->directory().absolutePath();
        seen.selected = dialog->selectedFiles();
        dialog->reject();
    });
    look.start();
    // Nothing is left open if the dialog never came.
    QTimer::singleShot(20000, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    open();
    return seen;
}

} // namespace

TEST(RealFileDialogs, StartInDocumentsForABareName)
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(docs.isEmpty());
    ASSERT_TRUE(QDir().mkpath(docs));
    const QString canonicalDocs = QDir(docs).canonicalPath();
    ASSERT_NE(canonicalDocs, QDir::current().canonicalPath());
    const QString filter = QStringLiteral("EXCEL(*.xlsx *.xls)");

    RealSaveDialog services;
    DKLogTable page;
    page.loadLogPageCfgResult(0, 1, 0, 0, 0, false, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"),
                              QString(), 0, 0);
    // The dialog adds the suffix the page asks for to the offered name.
    const QString exportName = page.defaultExportName() + QStringLiteral(".xlsx");
    DKModalSeam* seam = DKModalSeam::current();
    const struct {
        const char* what;
        std::function<void()> open;
        QString selected; // the file the dialog offers, when it offers one
    } cases[] = {
        {"the log page's export", [&] { page.on_btn_export_clicked(); }, exportName},
        {"open", [&] { seam->openFileName(nullptr, QString(), QStringLiteral("prices.xlsx"), filter); },
         QStringLiteral("prices.xlsx")},
        {"open several", [&] { seam->openFileNames(nullptr, QString(), QString(), filter); }, QString()},
        {"save", [&] { seam->saveFileName(nullptr, QString(), QStringLiteral("操作员列表.xlsx"), filter); },
         QStringLiteral("操作员列表.xlsx")},
        {"folder", [&] { seam->existingDirectory(nullptr, QString(), QString()); }, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Seen seen = whileOpen(c.open);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(QDir(seen.folder).canonicalPath().toStdString(), canonicalDocs.toStdString());
        if (!c.selected.isEmpty()) {
            ASSERT_EQ(seen.selected.size(), 1) << seen.selected.join(' ').toStdString();
            EXPECT_EQ(QFileInfo(seen.selected.first()).fileName().toStdString(), c.selected.toStdString());
            EXPECT_EQ(QFileInfo(seen.selected.first()).dir().canonicalPath().toStdString(), canonicalDocs.toStdString());
        }
    }
}
