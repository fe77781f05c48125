// The plain rules under the file and remote pages: names from a machine,
// local and machine paths, size texts, the shared browser's paths, touch
// scaling and which pushed pictures are decoded.
#include <gtest/gtest.h>

#include <QtEndian>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include "dkfilerules.h"
#include "dkremotepage.h"

using namespace filerules;

TEST(FileRules, NamesFromAMachine)
{
    const struct {
        QString name;
        bool plain;
    } cases[] = {
        {QStringLiteral("A01"), true},
        {QStringLiteral("春季 花样.v2"), true},
        {QStringLiteral("..a"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
        {QStringLiteral("a\nb"), false},
        {QStringLiteral("a\tb"), false},
        {QStringLiteral("a") + QChar(0x7f), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlainName(c.name), c.plain) << c.name.toStdString();
}

TEST(FileRules, LocalPathsStayInTheFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    EXPECT_EQ(localPathIn(folder, QStringLiteral("A01"), QStringLiteral("slw")), folder + QStringLiteral("/A01.slw"));
    EXPECT_EQ(localPathIn(folder + QStringLiteral("/"), QStringLiteral("A01"), QStringLiteral("slw")),
              folder + QStringLiteral("/A01.slw"));
    for (const char* hostile : {"", ".", "..", "../x", "a/b", "/etc/passwd", "..\\x"})
        EXPECT_TRUE(localPathIn(folder, QString::fromLatin1(hostile), QStringLiteral("slw")).isEmpty()) << hostile;
    EXPECT_TRUE(localPathIn(QString(), QStringLiteral("A01"), QStringLiteral("slw")).isEmpty());
}

TEST(FileRules, MachinePathsByType)
{
    EXPECT_EQ(machinePath(0, QStringLiteral("A01")), QStringLiteral("/Work/A01.xsd"));
    EXPECT_EQ(machinePath(1, QStringLiteral("A01")), QStringLiteral("/ConfigParam/A01.zvp"));
    EXPECT_EQ(machinePath(2, QStringLiteral("A01")), QStringLiteral("/A01.tfl"));
    EXPECT_EQ(machinePath(3, QStringLiteral("A01")), QStringLiteral("/A01.gnav"));
    EXPECT_TRUE(machinePath(4, QStringLiteral("A01")).isEmpty());

    // A work file sent in a PC format is listed by the machine under its
    // bare name, as its own files are.
    const struct {
        int type;
        const char* macPath;
        const char* listed;
    } listed[] = {
        {0, "/Work/A01.xsd", "A01"},
        {0, "/Work/A01.slw", "A01"},
        {0, "/Work/B.xdg", "B"},
        {0, "/Work/m.v2.slw", "m.v2"},
        {3, "/A01.gnav", "A01"},
        {1, "/ConfigParam/P1.zvp", "P1"},
        {0, "/Work/A01.SLW", ""},      // sent names carry the extension in lower case
        {0, "/Work/A01.zvp", ""},
        {1, "/ConfigParam/P1.slw", ""}, // only the type's own send formats
        {1, "/Work/A01.xsd", ""},
        {2, "/sub/A01.tfl", ""},
        {0, "/Work/.xsd", ""},
        {0, "/Work/.slw", ""},
        {0, "/Work/a/b.slw", ""},
    };
    for (const auto& c : listed)
        EXPECT_EQ(listedName(c.type, QLatin1String(c.macPath)), QLatin1String(c.listed)) << c.macPath;
}

TEST(FileRules, SendTargetsKeepTheChosenFile)
{
    const struct {
        int type;
        const char* chosen;
        const char* macPath;
    } cases[] = {
        {0, "/d/p/A01.SLW", "/Work/A01.slw"},
        {0, "/d/p/B.xdg", "/Work/B.xdg"},
        {1, "/d/p/P1.zvp", "/ConfigParam/P1.zvp"},
        {1, "/d/p/P1.bak", "/ConfigParam/P1.zvp"},
        {2, "/d/p/m.v2.tfl", "/m.v2.tfl"},
        {3, "/d/p/panel.gnav", "/panel.gnav"},
    };
    for (const auto& c : cases) {
        const SendTarget t = sendTarget(c.type, QString::fromLatin1(c.chosen));
        EXPECT_EQ(t.locPath, QString::fromLatin1(c.chosen)) << c.chosen;
        EXPECT_EQ(t.macPath, QString::fromLatin1(c.macPath)) << c.chosen;
    }
    EXPECT_TRUE(sendTarget(1, QStringLiteral("/d/p/.zvp")).macPath.isEmpty());
}

TEST(FileRules, SizeTexts)
{
    EXPECT_EQ(sizeUnit(0), 0);
    EXPECT_EQ(sizeUnit(1024), 0);
    EXPECT_EQ(sizeUnit(1025), 1);
    EXPECT_EQ(sizeUnit(2048), 1);
    EXPECT_EQ(sizeUnit(1048576), 2);
    EXPECT_EQ(sizeUnit(qint64(5) << 40), 3);
    // Three significant digits, but never an exponent: from 1000 on in
    // the unit the whole number is shown.
    struct Case {
        double bytes;
        int unit;
        const char* text;
    } cases[] = {
        {0, 0, "0 Bytes"},
        {999, 0, "999 Bytes"},
        {1000, 0, "1000 Bytes"},
        {1024, sizeUnit(1024), "1024 Bytes"},
        {2048, sizeUnit(2048), "2 KB"},
        {1536, 1, "1.5 KB"},
        {1000 * 1024 - 1, 1, "1000 KB"}, // rounds up to four digits
        {1048576, 3, "0.000977 GB"},
        {10, 3, "0 GB"},
        {1000 * 1024, 1, "1000 KB"},
        {1048575, 1, "1024 KB"},
        {1023.4 * 1048576, 2, "1023 MB"},
        {12.345 * 1073741824.0, 3, "12.3 GB"},
        {2000.0 * 1073741824.0, 3, "2000 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatSize(c.bytes, c.unit), QString::fromLatin1(c.text)) << c.bytes << " " << c.unit;
    EXPECT_EQ(sizeText(1000 * 1024, 1023 * 1024), QStringLiteral("1000 KB/1023 KB"));
    // The first bytes of a large file.
    EXPECT_EQ(sizeText(10, qint64(6) << 30), QStringLiteral("0 GB/6 GB"));
    EXPECT_TRUE(formatSize(10, -1).isEmpty());
    EXPECT_EQ(sizeText(1024, 2048), QStringLiteral("1 KB/2 KB"));
    EXPECT_EQ(sizeText(2048, 2048), QStringLiteral("2 KB/2 KB"));
    // Beyond 4 GiB the size stays exact.
    EXPECT_EQ(sizeText(qint64(3) << 30, qint64(6) << 30), QStringLiteral("3 GB/6 GB"));

    EXPECT_DOUBLE_EQ(percent(375, 1000), 37.5);
    EXPECT_DOUBLE_EQ(percent(10, 0), 0.0);
    EXPECT_DOUBLE_EQ(percent(3000, 1000), 100.0);
    EXPECT_DOUBLE_EQ(percent(-5, 1000), 0.0);
}

TEST(FileRules, SharedBrowserPaths)
{
    EXPECT_EQ(refreshPath(QString()), QString());
    EXPECT_EQ(refreshPath(QStringLiteral("a/b/")), QStringLiteral("a/b"));
    EXPECT_EQ(backPath(QStringLiteral("a/b/")), QStringLiteral("a"));
    EXPECT_EQ(backPath(QStringLiteral("a/")), QString());
    EXPECT_EQ(backPath(QString()), QString());
}

TEST(RemoteRules, TouchesScaleAndStayOnTheScreen)
{
    const struct {
        int pos, label, screen;
        bool sent;
        int machine;
    } cases[] = {
        {800, 800, 480, true, 480}, // a press at 799.5 is taken as 800
        {100, 800, 480, true, 60},  // 100.4 -> 100
        {-3, 800, 480, true, 0},    // a drag left of the label
        {900, 800, 480, true, 480}, // and right of it
        {400, 800, 480, true, 240},
        {10, 0, 480, false, 0},
        {10, 800, 0, false, 0},
    };
    for (const auto& c : cases) {
        int out = -1;
        EXPECT_EQ(remotescreen::scaleTouch(c.pos, c.label, c.screen, &out), c.sent) << c.pos;
        if (c.sent) {
            EXPECT_EQ(out, c.machine) << c.pos;
        }
    }
}

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

TEST(RemoteRules, OnlySmallPngJpegAndBmpPicturesDecode)
{
    QImage frame(480, 272, QImage::Format_RGB16);
    frame.fill(Qt::blue);
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
        const QImage image = remotescreen::decodeScreen(encoded(frame, format));
        EXPECT_EQ(image.size(), frame.size()) << format;
    }
    EXPECT_TRUE(remotescreen::decodeScreen(encoded(frame, "PPM")).isNull());
    EXPECT_TRUE(remotescreen::decodeScreen(QByteArray("garbage that is no picture")).isNull());
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
        const QByteArray whole = encoded(frame, format);
        EXPECT_TRUE(remotescreen::decodeScreen(whole.left(whole.size() - 100)).isNull()) << format;
    }
    EXPECT_TRUE(remotescreen::decodeScreen(QByteArray()).isNull());

    // A BMP header that claims 60000 x 60000 pixels is refused before any
    // pixel is allocated.
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray huge = encoded(small, "BMP");
    for (int at : {18, 22})
        for (int i = 0; i < 4; ++i)
            huge[at + i] = char((60000 >> (8 * i)) & 0xff);
    EXPECT_TRUE(remotescreen::decodeScreen(huge).isNull());
    QImage big(4097, 2, QImage::Format_RGB32);
    big.fill(Qt::red);
    EXPECT_TRUE(remotescreen::decodeScreen(encoded(big, "PNG")).isNull());

    // A frame refused for its size says so, with the size; others do not.
    QSize tooLarge;
    QByteArray claims8192 = encoded(small, "BMP");
    for (int at : {18, 22})
        for (int i = 0; i < 4; ++i)
            claims8192[at + i] = char((8192 >> (8 * i)) & 0xff);
    EXPECT_TRUE(remotescreen::decodeScreen(claims8192, QSize(), &tooLarge).isNull());
    EXPECT_EQ(tooLarge, QSize(8192, 8192));
    tooLarge = QSize();
    EXPECT_TRUE(remotescreen::decodeScreen(encoded(big, "PNG"), QSize(100, 100), &tooLarge).isNull());
    EXPECT_EQ(tooLarge, QSize(4097, 2));
    tooLarge = QSize();
    EXPECT_FALSE(remotescreen::decodeScreen(encoded(small, "PNG"), QSize(), &tooLarge).isNull());
    EXPECT_TRUE(remotescreen::decodeScreen(QByteArray("garbage"), QSize(), &tooLarge).isNull());
    EXPECT_FALSE(tooLarge.isValid());
}

// A progressive JPEG cut after any of its scans but the last, and closed
// with an end marker, decodes without a fault into a blurred picture of the
// scans that came: it is refused. The whole file shows.
TEST(RemoteRules, ProgressiveJpegShowsOnlyWithAllItsScans)
{
    QImage noisy(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 7 + y) & 0xff, (x ^ y) & 0xff, (x * y) & 0xff));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(noisy));
    const QImage whole = remotescreen::decodeScreen(jpeg);
    ASSERT_EQ(whole.size(), noisy.size());
    EXPECT_FALSE(remotescreen::decodeScreen(jpeg, QSize(160, 120)).isNull());
    // Where each scan begins (its start-of-scan marker).
    QList<int> scans;
    for (int at = jpeg.indexOf("\xff\xda"); at >= 0; at = jpeg.indexOf("\xff\xda", at + 2))
        scans << at;
    ASSERT_GE(scans.size(), 3) << "not a progressive file";
    for (int i = 1; i < scans.size(); ++i) {
        const QByteArray cut = jpeg.left(scans.at(i)) + QByteArray("\xff\xd9", 2);
        EXPECT_TRUE(remotescreen::decodeScreen(cut).isNull()) << "cut before scan " << i << " of " << scans.size();
        EXPECT_TRUE(remotescreen::decodeScreen(cut, QSize(160, 120)).isNull()) << "scaled, scan " << i;
    }
}

