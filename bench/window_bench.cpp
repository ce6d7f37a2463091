// The window at a million lines, through the real window on the offscreen
// platform. Each figure is a ratio to a floor measured in the same run:
//   Open            vs reading the file and setPlainText into a bare editor
//   Open            at a million lines vs at 100,000 lines
//   Add per file    at a million lines vs at 4,000 lines
//   a key press     at a million lines vs at 4,000 lines (median and worst)
//   Save            vs encoding the text and writing it with QSaveFile
//   start-up        vs a bare QMainWindow program
//   peak memory     with the file open vs a bare editor holding the text

#include "GeneratedRepository.h"
#include "ScriptedDialogs.h"

#include "CodePage.h"
#include "filebrowser/FileListBox.h"
#include "editor/MemoEdit.h"
#include "TEVantor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using evantor::TEVantor;

std::string repositoryText(int entries)
{
    return evantor::testing::generatedRepository(entries);
}

struct Files {
    QTemporaryDir dir;
    QString million = write("million.dro", 100000);   // about 1.1 million lines
    QString tenth = write("tenth.dro", 10000);        // about 110,000 lines
    QString large = write("large.dro", 364);          // about 4,000 lines
    QString units = dir.filePath(QStringLiteral("units"));

    Files()
    {
        QDir().mkpath(units);
        for (int i = 0; i < 1000; ++i)
            QFile(units + QStringLiteral("/Unit%1.pas").arg(i, 4, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);
    }
    QString write(const char* name, int entries)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        const std::string text = repositoryText(entries);
        if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), qint64(text.size())) != qint64(text.size()))
            std::abort();
        return path;
    }
};

Files& files()
{
    static Files f;
    return f;
}

template <class F>
double seconds(F&& f)
{
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void report(benchmark::State& state, const std::vector<double>& subject, const std::vector<double>& floor)
{
    state.counters["subject_ms"] = median(subject) * 1e3;
    state.counters["floor_ms"] = median(floor) * 1e3;
    state.counters["ratio"] = median(floor) > 0 ? median(subject) / median(floor) : 0;
}

struct Window {
    evantor::testing::ScriptedDialogs dialogs;
    TEVantor window{dialogs, QStringLiteral("evantor")};
    Window()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowExposed(&window);
    }
    double open(const QString& file)
    {
        dialogs.openAnswers.push_back(file);
        return seconds([&] {
            window.OpenRep->trigger();
            QApplication::processEvents();
        });
    }
};

double bareOpen(const QString& file)
{
    QPlainTextEdit bare;
    bare.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    bare.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bare.resize(440, 360);
    bare.show();
    return seconds([&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        bare.setPlainText(evantor::CodePage::ansi().toUnicode(in.readAll().toStdString()));
        QApplication::processEvents();
    });
}

void BM_OpenVsBareEditor(benchmark::State& state)
{
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor.push_back(bareOpen(files().million));
        Window w;
        subject.push_back(w.open(files().million));
    }
    report(state, subject, floor);
}

// Beside the window's growth, the bare editor's own from the same files.
void BM_OpenMillionVsTenthLines(benchmark::State& state)
{
    std::vector<double> subject, floor, bareMillion, bareTenth;
    for (auto _ : state) {
        {
            Window w;
            floor.push_back(w.open(files().tenth));
        }
        {
            Window w;
            subject.push_back(w.open(files().million));
        }
        bareTenth.push_back(bareOpen(files().tenth));
        bareMillion.push_back(bareOpen(files().million));
    }
    report(state, subject, floor);
    state.counters["bare_ratio"] = median(bareMillion) / median(bareTenth);
}

double addThousand(const QString& repository)
{
    Window w;
    w.open(repository);
    w.window.RepPages->setEditText(QStringLiteral("Forms"));
    w.window.FBox1->setDirectory(files().units);
    w.window.FBox1->selectAll();
    return seconds([&] {
               w.window.AddToRep->trigger();
               QApplication::processEvents();
           })
        / 1000;
}

void BM_AddPerFileMillionVsLargeRepository(benchmark::State& state)
{
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor.push_back(addThousand(files().large));
        subject.push_back(addThousand(files().million));
    }
    report(state, subject, floor);
}

