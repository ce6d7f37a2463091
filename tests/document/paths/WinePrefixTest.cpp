// A Wine prefix laid out as Wine makes one, in a scratch folder: which
// prefix a repository file belongs to, the Windows path Wine gives each
// unit, and the file Wine opens for a Windows path.

#include "RepositoryUnderTest.h"
#include "ScopedEnvironment.h"
#include "ScratchWinePrefix.h"

#include "paths/WinePrefix.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace evantor::testing {
namespace {

class WinePrefixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.made);
        for (const char* file : {"wine/drive_c/Work/About.pas", "wine/drive_c/About.pas", "elsewhere/Shared/Main.pas",
                                 "outside/src/Unit1.pas"})
            scratch.write(QLatin1String(file), "unit x;");
    }

    static void makePrefix(const QString& root) { ASSERT_TRUE(ScratchWinePrefix::makePrefix(root)); }

    std::optional<WinePrefix> forRepository(const QString& name, std::string_view bytes)
    {
        const QString file = scratch.write(name, bytes);
        ByteRowStorage storage;
        LineBuffer text(storage);
        text.LoadText(file);
        return WinePrefix::forRepository(file, text);
    }

    WinePrefix thePrefix() const
    {
        const std::optional<WinePrefix> found = WinePrefix::holding(prefix + QStringLiteral("/drive_c/x.dro"));
        EXPECT_TRUE(found);
        return *found;
    }

    static std::string windowsEntries()
    {
        return "[Borland.EmptyProject]\r\nType=ProjectTemplate\r\n\r\n"
               "[C:\\Program Files (x86)\\Borland\\Delphi7\\ObjRepos\\OKCANCL1]\r\nType=FormTemplate\r\n\r\n"
               "[Repository Pages]\r\nForms=\r\n";
    }

    ScratchWinePrefix scratch;
    const QString& base = scratch.base;
    const QString& prefix = scratch.root;
};

