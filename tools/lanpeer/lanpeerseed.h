// The data set a LanPeer serves: groups, client users, machines, operators,
// file prices, machine rights, production records, machine and shared
// files, machine logs, plans, OEE settings and the remote screen, loaded
// from a JSON file. A plain value: the peer copies it at start and changes its copy as
// requests arrive.
#ifndef LANPEERSEED_H
#define LANPEERSEED_H

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "zvresolvertypes.h"

// The pieces of one file made by one operator on a machine in a day, the
// sum of the runs; the price query reports these.
struct LanPeerProduction {
    QString uuid;
    QString date; // "yyyy-MM-dd"
    QString fileName;
    QString operatorName;
    int count = 0;
};

// Log records of the machines. Times are "yyyy-MM-dd HH:mm:ss" texts, so
// comparing the texts orders them in time.
struct LanPeerRun { // one run of a file
    QString uuid;
    QString start;
    QString fileName;
    QString operatorName;
    int seconds = 0;
    int pieces = 0;
    int stitches = 0;
    int bobbin = 0;  // bobbin thread used
    int standby = 0; // seconds
    int pause = 0;     // milliseconds
    int pitch = 0;     // stitch length in thousandths of a millimetre
    int completed = 0; // completed stitches (the seed's default: stitches)
    bool standbyFlagged = false;
};

struct LanPeerPower { // one period in which a machine was switched on
    QString uuid;
    QString boot;
    QString shutdown;
};

struct LanPeerAlarm {
    QString uuid;
    QString time;
    QString content;
    QString solved; // empty: not solved yet
};

struct LanPeerAbnormal {
    QString uuid;
    int reason = 0; // 0 to 12, the client's abnormal-stop reasons
    QString type;   // the reason as text
    // The day page's reason: kind 100 (sub 1 left the post, 2 material
    // change), kind 2 (sub 1 to 4, quality faults) or kinds 1 to 7; without
    // them in the seed, kind is the reason (7 beyond 7) and sub 0.
    int kind = 0;
    int sub = 0;
    QString start;
    QString inplace; // someone arrived at the machine
    QString end;
};

struct LanPeerStop { // production stop; reason 1 operator left, 2 material change
    QString uuid;
    int reason = 0;
    QString start;
    QString end;
};

struct LanPeerPlan { // a machine plan of a day
    QString date;
    QString uuid;
    QString fileName;
    int count = 0;
    int notify = 0; // percentage, 0 none
};

struct LanPeerOrder { // a workshop plan order of a day
    QString date;
    QString name;
    QString fileName;
    int notify = 0;
    QMap<QString, int> counts; // machine uuid -> ordered pieces
};

struct LanPeerShutItem { // a planned stop item with its settings by date
    int id = 0;
    QString name;
    QMap<QString, oee_plan_shut_data> settings;
};

// What the remote view of every machine shows.
struct LanPeerScreen {
    int width = 800;
    int height = 480;
    unsigned int pageId = 0;
    QByteArray attr;
    QByteArray image;
    QByteArray picture; // an image file
};

struct LanPeerSeed {
    QStringList lv1Names;              // level-1 groups in display order
    QMap<QString, QStringList> groups; // level-1 group -> its level-2 groups in order
    QList<user_info> users;            // client accounts; isAdmin marks administrators
    QSet<QString> superAccounts;       // accounts that log in as super administrators
    QList<mac_info> machines;
    QList<operator_user> operators;
    QStringList priceFiles;            // file names in the server's order
    QMap<QString, double> prices;      // file name -> unit price
    QList<mac_user_power> permissions; // rights of a user on a machine (macName unused)
    QList<LanPeerProduction> production;
    QMap<QString, QMap<QString, QByteArray>> machineFiles; // uuid -> machine path -> content
    QMap<int, QMap<QString, QByteArray>> sharedFiles;      // file type -> relative path -> content
    QList<LanPeerRun> runs;
    QList<LanPeerPower> power;
    QList<LanPeerAlarm> alarms;
    QList<LanPeerAbnormal> abnormal;
    QList<LanPeerStop> stops;
    QList<LanPeerPlan> plans;
    QList<LanPeerOrder> orders;
    QList<LanPeerShutItem> shutItems;                      // planned stop items
    QStringList outShutItems;                              // unplanned stop item names by index
    QMap<QString, QMap<int, oee_worktime_item>> workTimes; // from date -> weekday (0 Monday) -> work time
    LanPeerScreen screen;
    QString lastFixedLogDay; // "yyyy-MM-dd": the latest log day the seed wrote as a date

    // Reads and checks a seed file. On failure returns false and puts a
    // one-line reason in *error; the reason names the entry, never a value.
    static bool load(const QString& path, LanPeerSeed* seed, QString* error);
    static bool fromJson(const QByteArray& json, LanPeerSeed* seed, QString* error);

    // A large workshop built in code, for benchmarks: `machines` machines in
    // two level-1 groups, `rows` plan rows of today in `orders` orders (one
    // machine per row), and `records` runs of today between 08:00 and
    // 18:00, spread over those rows' machines and files.
    static LanPeerSeed workshopScale(int machines = 1000, int orders = 300, int rows = 5000, int records = 20000);

    // The seed file kept beside the peer's sources.
    static QString defaultPath();

    // A large workshop for the OEE dashboard, built in code: `machines`
    // machines in `lv1` level-1 groups of `lv2` / `lv1` level-2 groups each,
    // `reasons` unplanned stop reasons, a working time and a lunch break on
    // every weekday, and on each of the `days` days up to today one power
    // period, one run and one unplanned stop per machine.
    static LanPeerSeed oeeScale(int machines = 1000, int lv1 = 20, int lv2 = 100, int reasons = 10, int days = 31);

