// ZVScreenDecoder: decodes the remote screen's pushed frames away from the
// GUI thread. A large frame takes a second or more to decode, and a machine
// may push many per second, so one frame decodes at a time on the thread
// pool and at most one waits behind it: a newer frame replaces the waiting
// one, which is never decoded. Each picture comes back already fitted to
// the size it will be shown at.
//
// The object lives on the GUI thread; decoded() is emitted there.
#ifndef ZVSCREENDECODER_H
#define ZVSCREENDECODER_H

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class ZVScreenDecoder : public QObject
{
    Q_OBJECT

public:
    struct Counts {
        int submitted = 0;
        int decoded = 0; // decoded into a picture
        int refused = 0; // decoded, but no whole picture in it
        int dropped = 0; // replaced while waiting, never decoded
    };

    explicit ZVScreenDecoder(QObject* parent = nullptr);
    ~ZVScreenDecoder() override;

    // Decodes buffer, the frame of machine uuid, into a picture of at most
    // fit (device pixels; an empty size keeps the frame's own); tag comes
    // back with it.
    void submit(const QString& uuid, const QByteArray& buffer, const QSize& fit, quint64 tag);
    // Forgets the waiting frame; the one decoding still reports.
    void dropWaiting();

    bool idle() const;
    Counts counts() const { return m_counts; }

    // Runs gate on the pool thread before each decode, for as long as it
    // takes (none by default): a test holds a decode there to see what
    // comes in meanwhile, whatever the machine's speed.
    static void setDecodeGate(std::function<void()> gate);

signals:
    void decoded(const QString& uuid, const QImage& picture, quint64 tag);
    // A frame of frameSize pixels, more than a picture may have.
    void tooLarge(const QString& uuid, const QSize& frameSize, quint64 tag);

private:
    struct Frame {
        QString uuid;
        QByteArray buffer;
        QSize fit;
        quint64 tag = 0;
    };
    struct Result {
        QImage picture;
        QSize tooLarge; // the frame's size when it was refused for it
    };
    void start(Frame frame);
    void finished(const Frame& frame, const Result& result);

    // The decode on its way and the frame waiting behind it.
    bool m_running = false;
    std::unique_ptr<Frame> m_waiting;
    Counts m_counts;
    // Shared with the pool's job, which reports through it only while the
    // decoder is alive.
    std::shared_ptr<ZVScreenDecoder*> m_self;
};

#endif
