// The document at a million lines. Every benchmark times the operation and
// its floor side by side in the same iterations and reports the medians and
// their ratio, so that machine speed cancels out:
//   LoadText      vs reading the file's bytes into fresh memory
//   StoreText     vs writing and syncing the same bytes to a new file
//   StoreText in place (its backup with its record) vs the same copy,
//     writes and syncs without a record
//   Add per file  at a million and at 110,000 rows vs at 4,000 rows
//   peak heap of a load vs the file's size
//   refusing a file over the editor's capacity vs opening it and asking its
//     size; fails where the refusal grows the heap or reads the file
//   Open (which looks for what a killed save left beside the file) in a
//     folder of 10,000 other files vs loading the same file's text
//   Check of 2,000 entries in missing folders under a folder of 2,000 names
//     vs 2,000 entries missing in that folder itself, in a Wine prefix

#include "GeneratedRepository.h"
#include "RecordingHost.h"

#include "RepositoryError.h"
#include "RepositoryState.h"
#include "editor/EditorRowStorage.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"
#include "text/RowStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Heap accounting for the memory figure: every operator new of the process.
namespace {
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};
} // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size + 16);
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = size;
    const std::size_t live = g_live += size;
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    char* base = static_cast<char*>(p) - 16;
    g_live -= *reinterpret_cast<std::size_t*>(base);
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

using Clock = std::chrono::steady_clock;
using evantor::ByteRowStorage;
using evantor::LineBuffer;
using evantor::RepositoryState;

std::string repositoryText(int entries)
{
    return evantor::testing::generatedRepository(entries);
}

struct Fixture {
    QTemporaryDir dir;
    QString big = dir.filePath(QStringLiteral("million.dro"));
    QString tenth = dir.filePath(QStringLiteral("tenth.dro"));
    QString large = dir.filePath(QStringLiteral("large.dro"));
    std::size_t bigSize = 0;

    Fixture()
    {
        const std::string text = repositoryText(100000);
        bigSize = text.size();
        write(big, text);
        write(tenth, repositoryText(10000));
        write(large, repositoryText(364));
    }
    static void write(const QString& path, const std::string& text)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), qint64(text.size())) != qint64(text.size()))
            std::abort();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class F>
double seconds(F&& f)
{
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time f takes, in seconds: what a save adds beyond its syncs
// shows here, where the syncs' waits drown it in wall time.
template <class F>
double cpuSecondsOf(F&& f)
{
    const auto now = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    };
    const double start = now();
    f();
    return now() - start;
}

void report(benchmark::State& state, const std::vector<double>& subject, const std::vector<double>& floor)
{
    const double s = median(subject), f = median(floor);
    state.counters["subject_ms"] = s * 1e3;
    state.counters["floor_ms"] = f * 1e3;
    state.counters["ratio"] = f > 0 ? s / f : 0;
}

std::string readBytes(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    std::string bytes(std::size_t(size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    return bytes;
}

void BM_LoadTextVsReadBytes(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor.push_back(seconds([&] {
            std::string bytes = readBytes(f.big);
            benchmark::DoNotOptimize(bytes.data());
        }));
        subject.push_back(seconds([&] {
            ByteRowStorage storage;
            LineBuffer buffer(storage);
            buffer.LoadText(f.big);
            benchmark::DoNotOptimize(buffer.LineCount());
        }));
    }
    report(state, subject, floor);
}

void BM_StoreTextVsWriteBytes(benchmark::State& state)
{
    Fixture& f = fixture();
    ByteRowStorage storage;
    LineBuffer buffer(storage);
    buffer.LoadText(f.big);
    const std::string bytes = buffer.Text();
    const QByteArray plain = QFile::encodeName(f.dir.filePath(QStringLiteral("plain.dro")));
    const QString saved = f.dir.filePath(QStringLiteral("saved.dro"));
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor.push_back(seconds([&] {
            ::unlink(plain.constData());
            const int fd = ::open(plain.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0)
                std::abort();
            ::close(fd);
        }));
        subject.push_back(seconds([&] { buffer.StoreText(saved); }));
    }
    report(state, subject, floor);
}

