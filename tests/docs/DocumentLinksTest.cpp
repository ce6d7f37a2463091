// Every relative link of the README and the documents under docs/ leads to a
// file of the source tree, and every #anchor to a heading of the document it
// names, as the project's web page renders them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Collects `README.md` and the `.md` files directly under `docs/`. Strips code from each, then
// matches every `](target)` in the rest. Targets with a scheme or `mailto:` are skipped. Each
// remaining target must resolve to an existing file, and any `#fragment` must be among the anchors
// `anchorsIn` builds from that file's headings. A second test pins the anchor rule on two
// headings.
const QString kSourceDir = QStringLiteral(EVANTOR_SOURCE_DIR);

QString readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file reads as empty, which the test then fails on.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Text outside fenced and inline code, where a bracket is no link.
QString withoutCode(const QString& markdown)
{
    QString out;
    bool fenced = false;
    for (const QString& line : markdown.split(u'\n')) {
        // A fence line flips the state and is dropped itself, so an unclosed fence drops the rest
        // of the document.
        if (line.trimmed().startsWith(QStringLiteral("```"))) {
            fenced = !fenced;
            continue;
        }
        // Lines indented by four blanks are indented code blocks.
        if (fenced || line.startsWith(QStringLiteral("    ")))
            continue;
        static const QRegularExpression inlineCode(QStringLiteral("`[^`]*`"));
        // Backtick spans are removed within one line only; for example, `` `[a](b)` `` vanishes
        // whole.
        out += QString(line).remove(inlineCode) + u'\n';
    }
    return out;
}

// The anchor a heading gets: lower case, without punctuation but hyphens,
// blanks made hyphens.
QString anchorOf(const QString& heading)
{
    QString anchor;
    // Example: "A (b) c" gives "a", then "-" for the blank, drops "(" and ")", then "-" again,
    // yielding "a-b-c".
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            anchor += c;
        else if (c == u' ')
            anchor += u'-';
    }
    return anchor;
}

QSet<QString> anchorsIn(const QString& path)
{
    QSet<QString> anchors;
    // Headings are lines of one or more `#` followed by whitespace, read after code is stripped,
    // so a `#` line inside a fence is no heading.
    static const QRegularExpression heading(QStringLiteral("^#+\\s+(.*)$"), QRegularExpression::MultilineOption);
    for (const auto& match : heading.globalMatch(withoutCode(readAll(path))))
        anchors.insert(anchorOf(match.captured(1)));
    return anchors;
}

QStringList documents()
{
    // `entryList` is not recursive: only documents directly in `docs/` are checked.
    QStringList all{kSourceDir + QStringLiteral("/README.md")};
    for (const QString& name :
         QDir(kSourceDir + QStringLiteral("/docs")).entryList({QStringLiteral("*.md")}, QDir::Files))
        all << kSourceDir + QStringLiteral("/docs/") + name;
    return all;
}

TEST(DocumentLinks, EveryRelativeLinkLeadsToAFileAndEveryAnchorToAHeading)
{
    const QStringList docs = documents();
    // Guards against a glob that finds nothing and passes vacuously.
    ASSERT_GE(docs.size(), 5) << "README.md and the documents under docs/";
    // Takes the target up to the first `)` or whitespace, so a link with a title keeps only its
    // path.
    static const QRegularExpression link(QStringLiteral("\\]\\(([^)\\s]+)\\)"));
    int followed = 0;
    for (const QString& doc : docs) {
        const QString text = withoutCode(readAll(doc));
        ASSERT_FALSE(text.isEmpty()) << doc.toStdString();
        for (const auto& match : link.globalMatch(text)) {
            const QString target = match.captured(1);
            if (target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:")))
                continue;
            const qsizetype hash = target.indexOf(u'#');
            const QString file = hash < 0 ? target : target.left(hash);
            const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
            // A bare `#anchor` is checked against the document itself. Other targets resolve from
            // the document's folder, e.g. `../README.md` linked from `docs/a.md` gives the README
            // at the root.
            const QString resolved =
                file.isEmpty() ? doc : QDir::cleanPath(QFileInfo(doc).absolutePath() + u'/' + file);
            const std::string where =
                QDir(kSourceDir).relativeFilePath(doc).toStdString() + ": " + target.toStdString();
            EXPECT_TRUE(QFileInfo::exists(resolved)) << where;
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(anchorsIn(resolved).contains(anchor)) << where << " (no such heading)";
            }
            ++followed;
        }
    }
    // Proves the link pattern matched at all.
    EXPECT_GT(followed, 10);
}

TEST(DocumentLinks, AnchorsAreMadeAsTheWebPageMakesThem)
{
    EXPECT_EQ(anchorOf(QStringLiteral("What is Windows' own")), QStringLiteral("what-is-windows-own"));
    EXPECT_EQ(anchorOf(QStringLiteral("Quick start from the source (Debian 12)")),
              QStringLiteral("quick-start-from-the-source-debian-12"));
}

} // namespace
