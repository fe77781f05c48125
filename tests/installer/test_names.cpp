// Names, titles, languages and the browse rule: what the installer derives
// from its folder name and the user's choices.
#include <gtest/gtest.h>

#include <QLocale>
#include <QSet>

#include "zvinstallnames.h"

namespace {

using namespace zvinstall;

// Each row pairs a folder name with what parseFolderName must make of it. The version follows a
// capital V: "ZorvanLanClientV1.0" splits into "ZorvanLanClient" and "1.0". A lower-case v, no V,
// or a second capital V as in "ZVLanV1" makes the name invalid. The kind match minds case, so
// "zorvanlanserverV1" is a Client, and "V1" is valid with an empty product.
TEST(InstallNames, FolderNameGivesProductVersionAndKind)
{
    const struct {
        const char* folder;
        bool valid;
        const char* product;
        const char* version;
        Kind kind;
    } cases[] = {
        {"ZorvanLanServerV2.2.1227", true, "ZorvanLanServer", "2.2.1227", Kind::Server},
        {"ZorvanLanClientV1.0", true, "ZorvanLanClient", "1.0", Kind::Client},
        {"zorvanlanserverV1", true, "zorvanlanserver", "1", Kind::Client},
        {"V1", true, "", "1", Kind::Client},
        {"ZorvanLanClient", false, "", "", Kind::Client},
        {"ZVLanV1", false, "", "", Kind::Client},
        {"installer", false, "", "", Kind::Client},
        {"ZorvanLanServerv2", false, "", "", Kind::Client},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const FolderName n = parseFolderName(QString::fromUtf8(c.folder));
        EXPECT_EQ(n.valid, c.valid);
        // The other fields of an invalid name are left unchecked, so the empty strings in those
        // rows promise nothing about them.
        if (!c.valid)
            continue;
        EXPECT_EQ(n.product, QString::fromUtf8(c.product));
        EXPECT_EQ(n.version, QString::fromUtf8(c.version));
        EXPECT_EQ(n.kind, c.kind);
    }
}

// The product passed in is "ZorvanLanServer" for both kinds, so the Client row at index 2 expects
// the server's name: that title is built from the product, not from the kind. Indexes 3 to 5 have
// a language code but an empty title.
TEST(InstallNames, TitlesAndLanguageCodesByIndex)
{
    const struct {
        int index;
        Kind kind;
        const char* title;
        const char* code;
    } cases[] = {
        {0, Kind::Server, "Zorvan局域网服务器V2.2.1227", "chs"},
        {0, Kind::Client, "Zorvan局域网客户端V2.2.1227", "chs"},
        {1, Kind::Server, "Zorvan區域網路伺服器V2.2.1227", "cht"},
        {1, Kind::Client, "區域網路用戶端V2.2.1227", "cht"},
        {2, Kind::Server, "ZorvanLanServerV2.2.1227", "en"},
        {2, Kind::Client, "ZorvanLanServerV2.2.1227", "en"},
        {3, Kind::Client, "", "kor"},
        {4, Kind::Server, "", "jps"},
        {5, Kind::Client, "", "vtn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(titleText(c.index, c.kind, "ZorvanLanServer", "2.2.1227"), QString::fromUtf8(c.title));
        EXPECT_EQ(languageCode(c.index), QString::fromUtf8(c.code));
    }
    // One past the last language gives an empty code. Qt treats null and empty strings as equal,
    // so either would pass.
    EXPECT_EQ(languageCode(6), QString());
}

// The current index is the fallback: fr_FR with 1 stays at 1, while en_GB with 1 moves to 2.
// Japanese, Korean and Vietnamese start in English although indexes 3 to 5 have codes for them.
TEST(InstallNames, StartingLanguageFollowsTheLocale)
{
    const struct {
        const char* locale;
        int current;
        int expected;
    } cases[] = {
        {"zh_TW", 0, 1}, {"zh_CN", 0, 0}, {"zh_HK", 0, 0}, {"en_US", 0, 2}, {"en_GB", 1, 2},
        {"ja_JP", 0, 2}, {"ko_KR", 0, 2}, {"vi_VN", 0, 2}, {"de_DE", 0, 0}, {"fr_FR", 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(initialLanguage(QLocale(QString::fromLatin1(c.locale)), c.current), c.expected) << c.locale;
}

// At index 2 the names part ways: the server's program and uninstall entry are "DKServer" but its
// application name is "ZorvanLanServer". In the Chinese rows the three are the same.
TEST(InstallNames, ProgramApplicationAndUninstallNames)
{
    const struct {
        int index;
        Kind kind;
        const char* program;
        const char* application;
        const char* uninstall;
    } rows[] = {
        {0, Kind::Server, "Zorvan局域网服务器", "Zorvan局域网服务器", "Zorvan局域网服务器"},
        {0, Kind::Client, "Zorvan局域网客户端", "Zorvan局域网客户端", "Zorvan局域网客户端"},
        {1, Kind::Server, "Zorvan區域網路伺服器", "Zorvan區域網路伺服器", "Zorvan區域網路伺服器"},
        {1, Kind::Client, "區域網路用戶端", "區域網路用戶端", "區域網路用戶端"},
        {2, Kind::Server, "DKServer", "ZorvanLanServer", "DKServer"},
        {2, Kind::Client, "DKClient", "ZorvanLanClient", "DKClient"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.program);
        EXPECT_EQ(installedProgramBase(r.index, r.kind), QString::fromUtf8(r.program));
        EXPECT_EQ(applicationName(r.index, r.kind), QString::fromUtf8(r.application));
        EXPECT_EQ(uninstallEntryName(r.index, r.kind), QString::fromUtf8(r.uninstall));
    }
    EXPECT_EQ(packageProgramBase(Kind::Server), "DKServer");
    // The client's program is called DKManager in the package but DKClient once installed in
    // English, so the two functions are not interchangeable.
    EXPECT_EQ(packageProgramBase(Kind::Client), "DKManager");
    EXPECT_EQ(executableName("DKManager"), "DKManager");
    // Adding or dropping a legacy name changes this count, which has to follow.
    EXPECT_EQ(legacyProgramBases().size(), 8);
    const QStringList client = knownProgramBases(Kind::Client);
    EXPECT_TRUE(client.contains("DKClient"));
    EXPECT_TRUE(client.contains("ZVLanClient"));
    // This name lacks the 网 of the one in the table above, so it is a separate entry, and spelling
    // it alike would check another string.
    EXPECT_TRUE(client.contains(QString::fromUtf8("Zorvan局域客户端")));
    EXPECT_FALSE(client.contains("DKServer"));
    EXPECT_FALSE(knownProgramBases(Kind::Server).contains("DKClient"));
}

// These two sets take the place of the disk for the browse functions. They sit outside the test
// because plain functions, which cannot capture locals, are passed as the callbacks.
QSet<QString> existing;
bool exists(const QString& p)
{
    return existing.contains(p);
}
QSet<QString> emptyFolders;
bool isEmpty(const QString& p)
{
    return emptyFolders.contains(p);
}

// The search climbs from the typed path: "/data/x/ZorvanLanClient" passes the absent "/data/x" and
// stops at "/data". When nothing is found the result is init, even though init itself is not in
// the existing set.
TEST(InstallNames, BrowseStartsAtTheNearestExistingFolder)
{
    existing = {"/home/u/.local/opt", "/data"};
    const QString init = "/home/u/.local/opt/ZVIoT/ZorvanLanClient";
    const struct {
        const char* text;
        const char* start;
    } cases[] = {
        {"/data", "/data"},
        {"/home/u/.local/opt/ZVIoT/ZorvanLanClient", "/home/u/.local/opt"},
        {"/nowhere/ZorvanLanClient", "/home/u/.local/opt/ZVIoT/ZorvanLanClient"},
        {"/data/x/ZorvanLanClient", "/data"},
        {"/nowhere/other", "/home/u/.local/opt/ZVIoT/ZorvanLanClient"},
        {"ZorvanLanClient", "/home/u/.local/opt/ZVIoT/ZorvanLanClient"},
    };
    // With the root present, "/nowhere/other" has an existing ancestor and must still give init:
    // reaching "/" does not count as a find.
    existing.insert("/");
    for (const auto& c : cases)
        EXPECT_EQ(browseStartFolder(c.text, "ZorvanLanClient", init, exists), QString::fromUtf8(c.start)) << c.text;

    emptyFolders = {"/empty"};
    // Choosing the current folder again changes nothing, though "/old" is not empty. Otherwise
    // each visit would add another "/server" to the path.
    EXPECT_EQ(browseResult("/old", "/old", Kind::Server, isEmpty), "/old");
    EXPECT_EQ(browseResult("/empty", "/old", Kind::Server, isEmpty), "/empty");
    EXPECT_EQ(browseResult("/full", "/old", Kind::Server, isEmpty), "/full/server");
    EXPECT_EQ(browseResult("/full", "/old", Kind::Client, isEmpty), "/full/client");
}

} // namespace
