// Seed files: the machine files, logs, plans, OEE settings and screen
// entries are checked like the others, so a broken one fails at start with
// the entry named.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "lanpeerseed.h"

namespace {

// Completes the given members to a seed with one group and two machines, so that records may name
// m1 and m2; m9 in the tests stands for a machine that is not there. rest follows the same rule as
// a list of object members: no outer braces, and an empty string adds no comma.
QByteArray seedWith(const char* rest)
{
    return QByteArray(R"({"groups": [{"lv1Name": "G", "lv2Names": ["g1"]}],
        "machines": [{"uuid": "m1", "macName": "M1", "state": 1, "lv1Name": "G", "lv2Name": "g1"},
                     {"uuid": "m2", "macName": "M2", "state": 1, "lv1Name": "G", "lv2Name": "g1"}])")
        + (rest[0] ? ", " : "") + rest + "}";
}

} // namespace

// Each row is a valid seed plus one faulty record, so the reason can only come from that record.
// The refusal must start with the place of the fault, which for nested settings is a path such as
// oee.shutItems[0].settings.
TEST(LanPeerSeedRecordsTest, RefusesBrokenRecordsNamingTheEntry)
{
    struct Case {
        const char* what;
        const char* json;
        const char* reason; // start of the reason
    };
    // Several rows sit on a limit: weekday 7 is refused while weekday 0 is accepted in a later
    // test, and 1500 minutes is more than the 1440 of a day. The two power rows show the two forms
    // of a period: full date and time without "day", but only a time of day once "day" is given.
    // For the order listed twice, date and name make the duplicate; the differing file name does
    // not save it.
    const Case cases[] = {
        {"relative machine path", R"("machineFiles": [{"path": "Work/a.xsd", "text": "x"}])", "machineFiles[0]: path"},
        {"machine path climbing out", R"("machineFiles": [{"path": "/Work/../../a", "text": "x"}])", "machineFiles[0]: path"},
        {"file on an unknown machine", R"("machineFiles": [{"uuid": "m9", "path": "/a", "text": "x"}])",
            "machineFiles[0]: unknown machine"},
        {"size without a text", R"("machineFiles": [{"path": "/a", "size": 10}])", "machineFiles[0]: size needs"},
        {"file larger than a seed holds", R"("machineFiles": [{"path": "/a", "text": "x", "size": 2000000}])",
            "machineFiles[0]: size"},
        {"absolute shared path", R"("sharedFiles": [{"type": 0, "path": "/a.xsd", "text": "x"}])", "sharedFiles[0]: path"},
        {"shared file of type 4", R"("sharedFiles": [{"type": 4, "path": "a.xsd", "text": "x"}])", "sharedFiles[0]: type"},
        {"run time without seconds", R"("runs": [{"uuid": "m1", "start": "2024-05-06 08:00", "fileName": "f"}])",
            "runs[0]: start must be a time"},
        {"power period ending before it starts",
            R"("power": [{"uuid": "m1", "boot": "2024-05-06 09:00:00", "shutdown": "2024-05-06 08:00:00"}])",
            "power[0]: ends before it starts"},
        {"power period of a day without a time of day",
            R"("power": [{"uuid": "m1", "day": 0, "boot": "2024-05-06 09:00:00", "shutdown": "10:00:00"}])",
            "power[0]: boot must be a time of day"},
        {"abnormal reason out of range",
            R"("abnormal": [{"uuid": "m1", "reason": 13, "type": "t", "start": "2024-05-06 08:00:00",
                             "inplace": "2024-05-06 08:00:00", "end": "2024-05-06 08:00:00"}])",
            "abnormal[0]: reason"},
        {"plan on a day that does not exist",
            R"("plans": [{"date": "2024-02-30", "uuid": "m1", "fileName": "f", "count": 1}])", "plans[0]: date"},
        {"order with an unknown machine",
            R"("workshopPlans": [{"date": "2024-05-06", "name": "o", "fileName": "f", "machines": {"m9": 1}}])",
            "workshopPlans[0]: machines"},
        {"order twice on its date",
            R"("workshopPlans": [{"date": "2024-05-06", "name": "o", "fileName": "f"},
                                 {"date": "2024-05-06", "name": "o", "fileName": "g"}])",
            "workshopPlans[1]: order listed twice"},
        {"stop item on weekday 7",
            R"("oee": {"shutItems": [{"id": 1, "name": "n", "settings": [{"date": "2024-05-01",
                "weekdays": {"7": ["12:00:00", "13:00:00", 60]}}]}]})",
            "oee.shutItems[0].settings: weekdays are"},
        {"working time of more than a day",
            R"("oee": {"workTimes": [{"date": "2024-05-01", "weekdays": {"0": {"on": "0", "off": "0", "minutes": 1500}}}]})",
            "oee.workTimes[0]: weekday 0"},
        {"screen picture not base64", R"("remoteScreen": {"picture": "***"})", "remoteScreen: picture must be base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanPeerSeed seed;
        QString error;
        EXPECT_FALSE(LanPeerSeed::fromJson(seedWith(c.json), &seed, &error));
        // Compares the start only, leaving the rest of the wording free.
        EXPECT_TRUE(error.startsWith(QLatin1String(c.reason))) << error.toStdString();
    }
}

