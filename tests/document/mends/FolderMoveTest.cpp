// Move folder worked out over a text: which rows change and to what, and
// what is refused, with paths compared as the IDE's system compares them.

#include "mends/FolderMove.h"
#include "mends/PathRows.h"
#include "paths/FolderPath.h"
#include "text/ByteRowStorage.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace evantor::testing {
namespace {

const CodePage& codePage()
{
    return CodePage::windows1252();
}

// Each case gives restOf a path and a folder and expects the offset where the rest of the path
// begins, or nullopt when the path is not under the folder; the rest starts at its separator.
// Example: "C:/Old//Sub" is 11 bytes long, so the rest of "C:/Old//Sub\Unit1" begins at 11, and
// for the folder "/" the rest begins at 0.
TEST(FolderPath, ComparesAsTheSystemOfThePathDoes)
{
    const struct {
        const char* path;
        const char* folder;
        // nullopt means the path does not lie in the folder.
        std::optional<std::size_t> rest; // where what follows the folder begins
    } cases[] = {
        {"C:\\Old\\Unit1.pas", "C:\\Old", 6},
        {"C:\\Old\\Unit1.pas", "c:/OLD/", 6},       // case and separators as Windows takes them
        {"C:/Old//Sub\\Unit1", "C:\\Old\\Sub", 11}, // a run of separators is one
        {"C:\\Old", "C:\\Old", 6},                  // the folder itself
        {"C:\\Old\\", "C:\\Old", 6},
        {"C:\\Older\\Unit1", "C:\\Old", std::nullopt}, // a name is compared whole
        {"C:\\Unit1", "C:\\", 2},
        {"D:\\Old\\Unit1", "C:\\Old", std::nullopt},
        {"\\\\server\\share\\Unit1", "\\\\SERVER\\Share", 14},
        {"\\\\server\\share\\Unit1", "C:\\server\\share", std::nullopt},
        {"C:\\Old\\\xc9t\xe9", "c:\\old\\\xe9T\xc9", 10}, // letters of the code page
        {"/home/you/src/Unit1.pas", "/home/you/src", 13},
        {"/home/you/src/Unit1.pas", "/home/You/src", std::nullopt},    // natively case counts
        {"/home/you/src\\x/Unit1.pas", "/home/you/src", std::nullopt}, // "\" is a letter there
        {"/home/you/src/Unit1.pas", "/", 0},
        {"/home/you", "C:\\home\\you", std::nullopt},
        {"Unit1", "Unit1", std::nullopt}, // a relative name has no folder here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.path << " in " << c.folder);
        // The Windows-1252 page folds the case of its own letters, so the bytes \xc9 and \xe9
        // match each other just as ASCII letters do.
        EXPECT_EQ(FolderPath::restOf(c.path, c.folder, codePage()), c.rest);
    }
}

// folderOf drops the last name and every separator in front of it, but a root keeps its separator:
// "C:\Unit1.pas" gives "C:\" and "/Unit1.pas" gives "/". A name with no folder gives the empty
// string.
TEST(FolderPath, FolderOfAPathKeepsARootWhole)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Old\\Unit1.pas", "C:\\Old"},
        {"C:\\Old\\\\Unit1", "C:\\Old"},
        {"C:\\Unit1.pas", "C:\\"},
        {"C:/Unit1.pas", "C:/"},
        {"\\\\server\\share\\Unit1", "\\\\server\\share"},
        {"/home/you/Unit1.pas", "/home/you"},
        {"/Unit1.pas", "/"},
        {"Unit1", ""},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(FolderPath::folderOf(path, codePage()), folder) << path;
}

