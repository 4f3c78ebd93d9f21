#include "reports/PrinterFontDefault.h"

#include "core/Strings2.h"
#include "platform/Ansi.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace twk {
namespace {

QString Folded(const std::string &name) {
    return AnsiToQString(TrimBlanks(name)).toUpper();
}

// The face the font system actually gives for a family name.
QString ResolvedFamily(const QString &family) {
    QFont font(family);
    font.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
    return QFontInfo(font).family();
}

} // namespace

bool FontIsInstalled(const std::string &faceName) {
    if (!qGuiApp)
        return false;
    const QString wanted = Folded(faceName);
    if (wanted.isEmpty())
        return false;
    for (const QString &family : QFontDatabase::families())
        if (family.trimmed().toUpper() == wanted)
            return true;
    // A substitute configured for the name (not the general fallback for unknown names,
    // which is a proportional face).
    QFont font(AnsiToQString(TrimBlanks(faceName)));
    const QFontInfo info(font);
    return info.family().toUpper() != wanted && info.fixedPitch() &&
           QFontDatabase::families().contains(info.family(), Qt::CaseInsensitive);
}

void ListFixedPitchFonts(const QPaintDevice *canvas, std::vector<std::string> &list) {
    if (!qGuiApp)
        return;
    for (const QString &family : QFontDatabase::families()) {
        if (family.contains(QLatin1String("Drawing")) || !QFontDatabase::isSmoothlyScalable(family) ||
            !QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
            continue;
        if (ResolvedFamily(family).compare(family, Qt::CaseInsensitive) != 0)
            continue; // an alias
        QFont font(family);
        const QFontMetricsF metrics = canvas ? QFontMetricsF(font, canvas) : QFontMetricsF(font);
        if (metrics.horizontalAdvance(QLatin1Char('X')) != metrics.horizontalAdvance(QLatin1Char('.')))
            continue;
        list.push_back(QStringToAnsi(family));
    }
}

} // namespace twk
