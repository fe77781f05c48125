// The dispatcher's record of one file transfer task, and of a transfer the
// client has asked for and the server has not yet numbered.
#ifndef TSFTASK_H
#define TSFTASK_H

#include <QByteArray>
#include <QCryptographicHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// The temporary file a fetch writes its chunks into (defined with the
// dispatcher's transfer code).
class TsfFetchFile;
// The local file a send reads its chunks from, a block at a time.
class TsfSendSource;

// States of a task. 3 to 5 are not used.
enum TsfState {
    TsfIdle = 0,      // added; waits for the server to begin it
    TsfSending = 1,   // its chunks are being handed over
    TsfDone = 2,      // every chunk handed over, or the destination had it
    TsfPaused = 6,    // paused by the user
    TsfCancelled = 7, // cancelled by the user
};

// Why a transfer failed, as the dispatcher saw it; sent with
// the task's end (QDealCenter::takeTsfFailure).
enum TsfFailCause {
    TsfCauseNone = 0,        // the server ended it; nothing on this side says why
    TsfCauseUnwritable = 1,  // the local folder or file could not be written
    TsfCauseDiskFull = 2,    // no room left on the local disk
    TsfCauseChanged = 3,     // the machine's file changed size while it was fetched
    TsfCauseDigest = 4,      // the bytes fetched did not match the machine's digest
    TsfCauseInterrupted = 5, // the bytes stopped before the file was whole
    TsfCauseLocalFile = 6,   // the local file to send could not be read, or shrank
    // Told apart by the file page from what it knows of the machine, for a
    // failure the dispatcher has no cause of its own for:
    TsfCauseConnection = 7,  // the machine went offline during the transfer
    TsfCauseRefused = 8,     // the machine (or the server) refused the transfer
    TsfCauseTooLarge = 9,    // the file is larger than kTsfMaxFileSize
};

// The largest file sent or fetched (the sizes travel as 32-bit numbers): a
// size above this, announced by the server or found on disk, is refused
// before anything is read or written.
constexpr qint64 kTsfMaxFileSize = qint64(256) << 20;

struct tsf_task {
    bool isSend = false; // true: local file to a machine; false: fetched from one
    int state = TsfIdle;
    uint handle = 0;     // as the server numbered it
    int fileSize = 0;    // sending: local file's size; fetching: announced size
    int pos = 0;         // bytes handed over so far (sending)
    QByteArray md5;      // 16-byte digest of content
    QString uuid;        // the machine
    QString dstPath;     // path at the machine's end
    QString locPath;     // local file: read when sending, written when fetching
    QString reserved;    // stays empty
    QByteArray content;  // stays empty: a sent file is read as it goes out
    bool isExchangeFile = false;
    QStringList exchangedUuids;
    QByteArray addr;
    QString exchangeSrc;
    QString exchangeDst;

    // Fetching: whether the size is settled (announced, or taken from the
    // first chunk); the byte ranges received so far as start -> end, merged,
    // so that a repeated chunk cannot count twice; and the digest that came
    // with the chunk ending the file, which need not be the last to arrive.
    bool sizeKnown = false;
    QMap<int, int> received;
    QByteArray lastChunkMd5;

    // Fetching: how the task ended. A fetch ends once, when its file is
    // whole and a digest decides (written, or refused for a wrong digest in
    // the close); every later chunk or close for it is ignored.
    enum FetchEnd { FetchOpen = 0, FetchWritten = 1, FetchRefused = 2, FetchUnwritable = 3 };
    int fetchEnd = FetchOpen;
    // The page has been told of the task's end (a fetch that could not be
    // written ends there and then, and is cancelled on the server): the
    // server's own end of it is no news.
    bool endTold = false;
    // Why the task cannot succeed any more (TsfFailCause), set where that
    // became known.
    int failCause = TsfCauseNone;
    // Fetching: the digest of the bytes [0, digestedTo), fed as the in-order
    // prefix grows (from the chunk itself when it extends the prefix, read
    // back from the temporary file when the prefix reaches bytes that came
    // early), so that the whole file is hashed once and never held; stale
    // when a repeated chunk changed bytes already fed (the file is then read
    // back and hashed whole, once). md5 above holds the result once whole.
    std::shared_ptr<QCryptographicHash> digest;
    int digestedTo = 0;
    bool digestStale = false;
    // Fetching: the temporary file beside locPath that the chunks are
    // written into at their positions; renamed over locPath when the digest
    // matches, removed with the task otherwise. Copies of the record handed
    // out by the dispatcher carry neither it nor the digest.
    std::shared_ptr<TsfFetchFile> file;
    // Sending: the local file, open from the echo on; read while the chunks
    // go out, so that no more than a block of it is in memory. Copies of the
    // record handed out do not carry it.
    std::shared_ptr<TsfSendSource> source;
};

// A transfer the client asked for; the server's echo of it is accepted only
// when it names exactly these four things.
struct tsf_request {
    bool isSend = false;
    QString uuid;
    QString locPath;
    QString dstPath;
    // Tells this request from an identical one asked for later: the echo
    // that matched it takes it only if it is still pending once the local
    // file has been read (a logout meanwhile drops it).
    quint64 serial = 0;
};

#endif
