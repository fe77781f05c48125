// Reading exported workbooks back with real readers: openpyxl (through the
// spreadsheet tests' checker, by argument vector) for sheets, cells,
// merges and widths, and LibreOffice's csv filter for what a person sees.
// A missing tool is reported by name so the caller can skip.
#ifndef XLSXDUMP_H
#define XLSXDUMP_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace logtest {

struct Workbook {
    QString missing; // the tool that is not installed, else empty
    QString error;   // what went wrong, else empty
    QStringList sheets;
    int active = -1;
    QJsonObject content; // sheet name -> {cells, merges, widths}

    QJsonObject cells(const QString& sheet) const { return content.value(sheet).toObject().value("cells").toObject(); }
    QStringList merges(const QString& sheet) const
    {
        QStringList out;
        for (const auto& v : content.value(sheet).toObject().value("merges").toArray())
            out << v.toString();
        return out;
    }
    double width(const QString& sheet, const QString& column) const
    {
        return content.value(sheet).toObject().value("widths").toObject().value(column).toDouble(-1);
    }
};

inline Workbook readWorkbook(const QString& file)
{
    Workbook wb;
    QProcess p;
    p.start(QStringLiteral(LOGS_PYTHON), {QStringLiteral(LOGS_XLSX_CHECKER), QStringLiteral("dump"), file});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        wb.error = QStringLiteral("the checker did not finish");
        return wb;
    }
    if (p.exitCode() == 77) {
        wb.missing = QStringLiteral("python3-openpyxl");
        return wb;
    }
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitCode() != 0) {
        wb.error = QString::fromUtf8(out + p.readAllStandardError());
        return wb;
    }
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    for (const auto& v : root.value("sheets").toArray())
        wb.sheets << v.toString();
    wb.active = root.value("active").toInt(-1);
    wb.content = root.value("content").toObject();
    return wb;
}

// Every sheet of the file as LibreOffice writes it to csv (UTF-8, comma,
// quoted texts), by sheet name; one soffice run with a profile folder
// under HOME. Empty with *missing set when soffice is not installed.
inline QMap<QString, QString> sofficeCsv(const QString& file, const QStringList& sheets, QString* missing,
                                         QString* error)
{
    QMap<QString, QString> out;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *missing = QStringLiteral("soffice (libreoffice-calc-nogui)");
        return out;
    }
    const QString dir = QFileInfo(file).absolutePath() + QStringLiteral("/csv");
    QDir().mkpath(dir);
    const QString profile = QDir::home().filePath(QStringLiteral(".logs-soffice-profile"));
    QProcess p;
    // soffice in a locale the C library always has: under the user's locale
    // it may lack one (its sheet-named files then miss their names) or write
    // decimal commas, and what is checked is the workbook, not soffice's locale.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    // 44 comma, 34 quote, 76 UTF-8, the twelfth token -1: every sheet to a
    // file of its own, named <base>-<sheet>.csv.
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
                      QStringLiteral("--outdir"), dir, file});
    if (!p.waitForFinished(240000) || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return out;
    }
    const QString base = QFileInfo(file).completeBaseName();
    for (const QString& sheet : sheets) {
        QFile f(dir + QLatin1Char('/') + base + QLatin1Char('-') + sheet + QStringLiteral(".csv"));
        if (sheets.size() == 1 && !f.exists())
            f.setFileName(dir + QLatin1Char('/') + base + QStringLiteral(".csv"));
        if (f.open(QIODevice::ReadOnly))
            out.insert(sheet, QString::fromUtf8(f.readAll()));
    }
    return out;
}

// "A1"-style reference of a 1-based cell.
inline QString cellRef(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

} // namespace logtest

#endif