// joined drops the separators at the end of the folder, unless the folder is a root, and keeps the
// rest as written. "D:\New" plus "/sub//Unit1" keeps the rest's own "/" and its doubled separator,
// and an empty rest gives just the trimmed folder.
TEST(FolderPath, JoinsAFolderAndTheRestWithOneSeparator)
{
    const struct {
        const char* folder;
        const char* rest;
        const char* joined;
    } cases[] = {
        {"D:\\New", "\\Unit1", "D:\\New\\Unit1"},
        {"D:\\New\\", "\\Unit1", "D:\\New\\Unit1"},
        {"D:\\New\\\\", "", "D:\\New"},
        {"D:\\", "\\Unit1", "D:\\Unit1"},
        {"D:\\", "", "D:\\"},
        {"D:\\New", "/sub//Unit1", "D:\\New/sub//Unit1"},
        {"/opt/new/", "/Unit1", "/opt/new/Unit1"},
        {"/", "/Unit1", "/Unit1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderPath::joined(c.folder, c.rest, codePage()), c.joined) << c.folder << " + " << c.rest;
}

// Rows: an entry whose paths are written in every way the IDE reads alike,
// its neighbour in a folder of a longer name, and the page section, whose
// rows are no paths however they look.
const char* const kText = "[C:\\Program Files\\Borland\\Delphi7\\ObjRepos\\OkCancl1]\r\n" // 0
                          "Type=FormTemplate\r\n"
                          "Icon=  c:/program files/borland/delphi7/objrepos/OKCANCL1.ICO  \r\n" // 2
                          "Ancestor=\"C:\\Program Files\\Borland\\Delphi7\\ObjRepos\\Base\"\r\n"
                          "Description=C:\\Program Files\\Borland\\Delphi7\\ObjRepos\\Unit\r\n" // 4
                          "\r\n"
                          "[ C:\\Program Files\\Borland\\Delphi7\\ObjRepository\\Other ]\r\n" // 6
                          "icon = C:\\Program Files\\Borland\\Delphi7\\ObjRepos\r\n"
                          "\r\n"
                          "[Repository Pages]\r\n" // 9
                          "Icon=C:\\Program Files\\Borland\\Delphi7\\ObjRepos\\Page\r\n"
                          "Forms=\r\n";

// One planned move: the bytes it runs over, From and To, and the rows it is expected to change,
// each with its row number and the row's new text.
struct MoveCase {
    const char* what;
    const char* from;
    const char* to;
    std::vector<std::pair<int, std::string>> changes;
    const char* refusal; // the start of it; empty when the move may be made
    // Most cases run over kText; the duplicate-section cases pass kNames instead.
    const char* text = kText;
};

// gtest calls this to name a failing case by its what, instead of dumping the whole struct and its
// text.
void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.what;
}

class FolderMoveOf : public ::testing::TestWithParam<MoveCase> {};

TEST_P(FolderMoveOf, ChangesThePathsUnderFromAloneOrRefuses)
{
    const MoveCase& c = GetParam();
    ByteRowStorage storage;
    LineBuffer text(storage, codePage());
    // The bytes are loaded straight into the storage, so the buffer sees them as an opened text
    // and not as an edit.
    storage.replaceText(std::string(c.text));
    const PathRows rows(text);
    // The plan only reads the rows; nothing is written to the text here.
    const FolderMove move(rows, codePage(), c.from, c.to);
    std::vector<std::pair<int, std::string>> changes;
    for (const FolderMove::Change& change : move.changes()) {
        changes.emplace_back(change.row, change.after);
        // A change must record the row as it stands before the move, because a plan is checked
        // against the text it was made over.
        EXPECT_EQ(change.before, text.LineAt(change.row));
    }
    EXPECT_EQ(changes, c.changes);
    // An empty refusal means the move must be allowed; otherwise only the start of the message is
    // compared.
    if (*c.refusal == '\0')
        EXPECT_TRUE(move.refusal().isEmpty()) << move.refusal().toStdString();
    else
        EXPECT_TRUE(move.refusal().startsWith(QLatin1String(c.refusal))) << move.refusal().toStdString();
}

const char* const kObjRepos = "C:\\Program Files\\Borland\\Delphi7\\ObjRepos";
// Sections of one name: one that a move would meet, and two that stand twice.
const char* const kNames = "[C:\\Old\\Unit1]\r\nName=a\r\n\r\n[D:\\NEW\\unit1]\r\nName=b\r\n\r\n"
                           "[C:\\Old\\Twice]\r\n\r\n[C:\\old\\twice]\r\n\r\n[Repository Pages]\r\n";

// In the first case, row 4 is left alone because only headers, Icon= and Ancestor= rows name
// paths. Row 6 is left alone because ObjRepository is a different name, and the page section rows
// stay as they are. Row 2 keeps its blanks and its "/OKCANCL1.ICO" as written, so only the From
// part is swapped for To. A move that changes only letter case, or lands on the same folder, is
// refused. In kNames, moving C:\Old to D:\New would make row 0 match row 3's header under Windows
// comparison, so it is refused. Rows 6 and 8 already matched before, so they may move together.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderMoveOf,
    ::testing::Values(
        MoveCase{"to another drive: the path's own part of each row, nothing around it",
                 kObjRepos,
                 "D:\\Delphi7\\ObjRepos",
                 {{0, "[D:\\Delphi7\\ObjRepos\\OkCancl1]"},
                  {2, "Icon=  D:\\Delphi7\\ObjRepos/OKCANCL1.ICO  "},
                  {3, "Ancestor=\"D:\\Delphi7\\ObjRepos\\Base\""},
                  {7, "icon = D:\\Delphi7\\ObjRepos"}},
                 ""},
        MoveCase{"From written otherwise, To with a separator at its end",
                 "c:/PROGRAM FILES/borland/delphi7/objrepos\\",
                 "D:\\Delphi7\\ObjRepos\\",
                 {{0, "[D:\\Delphi7\\ObjRepos\\OkCancl1]"},
                  {2, "Icon=  D:\\Delphi7\\ObjRepos/OKCANCL1.ICO  "},
                  {3, "Ancestor=\"D:\\Delphi7\\ObjRepos\\Base\""},
                  {7, "icon = D:\\Delphi7\\ObjRepos"}},
                 ""},
        MoveCase{"a folder further up takes the neighbour along",
                 "C:\\Program Files\\Borland\\Delphi7",
                 "C:\\Program Files (x86)\\Borland\\Delphi7",
                 {{0, "[C:\\Program Files (x86)\\Borland\\Delphi7\\ObjRepos\\OkCancl1]"},
                  {2, "Icon=  C:\\Program Files (x86)\\Borland\\Delphi7/objrepos/OKCANCL1.ICO  "},
                  {3, "Ancestor=\"C:\\Program Files (x86)\\Borland\\Delphi7\\ObjRepos\\Base\""},
                  {6, "[ C:\\Program Files (x86)\\Borland\\Delphi7\\ObjRepository\\Other ]"},
                  {7, "icon = C:\\Program Files (x86)\\Borland\\Delphi7\\ObjRepos"}},
                 ""},
        MoveCase{"a change of letter case alone is the same folder",
                 kObjRepos,
                 "C:\\PROGRAM FILES\\Borland\\Delphi7\\objrepos",
                 {},
                 "To, C:\\PROGRAM FILES"},
        MoveCase{"the same folder", kObjRepos, "c:/program files/borland/delphi7/objrepos/", {}, "To, c:/"},
        MoveCase{"nothing in From", "E:\\Nowhere", "D:\\New", {}, "No section, Icon= or Ancestor= names a path in"},
        MoveCase{"no From", "", "D:\\New", {}, "From is empty."},
        MoveCase{"a relative From", "ObjRepos", "D:\\New", {}, "From, ObjRepos, is no full path"},
        MoveCase{"no To", kObjRepos, "", {}, "To is empty."},
        MoveCase{"a relative To", kObjRepos, "ObjRepos", {}, "To, ObjRepos, is no Windows path"},
        MoveCase{"a native To for Windows paths", kObjRepos, "/opt/delphi", {}, "To, /opt/delphi, is no Windows path"},
        MoveCase{"a line break in To", kObjRepos, "D:\\a\r\nb", {}, "To holds a line break."},
        MoveCase{"onto a section that stands",
                 "C:\\Old",
                 "D:\\New",
                 {},
                 "Rows 0 and 3 would then both head the section [D:\\New\\Unit1]",
                 kNames},
        MoveCase{"sections that stood twice before may move together",
                 "C:\\Old",
                 "E:\\New",
                 {{0, "[E:\\New\\Unit1]"}, {6, "[E:\\New\\Twice]"}, {8, "[E:\\New\\twice]"}},
                 "",
                 kNames}));

