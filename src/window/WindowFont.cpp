#include "WindowFont.h"

#include <QFontDatabase>

namespace evantor {

QFont WindowFont::choose(const QStringList& families, const QFont& systemFont)
{
    const QString designed = QStringLiteral("MS Sans Serif");
    QFont font = families.contains(designed, Qt::CaseInsensitive) ? QFont(designed) : QFont(systemFont.family());
    // Without the family a system still finds a sans-serif face for it.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(kPointSize);
    return font;
}

QFont WindowFont::forThisSystem()
{
    return choose(QFontDatabase::families(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

} // namespace evantor
