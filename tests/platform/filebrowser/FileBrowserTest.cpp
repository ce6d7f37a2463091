/*
 * Tests the file browser's drive box, folder list and file list, linked as the window links them:
 * the drive box drives the folder list, the folder list the file list, and both report failures to
 * an ErrorBox whose dialogs are scripted, so the messages land in dialogs.errors. Each test makes
 * folders and files under a TempDir, then calls setDirectory or setDrives or sends real clicks and
 * keys, and checks the lists' texts, PathRole data, fonts, row heights, selection and
 * directoryChanged signals. The helpers absorb platform differences: hide sets Windows attributes,
 * missingFolderReason gives the system's text for a missing folder, and rootOf the root a folder
 * list starts at. Tests that need FIFOs, symbolic links, byte names or drive letters exist only on
 * the systems that have them.
 */
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "UnderWine.h"

#include "boxes/ErrorBox.h"

#include "filebrowser/DirectoryListBox.h"
#include "filebrowser/DriveComboBox.h"
#include "filebrowser/FileListBox.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace evantor {
// Lets gtest print a Drive as {root, label} when a comparison of drive lists fails.
inline void PrintTo(const Drive& drive, std::ostream* os)
{
    *os << '{' << drive.root.toStdString() << ", " << drive.label.toStdString() << '}';
}
} // namespace evantor

