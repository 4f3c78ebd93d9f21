/*
 * Checks the lookup of fixed-pitch fonts against whatever fonts the test machine has, so the
 * expectations that depend on a particular face are skipped where that face is missing. Installed
 * names come first, then the list of fixed-pitch faces, then the use of another face in place of
 * "Courier New", both for the font dialog and for the lists. The tests keep no state between them.
 */
#include "core/FixedPitchFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace twk {
namespace {

TEST(FixedPitchFonts, InstalledFacesMatchWithoutCaseOrBlanks) {
    const std::string first = QFontDatabase::families().value(0).toStdString();
    ASSERT_FALSE(first.empty()) << "the test machine has no fonts";
    EXPECT_TRUE(FontIsInstalled(first));
    std::string shouted = first;
    // std::toupper is undefined for negative values, which a plain char of a non-ASCII family name
    // can be, hence the unsigned char.
    std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    EXPECT_TRUE(FontIsInstalled("  " + shouted + " "));
    EXPECT_FALSE(FontIsInstalled("No Such Face Anywhere"));
    EXPECT_FALSE(FontIsInstalled(""));
}

TEST(FixedPitchFonts, FixedPitchListHoldsOnlyMonospacedFacesAndAppends) {
    // The entry already present shows that the function appends: it has to stay in front, and the
    // checks below start at index 1 to pass over it.
    std::vector<std::string> list = {"kept"};
    ListFixedPitchFonts(nullptr, list);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "kept");
    for (std::size_t i = 1; i < list.size(); ++i) {
        const QFontMetricsF metrics{QFont(QString::fromStdString(list[i]))};
        for (QChar c : QStringLiteral("iW.m"))
            EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('X'))) << list[i];
        EXPECT_EQ(list[i].find("Drawing"), std::string::npos);
        EXPECT_NE(list[i], "Monospace"); // an alias, not a face
    }
    // Skipping the first entry is valid even where no face was found, because "kept" is still
    // there; the range is then empty and any_of gives false.
    const bool anyProportional = std::any_of(list.begin() + 1, list.end(), [](const std::string &face) {
        return face.find("Sans") != std::string::npos && face.find("Mono") == std::string::npos;
    });
    EXPECT_FALSE(anyProportional);
}

TEST(FixedPitchFonts, CourierNewCountsAsInstalledWhereAFixedFaceStandsInForIt) {
    std::vector<std::string> fixed;
    ListFixedPitchFonts(nullptr, fixed);
    const bool liberation = std::find(fixed.begin(), fixed.end(), "Liberation Mono") != fixed.end();
    if (!liberation)
        GTEST_SKIP() << "fonts-liberation is not installed";
    EXPECT_TRUE(FontIsInstalled("Courier New"));
    EXPECT_FALSE(FontIsInstalled("Lucida Console")); // served by a proportional fallback here
}

// Where no face is called "Courier New", the dialog offers the installed faces only, and a
// stored "Courier New" selects the face that prints in its place.
TEST(FixedPitchFonts, TheDialogOffersTheFaceThatStandsInForCourierNew) {
    if (QFontDatabase::families().contains("Courier New", Qt::CaseInsensitive))
        GTEST_SKIP() << "a face named Courier New is installed";
    const std::vector<std::string> faces = FontSelectionFaces(nullptr);
    EXPECT_EQ(std::find(faces.begin(), faces.end(), "Courier New"), faces.end());
    const auto liberation = std::find(faces.begin(), faces.end(), "Liberation Mono");
    // QFontInfo reports the family really used, not the one asked for, so this tells which face
    // prints for the name.
    if (liberation == faces.end() || QFontInfo(QFont("Courier New")).family() != "Liberation Mono")
        GTEST_SKIP() << "Liberation Mono does not stand in for Courier New here";
    EXPECT_EQ(InitialFontFaceIndex(faces, "Courier New"), liberation - faces.begin());
    EXPECT_EQ(InitialFontFaceIndex(faces, "Gone Mono"), liberation - faces.begin());
}

// The lists show 10-point "Courier New" wherever a face of that name, or one standing in
// for it, is installed, and no warning is due.
TEST(FixedPitchFonts, TheListFontIsTenPointCourierNewWhereItIsInstalled) {
    if (!FontIsInstalled("Courier New"))
        GTEST_SKIP() << "nothing stands in for Courier New here";
    // Starts as true so that the check below proves that the call cleared it.
    bool warn = true;
    const QFont font = FixedPitchListFont(nullptr, warn);
    EXPECT_FALSE(warn);
    EXPECT_EQ(font.family().toStdString(), "Courier New");
    EXPECT_EQ(font.pointSize(), 10);
    EXPECT_EQ(font.styleHint(), QFont::TypeWriter);
}

} // namespace
} // namespace twk