// Runs every path through both checks. No row is valid for both: a machine path must begin with a
// slash and a relative path must not.
TEST(LanPeerSeedRecordsTest, PathRules)
{
    struct Case {
        const char* path;
        bool machine;
        bool relative;
    };
    // The refused paths break both rules alike: empty, a lone slash, an empty part between or
    // after slashes, "." or ".." as a part, and a backslash. "/Work/../A01.xsd" is refused
    // although it would not leave the root, so ".." is rejected outright and not resolved. Names
    // outside ASCII are accepted.
    const Case cases[] = {
        {"/Work/A01.xsd", true, false},
        {"/a", true, false},
        {"Work/A01.xsd", false, true},
        {"春季/S01.xsd", false, true},
        {"", false, false},
        {"/", false, false},
        {"/Work//A01.xsd", false, false},
        {"/Work/./A01.xsd", false, false},
        {"/Work/../A01.xsd", false, false},
        {"..", false, false},
        {"a\\b", false, false},
        {"/Work/", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The table holds UTF-8 bytes, one path with Chinese characters among them, so they are
        // decoded as UTF-8 explicitly.
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(LanPeerSeed::validMachinePath(path), c.machine);
        EXPECT_EQ(LanPeerSeed::validRelativePath(path), c.relative);
    }
    // Pins the length limit from both sides: a slash and 255 letters, 256 characters in all, is
    // refused; a slash and 254 letters, 255 in all, is accepted.
    EXPECT_FALSE(LanPeerSeed::validMachinePath(QLatin1Char('/') + QString(255, QLatin1Char('a'))));
    EXPECT_TRUE(LanPeerSeed::validMachinePath(QLatin1Char('/') + QString(254, QLatin1Char('a'))));
}

// Power periods and unplanned stops given by day offset fall on today and
// the days before it.
TEST(LanPeerSeedRecordsTest, DayOffsetsOfPowerAndStops)
{
    LanPeerSeed seed;
    QString error;
    // With "day" the entries give times of day only, and fromJson joins them with the date that
    // the offset yields. The two sections use different offsets, so a date taken from the wrong
    // entry would show.
    ASSERT_TRUE(LanPeerSeed::fromJson(seedWith(R"("power": [{"uuid": "m1", "day": -1, "boot": "08:00:00", "shutdown": "16:00:00"}],
        "abnormal": [{"uuid": "m2", "day": 0, "reason": 1, "type": "t", "start": "09:00:00", "inplace": "09:01:00", "end": "09:05:00"}])"),
        &seed, &error))
        << error.toStdString();
    // The C locale keeps the digits ASCII whatever the user's locale is, matching the text form
    // the seed stores.
    const QString yesterday = QLocale::c().toString(QDate::currentDate().addDays(-1), QStringLiteral("yyyy-MM-dd"));
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
    ASSERT_EQ(seed.power.size(), 1);
    // One offset covers the whole period: start and end both fall on yesterday.
    EXPECT_EQ(seed.power.first().boot, yesterday + QStringLiteral(" 08:00:00"));
    EXPECT_EQ(seed.power.first().shutdown, yesterday + QStringLiteral(" 16:00:00"));
    ASSERT_EQ(seed.abnormal.size(), 1);
    EXPECT_EQ(seed.abnormal.first().start, today + QStringLiteral(" 09:00:00"));
    EXPECT_EQ(seed.abnormal.first().end, today + QStringLiteral(" 09:05:00"));
}

// OEE settings given by day offset take effect from that day.
TEST(LanPeerSeedRecordsTest, DayOffsetsOfOeeSettings)
{
    LanPeerSeed seed;
    QString error;
    // Both kinds of settings use the offset -7: one nested inside a stop item, the other directly
    // under workTimes.
    ASSERT_TRUE(LanPeerSeed::fromJson(seedWith(R"("oee": {"outShutItems": ["a"],
        "shutItems": [{"id": 1, "name": "n", "settings": [{"day": -7, "uuids": [], "weekdays": {"0": ["12:00:00", "13:00:00", 60]}}]}],
        "workTimes": [{"day": -7, "weekdays": {"0": {"on": "08:00:00", "off": "16:00:00", "minutes": 480}}}]})"),
        &seed, &error))
        << error.toStdString();
    const QString weekAgo = QLocale::c().toString(QDate::currentDate().addDays(-7), QStringLiteral("yyyy-MM-dd"));
    ASSERT_EQ(seed.shutItems.size(), 1);
    // Settings are keyed by the date they start on. On 2024-05-08 the offset -7 would give the
    // single key "2024-05-01"; comparing the whole key list also rules out extra dates.
    EXPECT_EQ(seed.shutItems.first().settings.keys(), QStringList{weekAgo});
    // Working times have no item around them, so the date is the key of the outer map itself.
    EXPECT_EQ(seed.workTimes.keys(), QStringList{weekAgo});
}