    // A large workshop built in code from a base seed: machines (at least 1)
    // spread evenly over 50 level-2 groups (10 level-1 groups of 5). The
    // base's machines come first, keeping their uuid, name, state and
    // records; the rest are made up. The base's groups, accounts and
    // everything else stay as they are.
    static LanPeerSeed scaled(const LanPeerSeed& base, int machines);
    // A large plan workshop for the plan module's benchmarks and demo:
    // scaled(base, machines), and in place of the base's plans
    // `yearPlans` plans spread over the year before today and `todayPlans`
    // plans today (ten files per machine), each of today's with produced
    // pieces and a notify percentage of 0, 50, 80 or 90.
    static LanPeerSeed planScale(const LanPeerSeed& base, int machines = 200, int yearPlans = 5000,
        int todayPlans = 2000);
    // A large log data set built in code from a base seed, for benchmarks
    // and the live-page stall measurement: about `records` runs, power
    // periods, alarms and abnormal stops each, on min(1000, max(6,
    // records / 100)) machines (the base's first machines, then made-up
    // ones in the base's first two level-1 groups) over the 31 days up to
    // today, 200 files and 50 operators; and `records` production records
    // (for the price query) on the same machines and days over 500 styles
    // and 200 operators, with prices for every style but each tenth.
    // Deterministic: the same arguments give the same records on the same
    // day. The base's own log and production records are replaced.
    static LanPeerSeed logScale(const LanPeerSeed& base, int records);
    // A large machine day built in code, for the day page's benchmarks:
    // scaled(base, machines), whose first machine works and has, in place of
    // its records of today, `records` runs spread over the whole day in 20
    // files, 48 power periods, three stops of each of the 12 reasons the day
    // page names, 30 alarm texts (text k sounding k times, 465 in all) and a
    // plan of 2 * records pieces.
    static LanPeerSeed dayScale(const LanPeerSeed& base, int machines = 1000, int records = 10000);
    // Moves every log record (runs and the production records made of them,
    // power, alarms, abnormal and production stops) dated on or before the latest day written as a fixed date by
    // whole days, so that day becomes today; records given as day offsets
    // from today are after it and stay, except that a machine's offset
    // records of a day onto which its own fixed records moved are dropped:
    // the moved day replaces them whole. Returns the days moved.
    int shiftLogDatesToToday();
    // Leaves out what of the seeded day has not happened by `now`: runs,
    // abnormal and production stops that end after it, power periods and
    // alarms that begin after it; a power period that holds now ends now,
    // and an alarm solved after now is not solved yet. Every record keeps
    // its time, so a demo started at 10:00 shows the morning as seeded,
    // within the work time, and its live pieces come after everything
    // seeded. Returns the records left out or cut.
    int placeBeforeNow(const QDateTime& now);
    // The production records (the price query's rows) made anew from the
    // runs: one per machine, day, file and operator, holding the pieces of
    // those runs, in the order of the first run of each.
    void deriveProduction();
    static void addRunToProduction(QList<LanPeerProduction>* production, const LanPeerRun& run);
    // Pieces of every machine's runs begun on `day` ("yyyy-MM-dd"), by
    // machine: the day total a machine's tile shows is the sum its day
    // page shows.
    QHash<QString, int> dayTotals(const QString& day) const;
    // A big workshop built in code from a base seed, to see how the client
    // copes at a real workshop's size: logScale(base, kBigLogRecords) (500
    // machines, a month of runs, power periods, alarms, abnormal stops and
    // production) regrouped into 20 level-2 groups (4 level-1 groups of 5),
    // 5000 files in the first machine's /Work folder, 500 more operators
    // and 300 workshop orders over the month up to today.
    static LanPeerSeed bigWorkshop(const LanPeerSeed& base);
    static constexpr int kBigLogRecords = 50000;

    // Adds a grid of groups for the made-up seeds: `lv1Count` level-1 groups
    // named by `lv1Format` with 01, 02, ..., each with `lv2PerLv1` level-2
    // groups named by `lv2Format` with A, B, ...; returns the new level-1
    // names. placeInGroupGrid puts the index-th item into that grid, going
    // round every level-2 group in turn.
    QStringList addGroupGrid(const QString& lv1Format, const QString& lv2Format, int lv1Count, int lv2PerLv1);
    void placeInGroupGrid(const QStringList& lv1Names, int lv2PerLv1, int index, QString* lv1, QString* lv2) const;
    static constexpr int kScaledLv1Groups = 10;
    static constexpr int kScaledLv2PerLv1 = 5;

    // "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" texts of real days and times.
    static bool validDate(const QString& text);
    static bool validTime(const QString& text);
    // A file path on a machine: absolute, no empty, "." or ".." segment,
    // no backslash, at most 255 characters.
    static bool validMachinePath(const QString& path);
    // A path inside the shared store: the same, but relative.
    static bool validRelativePath(const QString& path);

    const user_info* user(const QString& account) const;
    const mac_info* machine(const QString& uuid) const;
    // The uuid of the machine shown under `name`, or empty when none is.
    QString uuidOfMachineNamed(const QString& name) const;

    // Machine users log in on the machines' screens with an 11-digit phone
    // number; they hold rights on machines without being client accounts.
    static bool isMachineUser(const QString& account);
    const operator_user* findOperator(const QString& user) const;
    bool hasGroup(const QString& lv1Name, const QString& lv2Name) const;
    QStringList operatorUsers() const;
    QMap<QString, operator_user> operatorMap() const;
};

#endif
