// File > Printer Font Setup as a user meets it: a new system, the main window with the
// modules' commands wired, the menu entry, the dialog, and the stored default font.
#include "core/DisplayStyles.h"
#include "core/PrintoutSettings.h"
#include "mainwindow/NewSystemFixture.h"
#include "mainwindow/ui/ModuleCommands.h"
#include "mainwindow/ui/TfrmMain.h"
#include "platform/Prompt.h"
#include "reports/Printers2.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/ui/TfrmFontSelection.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace twk {
namespace {

TEST(PrinterFontSetupCommand, ChosenFontIsStoredAndShownAgainAndCancelKeepsIt) {
    auto previousStyles = InstallDisplayStyles(std::make_unique<TPaletteStyleService>());
    test::NewSystem system;
    ScopedScriptedPrompt prompt;
    std::function<void(TfrmFontSelection &)> act;
    ModalRunner = [&act](QDialog &dialog) {
        auto *fonts = qobject_cast<TfrmFontSelection *>(&dialog);
        if (!fonts)
            return static_cast<int>(QDialog::Rejected); // the title screen, the style chooser
        fonts->Timer1Timer();
        act(*fonts);
        return fonts->result();
    };
    {
        TWorkstation workstation;
        auto window = std::make_unique<TfrmMain>(
            workstation, std::vector<std::string>{"", system.program, system.data}, "");
        window->findChild<QTimer *>("tmrOpenJobAtProgramStartup")->stop();
        TPrinters printers;
        TPrintServices printing{printers};
        WireModuleCommands(*window, printing);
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
        EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
    }
    ModalRunner = nullptr;
    DisplayStyles().ActivateStyle("Windows");
    InstallDisplayStyles(std::move(previousStyles));
}

} // namespace
} // namespace twk
