/*
 * Checks the font selection and rounding dialogs by working their controls from code. Some tests
 * show a font dialog and call its timer handler themselves; others put a ModalDriver in place and
 * then call the function that opens the dialog, so the driver's callback can act while that call
 * is waiting. The driver must exist before the call, which is why the two share a block. The font
 * setup tests also read back the stored file to see what OK and Cancel leave behind.
 */
#include "core/PrintoutSettings.h"
#include "ModalDriver.h"
#include "common/TempDir.h"
#include "core/Globals.h"
#include "core/UserSettings.h"
#include "platform/Prompt.h"
#include "reports/PrinterFontDefault.h"
#include "reports/ui/ReportCommands.h"
#include "reports/ui/TRoundingOptions.h"
#include "reports/ui/TfrmFontSelection.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::ModalDriver;

// Shows the dialog and lists the faces at once, as its timer would.
void ShowAndList(TfrmFontSelection &dialog) {
    if (!dialog.isVisible())
        dialog.show();
    EXPECT_FALSE(dialog.btnOk->isEnabled()); // busy until the list is there
    // Called directly because no event loop runs here to deliver the timer.
    dialog.Timer1Timer();
    EXPECT_TRUE(dialog.btnOk->isEnabled());
}

TEST(FontSelectionChoice, StoredFaceElseCourierNewElseTheFirst) {
    const std::vector<std::string> withCourier = {"Alpha Mono", "Courier New", "Zeta Mono"};
    // The stored name is matched without regard to case or surrounding spaces, so " zeta mono "
    // finds index 2.
    EXPECT_EQ(InitialFontFaceIndex(withCourier, " zeta mono "), 2);
    EXPECT_EQ(InitialFontFaceIndex(withCourier, "Gone Mono"), 1);
    EXPECT_EQ(InitialFontFaceIndex({"Alpha Mono", "Zeta Mono"}, "Gone Mono"), 0);
    // With no faces at all the index is -1, so callers must be ready for no selection.
    EXPECT_EQ(InitialFontFaceIndex({}, "Gone Mono"), -1);
}

TEST(FontSelectionChoice, WarningNamesWhereToGetAFont) {
    // The whole text is compared, so the double spaces and the line breaks count as well.
    EXPECT_EQ(NoFixedPitchFontWarning(),
              "This application requires a fixed-pitch, TrueType font for printouts as well as screen previews of "
              "printouts.  No such font could be found on this system.  An attempt can be made to use the default "
              "font face of Courier New, but unpredictable behavior may result since that font does not actually "
              "exist on this PC.\r\n\r\nYou may wish to exit at this time, and vist "
              "https://github.com/liberationfonts to download a free fixed-pitch, TrueType font such as Courier "
              "New.");
}

// Courier New, else the face that prints in its place, else the first face.
TEST(TfrmFontSelection, AFaceNoLongerInstalledOpensOnCourierNewOrTheFaceStandingInForIt) {
    TfrmFontSelection dialog;
    dialog.FontFace = "Gone Mono Since Last Year";
    dialog.LinesPerInch = 6;
    ShowAndList(dialog);
    ASSERT_GT(dialog.cbFontFace->count(), 0);
    const int courier = dialog.cbFontFace->findText("Courier New");
    // QFontInfo tells which family Qt really uses when asked for Courier New. findText gives -1
    // for a face that is not listed.
    const int standIn = dialog.cbFontFace->findText(QFontInfo(QFont("Courier New")).family());
    EXPECT_EQ(dialog.cbFontFace->currentIndex(), courier >= 0 ? courier : standIn >= 0 ? standIn : 0);
    EXPECT_EQ(dialog.spnedtLinesPerInch->value(), 6);
    QStringList listed;
    for (int i = 0; i < dialog.cbFontFace->count(); ++i) {
        listed << dialog.cbFontFace->itemText(i);
        EXPECT_FALSE(dialog.cbFontFace->itemText(i).contains("Drawing"));
    }
    // A sorted copy is compared with the list as shown, which proves the order without knowing
    // which fonts the machine has.
    QStringList sorted = listed;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, sorted);
}

TEST(TfrmFontSelection, DefaultGivesCourierNewAndFiveLinesPerInchAndOkReturnsTheChoice) {
    TfrmFontSelection dialog;
    dialog.FontFace = "Courier New";
    dialog.LinesPerInch = 6;
    ShowAndList(dialog);
    EXPECT_EQ(dialog.spnedtLinesPerInch->value(), 6);
    dialog.btnDefault->click();
    EXPECT_EQ(dialog.spnedtLinesPerInch->value(), 5);
    EXPECT_EQ(dialog.cbFontFace->currentIndex(), dialog.cbFontFace->findText("Courier New"));
    // The last entry is chosen by hand after Default, so OK has to return the current choice and
    // not what Default set.
    dialog.cbFontFace->setCurrentIndex(dialog.cbFontFace->count() - 1);
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // FontFace and LinesPerInch carry values both ways: set before showing, and overwritten with
    // the choice on OK.
    EXPECT_EQ(dialog.FontFace, dialog.cbFontFace->currentText().toStdString());
    EXPECT_EQ(dialog.LinesPerInch, 5);
}

