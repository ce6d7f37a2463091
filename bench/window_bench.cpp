// The window at a million rows, through the real window on the offscreen
// platform. Each figure is a ratio to a floor measured in the same run,
// interleaved with it:
//   Open             vs reading the file and setPlainText into a bare editor
//   Open's own share what Open costs beyond the editor's own setPlainText
//   header search    vs the same search in characters over the blocks
//   Open             at a million rows vs at 110,000 rows
//   Add per file     at a million and 110,000 rows vs at 4,000 rows
//   a key press      at the top, middle and end vs a bare editor, same keys
//   a reminder       double-clicked after an Add of 1,000 units at a million
//                    rows vs a QTextCursor moved to its row in a bare editor
//   Save             vs encoding in pieces and writing them with QSaveFile
//   start-up         to the first paint vs a bare QMainWindow and editor
//   peak memory      with the file open and painted vs a bare editor
//   Check repository at a million rows, its 300,000 files on disk in a Wine
//                    prefix, vs one walk over the editor's rows that reads
//                    each row once
//   Move folder      over every entry at a million rows, once its box is
//                    confirmed (200,000 rows made anew as one edit), vs one
//                    walk over the editor's rows
//   Remove entry     at a million rows vs one QTextCursor removal of the
//                    same rows in a bare editor
//   a row of 10 MB   refused at Open vs reading the file and finding its
//                    longest row
//   a key            in a row as long as the editor takes vs a bare editor
// The bare editors take the main editor's size and font, so that both sides
// lay out the same lines.

#include "GeneratedRepository.h"
#include "ScriptedDialogs.h"

