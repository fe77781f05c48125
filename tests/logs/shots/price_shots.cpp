#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "dklogpricetable.h"
#include "qdealcenter.h"
#include "zvlogservices.h"
struct S : ZVLogServices {
    void saveKeyAttr(const QString&, const QString&) override {}
    bool hasClient() override { return true; }
    void queryFilePrice(const QString& ts, const QString&, const QString&) override { stamp = ts; }
    int startBusy(const QString&, const QString&) override { return 1; }
    void endBusy() override {}
    QString stamp;
};
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    S s; ZVLogServices::install(&s);
    {
    DKLogPriceTable w;
    QStringList files{"T1001.dst", "T1002.dst", "T2001.dst", "样片01.dst", "T3005.dst"};
    w.loadFilePriceResult(files, {{"T1001.dst", 0.85}, {"T1002.dst", 1.2}, {"T2001.dst", 2.5}, {"样片01.dst", 3.75}, {"T3005.dst", 0.5}});
    w.loadFilePriceCfg("2026-12-12", "2026-12-14", true, true, true, "", "");
    w.findChild<QPushButton*>("btnMultiQuery")->click();
    QVariantList rows;
    const char* ops[] = {"张三", "李四", "王五"};
    for (int d = 12; d <= 14; ++d)
        for (int f = 0; f < 4; ++f)
            for (int o = 0; o < 3; ++o)
                if ((d + f + o) % 3)
                    rows << QStringList{QString("2026-12-%1").arg(d), f == 3 ? "T9999.dst" : files[f], ops[o], QString::number(10 * (f + 1) + d - o)};
    w.queryFileProcessInfo(s.stamp, rows);
    w.queryFilePriceResult(s.stamp);
    w.resize(1400, 700);
    w.show();
    QTest::qWait(300);
    w.grab().save(QString(argv[1]) + "/price_window.png");
    QDialog* d = w.priceEditDialog();
    d->findChild<QLineEdit*>("fileEdit")->setText("T1002.dst");
    d->findChild<QLineEdit*>("priceEdit")->setText("1.2");
    d->show();
    QTest::qWait(300);
    d->grab().save(QString(argv[1]) + "/price_dialog.png");
    }
    QDealCenter::instance()->shutdown();
    return 0;
}
