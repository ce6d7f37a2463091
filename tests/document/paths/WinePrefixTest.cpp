// A Wine prefix laid out as Wine makes one, in a scratch folder: which
// prefix a repository file belongs to, the Windows path Wine gives each
// unit, and the file Wine opens for a Windows path.

#include "ScopedEnvironment.h"
#include "ScratchWinePrefix.h"

#include "paths/WinePrefix.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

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

} // namespace
} // namespace evantor::testing
