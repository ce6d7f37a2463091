// The title of a floating pane's window, from the pane's text.

#include "docking/PaneTitle.h"

#include <gtest/gtest.h>

namespace evantor::testing {
namespace {

TEST(PaneTitle, IsTheFirstLineElidedToASensibleLength)
{
    const QString sixty(60, u'x');
    const QString ellipsis(QChar(0x2026));
    const struct {
        QString text;
        QString title;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("Forms"), QStringLiteral("Forms")},
        {QStringLiteral("\nsecond line"), QString()}, // an empty first line, no fallback
        {QStringLiteral("   \t"), QString()},
        {QStringLiteral("Remember to write a name in line 12\nand in line 22"),
         QStringLiteral("Remember to write a name in line 12")},
        {QStringLiteral("first\r\nsecond"), QStringLiteral("first")},
        {QStringLiteral("trailing blanks   \nx"), QStringLiteral("trailing blanks")},
        {QStringLiteral("  leading kept"), QStringLiteral("  leading kept")},
        {sixty, sixty},
        {sixty + u'y', QString(59, u'x') + ellipsis},
        // No blank left before the ellipsis.
        {QString(58, u'x') + QStringLiteral(" tail beyond"), QString(58, u'x') + ellipsis},
        // A character outside the basic plane is not cut in half.
        {QString(58, u'x') + QString::fromUcs4(U"\U0001F600") + QStringLiteral("more"), QString(58, u'x') + ellipsis},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paneTitle(c.text), c.title) << c.text.toStdString();
        EXPECT_LE(paneTitle(c.text).size(), kPaneTitleLength);
    }
}

} // namespace
} // namespace evantor::testing
