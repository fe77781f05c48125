// Workbooks that an import refuses, and the checks that the refusal's
// detail reads in the language the user chose: none of it in English in
// the Chinese program, no Chinese in the English one. Each case names a
// token that must survive translation (a cell name, a part, a path).
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTranslator>

#include <functional>
#include <memory>

#include "xlsx_package.h"

namespace refusaltest {

struct Refused {
    const char* what;
    QString path;
    QString kept;  // appears in the detail in every language
};

// Writes the refused files into dir.
inline QList<Refused> refusedWorkbooks(const QDir& dir)
{
    using xlsxtest::text;
    const QByteArray header = "<row r=\"1\">" + text("A1", "h1") + text("B1", "h2") + "</row>";
    auto utf16le = [](const char* name) {
        QByteArray out;
        for (; *name; ++name)
            out.append(*name).append('\0');
        return out;
    };
    const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const QByteArray good = xlsxtest::workbook(header);
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
        QString kept;
    } files[] = {
        {"formula without a result", "formula.xlsx",
         xlsxtest::workbook(header + "<row r=\"2\">" + text("A2", "S2") + "<c r=\"B2\"><f>1+1</f></c></row>"),
         QStringLiteral("B2")},
        {"sheet not well-formed", "broken.xlsx", xlsxtest::workbook(header + "<row r=\"2\"><c r=\"A2\">"),
         QStringLiteral("xl/worksheets/sheet1.xml")},
        {"password", "locked.xlsx", compound + QByteArray(1024, '\0') + utf16le("EncryptedPackage"), QString()},
        {"old binary", "old.xlsx", compound + QByteArray(1024, '\0') + utf16le("Workbook"), QString()},
        {"ods", "sheet.xlsx",
         xlsxtest::zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<x/>"}}),
         QStringLiteral(".ods")},
        {"other zip", "doc.xlsx", xlsxtest::zip({{"word/document.xml", "<x/>"}}),
         QStringLiteral("xl/workbook.xml")},
        {"text", "prices.xlsx", QByteArray("name,price\nA,1\n"), QString()},
        {"truncated", "cut.xlsx", good.left(good.size() - 30), QString()},
    };
    QList<Refused> out;
    for (const auto& f : files) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        xlsxtest::save(path, f.bytes);
        out.append({f.what, path, f.kept});
    }
    const QString missing = dir.filePath(QStringLiteral("missing.xlsx"));
    out.append({"missing file", missing, missing});
    out.append({"folder", dir.path(), dir.path()});
    return out;
}

inline bool hasChinese(const QString& text)
{
    for (const QChar c : text)
        if ((c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF))
            return true;
    return false;
}

// Two English words in a row: a sentence, not a name such as "xlsx".
inline bool hasEnglishWords(const QString& text)
{
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{2,} +[A-Za-z]{2,}"));
    return words.match(text).hasMatch();
}

// The program's catalogue for a language ("en", "cht"; "" for the source
// texts, simplified Chinese), installed for the object's lifetime.
class Language
{
public:
    Language(const QString& code, const QString& folder)
    {
        if (code.isEmpty())
            return;
        m_translator = std::make_unique<QTranslator>();
        m_loaded = m_translator->load(code + QStringLiteral(".qm"), folder);
        if (m_loaded)
            QCoreApplication::installTranslator(m_translator.get());
    }
    ~Language()
    {
        if (m_loaded)
            QCoreApplication::removeTranslator(m_translator.get());
    }
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;
    bool loaded() const { return !m_translator || m_loaded; }

private:
    std::unique_ptr<QTranslator> m_translator;
    bool m_loaded = false;
};

// What is wrong with a detail shown in a language; empty when it is sound.
// In English the whole text shown must be free of Chinese; in either
// Chinese the detail must hold no English sentence, and the traditional
// one must not repeat sourceDetail, the same detail in simplified Chinese.
inline QString languageFault(const QString& code, const QString& whole, const QString& detail,
                             const QString& sourceDetail, const QString& kept)
{
    if (detail.trimmed().isEmpty())
        return QStringLiteral("no detail");
    if (!kept.isEmpty() && !detail.contains(kept))
        return QStringLiteral("lost ") + kept;
    if (code == QLatin1String("en"))
        return hasChinese(whole) ? QStringLiteral("Chinese in English") : QString();
    if (hasEnglishWords(detail))
        return QStringLiteral("English words");
    if (code == QLatin1String("cht") && detail == sourceDetail)
        return QStringLiteral("not translated");
    return QString();
}

// What the user is shown for a refused file: the whole text and the
// detail in it.
struct Shown {
    QString whole;
    QString detail;
};

// Refuses every file in simplified Chinese, English and traditional
// Chinese, with the catalogues from folder; one line for each fault.
inline QStringList languageFaults(const QList<Refused>& files, const QString& folder,
                                  const std::function<Shown(const Refused&)>& refuse)
{
    QStringList faults;
    QHash<QString, QString> source;  // the details in simplified Chinese
    for (const QString& code : {QString(), QStringLiteral("en"), QStringLiteral("cht")}) {
        const Language language(code, folder);
        if (!language.loaded()) {
            faults << QStringLiteral("no catalogue ") + code;
            continue;
        }
        for (const Refused& f : files) {
            const QString what = QLatin1String(f.what);
            const Shown shown = refuse(f);
            if (code.isEmpty())
                source.insert(what, shown.detail);
            const QString fault = languageFault(code, shown.whole, shown.detail, source.value(what), f.kept);
            if (!fault.isEmpty())
                faults << QStringLiteral("%1 %2: %3: %4").arg(code, what, fault, shown.whole);
        }
    }
    return faults;
}

} // namespace refusaltest
