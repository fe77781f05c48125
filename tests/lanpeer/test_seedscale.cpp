// The scaled seeds that benches load: what they put in the peer's records
// must read back as the client reads it, whatever the user's locale.
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include "lanpeerseed.h"
#include "system_locale.h"

// Run starts go out as log records' start times, which the client reads
// as ASCII "yyyy-MM-dd HH:mm:ss"; Arabic-Indic digits would make every run
// unreadable.
TEST(LanPeerSeedScale, WorkshopRunsStartInAsciiDigitsUnderAnyLocale)
{
    const QRegularExpression stamp(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    for (const char* locale : {"C", "ar_EG.UTF-8", "fa_IR.UTF-8"}) {
        SCOPED_TRACE(locale);
        SystemLocale systemLocale(locale);
        const LanPeerSeed seed = LanPeerSeed::workshopScale(4, 3, 8, 10);
        ASSERT_EQ(seed.runs.size(), 10);
        for (const LanPeerRun& run : seed.runs)
            EXPECT_TRUE(stamp.match(run.start).hasMatch()) << run.start.toStdString();
    }
}