// Native paths keep case: row 3 names /home/you/Templates, so it does not match From and is left
// alone. To's trailing "/" is dropped when it is joined with the rest.
TEST(FolderMove, NativePathsCompareByteForByte)
{
    ByteRowStorage storage;
    LineBuffer text(storage, codePage());
    storage.replaceText("[/home/you/templates/About]\r\nIcon=/home/you/templates/About.ico\r\n\r\n"
                        "[/home/you/Templates/Main]\r\nAncestor=/home/you/templates/About\r\n");
    const PathRows rows(text);
    const FolderMove move(rows, codePage(), "/home/you/templates", "/srv/templates/");
    std::vector<std::pair<int, std::string>> changes;
    for (const FolderMove::Change& change : move.changes())
        changes.emplace_back(change.row, change.after);
    EXPECT_EQ(changes, (std::vector<std::pair<int, std::string>>{{0, "[/srv/templates/About]"},
                                                                 {1, "Icon=/srv/templates/About.ico"},
                                                                 {4, "Ancestor=/srv/templates/About"}}));
    EXPECT_TRUE(move.refusal().isEmpty());
    // A Windows To for native From paths is refused with a message about this system, not about
    // Windows paths.
    EXPECT_TRUE(FolderMove(rows, codePage(), "/home/you/templates", "D:\\x")
                    .refusal()
                    .startsWith(QStringLiteral("To, D:\\x, is no path of this system")));
}

} // namespace
} // namespace evantor::testing
