// Screenshots of the log query page for a person to look at, reached as a
// user reaches it (see logshots.h), then the six machines of the seeded log
// days over those three days:
//   logs_shots <output folder>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

#include "logshots.h"
#include "zvdatetimeedit.h"
#include "zvlogpage.h"
#include "zvqueryabnormalpage.h"
#include "zvqueryalarmpage.h"
#include "zvquerypage.h"
#include "zvqueryprocesspage.h"
#include "zvqueryruntimepage.h"

namespace {

template <typename W>
W* child(QWidget* parent, const char* name)
{
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    if (!w)
        std::fprintf(stderr, "logs_shots: no %s\n", name);
    return w;
}

void click(QWidget* parent, const char* name)
{
    if (auto* box = child<QAbstractButton>(parent, name))
        box->click();
}

// Brings the box to the wanted state with a click, as a user would.
void setBox(QWidget* parent, const char* name, bool on)
{
    if (auto* b = child<QCheckBox>(parent, name); b && b->isChecked() != on)
        b->click();
}

// The page must fit where the work area shows it: wider than its viewport
// it is cut at the right (the query buttons, the last columns).
bool fits(logshots::Session& s, ZVQueryPage* query, const char* when)
{
    QScrollArea* area = nullptr;
    for (QWidget* w = query->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    const int need = query->minimumSizeHint().width();
    const int shown = area ? area->viewport()->width() : query->width();
    std::printf("%s: the query page needs %d px, is shown in %d px\n", when, need, shown);
    if (need <= shown)
        return true;
    // Which part asks for the width, to say what to change.
    for (QWidget* w : query->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        std::printf("  %s needs %d px\n", qPrintable(w->objectName()), w->minimumSizeHint().width());
    for (int i = 0; i < query->tabWidget()->count(); ++i)
        std::printf("  tab %d needs %d px\n", i, query->tabWidget()->widget(i)->minimumSizeHint().width());
    s.complain("the query page is wider than the work area shows");
    return false;
}

int shoot(logshots::Session& s)
{
    ZVQueryPage* query = s.logPage->queryPage();
    if (!query)
        return 1;
    int code = 0;
    if (!fits(s, query, "before the query"))
        code = 1;
    query->beginEdit()->setDate(QDate(2024, 5, 13));
    query->endEdit()->setDate(QDate(2024, 5, 15));
    query->queryMultiMacs();
    ZVQueryProcessPage* process = query->processTab();
    if (!QTest::qWaitFor([&] { return process->model()->rowCount() > 0; }, 15000)) {
        s.complain("no process rows");
        code = 1;
    }
    logshots::settle();
    QTabWidget* tabs = query->tabWidget();

    // Process: totals (mode 0) with all three keys, by date (mode 1)
    // with the durations, then the detail rows (mode 2) with standby.
    tabs->setCurrentIndex(0);
    for (const char* key : {"checkBox_file", "checkBox_mac", "checkBox_operator"})
        setBox(process, key, true);
    for (const char* opt : {"checkBox_date", "checkBox_startTime", "checkBox_showProcessTime", "checkBox_showStop",
                            "checkBox_standby"})
        setBox(process, opt, false);
    s.shot(QStringLiteral("process_mode0_totals"));
    click(process, "checkBox_date");
    click(process, "checkBox_showProcessTime");
    click(process, "checkBox_showStop");
    s.shot(QStringLiteral("process_mode1_bydate"));
    click(process, "checkBox_startTime");
    click(process, "checkBox_standby");
    s.shot(QStringLiteral("process_mode2_detail"));

    // Run time merged per date and machine.
    tabs->setCurrentIndex(1);
    ZVQueryRuntimePage* runtime = query->runtimeTab();
    setBox(runtime, "checkBox_merge", true);
    click(runtime, "checkBox_processTime");
    s.shot(QStringLiteral("runtime_merged"));

    // Abnormal stops merged by date, machine and reason.
    tabs->setCurrentIndex(2);
    ZVQueryAbnormalPage* abnormal = query->abnormalTab();
    setBox(abnormal, "checkBox_date", true);
    setBox(abnormal, "checkBox_mac", true);
    setBox(abnormal, "checkBox_merge", true);
    s.shot(QStringLiteral("abnormal_merged"));

    // Alarms in detail with the solve time, then filtered by machine.
    tabs->setCurrentIndex(3);
    ZVQueryAlarmPage* alarm = query->alarmTab();
    setBox(alarm, "checkBox_date", true);
    setBox(alarm, "checkBox_mac", true);
    setBox(alarm, "checkBox_merge", false);
    setBox(alarm, "checkBox_solveTime", true);
    s.shot(QStringLiteral("alarm_detail"));
    // The filter on the machine column (key 2).
    if (auto* type = child<QComboBox>(alarm, "comboBox_filterType"))
        type->setCurrentIndex(type->findData(2));
    if (auto* filter = child<QLineEdit>(alarm, "lineEdit_filter")) {
        filter->setText(QStringLiteral("C-03"));
        click(alarm, "btnFilterQuery");
    }
    s.shot(QStringLiteral("alarm_filtered"));
    if (!fits(s, query, "after the query"))
        code = 1;
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    return logshots::run(argc, argv, "logs_shots", shoot);
}