TEST_F(WinePrefixTest, TheNearestFolderWithDriveLinksHoldsTheFile)
{
    const QString bin = QStringLiteral("/drive_c/Program Files (x86)/Borland/Delphi7/Bin");
    ASSERT_TRUE(QDir().mkpath(prefix + bin));
    const std::optional<WinePrefix> found = WinePrefix::holding(prefix + bin + QStringLiteral("/delphi32.dro"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->root(), prefix);

    // Through a link into the prefix, and through its drive links.
    ASSERT_TRUE(QFile::link(prefix + bin, base + QStringLiteral("/bin")));
    for (const QString& file : {base + QStringLiteral("/bin/delphi32.dro"),
                                prefix + QStringLiteral("/dosdevices/c:/Program Files (x86)/delphi32.dro")}) {
        SCOPED_TRACE(file.toStdString());
        const std::optional<WinePrefix> through = WinePrefix::holding(file);
        ASSERT_TRUE(through);
        EXPECT_EQ(through->root(), prefix);
    }

    // A prefix inside another one's drive is the nearer.
    makePrefix(prefix + QStringLiteral("/drive_c/inner"));
    const std::optional<WinePrefix> inner =
        WinePrefix::holding(prefix + QStringLiteral("/drive_c/inner/drive_c/x.dro"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->root(), prefix + QStringLiteral("/drive_c/inner"));

    EXPECT_FALSE(WinePrefix::holding(base + QStringLiteral("/outside/x.dro")));
    // Devices and ports make no prefix of a folder.
    const QString devicesOnly = base + QStringLiteral("/devices");
    ASSERT_TRUE(QDir().mkpath(devicesOnly + QStringLiteral("/dosdevices")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/sr0"), devicesOnly + QStringLiteral("/dosdevices/d::")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/ttyS0"), devicesOnly + QStringLiteral("/dosdevices/com1")));
    EXPECT_FALSE(WinePrefix::holding(devicesOnly + QStringLiteral("/x.dro")));
}

// A file outside any prefix belongs to the one Wine takes, WINEPREFIX or
// ~/.wine, when its entries are Windows paths; native entries keep it native.
TEST_F(WinePrefixTest, OutsideAPrefixTheEntriesTellWhetherWineReadsTheFile)
{
    const QString home = base + QStringLiteral("/home");
    makePrefix(home + QStringLiteral("/.wine"));
    const ScopedEnvironment homeVariable("HOME", home);
    struct Case {
        const char* name;
        std::optional<QString> winePrefix;
        std::string text;
        std::optional<QString> root;
    } const cases[] = {
        {"Windows entries, WINEPREFIX", prefix, windowsEntries(), prefix},
        {"Windows entries, ~/.wine", std::nullopt, windowsEntries(), home + QStringLiteral("/.wine")},
        {"a UNC entry", std::nullopt, "[\\\\server\\share\\About]\r\n\r\n[Repository Pages]\r\n",
         home + QStringLiteral("/.wine")},
        {"WINEPREFIX names no prefix", base + QStringLiteral("/none"), windowsEntries(), std::nullopt},
        {"native entries", prefix,
         "[/usr/local/kylix3/objrepos/okcancl1]\r\nType=FormTemplate\r\n\r\n"
         "[Repository Pages]\r\nForms=\r\n",
         std::nullopt},
        {"no entry names a path", prefix,
         "[Borland.EmptyProject]\r\n\r\n[ObjRepos\\About]\r\n\r\n"
         "[Repository Pages]\r\nForms=\r\n",
         std::nullopt},
        {"the first path tells", prefix, windowsEntries() + "\r\n[/home/user/src/Unit1.pas]\r\n", prefix},
        {"the first path tells, native", prefix, "[/home/user/src/Unit1.pas]\r\n\r\n" + windowsEntries(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment winePrefix("WINEPREFIX", c.winePrefix);
        const std::optional<WinePrefix> found = forRepository(QStringLiteral("outside/delphi32.dro"), c.text);
        ASSERT_EQ(found.has_value(), c.root.has_value());
        if (found) {
            EXPECT_EQ(found->root(), *c.root);
        }
    }
    // Inside a prefix the file's own counts, whatever its entries.
    const ScopedEnvironment winePrefix("WINEPREFIX", std::nullopt);
    const std::optional<WinePrefix> inside =
        forRepository(QStringLiteral("wine/drive_c/delphi32.dro"), "[Repository Pages]\r\n");
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->root(), prefix);
}

TEST_F(WinePrefixTest, WindowsPathsComeFromTheDeepestDriveThatHoldsTheUnit)
{
    const WinePrefix wine = thePrefix();
    const QString outside = QString(base).replace(QLatin1Char('/'), QLatin1Char('\\'));
    ASSERT_TRUE(QFile::link(prefix + QStringLiteral("/drive_c/Work"), base + QStringLiteral("/work-link")));
    struct Case {
        QString native;
        std::optional<QString> windows;
    } const cases[] = {
        {prefix + QStringLiteral("/drive_c/Work/About.pas"), QStringLiteral("C:\\Work\\About.pas")},
        {prefix + QStringLiteral("/drive_c/About.pas"), QStringLiteral("C:\\About.pas")},
        {base + QStringLiteral("/elsewhere/Shared/Main.pas"), QStringLiteral("D:\\Shared\\Main.pas")},
        {base + QStringLiteral("/outside/src/Unit1.pas"),
         QStringLiteral("Z:") + outside + QStringLiteral("\\outside\\src\\Unit1.pas")},
        // Links resolved: a folder linked into the drive, the drive's own link.
        {base + QStringLiteral("/work-link/About.pas"), QStringLiteral("C:\\Work\\About.pas")},
        {prefix + QStringLiteral("/dosdevices/c:/Work/About.pas"), QStringLiteral("C:\\Work\\About.pas")},
        {prefix + QStringLiteral("/drive_c/Work/../About.pas"), QStringLiteral("C:\\About.pas")},
        // A unit not there yet: the part that is there resolved.
        {base + QStringLiteral("/work-link/New/Unit2.pas"), QStringLiteral("C:\\Work\\New\\Unit2.pas")},
        // Windows cannot name it; Wine shows it under a made-up name.
        {prefix + QStringLiteral("/drive_c/Work/a\\b.pas"), std::nullopt},
        {prefix + QStringLiteral("/drive_c/Work/What?.pas"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.native.toStdString());
        EXPECT_EQ(wine.windowsPath(c.native), c.windows);
    }
}

TEST_F(WinePrefixTest, AUnitNoDriveReachesHasNoWindowsPath)
{
    ASSERT_TRUE(scratch.removeDrive('z'));
    // A drive whose folder is gone reaches nothing either.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/gone"), prefix + QStringLiteral("/dosdevices/e:")));
    const WinePrefix wine = thePrefix();
    EXPECT_EQ(wine.windowsPath(base + QStringLiteral("/outside/src/Unit1.pas")), std::nullopt);
    EXPECT_EQ(wine.windowsPath(base + QStringLiteral("/gone/Unit1.pas")), std::nullopt);
    EXPECT_EQ(wine.windowsPath(prefix + QStringLiteral("/drive_c/Work/About.pas")),
              QStringLiteral("C:\\Work\\About.pas"));
}

TEST_F(WinePrefixTest, WindowsPathsLeadWhereWineFindsTheFile)
{
    const WinePrefix wine = thePrefix();
    const QString c = prefix + QStringLiteral("/drive_c");
    struct Case {
        const char* windows;
        std::optional<QString> native;
    } const cases[] = {
        {"C:\\Work\\About.pas", c + QStringLiteral("/Work/About.pas")},
        {"c:\\WORK\\about.PAS", c + QStringLiteral("/Work/About.pas")},
        {"C:/Work/About.pas", c + QStringLiteral("/Work/About.pas")},
        {"C:\\Work\\.\\..\\Work\\About.pas", c + QStringLiteral("/Work/About.pas")},
        // Missing names stay as written, those above them are found.
        {"C:\\work\\Forms\\OKCANCL1", c + QStringLiteral("/Work/Forms/OKCANCL1")},
        {"C:\\Missing\\work\\x.pas", c + QStringLiteral("/Missing/work/x.pas")},
        {"C:\\", c},
        {"C:", c},
        {"d:\\shared\\MAIN.pas", base + QStringLiteral("/elsewhere/Shared/Main.pas")},
        {"Z:\\dev\\null", QStringLiteral("/dev/null")},
        // Relative, UNC, a drive the prefix lacks, a device that is no drive.
        {"ObjRepos\\About", std::nullopt},
        {"C:Work\\About.pas", std::nullopt},
        {"\\\\server\\share\\About.pas", std::nullopt},
        {"\\Work\\About.pas", std::nullopt},
        {"Q:\\About.pas", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.windows);
        EXPECT_EQ(wine.nativePath(QString::fromLatin1(test.windows)), test.native);
    }
    const QString unit = base + QStringLiteral("/outside/src/Unit1.pas");
    EXPECT_EQ(wine.nativePath(*wine.windowsPath(unit)), unit);
}

// A prefix that another user laid out is none of this user's: Wine would
// not run in it, so neither Add nor the check may read through its drives.
// Root sets up a folder that everyone may write, as /tmp is; the user
// nobody plants the prefixes there through setpriv.
class PlantedPrefix : public ::testing::Test, protected RepositoryUnderTest {
protected:
    static constexpr uid_t kNobody = 65534;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "another user's prefix needs root to set it up";
        setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            GTEST_SKIP() << "setpriv is not installed";
        ASSERT_TRUE(scratch.made);
        ASSERT_EQ(::chmod(QFile::encodeName(scratch.base).constData(), 0755), 0);
        shared = scratch.base + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    }

    // Runs a shell command as nobody, with the shared folder as $1.
    void asNobody(const QString& command) const
    {
        QProcess process;
        process.start(setpriv, {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                                QStringLiteral("--clear-groups"), QStringLiteral("sh"), QStringLiteral("-c"), command,
                                QStringLiteral("sh"), shared});
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    ScratchWinePrefix scratch;
    QString setpriv;
    QString shared;
};

TEST_F(PlantedPrefix, APrefixAnotherUserPlantedIsNotUsed)
{
    // As in the attack: dosdevices straight in the shared folder, which is
    // root's own, its drive C: leading to nobody's folder of units.
    asNobody(QStringLiteral("mkdir \"$1/dosdevices\" \"$1/units\" && ln -s \"$1/units\" \"$1/dosdevices/c:\" "
                            "&& ln -s / \"$1/dosdevices/z:\""));
    // And a whole prefix of nobody's own, which WINEPREFIX names.
    asNobody(
        QStringLiteral("mkdir -p \"$1/m/dosdevices\" \"$1/m/drive_c\" && ln -s ../drive_c \"$1/m/dosdevices/c:\""));
    ASSERT_TRUE(QFileInfo(shared + QStringLiteral("/dosdevices/c:")).isSymLink());
    const ScopedEnvironment winePrefix("WINEPREFIX", shared + QStringLiteral("/m"));

    const QString file = scratch.write(QStringLiteral("tmp/work/delphi32.dro"),
                                       "[C:\\Program Files (x86)\\Borland\\Delphi7\\ObjRepos\\OKCANCL1]\r\n"
                                       "Type=FormTemplate\r\n\r\n[Repository Pages]\r\nForms=\r\n");
    const QString unit = scratch.write(QStringLiteral("tmp/work/About.pas"), "unit About;");
    EXPECT_FALSE(WinePrefix::holding(file));
    EXPECT_FALSE(WinePrefix::holding(shared + QStringLiteral("/m/drive_c/delphi32.dro")));
    state.Open(file);
    EXPECT_FALSE(state.Prefix());
    // Add writes the unit's own path, not a drive's of another user.
    state.Add(QStringLiteral("Forms"), {unit});
    EXPECT_EQ(buffer.LineAt(3), "[" + unit.toStdString() + "]");

    // The same prefix that root lays out is root's, and used.
    ASSERT_TRUE(ScratchWinePrefix::makePrefix(shared + QStringLiteral("/r")));
    const std::optional<WinePrefix> own = WinePrefix::holding(shared + QStringLiteral("/r/drive_c/delphi32.dro"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->root(), shared + QStringLiteral("/r"));
}

} // namespace
} // namespace evantor::testing
