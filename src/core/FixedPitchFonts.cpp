/*
 * Finds out from Qt's font database which fixed-pitch faces the system has, and chooses among them
 * for the item lists and the font dialog. Families are filtered by name, script, aliasing and
 * measured widths, and the resulting names are then sorted and searched without regard to case.
 * FontSelectionFaces builds the list whose order InitialFontFaceIndex refers to, so an index holds
 * only for the list it was computed from. Without a QGuiApplication the database is not asked, and
 * nothing counts as installed.
 */
#include "core/FixedPitchFonts.h"

#include "core/DisplayStyles.h"
#include "core/Strings2.h"
#include "platform/Ansi.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>

namespace twk {
namespace {

// Gives the key for comparing names: " Courier New " and "courier new" both become "COURIER NEW".
QString Folded(const std::string &name) {
    return AnsiToQString(TrimBlanks(name)).toUpper();
}

// The face the font system actually gives for a family name.
QString ResolvedFamily(const QString &family) {
    QFont font(family);
    // No style is asked for, so that the answer follows from the family name and not from a hint
    // such as TypeWriter.
    font.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
    return QFontInfo(font).family();
}

} // namespace

bool FontIsInstalled(const std::string &faceName) {
    if (!qGuiApp)
        return false;
    const QString wanted = Folded(faceName);
    // A blank name would otherwise go on to the substitute test, where the font system answers
    // with some face for it too.
    if (wanted.isEmpty())
        return false;
    for (const QString &family : QFontDatabase::families())
        if (family.trimmed().toUpper() == wanted)
            return true;
    // A substitute configured for the name (not the general fallback for unknown names,
    // which is a proportional face).
    QFont font(AnsiToQString(TrimBlanks(faceName)));
    const QFontInfo info(font);
    // All three must hold: "Courier New" answered by an installed "Liberation Mono" passes, while
    // a proportional fallback fails on fixedPitch.
    return info.family().toUpper() != wanted && info.fixedPitch() &&
           QFontDatabase::families().contains(info.family(), Qt::CaseInsensitive);
}

QFont FixedPitchListFont(const QPaintDevice *canvas, bool &warn) {
    std::vector<std::string> fixedFaces;
    const bool courier = FontIsInstalled("Courier New");
    // The families are measured only when needed; with Courier New present fixedFaces stays empty.
    if (!courier)
        ListFixedPitchFonts(canvas, fixedFaces);
    QFont font(AnsiToQString(ChooseListFontFace(courier, fixedFaces, warn)));
    font.setPointSize(10);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void ListFixedPitchFonts(const QPaintDevice *canvas, std::vector<std::string> &list) {
    if (!qGuiApp)
        return;
    for (const QString &family : QFontDatabase::families()) {
        if (family.contains(QLatin1String("Drawing")) || !QFontDatabase::isSmoothlyScalable(family) ||
            !QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
            continue;
        // Must come before the measuring: an alias would measure like the face behind it, and that
        // face would be listed twice.
        if (ResolvedFamily(family).compare(family, Qt::CaseInsensitive) != 0)
            continue; // an alias
        QFont font(family);
        const QFontMetricsF metrics = canvas ? QFontMetricsF(font, canvas) : QFontMetricsF(font);
        // Fixed pitch is judged by measured widths, a wide letter against a narrow dot, and not by
        // what the font says of itself.
        if (metrics.horizontalAdvance(QLatin1Char('X')) != metrics.horizontalAdvance(QLatin1Char('.')))
            continue;
        list.push_back(QStringToAnsi(family));
    }
}

std::vector<std::string> FontSelectionFaces(const QPaintDevice *canvas) {
    std::vector<std::string> faces;
    ListFixedPitchFonts(canvas, faces);
    const auto folded = [](const std::string &face) { return AnsiToQString(face).toUpper(); };
    const bool listed = std::any_of(faces.begin(), faces.end(), [&](const std::string &face) {
        return folded(face) == folded(DefaultPrinterFontFace);
    });
    // Only a face of that name: where another face stands in for it, that face is listed.
    if (!listed && qGuiApp &&
        QFontDatabase::families().contains(QString::fromLatin1(DefaultPrinterFontFace), Qt::CaseInsensitive))
        faces.emplace_back(DefaultPrinterFontFace);
    // Sorted after the default face may have been appended, so that it lands in its alphabetical
    // place.
    std::sort(faces.begin(), faces.end(), [](const std::string &a, const std::string &b) {
        return AnsiToQString(a).compare(AnsiToQString(b), Qt::CaseInsensitive) < 0;
    });
    return faces;
}

// With the faces "DejaVu Sans Mono" and "Liberation Mono" and a stored "Courier New", the name
// itself is not found; if the font system answers "Liberation Mono" for it, the result is 1.
int InitialFontFaceIndex(const std::vector<std::string> &faces, const std::string &face) {
    const auto indexOf = [&faces](const std::string &wanted) {
        const QString folded = Folded(wanted);
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (Folded(faces[i]) == folded)
                return static_cast<int>(i);
        return -1;
    };
    // Settled first, so that the final 0 is a valid index.
    if (faces.empty())
        return -1;
    if (const int index = indexOf(face); index >= 0)
        return index;
    // The face the font system gives for a stored face that is not installed under its name.
    if (qGuiApp && !TrimBlanks(face).empty())
        if (const int index = indexOf(QStringToAnsi(ResolvedFamily(AnsiToQString(TrimBlanks(face)))));
            index >= 0)
            return index;
    if (const int index = indexOf(DefaultPrinterFontFace); index >= 0)
        return index;
    if (qGuiApp)
        if (const int index =
                indexOf(QStringToAnsi(ResolvedFamily(QString::fromLatin1(DefaultPrinterFontFace))));
            index >= 0)
            return index;
    return 0;
}

std::string NoFixedPitchFontWarning() {
    return std::string(
               "This application requires a fixed-pitch, TrueType font for printouts as well as screen "
               "previews of printouts.  No such font could be found on this system.  An attempt can be "
               "made to use the default font face of Courier New, but unpredictable behavior may result "
               "since that font does not actually exist on this PC.") +
           "\r\n\r\n" + "You may wish to exit at this time, and vist " + FontVendorAddress + " " +
           "to download a free fixed-pitch, TrueType font such as " + DefaultPrinterFontFace + ".";
}

} // namespace twk
