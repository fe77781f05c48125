// The file page's record of one transfer task, and the failure counter of
// one transfer that the automatic retry goes by.
#ifndef TSFTASKINFO_H
#define TSFTASKINFO_H

#include <QString>

struct TsfTaskInfo {
    bool tsfType = false; // true: a local file to the machine; false: fetched
    QString taskName;     // the 文件名 column
    // An export names its row by its kind (0 on/off record, 2 alarm log),
    // in whatever language is shown; -1 for a file's own name.
    int exportKind = -1;
    QString macPath;
    QString locPath;
    uint handle = 0;
    int pauseState = 0;   // 2 after the user paused it
    qint64 tsfPos = 0;    // bytes so far, as last reported
    qint64 fileSize = 0;  // as last reported
    QString uuid;
    QString macName;
    int status = 0;       // 0 current, 1 finished, 2 failed
    // Whether the server is moving its bytes now: set when it begins, cleared
    // when it ends a paused task. The row's start/pause button and the
    // all-buttons read it, never the caption (a caption changes language).
    bool running = false;
    // The most of the file the row has shown as held. Held bytes only grow
    // for a fetch (the written part is kept over a pause); a send that the
    // server restarts from 0 shows that it restarted until it is past this
    // mark again, rather than a percentage running backwards.
    qint64 shownPos = 0;
    bool restarted = false;
    // Why it failed (TsfFailCause); 0 while it has not, or when the user
    // deleted it.
    int failCause = 0;
    bool deletedByUser = false;
};

struct TsfFailInfo {
    QString uuid;
    QString locPath;
    QString macPath;
    bool tsfType = false;
    int failCount = 0;

    bool matches(const TsfTaskInfo& task) const
    {
        return tsfType == task.tsfType && uuid == task.uuid && macPath == task.macPath && locPath == task.locPath;
    }
};

#endif
