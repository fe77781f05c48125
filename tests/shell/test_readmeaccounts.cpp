// The README's table of seeded accounts, held against the peer: each account
// logs in through the dialog, and the tool buttons it is shown and the
// groups of its machine tree are what the table says. A README line that is
// not so fails here.
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "mainwindow.h"
#include "shell_testing.h"
#include "zvlotshowmodule.h"

using namespace shelltest;

namespace {

struct AccountRow {
    QString account;
    QString password;
    QStringList buttons; // besides the language and log-out buttons every account has
    QStringList groups;  // the groups of the machine tree, as it shows them
};

QStringList listCell(const QString& cell)
{
    QStringList out;
    for (const QString& item : cell.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (item.trimmed() != QStringLiteral("—")) // an empty cell
            out << item.trimmed();
    out.sort();
    return out;
}

// The rows of the README's table that starts "| account | password |".
QList<AccountRow> readmeAccounts()
{
    QFile file(QStringLiteral(ZV_README_PATH));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<AccountRow> rows;
    bool inTable = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("| account | password |"))) {
            inTable = true;
            continue;
        }
        if (!inTable || line.startsWith(QLatin1String("|---")))
            continue;
        if (!line.startsWith(QLatin1Char('|')))
            break;
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 6)
            break;
        const auto code = [](const QString& cell) { return cell.trimmed().remove(QLatin1Char('`')); };
        rows.append({code(cells.at(1)), code(cells.at(2)), listCell(cells.at(3)), listCell(cells.at(4))});
    }
    return rows;
}

QStringList shownButtons(ZVloTShowModule* area)
{
    QStringList out;
    for (QToolButton* button : area->findChildren<QToolButton*>()) {
        const QString name = button->objectName();
        if (button->isVisibleTo(area) && name.startsWith(QLatin1String("toolBtn")) && name != QLatin1String("toolBtnLogOut")
            && name != QLatin1String("toolBtn_changeLanguage"))
            out << button->text();
    }
    out.sort();
    return out;
}

// The tree's group rows ("一车间 (8/10)"); machine rows carry no count.
QStringList treeGroups(MainWindow& window)
{
    static const QRegularExpression group(QStringLiteral("\\(\\d+/\\d+\\)$"));
    QStringList out = treeTexts(window).filter(group);
    out.sort();
    return out;
}

class ReadmeAccounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        storeLogin(QString(), QString(), false, false, QString());
        ASSERT_TRUE(peer.start());
    }
    void TearDown() override { storeLogin(QString(), QString(), false, false, QString()); }

    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
};

} // namespace

TEST_F(ReadmeAccounts, EachSeededAccountSeesWhatTheTableSays)
{
    const QList<AccountRow> rows = readmeAccounts();
    ASSERT_GE(rows.size(), 7) << "the README's account table was not found or is short";
    MainWindow window;
    ZVloTShowModule* area = window.workArea();
    for (const AccountRow& row : rows) {
        SCOPED_TRACE(qPrintable(row.account));
        ASSERT_TRUE(waitUntil([&] { return window.loginDialog()->isVisible(); }));
        typeAndLogin(window, row.account, row.password);
        ASSERT_TRUE(waitUntil([&] { return window.isLoggedIn() && window.isVisible(); }))
            << qPrintable(seam.texts().join(QLatin1Char('\n')));
        EXPECT_EQ(shownButtons(area).join(QStringLiteral(", ")).toStdString(), row.buttons.join(QStringLiteral(", ")).toStdString());
        // The tree fills after the login; wait for what the table says, and
        // compare what is there then.
        waitUntil([&] { return treeGroups(window) == row.groups; });
        EXPECT_EQ(treeGroups(window).join(QStringLiteral(", ")).toStdString(), row.groups.join(QStringLiteral(", ")).toStdString());
        QTest::mouseClick(area->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);
    }
}
