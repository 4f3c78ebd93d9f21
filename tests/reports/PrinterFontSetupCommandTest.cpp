// File > Printer Font Setup as a user meets it: a new system, the main window with the
// modules' commands wired, the menu entry, the dialog, and the stored default font.
#include "core/PrintoutSettings.h"
#include "mainwindow/MainWindowFixture.h"
#include "reports/ui/TfrmFontSelection.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>

#include <functional>
#include <gtest/gtest.h>

namespace twk {
namespace {

class PrinterFontSetupCommand : public test::MainWindowShown {
protected:
    // What the test does in the font dialog.
    std::function<void(TfrmFontSelection &)> act;

    int AnswerDialog(QDialog &dialog) override {
        auto *fonts = qobject_cast<TfrmFontSelection *>(&dialog);
        if (!fonts)
            return dialog.result();
        fonts->Timer1Timer();
        act(*fonts);
        return fonts->result();
    }
};

TEST_F(PrinterFontSetupCommand, ChosenFontIsStoredAndShownAgainAndCancelKeepsIt) {
    const std::string fontFile = DefaultPrinterFontFileName(workstation.Settings.UserSettingsFolder);
    QAction *command = window->MenuItem("PrinterFontSetup");
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEnabled());

    std::string chosen;
    act = [&chosen](TfrmFontSelection &dialog) {
        EXPECT_EQ(dialog.spnedtLinesPerInch->value(), 5);
        dialog.cbFontFace->setCurrentIndex(dialog.cbFontFace->count() - 1);
        chosen = dialog.cbFontFace->currentText().toStdString();
        dialog.spnedtLinesPerInch->setValue(6);
        dialog.btnOkClick();
    };
    command->trigger();
    const std::string stored = test::ReadAllBytes(fontFile);
    EXPECT_EQ(stored, chosen + "\r\n6\r\n");

    act = [&chosen](TfrmFontSelection &dialog) {
        EXPECT_EQ(dialog.cbFontFace->currentText().toStdString(), chosen);
        EXPECT_EQ(dialog.spnedtLinesPerInch->value(), 6);
        dialog.btnDefaultClick();
        dialog.btnCancelClick();
    };
    command->trigger();
    EXPECT_EQ(test::ReadAllBytes(fontFile), stored);
    EXPECT_TRUE(Errors().empty());
}

} // namespace
} // namespace twk
