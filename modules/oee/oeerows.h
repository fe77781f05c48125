// The shapes that cross into the OEE module: query type codes, the machine
// figures row, the unplanned-stop entry and the nineteen display settings.
// Rows are positional lists; readers here never index past the end of a
// short row (a missing field reads as its empty value), and a number field
// that is no finite number reads as 0.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace zvoee {

// What a figures query and its answer are for.
enum OeeQueryType {
    OeeQueryTable = 1,     // the table dock
    OeeQueryPies = 2,      // the pie dock
    OeeQueryTime = 3,      // the time bar chart
    OeeQueryPlanOutStop = 4, // the unplanned-stop chart
    OeeQueryLive = 5,      // all four docks, today's figures
};

// One machine's figures for a date range.
struct OeeDataRow {
    QString uuid;
    QString macName;
    QString lv1Name;
    QString lv2Name;
    int runningSeconds = 0;
    double plannedStopMinutes = 0.0;
    double produced = 0.0;
    double processingSeconds = 0.0;
    double unplannedStopSeconds = 0.0;
    double plannedMinutes = 0.0;

    // Reads one row of the answer; fields a short row lacks stay empty.
    static OeeDataRow fromVariant(const QVariant& row);
    QVariant toVariant() const;
};

// Unplanned stop seconds by reason for one labelled group of bars.
struct OeePlanOutStopEntry {
    QString label;
    QMap<QString, double> seconds;

    // A second field that is not a map of numbers gives an empty map.
    static OeePlanOutStopEntry fromVariant(const QVariant& entry);
    QVariant toVariant() const;
};

// Index of each display setting in the list given to initDataSave.
enum OeeSetting {
    TopTitleFontSize,
    DateTimeFontSize,
    DateTimeLocPos,
    TitleFontSize,
    TableHeaderViewFontSize,
    TableDataFontSize,
    TableLegendFontSize,
    TableTitleFontSize,
    TableMinimumWidth,
    OeeValueFontSize,
    OeeValueTitleFontSize,
    OeeValueMinimumWidth,
    OeeTimeLegendFontSize,
    OeeTimeTitleFontSize,
    OeeTimeMinimumWidth,
    OeePlanOutStopLegendFontSize,
    OeePlanOutStopTitleFontSize,
    OeePlanOutStopTipsValueFontSize,
    OeePlanOutStopMinimumWidth,
    OeeSettingCount
};

// The key the host stores a setting under.
const char* oeeSettingKey(int index);

// Font sizes below this many points are not readable on the dashboard: the
// size dialogs refuse them, and a stored size below it (an empty field was
// once saved as 0) reads as the setting's default.
constexpr int kOeeSmallestFontSize = 6;

// Whether the setting at index is a font size (not a position or a width).
bool isOeeFontSizeSetting(int index);

// The display settings as given: a list shorter than nineteen keeps the
// defaults for the entries it lacks, and so does a font size below the
// readable minimum.
class OeeDisplaySettings
{
public:
    OeeDisplaySettings();
    explicit OeeDisplaySettings(const QList<QVariant>& values);

    double value(int index) const;
    // Truncated toward zero.
    int whole(int index) const;

private:
    double m_values[OeeSettingCount];
};

} // namespace zvoee