namespace evantor::testing {
namespace {

// Makes the folder and any missing parents; the cleaned path is returned so it compares equal to
// the paths the lists report.
QString makeDir(const QString& path)
{
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

// Creates an empty file; a failed assertion here ends only this helper, not the calling test.
void makeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Hides an entry as the system does: on Windows by its attribute (hidden or
// system), elsewhere the dot in front of its name already does.
void hide([[maybe_unused]] const QString& path, [[maybe_unused]] unsigned long windowsAttribute = 0x2 /* hidden */)
{
#ifdef _WIN32
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // The current attributes are read first so the new one is added to them and none are lost.
    const DWORD attributes = GetFileAttributesW(native.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path.toStdString();
    ASSERT_TRUE(SetFileAttributesW(native.c_str(), attributes | windowsAttribute)) << path.toStdString();
#endif
}

QStringList names(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* name : list)
        result.append(QString::fromUtf8(name));
    return result;
}

// The display text of each item, in row order.
QStringList texts(const QListWidget& list)
{
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result.append(list.item(i)->text());
    return result;
}

// Finds the item whose PathRole equals path exactly; nullptr when none does, which click and
// doubleClick then fail on.
QListWidgetItem* entryFor(const DirectoryListBox& dirs, const QString& path)
{
    for (int i = 0; i < dirs.count(); ++i)
        if (dirs.item(i)->data(DirectoryListBox::PathRole).toString() == path)
            return dirs.item(i);
    return nullptr;
}

void click(QListWidget& list, const QListWidgetItem* item, Qt::KeyboardModifiers modifiers = {})
{
    ASSERT_NE(item, nullptr);
    // Clicks the centre of the item's rectangle in the viewport, where the view takes its mouse
    // events.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(item).center());
}

// As a mouse delivers it: the first click, then the second one as a double
// click.
void doubleClick(QListWidget& list, const QListWidgetItem* item)
{
    ASSERT_NE(item, nullptr);
    const QPoint at = list.visualItemRect(item).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

// What the system says of a folder that is not there.
QString missingFolderReason()
{
#ifdef _WIN32
    // The system's message for the code, with whitespace and one closing full stop removed, so it
    // can be found inside a longer message.
    QString reason = qt_error_string(ERROR_PATH_NOT_FOUND).trimmed();
    if (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
#else
    // The C library's text for a missing entry, decoded from the local encoding.
    return QString::fromLocal8Bit(std::strerror(ENOENT));
#endif
}

// The root of the drive that holds path, as the folder list names it.
QString rootOf(const QString& path)
{
#ifdef _WIN32
    return path.left(3); // "C:/"
#else
    (void)path;
    // Outside Windows every path hangs from the single root "/".
    return QStringLiteral("/");
#endif
}

// The three controls linked as the window links them, on screen.
class FileBrowserTest : public ::testing::Test {
protected:
    // The layout makes the three controls children of window; the window is shown and exposed
    // before any test so item rectangles and click positions are real.
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(&drives);
        layout->addWidget(&dirs);
        layout->addWidget(&files);
        drives.setDirList(&dirs);
        dirs.setFileList(&files);
        drives.setErrorBox(&errorBox);
        dirs.setErrorBox(&errorBox);
        window.resize(900, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The test's working folder, cleaned the same way makeDir returns paths.
    QString work() const { return QDir::cleanPath(tmp.root() + QStringLiteral("/Work")); }

    TempDir tmp;
    QWidget window;
    ScriptedDialogs dialogs;
    // Declared after dialogs and window, so both exist before it is built.
    ErrorBox errorBox{dialogs, &window, QStringLiteral("evantor")};
    // The controls are declared after window, so they are destroyed first and leave it; destroyed
    // later, the window would delete them as its children. The drive box starts with no drives
    // until a test calls setDrives.
    DriveComboBox drives{QList<Drive>{}};
    DirectoryListBox dirs;
    FileListBox files;
};

TEST_F(FileBrowserTest, ListsUnitsInAnyLetterCaseSortedByName)
{
    const QString folder = makeDir(work());
    for (const char* name : {"Unit1.pas", "about.pas", "Readme.txt", "B.PAS"})
        makeFile(folder + u'/' + QString::fromLatin1(name));
    dirs.setDirectory(folder);

    EXPECT_EQ(files.directory(), folder);
    // Listed regardless of extension case and sorted ignoring case: about, B, Unit1.
    EXPECT_EQ(texts(files), names({"about.pas", "B.PAS", "Unit1.pas"}));
    EXPECT_EQ(files.rowCount(), 3);
    // fullPath joins the folder with native separators; a row past the end, such as 3 of 3, yields
    // an empty string.
    EXPECT_EQ(files.fullPath(0), QDir::toNativeSeparators(folder) + QDir::separator() + QStringLiteral("about.pas"));
    EXPECT_EQ(files.fullPath(3), QString());
    // Rows are expected 13 pixels high and without icons.
    EXPECT_EQ(files.visualItemRect(files.item(0)).height(), 13);
    EXPECT_TRUE(files.item(0)->icon().isNull());
}

// One language case: the test name, the language made the default locale, and the names in the
// order that language sorts them.
struct Collation {
    const char* name;
    QLocale::Language language;
    std::vector<const char*> sorted;
};

class FileBrowserCollation : public FileBrowserTest, public ::testing::WithParamInterface<Collation> {};

// Files and folders in the order people of the user's language read them,
// letter case ignored: a German puts Öl with the O's, a Swede after Z; the C
// locale, which names no language, as most do. Names that differ only in
// letter case (on systems that tell them apart) keep a fixed order.
TEST_P(FileBrowserCollation, SortsNamesAsPeopleOfTheUsersLanguageDo)
{
    const Collation& c = GetParam();
    // The default locale is saved and restored once the folder is read, so later tests sort as
    // before.
    const QLocale before;
    QLocale::setDefault(QLocale(c.language));
    const QString folder = makeDir(work());
    for (const char* name : c.sorted) {
        // Each name is made both as a unit and as a folder, so one expected order checks both
        // lists.
        makeFile(folder + u'/' + QString::fromUtf8(name) + QStringLiteral(".pas"));
        makeDir(folder + u'/' + QString::fromUtf8(name));
    }
    dirs.setDirectory(folder);
    QLocale::setDefault(before);

    QStringList expected;
    for (const char* name : c.sorted)
        expected.append(QString::fromUtf8(name));
    QStringList units;
    for (const QString& file : texts(files))
        units.append(file.chopped(4));
    EXPECT_EQ(units, expected);
    // The rows after the current one are the subfolders; the rows up to it are the way down from
    // the root.
    EXPECT_EQ(texts(dirs).mid(dirs.currentRow() + 1), expected);
}

INSTANTIATE_TEST_SUITE_P(
    FileBrowser, FileBrowserCollation,
    ::testing::Values(Collation{"German", QLocale::German, {"apfel", "Äther", "Öl", "Ost", "Über", "Zeta"}},
                      Collation{"Swedish", QLocale::Swedish, {"apfel", "Ost", "Zeta", "Äther", "Öl"}},
                      Collation{"C", QLocale::C, {"b", "Über", "Zeta"}}
#ifndef _WIN32
                      ,
                      Collation{"LetterCaseOnly", QLocale::English, {"A", "a", "B", "b"}}
#endif
                      ),
    [](const auto& info) { return std::string(info.param.name); });

// Only regular files a user sees: what each kind of entry must give.
TEST_F(FileBrowserTest, ListsOnlyVisibleRegularFiles)
{
    // One kind of entry: its name, how it is made on disk, and whether the file list must show it.
    struct Entry {
        const char* name;
        std::function<void(const QString& path)> make;
        bool listed;
    };
    const auto plain = [](const QString& path) { makeFile(path); };
    const std::vector<Entry> entries = {
        {"Unit.pas", plain, true},
        {".Notes.pas",
         [](const QString& path) {
             makeFile(path);
             // Elsewhere hide does nothing and the leading dot alone hides the file.
             hide(path);
         },
         false},
#ifdef _WIN32
        {"Hidden.pas",
         [](const QString& path) {
             makeFile(path);
             hide(path, FILE_ATTRIBUTE_HIDDEN);
         },
         false},
        {"System.pas",
         [](const QString& path) {
             makeFile(path);
             hide(path, FILE_ATTRIBUTE_SYSTEM);
         },
         false},
        // Windows lists a dot name like any other; Wine gives such names the
        // hidden attribute (its ShowDotFiles setting is off by default).
        {".Plain.pas", plain, !underWine()},
#endif
        {"Old.pas",
         [](const QString& path) {
             makeFile(path);
             // A read-only file is still a unit and must be listed.
             QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         true},
        {"Lib.pas", [](const QString& path) { makeDir(path); }, false},
#ifndef _WIN32
        {"x.pas", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); },
         false},
        {"Link.pas", [](const QString& path) { QFile::link(QStringLiteral("Unit.pas"), path); }, true},
        {"Dangling.pas", [](const QString& path) { QFile::link(QStringLiteral("Missing.pas"), path); }, false},
#endif
    };
    const QString folder = makeDir(work());
    QStringList expected;
    for (const Entry& entry : entries) {
        const QString name = QString::fromLatin1(entry.name);
        entry.make(folder + u'/' + name);
        if (entry.listed)
            expected.append(name);
    }
    // The expected names are sorted ignoring case, as the list orders them.
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });

    dirs.setDirectory(folder);
    EXPECT_EQ(texts(files), expected);
}

#ifndef _WIN32
// Qt leaves a name it cannot read out of its listings, and makes it the name
// of another file: such a unit is listed after the others, in italics, with
// its bytes, and its path keeps them; the file Qt would make of it keeps a
// row of its own.
TEST_F(FileBrowserTest, ListsAUnitOfUnreadableNameLastWithItsBytes)
{
    const QString folder = makeDir(work());
    const QByteArray bytes = QFile::encodeName(folder);
    for (const char* name :
         {"a.pas", "z.pas", "u\xef\xbf\xbd.pas", "u\xe9.pas", "V\xe8.PAS", ".h\xe9.pas", "n\xe9.txt"}) {
        // Files are made through the raw byte path, so their names reach the disk exactly as
        // written, whether or not they decode.
        FILE* file = std::fopen((bytes + '/' + name).constData(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    // A folder and a link with byte names, made the same way; the expected list shows neither
    // name.
    ASSERT_EQ(::mkdir((bytes + "/f\xe9.pas").constData(), 0755), 0);
    ASSERT_EQ(::symlink("a.pas", (bytes + "/l\xe9.pas").constData()), 0);
    dirs.setDirectory(folder);

    // The names expected as readable text come first; the others follow with their bytes shown
    // escaped, while the dot-prefixed file, the .txt file and the byte-named folder stay out.
    EXPECT_EQ(texts(files),
              (QStringList{QStringLiteral("a.pas"), QString::fromUtf8("u\xef\xbf\xbd.pas"), QStringLiteral("z.pas"),
                           QStringLiteral("l\\xE9.pas"), QStringLiteral("u\\xE9.pas"), QStringLiteral("V\\xE8.PAS")}));
    for (int row = 0; row < files.count(); ++row)
        EXPECT_EQ(files.item(row)->font().italic(), row >= 3) << row;
    const QString base = QDir::toNativeSeparators(folder) + QDir::separator();
    EXPECT_EQ(files.fullPath(1), base + QString::fromUtf8("u\xef\xbf\xbd.pas"));
    // The path of row 4 is expected to keep the byte itself, not the escaped form shown in the
    // list.
    EXPECT_EQ(files.fullPath(4), base + u'u' + QChar(char16_t(0xDCE9)) + QStringLiteral(".pas"));
    // Selected with the others for Add, which refuses it.
    click(files, files.item(0));
    // A Ctrl+click adds row 4 to row 0, so it is selected along with readable names.
    click(files, files.item(4), Qt::ControlModifier);
    EXPECT_EQ(files.selectedCount(), 2);
    EXPECT_TRUE(files.isSelected(4));
}
#endif

// pathInFolder is expected to put exactly one native separator between folder and name, whether or
// not the folder ends in a separator.
TEST(FileListBox, JoinsFolderAndNameWithOneSeparator)
{
    struct Case {
        const char* folder;
        const char* expected;
    };
#ifdef _WIN32
    const std::vector<Case> cases = {
        {"C:/", "C:\\about.pas"}, {"C:\\", "C:\\about.pas"}, {"C:/Work", "C:\\Work\\about.pas"}};
#else
    const std::vector<Case> cases = {{"/", "/about.pas"}, {"/work", "/work/about.pas"}};
#endif
    for (const Case& c : cases)
        EXPECT_EQ(FileListBox::pathInFolder(QString::fromUtf8(c.folder), QStringLiteral("about.pas")),
                  QString::fromUtf8(c.expected))
            << c.folder;
}

TEST_F(FileBrowserTest, SelectsSeveralFilesByClicks)
{
    const QString folder = makeDir(work());
    for (const char* name : {"a.pas", "b.pas", "c.pas", "d.pas", "e.pas"})
        makeFile(folder + u'/' + QString::fromLatin1(name));
    dirs.setDirectory(folder);
    ASSERT_EQ(files.rowCount(), 5);

    // The rows the file list reports as selected, in ascending order.
    const auto selectedRows = [&] {
        std::vector<int> rows;
        for (int row = 0; row < files.rowCount(); ++row)
            if (files.isSelected(row))
                rows.push_back(row);
        return rows;
    };
    struct Step {
        int row;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selected;
    };
    // Traced: a plain click selects only row 1; Ctrl+click adds 3, Ctrl+click on 1 removes it; a
    // plain click on 0 starts anew; Shift+click on 2 selects 0 to 2; Ctrl+click on 4 adds it.
    const std::vector<Step> steps = {
        {1, Qt::NoModifier, {1}},
        {3, Qt::ControlModifier, {1, 3}},
        {1, Qt::ControlModifier, {3}},
        {0, Qt::NoModifier, {0}},
        {2, Qt::ShiftModifier, {0, 1, 2}},
        // The range runs from the last plain click, not from the last row.
        {1, Qt::ShiftModifier, {0, 1}},
        {4, Qt::ControlModifier, {0, 1, 4}},
    };
    for (const Step& step : steps) {
        click(files, files.item(step.row), step.modifiers);
        EXPECT_EQ(selectedRows(), step.selected) << "after clicking row " << step.row;
    }

    // Moving the current row is expected to leave the selection as it was.
    files.setCurrentRow(3);
    EXPECT_EQ(files.currentRow(), 3);
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(files.selectedCount(), 3);
}

TEST_F(FileBrowserTest, ShowsTheWayDownThenVisibleSubfoldersIgnoringCase)
{
    const QString folder = makeDir(work());
    for (const char* name : {"beta", "Alpha", ".git", "Gamma"})
        makeDir(folder + u'/' + QString::fromLatin1(name));
    // The leading dot hides .git elsewhere; on Windows the attribute does.
    hide(folder + QStringLiteral("/.git"));
#ifdef _WIN32
    hide(makeDir(folder + QStringLiteral("/Hidden")), FILE_ATTRIBUTE_HIDDEN);
    hide(makeDir(folder + QStringLiteral("/System")), FILE_ATTRIBUTE_SYSTEM);
#endif
    makeFile(folder + QStringLiteral("/Unit.pas"));
    dirs.setDirectory(folder);

    const QString root = rootOf(folder);
    // The first row shows the root with native separators and its path in the forward-slash form.
    QStringList expectedTexts{QDir::toNativeSeparators(root)};
    QStringList expectedPaths{root};
    for (const QString& name : folder.mid(root.size()).split(u'/', Qt::SkipEmptyParts)) {
        expectedTexts.append(name);
        // The root already ends in a separator, so the first part is appended to it directly and
        // later parts after a slash; for /tmp/x/Work this gives /, /tmp, /tmp/x, /tmp/x/Work.
        expectedPaths.append((expectedPaths.size() == 1 ? root : expectedPaths.last() + u'/') + name);
    }
    // The current folder is the last row of the way down.
    const qsizetype current = expectedTexts.size() - 1;
    // Then the visible subfolders, sorted ignoring case; hidden ones and the file stay out.
    for (const char* name : {"Alpha", "beta", "Gamma"}) {
        expectedTexts.append(QString::fromLatin1(name));
        expectedPaths.append(folder + u'/' + QString::fromLatin1(name));
    }

    EXPECT_EQ(texts(dirs), expectedTexts);
    for (int i = 0; i < dirs.count(); ++i) {
        EXPECT_EQ(dirs.item(i)->data(DirectoryListBox::PathRole).toString(), expectedPaths.value(i));
        // Only the current folder's row is bold, and every row is 16 pixels high.
        EXPECT_EQ(dirs.item(i)->font().bold(), i == current) << "row " << i;
        EXPECT_EQ(dirs.visualItemRect(dirs.item(i)).height(), 16);
    }
    EXPECT_EQ(dirs.currentRow(), current);
    EXPECT_EQ(dirs.directory(), folder);
    EXPECT_EQ(texts(files), names({"Unit.pas"}));
}

// A list is read before the window gives it its size; once it has room, the
// way down from the root shows above the current folder, not only the latter.
TEST_F(FileBrowserTest, ARootListedWhileSmallShowsOnceThereIsRoom)
{
    const QString folder = makeDir(work());
    // Forty subfolders, Sub00 to Sub39, make the list far taller than its viewport.
    for (int i = 0; i < 40; ++i)
        makeDir(folder + QStringLiteral("/Sub%1").arg(i, 2, 10, QLatin1Char('0')));
    DirectoryListBox list;
    // The folder is read while the list is tiny, then the list is enlarged and shown, as in the
    // window.
    list.resize(120, 40);
    list.setDirectory(folder);
    list.resize(200, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Seen from top to bottom: a long name may run on beyond the right edge.
    // The view lays its items out a moment after they come.
    const auto shows = [&](const QListWidgetItem* item) {
        const QRect row = list.visualItemRect(item);
        // True when the item's row lies wholly within the viewport's height.
        return row.isValid() && row.top() >= 0 && row.bottom() < list.viewport()->height();
    };
    // Polls for up to two seconds, since the view lays out its items after they are added.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(list.item(0)); }, 2000))
        << "the root is scrolled away, to " << list.verticalScrollBar()->value();
    EXPECT_TRUE(shows(list.currentItem()));
}

TEST_F(FileBrowserTest, GoesDownByDoubleClickAndBackUpByEnter)
{
    const QString folder = makeDir(work());
    const QString alpha = makeDir(folder + QStringLiteral("/Alpha"));
    makeFile(folder + QStringLiteral("/Unit.pas"));
    makeFile(alpha + QStringLiteral("/Deep.pas"));
    dirs.setDirectory(folder);
    QSignalSpy changed(&dirs, &DirectoryListBox::directoryChanged);

    // A single click only selects: the folder stays and no directoryChanged is sent.
    click(dirs, entryFor(dirs, alpha));
    EXPECT_EQ(dirs.currentItem(), entryFor(dirs, alpha));
    EXPECT_TRUE(entryFor(dirs, alpha)->isSelected());
    EXPECT_EQ(dirs.directory(), folder);
    EXPECT_EQ(changed.count(), 0);

    // A double click enters Alpha, and the file list follows it.
    doubleClick(dirs, entryFor(dirs, alpha));
    EXPECT_EQ(dirs.directory(), alpha);
    EXPECT_EQ(files.directory(), alpha);
    EXPECT_EQ(texts(files), names({"Deep.pas"}));
    EXPECT_TRUE(entryFor(dirs, alpha)->font().bold());

    click(dirs, entryFor(dirs, folder));
    EXPECT_EQ(dirs.directory(), alpha);
    // Clicking the parent only selects it; Return on it goes back up, making the second of two
    // directoryChanged signals, which carries the parent's path.
    QTest::keyClick(&dirs, Qt::Key_Return);
    EXPECT_EQ(dirs.directory(), folder);
    EXPECT_EQ(files.directory(), folder);
    EXPECT_EQ(texts(files), names({"Unit.pas"}));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toString(), folder);
}

TEST_F(FileBrowserTest, OpensTheRootAndIgnoresOpeningTheCurrentFolder)
{
    const QString folder = makeDir(work());
    struct Case {
        const char* what;
        QString open;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"root", rootOf(folder), rootOf(folder)},
        {"current", folder, folder},
    };
    // Each case begins from the working folder again, so one case's move does not affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dirs.setDirectory(folder);
        // Not read again: a folder made now stays out of the list.
        makeDir(folder + QStringLiteral("/Later"));
        const QStringList before = texts(dirs);
        QSignalSpy changed(&dirs, &DirectoryListBox::directoryChanged);

        // Opening the root moves there with one signal; opening the current folder is expected to
        // send nothing and keep the list unread.
        doubleClick(dirs, entryFor(dirs, c.open));
        EXPECT_EQ(dirs.directory(), c.expected);
        EXPECT_EQ(files.directory(), c.expected);
        EXPECT_EQ(changed.count(), c.expected == folder ? 0 : 1);
        if (c.expected == folder) {
            EXPECT_EQ(texts(dirs), before);
        }
        // Later is removed so the next case makes it anew.
        QDir(folder + QStringLiteral("/Later")).removeRecursively();
    }
}

TEST_F(FileBrowserTest, ReadsAFolderAgainOnlyWhenComingBackToIt)
{
    const QString folder = makeDir(work());
    const QString sub = makeDir(folder + QStringLiteral("/Sub"));
    makeFile(folder + QStringLiteral("/Old.pas"));
    dirs.setDirectory(folder);
    // New.pas appears after the folder was read, so its presence shows whether the folder was read
    // again.
    makeFile(folder + QStringLiteral("/New.pas"));

    // Setting the file list to its own folder and double-clicking the current folder are both
    // expected to leave the old listing.
    files.setDirectory(folder);
    doubleClick(dirs, entryFor(dirs, folder));
    EXPECT_EQ(texts(files), names({"Old.pas"}));

    doubleClick(dirs, entryFor(dirs, sub));
    ASSERT_EQ(files.directory(), sub);
    doubleClick(dirs, entryFor(dirs, folder));
    // Leaving for Sub and coming back reads the folder again, and New.pas appears, sorted before
    // Old.pas.
    EXPECT_EQ(texts(files), names({"New.pas", "Old.pas"}));
}

TEST_F(FileBrowserTest, FolderGoneSinceListingFailsAndBothListsStay)
{
    const QString folder = makeDir(work());
    const QString gone = makeDir(folder + QStringLiteral("/Gone"));
    makeFile(folder + QStringLiteral("/Unit.pas"));
    dirs.setDirectory(folder);
    // The folder is removed after it was listed, so its entry is still shown when it is opened.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    const QStringList dirsBefore = texts(dirs);
    const QStringList filesBefore = texts(files);
    QSignalSpy changed(&dirs, &DirectoryListBox::directoryChanged);

    doubleClick(dirs, entryFor(dirs, gone));
    // Exactly one error is expected, naming the folder in native form and giving the system's
    // reason; nothing else changes.
    ASSERT_EQ(dialogs.errors.size(), 1);
    const QString message = dialogs.errors.at(0);
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(gone))) << message.toStdString();
    EXPECT_TRUE(message.contains(missingFolderReason())) << message.toStdString();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(dirs.directory(), folder);
    EXPECT_EQ(texts(dirs), dirsBefore);
    EXPECT_EQ(files.directory(), folder);
    EXPECT_EQ(texts(files), filesBefore);
}

TEST_F(FileBrowserTest, DriveThatCannotBeEnteredFailsOnceUntilAnotherIsChosen)
{
    const QString a = makeDir(tmp.path(QStringLiteral("A")));
    const QString b = tmp.path(QStringLiteral("B"));
    makeFile(a + QStringLiteral("/a.pas"));
    // Drive B's folder is never made, so entering it must fail.
    drives.setDrives({{a, QStringLiteral("Apple")}, {b, {}}});
    // The current folder lies under neither drive, so none is chosen at first.
    ASSERT_EQ(drives.currentIndex(), -1) << "the test folder holds the current folder";

    QTest::keyClick(&drives, Qt::Key_Down);
    EXPECT_EQ(dirs.directory(), a);
    EXPECT_EQ(texts(files), names({"a.pas"}));
    const QStringList dirsOnA = texts(dirs);

    // Choosing B shows one error; the box keeps B chosen while both lists stay on A.
    QTest::keyClick(&drives, Qt::Key_Down);
    ASSERT_EQ(dialogs.errors.size(), 1);
    const QString message = dialogs.errors.at(0);
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(b))) << message.toStdString();
    EXPECT_TRUE(message.contains(missingFolderReason())) << message.toStdString();
    EXPECT_EQ(drives.currentIndex(), 1);
    EXPECT_EQ(dirs.directory(), a);
    EXPECT_EQ(texts(dirs), dirsOnA);
    EXPECT_EQ(texts(files), names({"a.pas"}));

