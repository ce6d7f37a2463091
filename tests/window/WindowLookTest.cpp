// The window's font and pictures, as the system at hand can give them.

#include "WindowFixture.h"

#include "ImageList.h"
#include "WindowFont.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace evantor::testing {
namespace {

TEST(WindowFont, TakesMsSansSerifWhereTheSystemHasItElseItsOwnControlsFont)
{
    QFont system(QStringLiteral("Segoe UI"));
    system.setPointSize(9);
    struct Case {
        QStringList families;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("Arial"), QStringLiteral("MS Sans Serif"), QStringLiteral("Segoe UI")}, "MS Sans Serif"},
        {{QStringLiteral("ms sans serif")}, "MS Sans Serif"},
        // Near names are other fonts: "Microsoft Sans Serif" is not the one
        // the form was laid out in.
        {{QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Segoe UI")}, "Segoe UI"},
        {{}, "Segoe UI"},
    };
    for (const Case& c : cases) {
        const QFont font = WindowFont::choose(c.families, system);
        EXPECT_EQ(font.family(), QString::fromLatin1(c.expected)) << c.families.join(u',').toStdString();
        EXPECT_EQ(font.pointSize(), 8);
    }
}

using WindowLook = WindowFixture;

TEST_F(WindowLook, TheControlsShowTheChosenFont)
{
    const QFont chosen = WindowFont::forThisSystem();
    EXPECT_EQ(window->font(), chosen);
    EXPECT_EQ(window->FBox1->font().family(), chosen.family());
    EXPECT_EQ(window->FBox1->font().pointSize(), 8);
    if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive)) {
        // Windows, and Wine with its own fonts, have it: the text is drawn
        // in it rather than in a substitute.
        EXPECT_EQ(QFontInfo(window->font()).family().toLower(), QStringLiteral("ms sans serif"));
    }
}

TEST(ImageList, EveryPictureIsThereAtEverySizeUpToTwiceTheScale)
{
    const ImageList images;
    ASSERT_EQ(images.count(), 6);
    for (int i = 0; i < images.count(); ++i) {
        const QIcon icon = images.icon(i);
        ASSERT_FALSE(icon.isNull()) << "picture " << i;
        for (int size : {16, 20, 24, 28, 32}) {
            // A scalable picture draws itself at any size; bitmaps are kept
            // for each one, so none is scaled from another.
            const QPixmap pixmap = icon.pixmap(QSize(size, size));
            EXPECT_EQ(pixmap.size(), QSize(size, size)) << "picture " << i << " at " << size;
#ifdef EVANTOR_BITMAP_IMAGES
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << "picture " << i << " at " << size;
#endif
            const QImage image = pixmap.toImage();
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    drawn += image.pixelColor(x, y).alpha() > 0;
            EXPECT_GT(drawn, size * size / 8) << "picture " << i << " at " << size << " is nearly blank";
        }
    }
    EXPECT_TRUE(images.icon(-1).isNull());
}

} // namespace
} // namespace evantor::testing