// A save in place, for a file of two names: the old bytes copied to a
// backup that records what it belongs to (the checksums of both texts; the
// backup named once synced, its folder synced after), the new bytes written
// over the file, the file cut and synced, the backup removed; against the
// same reservation, copy, writes, syncs and removal with no record, no
// checksum and no rename.
void BM_StoreTextInPlaceVsCopyAndWriteBytes(benchmark::State& state)
{
    Fixture& f = fixture();
    ByteRowStorage storage;
    LineBuffer buffer(storage);
    buffer.LoadText(f.big);
    const std::string bytes = buffer.Text();
    const QString saved = f.dir.filePath(QStringLiteral("in-place.dro"));
    const QByteArray plain = QFile::encodeName(f.dir.filePath(QStringLiteral("plain-in-place.dro")));
    const QByteArray plainBackup = plain + ".backup";
    Fixture::write(saved, bytes);
    Fixture::write(QString::fromLocal8Bit(plain), bytes);
    if (::link(QFile::encodeName(saved).constData(), QFile::encodeName(saved + QStringLiteral(".second")).constData())
            != 0
        || ::link(plain.constData(), (plain + ".second").constData()) != 0)
        std::abort();
    constexpr std::size_t kChunk = std::size_t(1) << 20;
    const std::unique_ptr<char[]> chunk(new char[kChunk]);
    std::vector<double> subject, floor, subjectCpu, floorCpu;
    for (auto _ : state) {
        floorCpu.push_back(cpuSecondsOf([&] {
            floor.push_back(seconds([&] {
                const int file = ::open(plain.constData(), O_RDWR | O_CLOEXEC);
                const int backup = ::open(plainBackup.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                const off_t size = off_t(bytes.size());
                if (file < 0 || backup < 0 || ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, size) != 0)
                    std::abort();
                for (off_t at = 0; at < size;) {
                    const ssize_t got = ::pread(file, chunk.get(), kChunk, at);
                    if (got <= 0 || ::pwrite(backup, chunk.get(), std::size_t(got), at) != got)
                        std::abort();
                    at += got;
                }
                if (::fsync(backup) != 0 || ::pwrite(file, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())
                    || ::ftruncate(file, size) != 0 || ::fsync(file) != 0)
                    std::abort();
                ::close(backup);
                ::close(file);
                ::unlink(plainBackup.constData());
            }));
        }));
        subjectCpu.push_back(cpuSecondsOf([&] { subject.push_back(seconds([&] { buffer.StoreText(saved); })); }));
    }
    report(state, subject, floor);
    state.counters["subject_cpu_ms"] = median(subjectCpu) * 1e3;
    state.counters["floor_cpu_ms"] = median(floorCpu) * 1e3;
    state.counters["cpu_ratio"] = median(subjectCpu) / median(floorCpu);
}

std::vector<QString> unitPaths(int count)
{
    std::vector<QString> paths;
    paths.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        paths.push_back(QStringLiteral("C:\\Work\\Unit%1.pas").arg(i));
    return paths;
}

// One Add of `paths` into a freshly opened file, its time over the files.
// The blocks go in behind the last entry, in front of the page section.
double addPerFile(const QString& file, const std::vector<QString>& paths)
{
    ByteRowStorage textStorage, messageStorage;
    LineBuffer text(textStorage), messages(messageStorage);
    evantor::testing::RecordingHost host;
    RepositoryState state(text, messages, host);
    state.Open(file);
    return seconds([&] { state.Add(QStringLiteral("Forms"), paths); }) / double(paths.size());
}

// Each iteration adds to all three sizes in turn, so that each sees the
// same machine. An Add of a thousand files takes a few milliseconds here,
// where a page fault of its growing buffers can cost as much as the work:
// many iterations, so that the medians stand.
void BM_AddPerFileMillionVsLargeRepository(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::vector<QString> paths = unitPaths(1000);
    std::vector<double> subject, middle, floor;
    for (auto _ : state) {
        floor.push_back(addPerFile(f.large, paths));
        middle.push_back(addPerFile(f.tenth, paths));
        subject.push_back(addPerFile(f.big, paths));
    }
    report(state, subject, floor);
    state.counters["tenth_us"] = median(middle) * 1e6;
    state.counters["tenth_ratio"] = median(middle) / median(floor);
}