// Beyond the header checks: a JPEG cut short but ending in its end marker
// (what a decoder would show with a grey lower part) is refused, and a
// frame larger than the page shows is decoded no larger than that, as a
// picture the GUI thread shows without converting it.
TEST(RemoteRules, CutFramesAreRefusedAndLargeOnesFitted)
{
    QImage noisy(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 7 + y) & 0xff, (x ^ y) & 0xff, (x * y) & 0xff));
    const QByteArray jpeg = encoded(noisy, "JPEG");
    ASSERT_EQ(remotescreen::decodeScreen(jpeg).size(), noisy.size());
    for (int keep : {jpeg.size() / 2, jpeg.size() - 40}) {
        const QByteArray cut = jpeg.left(keep) + QByteArray("\xff\xd9", 2);
        EXPECT_TRUE(remotescreen::decodeScreen(cut).isNull()) << keep;
    }

    QImage large(2000, 1000, QImage::Format_RGB32);
    large.fill(qRgb(10, 120, 200));
    const struct {
        const char* format;
        QSize fit;
        QSize decoded;
    } cases[] = {
        {"JPEG", QSize(500, 250), QSize(500, 250)},
        {"JPEG", QSize(300, 200), QSize(300, 200)},
        {"JPEG", QSize(3000, 3000), QSize(2000, 1000)},
        {"PNG", QSize(250, 200), QSize(250, 200)},
        {"PNG", QSize(), QSize(2000, 1000)},
        {"BMP", QSize(4000, 100), QSize(2000, 100)},
    };
    for (const auto& c : cases) {
        const QImage image = remotescreen::decodeScreen(encoded(large, c.format), c.fit);
        EXPECT_EQ(image.size(), c.decoded) << c.format << " " << c.fit.width();
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << c.format;
        EXPECT_LE(qAbs(qBlue(image.pixel(image.width() / 2, image.height() / 2)) - 200), 3) << c.format;
    }
    // Sixteen bits a channel decode to the same kind of picture.
    QImage deep(64, 64, QImage::Format_RGBX64);
    deep.fill(qRgb(200, 10, 10));
    EXPECT_EQ(remotescreen::decodeScreen(encoded(deep, "PNG"), QSize(32, 32)).format(), QImage::Format_RGB32);
}
