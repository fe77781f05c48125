// Plain rules of the machine file page, kept apart from the widgets so that
// tests can call them directly: the four machine file types, how machine
// and local paths are built, which names from a machine may become a local
// file, size texts of the transfer tables, and the shared browser's paths.
#ifndef DKFILERULES_H
#define DKFILERULES_H

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace filerules {

constexpr int kFileTypeCount = 4;

struct FileType {
    const char* text;      // the type box's item (translated by the page)
    const char* folder;    // machine folder, with its slashes
    const char* suffix;    // machine extension, no dot
    const char* pcSuffix;  // extension of a fetched copy on the PC
    const char* filter;    // patterns of the send dialog
    bool executable;
};

// Index 0..3; null for any other index.
const FileType* fileType(int index);

// "<folder><name>.<suffix>" of a type; empty for an unknown type.
QString machinePath(int type, const QString& name);

// Whether a name that a machine (or a user's rename) gives may stand for a
// file of its own: not empty, not "." or "..", no '/', '\\', NUL or control
// character.
bool isPlainName(const QString& name);
// The longest path a machine takes, folder and extension included, in
// characters; it refuses a longer one without saying why.
constexpr int kMaxMachinePath = 255;

// The name an export of a machine's file (macPath) is first offered under:
// "<uuid>-<file name>", or the file name alone where the uuid would not
// leave a plain name, so that the offer stays in the dialog's folder.
QString exportName(const QString& uuid, const QString& macPath);

// "<folder>/<name>.<suffix>" when name is plain and the cleaned result lies
// directly inside folder; empty otherwise.
QString localPathIn(const QString& folder, const QString& name, const QString& suffix);

// What a send of a chosen local file asks for: the local file itself and
// its place on the machine. An empty machine path when the chosen file
// gives no plain name.
struct SendTarget {
    QString locPath;
    QString macPath;
};
SendTarget sendTarget(int type, const QString& chosenFile);

// The bare name that a machine path stands for in a type's list: the path
// must be exactly "<folder><name>.<suffix>" of that type with a plain name,
// the suffix the type's own or one its send dialog offers (a work file sent
// as /Work/P1.slw is listed as P1); empty otherwise.
QString listedName(int type, const QString& macPath);

// Unit index of a size: 0 up to 1024 bytes, else the largest k with
// size / 1024^k >= 1 (at most 3).
int sizeUnit(qint64 size);
// A size or speed value with three significant digits ("1.5", "999"); from
// 1000 on, and for values too small for three digits, the whole number
// ("1024", "0") instead of an exponent.
QString threeDigits(double value);
// "<value> <unit>" with threeDigits; empty for a negative or unknown unit.
QString formatSize(double bytes, int unit);
// "<pos>/<size>" both in the unit of size.
QString sizeText(qint64 pos, qint64 size);
// Percentage of pos in size, clamped to 0..100; 0 for a size of 0.
double percent(qint64 pos, qint64 size);

// The shared browser: the path to ask for when refreshing and when going
// back, from the path field's text ("a/b/" or empty).
QString refreshPath(const QString& field);
QString backPath(const QString& field);

// Removes the given rows (ascending) in runs of neighbours, from the bottom
// so that the row numbers still to come stay valid: one removal per run
// instead of one per row.
void removeRowRuns(QAbstractItemModel* model, const QList<int>& ascending);

} // namespace filerules

#endif