    // The same drive picked again from the open list.
    QTest::keyClick(&drives, Qt::Key_F4);
    ASSERT_TRUE(drives.view()->isVisible());
    QTest::keyClick(drives.view(), Qt::Key_Return);
    EXPECT_FALSE(drives.view()->isVisible());
    EXPECT_EQ(dialogs.errors.size(), 1);

    // Choosing A and then B again counts as a new choice, so the error shows once more.
    QTest::keyClick(&drives, Qt::Key_Up);
    QTest::keyClick(&drives, Qt::Key_Down);
    EXPECT_EQ(dialogs.errors.size(), 2);
}

TEST(DriveComboBox, StartsOnTheDriveHoldingTheCurrentFolder)
{
    const QString cwd = QDir::currentPath();
    const QString parent = QFileInfo(cwd).path();
    const QString root = rootOf(cwd);
    // The name needs at least two characters so removing one still leaves a different, non-empty
    // name.
    ASSERT_GE(QFileInfo(cwd).fileName().size(), 2) << "run the tests in a folder below the root";
    // A leading part of the name, not a whole folder: it does not hold cwd.
    const QString clipped = cwd.chopped(1);
    struct Case {
        QList<Drive> drives;
        int expected;
    };
    // The deepest drive holding the current folder is chosen: its parent over the root, or the
    // folder itself; a drive that matches only as a text prefix holds nothing, giving -1.
    const std::vector<Case> cases = {
        {{{root, {}}, {parent, {}}, {clipped, {}}}, 1},
        {{{root, {}}, {cwd, {}}, {parent, {}}}, 1},
        {{{root, {}}}, 0},
        {{{clipped, {}}}, -1},
    };
    for (const Case& c : cases) {
        DriveComboBox drives(c.drives);
        // For -1 itemText gives an empty string, which makes the failure message empty.
        EXPECT_EQ(drives.currentIndex(), c.expected) << drives.itemText(c.expected).toStdString();
    }
}

TEST(DriveComboBox, KeepsRealFileSystemsRootFirstThenByPath)
{
    TempDir tmp;
    const QString usb = makeDir(tmp.path(QStringLiteral("usb")));
    const QString data = makeDir(tmp.path(QStringLiteral("data")));
    const QString shm = makeDir(tmp.path(QStringLiteral("shm")));
    const QString cd = makeDir(tmp.path(QStringLiteral("cd")));
    const QString hosts = tmp.write(QStringLiteral("hosts"), "127.0.0.1 localhost\n");
    // The file, the entry with a trailing slash, and the kernel, tmpfs, iso9660 and false-flag
    // entries are all expected to be dropped.
    const QList<Mount> mounts = {
        {usb, "vfat", QStringLiteral("USB")},
        {QStringLiteral("/proc"), "proc", {}},
        {QStringLiteral("/"), "overlay", {}},
        {shm, "tmpfs", {}},
        {cd, "iso9660", {}, false},
        {hosts, "ext4", {}},
        {data + u'/', "ext4", {}},
        {data, "ext4", {}},
        {QStringLiteral("/sys/fs/cgroup"), "cgroup2", {}},
    };
    // Kept: the root first, then the others by path, so data before usb, each label carried over.
    const QList<Drive> expected = {{QStringLiteral("/"), {}}, {data, {}}, {usb, QStringLiteral("USB")}};
    EXPECT_EQ(drives::realDrives(mounts), expected);
    // A labelled drive shows its native path followed by the label in brackets.
    EXPECT_EQ(drives::displayText(expected[2]), QDir::toNativeSeparators(usb) + QStringLiteral(" [USB]"));
}

#ifdef _WIN32
TEST(DriveComboBox, ListsTheSystemsDrivesByLetterWithTheCurrentOneChosen)
{
    DriveComboBox box;
    const QList<Drive>& list = box.drives();
    ASSERT_FALSE(list.isEmpty());
    // One item per drive, roots in sorted order.
    ASSERT_EQ(box.count(), list.size());
    QStringList roots;
    for (const Drive& drive : list)
        roots.append(drive.root);
    QStringList sorted = roots;
    sorted.sort();
    EXPECT_EQ(roots, sorted);
    for (int i = 0; i < list.size(); ++i) {
        // Each root is a letter, a colon and a slash.
        EXPECT_EQ(list[i].root.size(), 3) << list[i].root.toStdString();
        EXPECT_TRUE(list[i].root.endsWith(QStringLiteral(":/"))) << list[i].root.toStdString();
        // "c:" or "c: [label]", as the drive box of old showed them.
        EXPECT_TRUE(box.itemText(i).startsWith(list[i].root.left(2).toLower())) << box.itemText(i).toStdString();
    }
    EXPECT_TRUE(roots.contains(QStringLiteral("C:/")));
    if (underWine()) {
        // Wine's drive Z: is the Unix root, a fixed drive.
        EXPECT_TRUE(roots.contains(QStringLiteral("Z:/")));
    }
    // The chosen item's letter matches that of the current folder.
    EXPECT_EQ(box.itemText(box.currentIndex()).left(2), QDir::currentPath().left(2).toLower());
}

TEST_F(FileBrowserTest, EachDriveKeepsItsOwnCurrentFolder)
{
    const QList<Drive> all = drives::mounted();
    const QString home = rootOf(work());
    QList<Drive> two;
    // The drive holding the working folder goes first, then at most one other drive that can be
    // read.
    for (const Drive& drive : all)
        if (drive.root.compare(home, Qt::CaseInsensitive) == 0)
            two.prepend(drive);
    for (const Drive& drive : all)
        if (drive.root.compare(home, Qt::CaseInsensitive) != 0 && two.size() < 2
            && drives::folderReadError(drive.root).isEmpty())
            two.append(drive);
    if (two.size() < 2)
        GTEST_SKIP() << "the system has no second drive to go to";
    const QString folder = makeDir(work());
    drives.setDrives(two);
    // Home chooses the first drive, and the test moves it to the working folder.
    QTest::keyClick(&drives, Qt::Key_Home);
    dirs.setDirectory(folder);
    // Where the second drive starts, taken before switching to it.
    const QString otherStart = drives::currentFolder(two[1]);

    // Going to the other drive shows its own folder; coming back returns to the working folder,
    // not to the root.
    QTest::keyClick(&drives, Qt::Key_Down);
    EXPECT_EQ(dirs.directory(), otherStart);
    QTest::keyClick(&drives, Qt::Key_Up);
    EXPECT_EQ(dirs.directory(), folder);
    EXPECT_EQ(drives::currentFolder(two[0]), folder);
}
#else
TEST(DriveComboBox, ListsTheRootFirstAndNoKernelFileSystems)
{
    // Outside Windows the box lists mount points: the root first, the drive holding the current
    // folder chosen, and nothing at or under /proc, /sys or /dev.
    DriveComboBox box;
    const QList<Drive>& drives = box.drives();
    ASSERT_FALSE(drives.isEmpty());
    ASSERT_EQ(box.count(), drives.size());
    EXPECT_EQ(drives.first().root, QStringLiteral("/"));
    EXPECT_TRUE(box.itemText(0).startsWith(u'/'));
    EXPECT_EQ(box.currentIndex(), drives::indexHolding(drives, QDir::currentPath()));
    for (const Drive& drive : drives)
        for (const QString& kernel : {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev")})
            EXPECT_FALSE(drive.root == kernel || drive.root.startsWith(kernel + u'/')) << drive.root.toStdString();
}
#endif

} // namespace
} // namespace evantor::testing