// The second label finishes the first one's sentence: no gap between them.
TEST(TfrmFontSelection, TheTwoFaceLabelsReadAsOneParagraph) {
    TfrmFontSelection dialog;
    dialog.show();
    // QRect::bottom() is the last row inside the rectangle, so the next free row is one further: a
    // label at y 10 with height 20 has its bottom at 29, and the second label must start at 30.
    EXPECT_EQ(dialog.Label2->y(), dialog.Label1->geometry().bottom() + 1);
    EXPECT_EQ(dialog.Label2->x(), dialog.Label1->x());
    // Room to spare in the group goes above and below the paragraph, not into it.
    EXPECT_EQ(dialog.Label1->alignment(), Qt::AlignLeft | Qt::AlignBottom);
    EXPECT_EQ(dialog.Label2->alignment(), Qt::AlignLeft | Qt::AlignTop);
}

class PrinterFontSetup : public ::testing::Test {
protected:
    test::TempDir dir;
    // Initialised from dir, so it must stay declared after it.
    std::string userFolder = dir.str();
};

TEST_F(PrinterFontSetup, OkStoresTheChoiceAndCancelKeepsTheStoredFont) {
    std::string chosen;
    {
        ModalDriver<TfrmFontSelection> driver([&](TfrmFontSelection &dialog) {
            dialog.Timer1Timer();
            EXPECT_EQ(dialog.spnedtLinesPerInch->value(), 5); // nothing stored yet
            dialog.cbFontFace->setCurrentIndex(0);
            chosen = dialog.cbFontFace->currentText().toStdString();
            dialog.spnedtLinesPerInch->setValue(6);
            dialog.btnOk->click();
        });
        RunPrinterFontSetup(userFolder, nullptr);
    }
    std::string face;
    // Starts at a value the test does not expect, so a read that finds nothing cannot pass for the
    // stored 6.
    std::uint16_t linesPerInch = 0;
    ReadDefaultPrinterFont(userFolder, face, linesPerInch);
    EXPECT_EQ(face, chosen);
    EXPECT_EQ(linesPerInch, 6);

    // The file's bytes are kept to show that Cancel leaves it exactly as it was, not merely with
    // equal values.
    const std::string stored = test::ReadAllBytes(DefaultPrinterFontFileName(userFolder));
    {
        ModalDriver<TfrmFontSelection> driver([&](TfrmFontSelection &dialog) {
            dialog.Timer1Timer();
            EXPECT_EQ(dialog.cbFontFace->currentText().toStdString(), chosen); // opens on the stored face
            EXPECT_EQ(dialog.spnedtLinesPerInch->value(), 6);
            // Default first moves the lines per inch away from the stored 6, so that Cancel has a
            // change to discard.
            dialog.btnDefault->click();
            dialog.btnCancel->click();
        });
        RunPrinterFontSetup(userFolder, nullptr);
    }
    EXPECT_EQ(test::ReadAllBytes(DefaultPrinterFontFileName(userFolder)), stored);
}

TEST(TRoundingOptions, ShowsTheValuesAndOkOrCancelDecides) {
    TPrintoutInfo info;
    info.DecimalPlaces = 1;
    info.ForceRoundUp = true;
    {
        ModalDriver<TRoundingOptions> driver([](TRoundingOptions &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Rounding Options");
            EXPECT_EQ(dialog.seDecimalPlaces->value(), 1);
            // Index 1 stands for ForceRoundUp being true and index 0 for false, as the second half
            // shows.
            EXPECT_EQ(dialog.RoundingActionIndex(), 1);
            // Changed before cancelling; the 1 found afterwards shows that the edit was dropped.
            dialog.seDecimalPlaces->setValue(0);
            dialog.bCancel->click();
        });
        ShowRoundingOptions(info, nullptr);
    }
    EXPECT_EQ(info.DecimalPlaces, 1);
    EXPECT_TRUE(info.ForceRoundUp);
    {
        ModalDriver<TRoundingOptions> driver([](TRoundingOptions &dialog) {
            dialog.bDefault->click();
            EXPECT_TRUE(dialog.isVisible()); // Default leaves the dialog open
            EXPECT_EQ(dialog.seDecimalPlaces->value(), 2);
            EXPECT_EQ(dialog.RoundingActionIndex(), 0);
            // Default gave 2, so the 0 stored afterwards comes from this edit, while the cleared
            // ForceRoundUp comes from Default. OK must save both.
            dialog.seDecimalPlaces->setValue(0);
            dialog.bOk->click();
        });
        ShowRoundingOptions(info, nullptr);
    }
    EXPECT_EQ(info.DecimalPlaces, 0);
    EXPECT_FALSE(info.ForceRoundUp);
}

} // namespace
} // namespace twk
