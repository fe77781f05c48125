// The price window's test doubles: services that record its requests (and
// forward them to the real dispatcher when asked), and the modal seam that
// records message boxes and answers them (boxseam.h).
#ifndef PRICETESTING_H
#define PRICETESTING_H

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QUrl>

#include "boxseam.h"
#include "recordingservices.h"
#include "zvspreadsheet.h"

namespace pricetest {

// Each price request is written to the inherited calls list before any forwarding, so a request is
// on record ahead of whatever the real dispatcher does with it. Forwarding names ZVLogServices
// explicitly, which bypasses virtual dispatch; an unqualified call would re-enter the override.
struct PriceServices : RecordingServices {
    void loadFilePriceCfg() override
    {
        calls << QStringLiteral("load prices");
        if (forward)
            ZVLogServices::loadFilePriceCfg();
    }
    void addFilePrice(const QString& file, const QString& price) override
    {
        // The two-argument arg() fills both places in one pass, so a file name that itself
        // contains "%2" is recorded unchanged.
        calls << QStringLiteral("add %1 %2").arg(file, price);
        if (forward)
            ZVLogServices::addFilePrice(file, price);
    }
    void updateFilePrice(const QString& oldFile, const QString& newFile, const QString& price) override
    {
        calls << QStringLiteral("update %1 %2 %3").arg(oldFile, newFile, price);
        if (forward)
            ZVLogServices::updateFilePrice(oldFile, newFile, price);
    }
    void deleteFilePrice(const QStringList& files) override
    {
        calls << QStringLiteral("delete ") + files.join(QLatin1Char(','));
        if (forward)
            ZVLogServices::deleteFilePrice(files);
    }
    void addFilePrices(const QMap<QString, double>& prices) override
    {
        // QMap hands out its keys sorted, so the recorded names are in key order, not in the order
        // of the imported rows. The prices are kept in imported, which the next import replaces.
        calls << QStringLiteral("import ") + QStringList(prices.keys()).join(QLatin1Char(','));
        imported = prices;
        if (forward)
            ZVLogServices::addFilePrices(prices);
    }
    void queryFilePrice(const QString& ts, const QString& begin, const QString& end) override
    {
        calls << QStringLiteral("price query %1 %2").arg(begin, end);
        // Kept out of the call text, so a test can compare the dates exactly and read the stamp
        // separately.
        stamp = ts;
        if (forward)
            ZVLogServices::queryFilePrice(ts, begin, end);
    }
    QString openFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        openAsked << caption + QLatin1Char('|') + dir + QLatin1Char('|') + filter;
        return openAnswer;
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        // Reports success although nothing is opened; the test reads the address from opened.
        return true;
    }
    // Answers the edit dialog with these texts (accepted unless told).
    void answerDialog(const QString& file, const QString& price, bool accept = true)
    {
        // Captures by value because the handler runs after this function has returned. The dialog
        // must have line edits with both object names, as findChild gives null otherwise. The
        // texts are filled in even when the dialog is then rejected.
        onDialog = [=](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("fileEdit"))->setText(file);
            d->findChild<QLineEdit*>(QStringLiteral("priceEdit"))->setText(price);
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
    // The requests only (no saves, busy starts or ends).
    QStringList requests() const
    {
        QStringList out;
        for (const QString& c : calls)
            if (!c.startsWith(QLatin1String("save ")) && !c.startsWith(QLatin1String("busy "))
                && c != QLatin1String("end"))
                out << c;
        return out;
    }

    bool forward = false;
    QString stamp;
    QMap<QString, double> imported;
    QString openAnswer;
    QStringList openAsked;
    QList<QUrl> opened;
};

// A price list of n styles N00000... priced 0.5 + i % 7, under the list's
// header.
inline bool writePriceList(const QString& path, int n)
{
    // Row 1 is the header, so style i lands in row i + 2: i = 8 gives row 10, "N00008", priced 0.5
    // + 1 = 1.5. Prices repeat every seven styles, from 0.5 to 6.5. With n = 0 only the header is
    // written.
    ZVSpreadsheet book;
    book.addSheet(QStringLiteral("Sheet1"));
    book.write(1, 1, QStringLiteral("款式"));
    book.write(1, 2, QStringLiteral("单价"));
    for (int i = 0; i < n; ++i) {
        book.write(i + 2, 1, QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')));
        book.write(i + 2, 2, 0.5 + i % 7);
    }
    return book.save(path);
}

// Each row's cell texts joined by "|"; cells without an item are empty.
inline QStringList rowsOf(const QTableWidget* t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        // QTableWidget returns null for a cell never given an item; the empty text keeps later
        // columns in place.
        for (int c = 0; c < t->columnCount(); ++c)
            cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline QStringList headersOf(const QTableWidget* t)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text() : QString());
    return out;
}

inline QStringList itemsOf(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace pricetest

#endif
