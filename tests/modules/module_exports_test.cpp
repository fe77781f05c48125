// A module library exports its facade class and nothing else: read from the
// library's dynamic symbol table with `nm -D --defined-only -C`. Built once
// per module library (see zv_add_module_export_test).
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace {

const QString kFacade = QStringLiteral(ZV_FACADE);

// Demangled names of the defined dynamic symbols.
QStringList exportedSymbols(QString* error)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("-C"),
                                       QStringLiteral(ZV_MODULE_FILE)});
    if (!nm.waitForFinished(30000) || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
        *error = QStringLiteral("nm failed on " ZV_MODULE_FILE ": ") + nm.errorString();
        return {};
    }
    QStringList names;
    const QStringList lines = QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // "<address> <type> <name>"
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() >= 3)
            names << parts.mid(2).join(QLatin1Char(' '));
    }
    return names;
}

// An instantiation of a standard library template over built-in types, say
// std::rotate over int*, takes the default visibility the library's headers
// give namespace std, whatever the module is built with. Whether one shows
// up depends on what the compiler leaves out of line, and every library
// holding it holds the same code, so it is not part of what a module exports.
bool standardLibraryInstantiation(const QString& symbol)
{
    for (const char* prefix : {"std::", "vtable for std::", "typeinfo for std::", "typeinfo name for std::"})
        if (symbol.startsWith(QLatin1String(prefix)))
            return true;
    // Template functions carry their return type in front: "int* std::...".
    static const QRegularExpression templateFunction(QStringLiteral("^[^ (<]+\\*? std::[^(]*<"));
    return templateFunction.match(symbol).hasMatch();
}

bool belongsToFacade(const QString& symbol)
{
    static const QSet<QString> linkerMarkers{QStringLiteral("_init"), QStringLiteral("_fini"), QStringLiteral("_edata"),
        QStringLiteral("_end"), QStringLiteral("__bss_start")};
    if (linkerMarkers.contains(symbol))
        return true;
    if (symbol.startsWith(kFacade + QStringLiteral("::")))
        return true;
    for (const QString& what : {QStringLiteral("vtable for "), QStringLiteral("typeinfo for "),
             QStringLiteral("typeinfo name for ")}) {
        if (symbol == what + kFacade)
            return true;
    }
    return false;
}

} // namespace

TEST(ModuleExportTest, OnlyTheFacadeIsExported)
{
    QString error;
    const QStringList symbols = exportedSymbols(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_FALSE(symbols.isEmpty());
    QStringList foreign;
    for (const QString& s : symbols)
        if (!belongsToFacade(s) && !standardLibraryInstantiation(s))
            foreign << s;
    EXPECT_TRUE(foreign.isEmpty()) << foreign.size() << " symbols beyond " << kFacade.toStdString() << ":\n"
                                   << foreign.join(QLatin1Char('\n')).toStdString();
}

TEST(ModuleExportTest, EveryFacadeMemberIsExported)
{
    QString error;
    const QStringList symbols = exportedSymbols(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QSet<QString> members;
    for (const QString& s : symbols) {
        if (!s.startsWith(kFacade + QStringLiteral("::")))
            continue;
        const QString rest = s.mid(kFacade.size() + 2);
        members.insert(rest.left(rest.indexOf(QLatin1Char('('))));
    }
    QStringList missing;
    for (const QString& m : QStringLiteral(ZV_FACADE_MEMBERS).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!members.contains(m))
            missing << m;
    EXPECT_TRUE(missing.isEmpty()) << "not exported: " << missing.join(QStringLiteral(", ")).toStdString();
    for (const char* what : {"vtable for ", "typeinfo for "})
        EXPECT_TRUE(symbols.contains(QLatin1String(what) + kFacade)) << what << kFacade.toStdString();
}