void BM_PeakHeapOfLoadVsFileSize(benchmark::State& state)
{
    Fixture& f = fixture();
    double ratio = 0;
    for (auto _ : state) {
        g_peak = g_live.load();
        const std::size_t base = g_live.load();
        {
            ByteRowStorage storage;
            LineBuffer buffer(storage);
            buffer.LoadText(f.big);
            benchmark::DoNotOptimize(buffer.LineCount());
        }
        ratio = double(g_peak.load() - base) / double(f.bigSize);
    }
    state.counters["file_mb"] = double(f.bigSize) / 1e6;
    state.counters["ratio"] = ratio;
}

// The editor's capacity plus one byte of repository text, made once.
const QString& overCapacityFile()
{
    static const QString path = [] {
        QString file = fixture().dir.filePath(QStringLiteral("over-capacity.dro"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        const std::string block = repositoryText(10000);
        const std::int64_t wanted = evantor::kEditorCapacity + 1;
        for (std::int64_t left = wanted; left > 0;) {
            const qint64 n = qint64(std::min<std::int64_t>(left, std::int64_t(block.size())));
            if (out.write(block.data(), n) != n)
                std::abort();
            left -= n;
        }
        return file;
    }();
    return path;
}

void BM_RefuseOverCapacityVsOpenAndStat(benchmark::State& state)
{
    const QByteArray file = QFile::encodeName(overCapacityFile());
    ByteRowStorage storage(evantor::kEditorCapacity);
    LineBuffer buffer(storage);
    buffer.AppendLine("kept");
    const std::string kept = buffer.Text();
    std::vector<double> subject, floor;
    std::size_t grown = 0;
    bool refused = true;
    for (auto _ : state) {
        // What a refusal cannot do without: open the file, ask its size, close it.
        floor.push_back(seconds([&] {
            const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            if (fd < 0 || ::fstat(fd, &st) != 0)
                std::abort();
            benchmark::DoNotOptimize(st.st_size > evantor::kEditorCapacity);
            ::close(fd);
        }));
        const std::size_t base = g_live.load();
        g_peak = base;
        subject.push_back(seconds([&] {
            try {
                buffer.LoadText(QFile::decodeName(file));
                refused = false;
            } catch (const evantor::RepositoryError& e) {
                refused = refused && e.message() == QStringLiteral("Text exceeds memo capacity");
            }
        }));
        grown = std::max(grown, g_peak.load() - base);
    }
    report(state, subject, floor);
    state.counters["file_mb"] = double(evantor::kEditorCapacity + 1) / 1e6;
    state.counters["heap_kb"] = double(grown) / 1024;
    if (!refused || buffer.Text() != kept)
        state.SkipWithError("the file was not refused, or the text did not stay");
    // A refusal needs a path, a message and an exception, never the text.
    else if (grown > std::size_t(64) * 1024)
        state.SkipWithError("the refusal grew the heap");
    // Reading even the first megabyte would take hundreds of times the floor.
    else if (median(subject) > 50 * median(floor))
        state.SkipWithError("the refusal takes more than fifty times opening the file");
}

// The same files in a folder of their own, beside 10,000 others, made once.
struct CrowdedFolder {
    QTemporaryDir dir;
    QString big = dir.filePath(QStringLiteral("million.dro"));
    QString large = dir.filePath(QStringLiteral("large.dro"));

    CrowdedFolder()
    {
        if (!QFile::copy(fixture().big, big) || !QFile::copy(fixture().large, large))
            std::abort();
        for (int i = 0; i < 10000; ++i)
            Fixture::write(dir.filePath(QStringLiteral("Unit%1.pas").arg(i)), "unit x;");
    }
};

// Open does what LoadText does, and before it checks the name and lists the
// file's folder for leftovers of saves: at a million rows and at 4,000.
void BM_OpenVsLoadTextInAFolderOf10000Files(benchmark::State& state)
{
    static CrowdedFolder folder;
    std::vector<double> subject, floor, smallSubject, smallFloor;
    const auto load = [](const QString& file) {
        return seconds([&] {
            ByteRowStorage storage;
            LineBuffer buffer(storage);
            buffer.LoadText(file);
            benchmark::DoNotOptimize(buffer.LineCount());
        });
    };
    const auto open = [](const QString& file) {
        ByteRowStorage textStorage, messageStorage;
        LineBuffer text(textStorage), messages(messageStorage);
        evantor::testing::RecordingHost host;
        RepositoryState repository(text, messages, host);
        return seconds([&] { repository.Open(file); });
    };
    for (auto _ : state) {
        floor.push_back(load(folder.big));
        subject.push_back(open(folder.big));
        smallFloor.push_back(load(folder.large));
        smallSubject.push_back(open(folder.large));
    }
    report(state, subject, floor);
    state.counters["small_subject_ms"] = median(smallSubject) * 1e3;
    state.counters["small_floor_ms"] = median(smallFloor) * 1e3;
    state.counters["small_ratio"] = median(smallSubject) / median(smallFloor);
}

// A Wine prefix whose drive C: holds Big, a folder of 2,000 files, and two
// repositories of 2,000 form entries each, none of whose files exist: one
// names them in folders of Big that do not exist (C:\Big\NoSuch0001\U),
// the other in Big itself (C:\Big\Gone0001). Both give two findings an
// entry; the first also goes down through Big for each missing folder.
struct MissingFolders {
    QTemporaryDir dir;
    QString prefix = dir.filePath(QStringLiteral("wine"));
    QString inFolders = prefix + QStringLiteral("/drive_c/in-folders.dro");
    QString inBig = prefix + QStringLiteral("/drive_c/in-big.dro");

    MissingFolders()
    {
        const QString big = prefix + QStringLiteral("/drive_c/Big");
        if (!QDir().mkpath(prefix + QStringLiteral("/dosdevices")) || !QDir().mkpath(big)
            || !QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:")))
            std::abort();
        for (int i = 0; i < 2000; ++i)
            Fixture::write(big + QStringLiteral("/Unit%1.pas").arg(i, 4, 10, QLatin1Char('0')), "unit x;");
        Fixture::write(inFolders, entries("C:\\Big\\NoSuch", "\\U"));
        Fixture::write(inBig, entries("C:\\Big\\Gone", ""));
    }
    static std::string entries(const std::string& before, const std::string& after)
    {
        std::string text;
        for (int i = 0; i < 2000; ++i) {
            char number[8];
            std::snprintf(number, sizeof number, "%04d", i);
            text += "[" + before + number + after + "]\r\nType=FormTemplate\r\nName=Unit\r\nPage=Forms\r\n\r\n";
        }
        return text + "[Repository Pages]\r\nForms=\r\n";
    }
};

// Check repository over each file, opened once; each round checks both.
void BM_CheckMissingFoldersVsMissingFilesInAFolderOf2000(benchmark::State& state)
{
    static MissingFolders fixture;
    struct Opened {
        ByteRowStorage textStorage, messageStorage;
        LineBuffer text{textStorage}, messages{messageStorage};
        evantor::testing::RecordingHost host;
        RepositoryState repository{text, messages, host};
        explicit Opened(const QString& file) { repository.Open(file); }
    };
    Opened inFolders(fixture.inFolders), inBig(fixture.inBig);
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor.push_back(seconds([&] { inBig.repository.Check(); }));
        subject.push_back(seconds([&] { inFolders.repository.Check(); }));
    }
    report(state, subject, floor);
    // Two findings an entry and the sum, on both sides.
    if (inFolders.messages.LineCount() != 4001 || inBig.messages.LineCount() != 4001)
        state.SkipWithError("a check did not find the two missing files of every entry");
}

} // namespace

BENCHMARK(BM_LoadTextVsReadBytes)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreTextVsWriteBytes)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreTextInPlaceVsCopyAndWriteBytes)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPerFileMillionVsLargeRepository)->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakHeapOfLoadVsFileSize)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseOverCapacityVsOpenAndStat)->Iterations(101)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenVsLoadTextInAFolderOf10000Files)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckMissingFoldersVsMissingFilesInAFolderOf2000)->Iterations(9)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A fixed threshold hands every large buffer out as fresh pages, on both
    // sides of each comparison: otherwise the floor reuses pages already
    // touched while the subject pays for first touches.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
