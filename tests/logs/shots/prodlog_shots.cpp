// Screenshots of the production log page for a person to look at, reached
// as a user reaches the log page (see logshots.h), then the switch to the
// older page (旧版本切换) and a query of all seven tabs for the six machines
// of the seeded log days over those three days, and the summary in windows
// 1366 and 1600 pixels wide:
//   prodlog_shots <output folder> [en]
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cstdio>

#include "dklogtable.h"
#include "logshots.h"
#include "mainwindow.h"
#include "zvlogpage.h"

namespace {

int shoot(logshots::Session& s)
{
    if (auto* older = s.logPage->findChild<QPushButton*>(QStringLiteral("btn_oldVersion")))
        older->click();
    logshots::settle();
    DKLogTable* page = s.logPage->oldPage();
    page->findChild<QDateEdit*>(QStringLiteral("dateEdit_beginDate"))->setDate(QDate(2024, 5, 13));
    page->findChild<QDateEdit*>(QStringLiteral("dateEdit_endDate"))->setDate(QDate(2024, 5, 15));
    for (int i = 0; i < 7; ++i)
        if (QCheckBox* box = page->tabCheckBox(i))
            box->setChecked(true);
    page->findChild<QPushButton*>(QStringLiteral("btn_queryMulti"))->click();
    int code = 0;
    if (!QTest::qWaitFor([&] { return page->tableOf(1)->rowCount() > 0 && !page->fillPending(); }, 15000)) {
        s.complain("no rows");
        code = 1;
    }
    logshots::settle();
    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    const char* const names[] = {"summary", "process", "runtime", "faults", "alarms", "stops", "production_stops"};
    for (int i = 0; i < 7; ++i) {
        tabs->setCurrentIndex(i);
        s.shot(QStringLiteral("prodlog_%1_%2").arg(i).arg(QLatin1String(names[i])));
    }
    tabs->setCurrentIndex(0);
    auto* basis = page->findChild<QComboBox*>(QStringLiteral("comboBoxStatistic"));
    basis->setCurrentIndex(1);
    s.shot(QStringLiteral("prodlog_0_summary_machine_first"));
    basis->setCurrentIndex(2);
    s.shot(QStringLiteral("prodlog_0_summary_operator_first"));
    // The control bar must fit in smaller windows too.
    const QRect full = s.window->geometry();
    for (const QSize size : {QSize(1600, 900), QSize(1366, 768)}) {
        s.window->setGeometry(QRect(full.topLeft(), size));
        s.shot(QStringLiteral("prodlog_0_summary_%1").arg(size.width()));
        // A page shown narrower than it needs is cut (or scrolled) on the
        // right; the widths its rows need tell which one is too wide.
        const int shown = page->visibleRegion().boundingRect().width();
        std::printf("at %d pixels: the page is %d wide, shows %d, needs %d; the log area needs %d\n", size.width(),
                    page->width(), shown, page->minimumSizeHint().width(), s.logPage->minimumSizeHint().width());
        if (shown < page->minimumSizeHint().width()) {
            std::fprintf(stderr, "prodlog_shots: at %d pixels the page shows %d of the %d it needs; its rows need",
                         size.width(), shown, page->minimumSizeHint().width());
            for (int i = 0; i < page->layout()->count(); ++i)
                std::fprintf(stderr, " %d", page->layout()->itemAt(i)->minimumSize().width());
            std::fprintf(stderr, "\n");
            code = 1;
        }
    }
    s.window->setGeometry(full);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    return logshots::run(argc, argv, "prodlog_shots", shoot);
}