// Typing as a user does: a whole row that wraps, Enter, Backspace over it.
std::vector<double> keyTimes(const QString& repository)
{
    Window w;
    w.open(repository);
    evantor::MemoEdit* memo = w.window.Memo1;
    memo->setFocus();
    memo->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(memo, Qt::Key_Down);
    std::vector<double> times;
    const QString line = QStringLiteral("Description=a long description that wraps over the width of the editor ");
    auto press = [&](Qt::Key key, QChar c = QChar()) {
        times.push_back(seconds([&] {
            if (c.isNull())
                QTest::keyClick(memo, key);
            else
                QTest::keyClick(memo, c.toLatin1());
            QApplication::processEvents();
        }));
    };
    for (int round = 0; round < 3; ++round) {
        for (const QChar c : line)
            press(Qt::Key_unknown, c);
        press(Qt::Key_Return);
        press(Qt::Key_Up);
        press(Qt::Key_End);
        for (int i = 0; i < line.size(); ++i)
            press(Qt::Key_Backspace);
        press(Qt::Key_Down);
    }
    return times;
}

void BM_KeyPressMillionVsLargeRepository(benchmark::State& state)
{
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor = keyTimes(files().large);
        subject = keyTimes(files().million);
    }
    report(state, subject, floor);
    state.counters["worst_subject_ms"] = *std::max_element(subject.begin(), subject.end()) * 1e3;
    state.counters["worst_floor_ms"] = *std::max_element(floor.begin(), floor.end()) * 1e3;
}

void BM_SaveVsEncodeAndSaveFile(benchmark::State& state)
{
    Window w;
    w.open(files().million);
    const QString saved = files().dir.filePath(QStringLiteral("saved.dro"));
    const QString plain = files().dir.filePath(QStringLiteral("plain.dro"));
    QFile::copy(files().million, saved);
    w.dialogs.openAnswers.clear();
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor.push_back(seconds([&] {
            // Encode row by row between the document's block separators,
            // the plainest way to get the same bytes.
            std::string bytes;
            const QString text = w.window.Memo1->document()->toRawText();
            QStringView rest(text);
            for (;;) {
                const qsizetype at = rest.indexOf(QChar::ParagraphSeparator);
                if (evantor::CodePage::ansi().fromUnicode(at < 0 ? rest : rest.first(at), bytes))
                    std::abort();
                if (at < 0)
                    break;
                bytes += "\r\n";
                rest = rest.sliced(at + 1);
            }
            QSaveFile out(plain);
            out.open(QIODevice::WriteOnly);
            out.write(bytes.data(), qint64(bytes.size()));
            out.commit();
        }));
        subject.push_back(seconds([&] { w.window.Memo1->lines().StoreText(saved); }));
    }
    report(state, subject, floor);
}

QString probe()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/window_probe");
}

double runProbe(const QStringList& args, QByteArray* output = nullptr)
{
    QProcess process;
    const double s = seconds([&] {
        process.start(probe(), args);
        process.waitForFinished(120000);
    });
    if (output)
        *output = process.readAllStandardOutput();
    return s;
}

void BM_StartupVsBareMainWindow(benchmark::State& state)
{
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor.push_back(runProbe({QStringLiteral("startup-bare")}));
        subject.push_back(runProbe({QStringLiteral("startup-evantor")}));
    }
    report(state, subject, floor);
}

void BM_PeakMemoryVsBareEditor(benchmark::State& state)
{
    double ratio = 0;
    for (auto _ : state) {
        QByteArray bare, ours;
        runProbe({QStringLiteral("memory-bare"), files().million}, &bare);
        runProbe({QStringLiteral("memory-evantor"), files().million}, &ours);
        state.counters["bare_mb"] = bare.trimmed().toDouble() / 1024;
        state.counters["evantor_mb"] = ours.trimmed().toDouble() / 1024;
        ratio = ours.trimmed().toDouble() / bare.trimmed().toDouble();
    }
    state.counters["ratio"] = ratio;
}

} // namespace

BENCHMARK(BM_OpenVsBareEditor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMillionVsTenthLines)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPerFileMillionVsLargeRepository)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyPressMillionVsLargeRepository)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveVsEncodeAndSaveFile)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupVsBareMainWindow)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryVsBareEditor)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