#include "TEVantor.h"
#include "editor/EditorRowStorage.h"
#include "editor/MemoEdit.h"
#include "editor/MessageView.h"
#include "filebrowser/FileListBox.h"
#include "mends/FolderMove.h"
#include "mends/PathRows.h"
#include "text/CodePage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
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
    QString million = write("million.dro", 100000); // about 1.1 million rows
    QString tenth = write("tenth.dro", 10000);      // about 110,000 rows
    QString large = write("large.dro", 364);        // about 4,000 rows
    QString units = dir.filePath(QStringLiteral("units"));

    Files()
    {
        QDir().mkpath(units);
        for (int i = 0; i < 1000; ++i)
            QFile(units + QStringLiteral("/Unit%1.pas").arg(i, 4, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);
    }
    QString write(const char* name, int entries)
    {
        QString path = dir.filePath(QLatin1String(name));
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

// The process's processor time: on a machine shared with other work it
// varies far less than the time on the clock.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

template <class F>
double cpuSecondsOf(F&& f)
{
    const double start = cpuSeconds();
    f();
    return cpuSeconds() - start;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double worst(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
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

// The main editor's size and font, as the window lays it out.
struct EditorLook {
    QSize size;
    QFont font;
};

const EditorLook& editorLook()
{
    static const EditorLook look = [] {
        Window w;
        return EditorLook{w.window.Memo1->size(), w.window.Memo1->font()};
    }();
    return look;
}

// A QPlainTextEdit set up as the main editor is, shown on its own.
struct BareEditor {
    QPlainTextEdit editor;
    BareEditor()
    {
        editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor.setFont(editorLook().font);
        editor.resize(editorLook().size);
        editor.show();
        (void)QTest::qWaitForWindowExposed(&editor);
    }
    double setText(const QString& text)
    {
        return seconds([&] {
            editor.setPlainText(text);
            QApplication::processEvents();
        });
    }
};

// The file's text as an editor holds it: decoded, '\n' between rows.
QString editorText(const QString& file)
{
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    QString text = evantor::CodePage::ansi().toUnicode(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    text.remove(QLatin1Char('\r'));
    return text;
}

// Reading and decoding are part of the floor here: the plainest program
// that shows the file does them too.
double bareOpen(const QString& file)
{
    BareEditor bare;
    return seconds([&] {
        bare.editor.setPlainText(editorText(file));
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

// Everything Open does beyond the editor's own setPlainText (and the layout
// and paint that follow it) is EVantor's: reading, decoding, searching the
// page section, filling the page list. The floor is setPlainText of the
// decoded text alone.
void BM_OpenOwnShareAtMillionRows(benchmark::State& state)
{
    const QString text = editorText(files().million);
    std::vector<double> subject, floor, subjectCpu, floorCpu;
    for (auto _ : state) {
        {
            BareEditor bare;
            floorCpu.push_back(cpuSecondsOf([&] { floor.push_back(bare.setText(text)); }));
        }
        Window w;
        subjectCpu.push_back(cpuSecondsOf([&] { subject.push_back(w.open(files().million)); }));
    }
    report(state, subject, floor);
    state.counters["own_share"] = (median(subject) - median(floor)) / median(subject);
    state.counters["subject_cpu_ms"] = median(subjectCpu) * 1e3;
    state.counters["floor_cpu_ms"] = median(floorCpu) * 1e3;
    state.counters["cpu_own_share"] = (median(subjectCpu) - median(floorCpu)) / median(subjectCpu);
}

// The search for the page section's header, which stands last in the file,
// against the same search done in characters straight over the document's
// blocks: only rows of the header's length are read. Beside it, the rows
// the page scan reads behind the header.
void BM_HeaderSearchVsBlockWalk(benchmark::State& state)
{
    Window w;
    w.open(files().million);
    const evantor::LineBuffer& lines = w.window.Memo1->lines();
    const QTextDocument& document = *w.window.Memo1->document();
    const QString header = QStringLiteral("[Repository Pages]");
    std::vector<double> subject, floor, scan;
    for (auto _ : state) {
        int plain = -1, ours = -1;
        floor.push_back(seconds([&] {
            int i = 0;
            for (QTextBlock b = document.begin(); b.isValid(); b = b.next(), ++i) {
                if (b.length() - 1 == header.size() && b.text().compare(header, Qt::CaseInsensitive) == 0) {
                    plain = i;
                    break;
                }
            }
        }));
        subject.push_back(seconds([&] { ours = lines.FindLine("[Repository Pages]"); }));
        if (ours != plain || ours < 0)
            state.SkipWithError("the searches disagree");
        scan.push_back(seconds([&] {
            const std::int32_t count = lines.LineCount();
            for (std::int32_t i = ours + 1; i < count && !lines.LineAt(i).empty(); ++i) {
            }
        }));
    }
    report(state, subject, floor);
    state.counters["page_scan_ms"] = median(scan) * 1e3;
}

// Beside the window's growth, the bare editor's own from the same files.
void BM_OpenMillionVsTenthRows(benchmark::State& state)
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

// One Add of the folder's 1,000 files, its whole time over the files: the
// blocks go in behind the last entry, in front of the page section.
double addPerFile(const QString& repository)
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
    std::vector<double> subject, middle, floor;
    for (auto _ : state) {
        floor.push_back(addPerFile(files().large));
        middle.push_back(addPerFile(files().tenth));
        subject.push_back(addPerFile(files().million));
    }
    report(state, subject, floor);
    state.counters["tenth_ms"] = median(middle) * 1e3;
    state.counters["tenth_ratio"] = median(middle) / median(floor);
}

QString keyName(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("Return");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_End:
        return QStringLiteral("End");
    case Qt::Key_Backspace:
        return QStringLiteral("Backspace");
    default:
        return QStringLiteral("a letter");
    }
}

// Typing as a user does at `row`: a whole row that wraps, Enter, Up, End,
// Backspace over it, Down; each key with the paint it causes.
struct Keys {
    std::vector<double> times;
    std::vector<QString> names;
};

Keys typeAt(QPlainTextEdit& editor, int row, int rounds)
{
    editor.setFocus();
    editor.setTextCursor(QTextCursor(editor.document()->findBlockByNumber(row)));
    editor.ensureCursorVisible();
    QApplication::processEvents();
    Keys keys;
    const QString line = QStringLiteral("Description=a long description that wraps over the width of the editor ");
    auto press = [&](Qt::Key key, QChar c = QChar()) {
        keys.times.push_back(seconds([&] {
            if (c.isNull())
                QTest::keyClick(&editor, key);
            else
                QTest::keyClick(&editor, c.toLatin1());
            QApplication::processEvents();
        }));
        keys.names.push_back(c.isNull() ? keyName(key) : QString(c));
    };
    for (int round = 0; round < rounds; ++round) {
        for (const QChar c : line)
            press(Qt::Key_unknown, c);
        press(Qt::Key_Return);
        press(Qt::Key_Up);
        press(Qt::Key_End);
        for (int i = 0; i < line.size(); ++i)
            press(Qt::Key_Backspace);
        press(Qt::Key_Down);
    }
    return keys;
}

// With EVANTOR_PERF_FIFO naming the control fifo of a `perf record -D -1
// --control fifo:FIFO` around this program, the profile covers EVantor's
// keys alone.
void perfControl(const char* command)
{
    const QByteArray fifo = qgetenv("EVANTOR_PERF_FIFO");
    if (fifo.isEmpty())
        return;
    QFile control(QString::fromLocal8Bit(fifo));
    if (control.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        control.write(QByteArray(command) + '\n');
}

void BM_KeyPressAtTopMiddleEndVsBareEditor(benchmark::State& state)
{
    Window w;
    w.open(files().million);
    BareEditor bare;
    bare.setText(w.window.Memo1->document()->toPlainText());
    const int rows = w.window.Memo1->document()->blockCount();
    const std::pair<const char*, int> places[] = {{"top", 5}, {"middle", rows / 2}, {"end", rows - 5}};
    std::vector<double> allOurs, allBare;
    std::string worstAt;
    double worstOurs = 0;
    for (auto _ : state) {
        for (const auto& [place, row] : places) {
            perfControl("enable");
            const Keys ours = typeAt(*w.window.Memo1, row, 2);
            perfControl("disable");
            const Keys plain = typeAt(bare.editor, row, 2);
            const std::string p(place);
            state.counters[p + "_ms"] = median(ours.times) * 1e3;
            state.counters[p + "_bare_ms"] = median(plain.times) * 1e3;
            state.counters[p + "_worst_ms"] = worst(ours.times) * 1e3;
            state.counters[p + "_worst_bare_ms"] = worst(plain.times) * 1e3;
            const auto at = std::max_element(ours.times.begin(), ours.times.end()) - ours.times.begin();
            if (ours.times[std::size_t(at)] > worstOurs) {
                worstOurs = ours.times[std::size_t(at)];
                worstAt = p + " key " + std::to_string(at) + " (" + ours.names[std::size_t(at)].toStdString() + ")";
            }
            allOurs.insert(allOurs.end(), ours.times.begin(), ours.times.end());
            allBare.insert(allBare.end(), plain.times.begin(), plain.times.end());
        }
    }
    report(state, allOurs, allBare);
    state.counters["worst_ms"] = worst(allOurs) * 1e3;
    state.counters["worst_bare_ms"] = worst(allBare) * 1e3;
    state.counters["worst_ratio"] = worst(allOurs) / worst(allBare);
    state.SetLabel("worst: " + worstAt);
}

// The two sides, each with the paint it causes; apart, so that a profile
// can tell them from each other.
[[gnu::noinline]] void timedDoubleClick(evantor::MessageView& view, QPoint at)
{
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

[[gnu::noinline]] void timedCursorMove(QPlainTextEdit& editor, int row)
{
    QTextCursor caret(editor.document()->findBlockByNumber(row));
    caret.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(caret);
    QApplication::processEvents();
}

// The last reminder of an Add of 1,000 units into the million rows,
// double-clicked in the message view: the caret goes behind the key of its
// row, near the end of the text, the editor shows it and takes the focus,
// and the status bar shows the place. The floor moves a QTextCursor to the
// same place in a bare editor holding the same text. Before each round both
// carets go back to the top, and the reminder's line is brought into sight,
// as the user scrolls to it; neither is timed.
void BM_ReminderDoubleClickVsBareCursorMove(benchmark::State& state)
{
    Window w;
    w.open(files().million);
    w.window.RepPages->setEditText(QStringLiteral("Forms"));
    w.window.FBox1->setDirectory(files().units);
    w.window.FBox1->selectAll();
    w.window.AddToRep->trigger();
    QApplication::processEvents();
    evantor::MessageView& view = *w.window.Messageview;
    const QTextBlock last = view.document()->lastBlock().previous();
    const int row = view.placeOf(last).blockNumber();
    if (view.lines().LineCount() != 2000 || row < 1000000)
        state.SkipWithError("the Add did not go as planned");
    BareEditor bare;
    bare.setText(w.window.Memo1->document()->toPlainText());

    std::vector<double> subject, floor, subjectCpu, floorCpu;
    for (auto _ : state) {
        bare.editor.moveCursor(QTextCursor::Start);
        QApplication::processEvents();
        floorCpu.push_back(cpuSecondsOf([&] { floor.push_back(seconds([&] { timedCursorMove(bare.editor, row); })); }));

        w.window.Memo1->moveCursor(QTextCursor::Start);
        view.setTextCursor(QTextCursor(last));
        view.ensureCursorVisible();
        w.window.activateWindow();
        QApplication::processEvents();
        const QRect line = view.cursorRect(QTextCursor(last));
        perfControl("enable");
        subjectCpu.push_back(cpuSecondsOf(
            [&] { subject.push_back(seconds([&] { timedDoubleClick(view, line.center() + QPoint(3, 0)); })); }));
        perfControl("disable");
        if (w.window.Memo1->caretRow() != row || bare.editor.textCursor().blockNumber() != row)
            state.SkipWithError("a caret is not on the reminder's row");
    }
    report(state, subject, floor);
    state.counters["cpu_ratio"] = median(subjectCpu) / median(floorCpu);
}

// Both sides encode the document row by row into pieces of a megabyte and
// write each as it fills, then sync and rename: the floor with QSaveFile.
void BM_SaveVsEncodeAndSaveFile(benchmark::State& state)
{
    Window w;
    w.open(files().million);
    const QString saved = files().dir.filePath(QStringLiteral("saved.dro"));
    const QString plain = files().dir.filePath(QStringLiteral("plain.dro"));
    QFile::copy(files().million, saved);
    w.dialogs.openAnswers.clear();
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor.push_back(seconds([&] {
            QSaveFile out(plain);
            out.open(QIODevice::WriteOnly);
            std::string bytes;
            bytes.reserve(kPiece + 4096);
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
                if (bytes.size() >= kPiece) {
                    out.write(bytes.data(), qint64(bytes.size()));
                    bytes.clear();
                }
            }
            out.write(bytes.data(), qint64(bytes.size()));
            if (!out.commit())
                std::abort();
        }));
        subject.push_back(seconds([&] { w.window.Memo1->lines().StoreText(saved); }));
    }
    report(state, subject, floor);
}

QString probe(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// From the start of the process to the line it prints; its exit is not
// counted.
double runProbe(const char* name, const QStringList& args, QByteArray* output = nullptr)
{
    QProcess process;
    const double s = seconds([&] {
        process.start(probe(name), args);
        while (!process.canReadLine() && process.waitForReadyRead(120000)) {
        }
    });
    process.waitForFinished(120000);
    if (output)
        *output = process.readAllStandardOutput();
    return s;
}

void BM_StartupToFirstPaintVsBareMainWindow(benchmark::State& state)
{
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor.push_back(runProbe("bare_probe", {QStringLiteral("startup")}));
        subject.push_back(runProbe("window_probe", {QStringLiteral("startup")}));
    }
    report(state, subject, floor);
}

void BM_PeakMemoryVsBareEditor(benchmark::State& state)
{
    std::vector<double> ours, bare;
    for (auto _ : state) {
        QByteArray b, o;
        runProbe("bare_probe", {QStringLiteral("memory"), files().million}, &b);
        runProbe("window_probe", {QStringLiteral("memory"), files().million}, &o);
        bare.push_back(b.trimmed().toDouble() / 1024);
        ours.push_back(o.trimmed().toDouble() / 1024);
    }
    state.counters["bare_mb"] = median(bare);
    state.counters["evantor_mb"] = median(ours);
    state.counters["ratio"] = median(ours) / median(bare);
}

// The generated repository inside a Wine prefix as Wine lays one out, with
// every file its entries name on drive C: but the form files of one entry in
// a thousand: a hundred findings.
struct CheckedRepository {
    QTemporaryDir dir;
    QString file;

    CheckedRepository()
    {
        const QString prefix = dir.filePath(QStringLiteral("wine"));
        const QString templates = prefix + QStringLiteral("/drive_c/Projects/Templates");
        if (!QDir().mkpath(prefix + QStringLiteral("/dosdevices")) || !QDir().mkpath(templates)
            || !QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:")))
            std::abort();
        const std::string folder = QFile::encodeName(templates).toStdString();
        for (int i = 0; i < 100000; ++i) {
            for (const char* extension : {".pas", ".dfm", ".ico"}) {
                if (i % 1000 == 999 && extension == std::string_view(".dfm"))
                    continue;
                const std::string path = folder + "/Unit" + std::to_string(100000 + i) + extension;
                const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                if (fd < 0)
                    std::abort();
                ::close(fd);
            }
        }
        file = prefix + QStringLiteral("/drive_c/Projects/templates.dro");
        QFile out(file);
        const std::string text = repositoryText(100000);
        if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size()))
            std::abort();
    }
};

void BM_CheckVsRowWalk(benchmark::State& state)
{
    static const CheckedRepository repository;
    Window w;
    w.open(repository.file);
    const evantor::LineBuffer& lines = w.window.Memo1->lines();
    const evantor::LineBuffer& messages = w.window.Messageview->lines();
    std::vector<double> subject, floor;
    for (auto _ : state) {
        floor.push_back(seconds([&] {
            std::size_t bytes = 0;
            lines.ForEachLine(0, [&](std::string_view row) {
                bytes += row.size();
                return true;
            });
            benchmark::DoNotOptimize(bytes);
        }));
        subject.push_back(seconds([&] {
            w.window.CheckRep->trigger();
            QApplication::processEvents();
        }));
    }
    report(state, subject, floor);
    state.counters["findings"] = double(messages.LineCount() - 1);
    if (messages.LineAt(messages.LineCount() - 1) != "100 errors, no warnings, no notes in 100000 entries")
        state.SkipWithError("the check did not find the hundred missing form files");
}

// The bytes of every row, read once through the line buffer.
std::size_t walkRows(const evantor::LineBuffer& lines)
{
    std::size_t bytes = 0;
    lines.ForEachLine(0, [&](std::string_view row) {
        bytes += row.size();
        return true;
    });
    return bytes;
}

// Move folder as the window makes it once its box is confirmed, but the
// check behind it: the edit of the plan its preview showed, 200,000 rows
// made anew as one edit, and the layout after it. What the box did before,
// reading the rows that name paths once and working the move out at each
// key, is given beside it (read_ms, plan_ms; whole_ratio for all three).
// Each move is undone before the next.
void BM_MoveFolderVsRowWalk(benchmark::State& state)
{
    Window w;
    w.open(files().million);
    evantor::LineBuffer& lines = w.window.Memo1->lines();
    const std::string original = lines.Text();
    std::vector<double> subject, floor, reads, plans, wholes;
    std::size_t changed = 0;
    bool moved = true;
    for (auto _ : state) {
        floor.push_back(seconds([&] { benchmark::DoNotOptimize(walkRows(lines)); }));
        std::optional<evantor::PathRows> rows;
        reads.push_back(seconds([&] { rows.emplace(lines); }));
        std::optional<evantor::FolderMove> plan;
        plans.push_back(seconds([&] {
            plan.emplace(w.window.repository().PlanFolderMove(*rows, QStringLiteral("C:\\Projects\\Templates"),
                                                              QStringLiteral("D:\\Moved\\Templates")));
        }));
        changed = plan->changes().size();
        subject.push_back(seconds([&] {
            moved = w.window.repository().MoveRows(*plan) && moved;
            QApplication::processEvents();
        }));
        wholes.push_back(reads.back() + plans.back() + subject.back());
        moved = moved && lines.LineAt(0) == "[D:\\Moved\\Templates\\Unit100000]";
        w.window.Memo1->undo();
        QApplication::processEvents();
    }
    report(state, subject, floor);
    state.counters["rows_changed"] = double(changed);
    state.counters["read_ms"] = median(reads) * 1e3;
    state.counters["plan_ms"] = median(plans) * 1e3;
    state.counters["whole_ratio"] = median(wholes) / median(floor);
    if (changed != 200000 || !moved || lines.Text() != original)
        state.SkipWithError("the move did not change the 200,000 rows, or its undo did not bring them back");
}

void timedRemoval(QPlainTextEdit& editor, int first, int count)
{
    QTextCursor cursor(editor.document()->findBlockByNumber(first));
    cursor.setPosition(editor.document()->findBlockByNumber(first + count).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QApplication::processEvents();
}

// Remove entry on the entry at the middle of the text, the caret in it, vs
// the same eleven rows taken out with a cursor. Both are undone between.
void BM_RemoveEntryVsBareCursorRemoval(benchmark::State& state)
{
    Window w;
    w.open(files().million);
    evantor::MemoEdit& memo = *w.window.Memo1;
    BareEditor bare;
    bare.setText(memo.document()->toPlainText());
    constexpr int kHeader = 11 * 50000;
    constexpr int kRows = 11;
    const std::string next = memo.lines().LineAt(kHeader + kRows);
    const int blocks = memo.document()->blockCount();
    std::vector<double> subject, floor;
    bool removed = true;
    for (auto _ : state) {
        floor.push_back(seconds([&] { timedRemoval(bare.editor, kHeader, kRows); }));
        bare.editor.undo();
        memo.setFocus();
        memo.moveCaretTo(memo.rowStart(kHeader + 3));
        QApplication::processEvents();
        subject.push_back(seconds([&] {
            w.window.RemoveEntry->trigger();
            QApplication::processEvents();
        }));
        removed = removed && memo.lines().LineAt(kHeader) == next && memo.document()->blockCount() == blocks - kRows;
        memo.undo();
        QApplication::processEvents();
    }
    report(state, subject, floor);
    if (!removed || memo.document()->blockCount() != blocks)
        state.SkipWithError("Remove entry did not take out the eleven rows of the entry, or its undo did not "
                            "bring them back");
}

// A repository whose row 4 is `length` bytes of one word, as a pasted
// description without blanks makes it: the worst a row can be for Qt's
// wrapping.
QString longRowFile(const char* name, std::size_t length)
{
    std::string text = "[Repository Pages]\r\nForms=\r\n\r\n[C:\\Work\\About.pas]\r\nDescription=";
    text.append(length - 12, 'x');
    text += "\r\nName=About box\r\n";
    QString path = files().dir.filePath(QLatin1String(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), qint64(text.size())) != qint64(text.size()))
        std::abort();
    return path;
}

// Open of a file with a row of ten megabytes, which the editor refuses: the
// floor reads the file's bytes and finds its longest row, the least any
// refusal must do. It fails itself if the file is let in, or if the window
// takes over 100 ms to say so.
void BM_RefuseTenMegabyteRowVsReadingIt(benchmark::State& state)
{
    static const QString file = longRowFile("ten-megabyte-row.dro", 10'000'000);
    Window w;
    std::vector<double> subject, floor;
    std::size_t longest = 0;
    for (auto _ : state) {
        floor.push_back(seconds([&] {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                std::abort();
            const QByteArray bytes = in.readAll();
            const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
            longest = 0;
            for (std::size_t start = 0; start <= text.size();) {
                const std::size_t end = std::min(text.find('\n', start), text.size());
                longest = std::max(longest, end - start);
                start = end + 1;
            }
        }));
        w.dialogs.errors.clear();
        subject.push_back(w.open(file));
        if (w.dialogs.errors.size() != 1 || w.window.SaveRep->isEnabled()) {
            state.SkipWithError("the file with a ten-megabyte row was let in");
            return;
        }
    }
    benchmark::DoNotOptimize(longest);
    report(state, subject, floor);
    if (median(subject) > 0.1)
        state.SkipWithError("the refusal took over 100 ms");
}

// Letters typed into a row as long as the editor takes, without blanks,
// each with the paint it causes, against the same letters typed into the
// same row of a bare editor holding the same text. The window must answer
// each within 100 ms; it fails itself when the median key takes longer.
void BM_KeyInTheLongestRowVsBareEditor(benchmark::State& state)
{
    static const QString file = longRowFile("longest-row.dro", std::size_t(evantor::kEditorLongestRow));
    Window w;
    w.open(file);
    BareEditor bare;
    bare.setText(w.window.Memo1->document()->toPlainText());
    const auto typeInto = [](QPlainTextEdit& editor, std::vector<double>& times) {
        editor.setFocus();
        QTextCursor caret(editor.document()->findBlockByNumber(4));
        caret.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 12);
        editor.setTextCursor(caret);
        QApplication::processEvents();
        for (const char c : std::string_view("typed into the row")) {
            times.push_back(seconds([&] {
                QTest::keyClick(&editor, c);
                QApplication::processEvents();
            }));
        }
    };
    std::vector<double> ours, plain;
    for (auto _ : state) {
        typeInto(*w.window.Memo1, ours);
        typeInto(bare.editor, plain);
    }
    report(state, ours, plain);
    state.counters["worst_ms"] = worst(ours) * 1e3;
    state.counters["worst_bare_ms"] = worst(plain) * 1e3;
    if (w.window.Memo1->document()->findBlockByNumber(4).length() <= evantor::kEditorLongestRow)
        state.SkipWithError("the keys did not reach the long row");
    else if (median(ours) > 0.1)
        state.SkipWithError("a key in the longest row took over 100 ms");
}

} // namespace

BENCHMARK(BM_OpenVsBareEditor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOwnShareAtMillionRows)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSearchVsBlockWalk)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMillionVsTenthRows)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPerFileMillionVsLargeRepository)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyPressAtTopMiddleEndVsBareEditor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReminderDoubleClickVsBareCursorMove)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveVsEncodeAndSaveFile)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstPaintVsBareMainWindow)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryVsBareEditor)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckVsRowWalk)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFolderVsRowWalk)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveEntryVsBareCursorRemoval)->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseTenMegabyteRowVsReadingIt)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyInTheLongestRowVsBareEditor)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
