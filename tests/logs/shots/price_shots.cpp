// Screenshots of the style price window for a person to look at: the
// price list and three days of statistics by date, style and operator, at
// the size the window opens with and at a larger one, and the edit dialog.
// With a language the window is switched to it after it is filled, as a
// user switching the program's language would see it:
//   price_shots <output folder> [en]
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cstdio>

#include "dklogpricetable.h"
#include "qdealcenter.h"
#include "pricetesting.h"
#include "zvlogservices.h"
#include "zvspreadsheet.h"

namespace {

void save(QWidget* w, const QDir& out, const QString& name)
{
    QTest::qWait(300);
    w->grab().save(out.filePath(name + QStringLiteral(".png")));
    std::printf("%s\n", qPrintable(name));
}

// Message boxes as the program shows them, saved under the next name
// given instead of waiting for a click.
struct ShotSeam : DKModalSeam {
    explicit ShotSeam(const QDir& out) : out(out) { install(this); }
    ~ShotSeam() override { install(nullptr); }
    int messageBox(const QString& title, const QString& text, const QStringList& buttons, QWidget*,
                   QMessageBox::Icon) override
    {
        QMessageBox box;
        box.setWindowTitle(title);
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        for (const QString& caption : buttons)
            box.addButton(caption, QMessageBox::ActionRole);
        box.show();
        if (!next.isEmpty())
            save(&box, out, next);
        next.clear();
        return 0;
    }
    QDir out;
    QString next;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: price_shots <output folder> [en]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString lang = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    const QString suffix = lang.isEmpty() ? QString() : QLatin1Char('_') + lang;
    // Keeps the window's query stamp and leaves the dispatcher and the busy
    // dialog alone.
    pricetest::PriceServices services;
    QTranslator translator;
    int code = 0;
    {
        DKLogPriceTable w;
        const QStringList files{"T1001.dst", "T1002.dst", "T2001.dst", "样片01.dst", "T3005.dst"};
        w.loadFilePriceResult(files, {{"T1001.dst", 0.85},
                                      {"T1002.dst", 1.2},
                                      {"T2001.dst", 2.5},
                                      {"样片01.dst", 3.75},
                                      {"T3005.dst", 0.5}});
        w.loadFilePriceCfg("2026-12-12", "2026-12-14", true, true, true, "", "");
        w.findChild<QPushButton*>("btnMultiQuery")->click();
        QVariantList rows;
        const char* ops[] = {"张三", "李四", "王五"};
        for (int d = 12; d <= 14; ++d)
            for (int f = 0; f < 4; ++f)
                for (int o = 0; o < 3; ++o)
                    if ((d + f + o) % 3)
                        rows << QStringList{QString("2026-12-%1").arg(d), f == 3 ? "T9999.dst" : files[f], ops[o],
                                            QString::number(10 * (f + 1) + d - o)};
        w.queryFileProcessInfo(services.stamp, rows);
        w.queryFilePriceResult(services.stamp);
        if (!lang.isEmpty()) {
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/langrc");
            if (!translator.load(lang + QStringLiteral(".qm"), folder)) {
                std::fprintf(stderr, "price_shots: no %s.qm in %s\n", qPrintable(lang), qPrintable(folder));
                code = 1;
            }
            QCoreApplication::installTranslator(&translator);
            w.retranslate();
        }
        w.show();
        // The size the window opens with, then a larger one.
        save(&w, out, QStringLiteral("price_window_small") + suffix);
        w.resize(1400, 700);
        save(&w, out, QStringLiteral("price_window") + suffix);
        QDialog* d = w.priceEditDialog();
        d->findChild<QLineEdit*>("fileEdit")->setText("T1002.dst");
        d->findChild<QLineEdit*>("priceEdit")->setText("1.2");
        d->show();
        save(d, out, QStringLiteral("price_dialog") + suffix);
        d->hide();

        // What is refused before sending: a price the server would keep as
        // another value, typed and imported.
        ShotSeam boxes(out);
        services.answerDialog(QStringLiteral("T1002.dst"), QStringLiteral("12345.67"));
        boxes.next = QStringLiteral("price_refused_typed") + suffix;
        w.findChild<QPushButton*>("btnAdd")->click();
        QTemporaryDir dir;
        auto sheetFile = [&](const QString& name, const QList<QVariantList>& sheet) {
            ZVSpreadsheet book;
            book.addSheet(QStringLiteral("Sheet1"));
            for (int r = 0; r < sheet.size(); ++r)
                for (int c = 0; c < sheet.at(r).size(); ++c)
                    book.write(r + 1, c + 1, sheet.at(r).at(c));
            const QString path = dir.filePath(name + QStringLiteral(".xlsx"));
            book.save(path);
            return path;
        };
        services.openAnswer = sheetFile(QStringLiteral("prices"), {{"款式", "单价"},
                                                                    {"T4001.dst", 1234.56},
                                                                    {"T4002.dst", 999999.99},
                                                                    {"T4003.dst", 12345.67},
                                                                    {"T4004.dst", "abc"},
                                                                    {"T4005.dst", 0.85}});
        w.findChild<QPushButton*>("importFilePrice")->click();
        if (QTest::qWaitFor([&] { return !services.imported.isEmpty(); }, 10000)) {
            boxes.next = QStringLiteral("price_import_note") + suffix;
            w.addFilePricesResult(true, services.imported);
        } else {
            std::fprintf(stderr, "price_shots: the import sent nothing\n");
            code = 1;
        }
        // Sheets refused whole: one that is no price list, one whose every
        // row is refused.
        const struct {
            const char* shot;
            QList<QVariantList> sheet;
        } refused[] = {
            {"price_refused_header", {{"foo", "bar"}, {"T5001.dst", 1}}},
            {"price_refused_rows", {{"款式", "单价"}, {"T5001.dst", "abc"}, {"T5002.dst", 12345.67}}},
        };
        for (const auto& r : refused) {
            services.openAnswer = sheetFile(QString::fromLatin1(r.shot), r.sheet);
            boxes.next = QString::fromLatin1(r.shot) + suffix;
            w.findChild<QPushButton*>("importFilePrice")->click();
            if (!QTest::qWaitFor([&] { return boxes.next.isEmpty(); }, 10000)) {
                std::fprintf(stderr, "price_shots: %s showed nothing\n", r.shot);
                code = 1;
            }
        }
    }
    ZVLogServices::install(nullptr);
    QDealCenter::instance()->shutdown();
    return code;
}
