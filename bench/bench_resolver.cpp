// Resolver hot paths, each beside memcpy of the same bytes:
// - decoding one log push (0x070d) of 10 000 process records, from its frames
//   to the callback's list;
// - a 100 MB upload in 4096-byte file chunks (0x050b), client to server
//   through a pair of resolvers, the server answering every chunk, at the
//   client program's buffer size (10240) and at the default one (2048).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "zvprotocolresolver.h"

#include "zv_bench_main.h"
#include "zv_crc.h"

namespace {

// A resolver whose frames collect in a byte queue until they are delivered.
struct End {
    // Both the receive callbacks and queue get this object's address as their context, so an End
    // must stay where it was built: a copy or move would leave the resolver writing into the old
    // one.
    explicit End(int bufferSize)
        : resolver(bufferSize)
    {
        resolver.setReceiveData(this);
        resolver.setParsePackResult(&queue);
    }

    // The frame belongs to this callback, which copies the bytes into the queue and then frees the
    // frame. One message may arrive as several frames; they simply line up in order.
    static void queue(void* context, char* frame, int length)
    {
        static_cast<End*>(context)->outgoing.append(frame, length);
        std::free(frame);
    }

    ZVProtocolResolver resolver;
    QByteArray outgoing;
    // what the callbacks saw
    long records = 0;
    long chunks = 0;
    long replies = 0;
    std::vector<char>* file = nullptr;
};

// The queue is emptied before parsing, so no frame is delivered twice. Answers made by callbacks
// during the parse land in to.outgoing and wait for a deliver in the other direction.
void deliver(End& from, End& to)
{
    QByteArray bytes;
    bytes.swap(from.outgoing);
    to.resolver.parseReceive(bytes);
}

// ------------------------------------------------------------ log push

constexpr int kRecords = 10000;

// Values repeat with different periods, so the records are not all alike. Record 299, for example,
// gets Machine 19, design-299.dst, 2024-05-20, a piece count of 12 and a process time of 2099.
zv_log_process_detail record(int i)
{
    zv_log_process_detail d;
    d.extraText = QStringLiteral("shift A");
    d.macName = QStringLiteral("Machine %1").arg(i % 40);
    d.fileName = QStringLiteral("design-%1.dst").arg(i % 300);
    // The day runs from 01 to 28 and is padded to two digits, so the text has the same length in
    // every record.
    d.processDate = QStringLiteral("2024-05-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    d.fileStitches = 20000 + i;
    d.bobbinUsage = i % 5;
    d.pieceCount = 1 + i % 12;
    d.processTime = 1800 + i % 600;
    d.completedStitches = 19990 + i;
    d.stitchLength = 2.5;
    d.operatorName = QString::fromUtf8("张三");
    d.pauseTime = 12000;
    d.actualProcessTime = 1700;
    d.startTime = QStringLiteral("2024-05-06 08:00:00");
    d.standbyTime = 30;
    d.standbyMarked = i % 2 == 0;
    return d;
}

// The frames of one 0x070d push of kRecords records.
const QByteArray& logPushFrames()
{
    // Built on the first call and then shared by both log benchmarks, which fetch it before their
    // timed loops so that encoding is not measured.
    static const QByteArray frames = [] {
        QList<zv_log_process_detail> records;
        records.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i)
            records.append(record(i));
        End server(10240);
        server.resolver.lanQueryProcess2Result(QStringLiteral("20240506080000"), records);
        return server.outgoing;
    }();
    return frames;
}

void countRecords(void* context, const QString&, const QList<zv_log_process_detail>& records)
{
    static_cast<End*>(context)->records += records.size();
}

void BM_DecodeLogPush(benchmark::State& state)
{
    const QByteArray& frames = logPushFrames();
    End client(10240);
    client.resolver.setLanQueryProcess2ResultCB(&countRecords);
    for (auto _ : state)
        client.resolver.parseReceive(frames);
    // Every pass must hand over the full list: three iterations have to add up to 30 000 records,
    // or the result is reported as an error.
    if (client.records != long(state.iterations()) * kRecords)
        state.SkipWithError("records were lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
    state.SetBytesProcessed(int64_t(state.iterations()) * frames.size());
    state.counters["frame_bytes"] = double(frames.size());
}
BENCHMARK(BM_DecodeLogPush)->Unit(benchmark::kMillisecond);

void BM_DecodeLogPushMemcpy(benchmark::State& state)
{
    const QByteArray& frames = logPushFrames();
    std::vector<char> out(size_t(frames.size()));
    for (auto _ : state) {
        std::memcpy(out.data(), frames.constData(), out.size());
        // Together with the clobber below, this keeps the compiler from dropping a copy whose
        // result is not read.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
    state.SetBytesProcessed(int64_t(state.iterations()) * frames.size());
}
BENCHMARK(BM_DecodeLogPushMemcpy)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------- upload

constexpr int kFileSize = 100 * 1024 * 1024;
// Must divide kFileSize exactly (here into 25 600 chunks), because the upload loop always reads a
// full chunk from the source, even at its end.
constexpr int kChunk = 4096;
constexpr int kTask = 7;

const std::vector<char>& sourceFile()
{
    static const std::vector<char> file = [] {
        std::vector<char> f(kFileSize);
        // The product is shifted before the cast, which keeps bits 24 to 31: index 0 gives 0x00,
        // index 1 gives 0x9e and index 2 gives 0x3c.
        for (size_t i = 0; i < f.size(); ++i)
            f[i] = char(i * 2654435761u >> 24);
        return f;
    }();
    return file;
}

// Server side: store the chunk where it belongs and answer it.
void storeChunk(void* context, int taskHandle, int fileSize, int pos, int contentSize, const QByteArray&,
    const QByteArray& content)
{
    End& server = *static_cast<End*>(context);
    // A mismatched chunk is neither counted nor answered, so both totals in BM_Upload fall short
    // and the run fails.
    if (fileSize != kFileSize || contentSize != content.size())
        return;
    std::memcpy(server.file->data() + pos, content.constData(), size_t(content.size()));
    ++server.chunks;
    // The answer carries the offset just past this chunk: 4096 for the first one, kFileSize for
    // the last.
    server.resolver.lanMacTsfFileContentResponse(taskHandle, pos + contentSize);
}

void countReply(void* context, int, int)
{
    ++static_cast<End*>(context)->replies;
}

void BM_Upload(benchmark::State& state)
{
    const int bufferSize = int(state.range(0));
    const std::vector<char>& source = sourceFile();
    std::vector<char> target(kFileSize);
    // A fixed filler of digest length; storeChunk ignores it.
    const QByteArray md5(16, '\x5a');
    End client(bufferSize);
    End server(bufferSize);
    server.file = &target;
    server.resolver.setLanMacTsfFileContentCB(&storeChunk);
    client.resolver.setLanMacTsfFileContentResultCB(&countReply);

    for (auto _ : state) {
        for (int pos = 0; pos < kFileSize; pos += kChunk) {
            // The chunk's bytes are copied once into the array, as a client
            // reading its file would.
            const QByteArray content(source.data() + pos, kChunk);
            client.resolver.lanMacTsfFileContent(kTask, kFileSize, pos, kChunk, md5, content);
            deliver(client, server);
            deliver(server, client);
        }
    }
    // The target is not cleared between iterations, so the comparison alone could pass on bytes
    // from an earlier one; the counts show that each iteration's chunks and answers came through.
    const long expected = long(state.iterations()) * (kFileSize / kChunk);
    if (server.chunks != expected || client.replies != expected || target != source)
        state.SkipWithError("the upload did not arrive whole");
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}
BENCHMARK(BM_Upload)->Arg(10240)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_UploadMemcpy(benchmark::State& state)
{
    const std::vector<char>& source = sourceFile();
    std::vector<char> target(kFileSize);
    for (auto _ : state) {
        // Copies in the same chunk size as the upload, so both walk the file in equal steps.
        for (int pos = 0; pos < kFileSize; pos += kChunk)
            std::memcpy(target.data() + pos, source.data() + pos, kChunk);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}
BENCHMARK(BM_UploadMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The frames and the source file are built lazily inside the benchmarks, so no resolver exists
    // before this call.
    zvBenchStartRuntime(argc, argv);
    return zvBenchRun(&argc, argv);
}
