/*
 * Fills a combo box from a fake printer system and switches printers from the chosen row. Rows are
 * in name order, while an item's data holds the printer's index in the system's own list, so the
 * two numbers differ.
 */
#include "platform/Prompt.h"
#include "reports/FakePrinterSystem.h"
#include "reports/ui/PrinterComboBox.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace twk {
namespace {

// Passing std::nullopt as the mode makes a printer that is listed but cannot be switched to.
test::FakePrinter Printer(const std::string &name, std::optional<TDeviceMode> mode = TDeviceMode{}) {
    return test::FakePrinter{name, mode, "", {}, {}, -2};
}

TEST(PrinterComboBox, ListsThePrintersByNameWithTheirIndexAndChangesToTheChoice) {
    test::FakePrinters printers({Printer("zebra"), Printer("Office"), Printer("Away", std::nullopt)},
                                "Office");
    QComboBox box;
    FillPrinterComboBox(printers, box);
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0).toStdString(), "Away");
    EXPECT_EQ(box.itemText(2).toStdString(), "zebra");
    // "zebra" was installed first, so row 2 carries index 0.
    EXPECT_EQ(box.itemData(2).toInt(), 0);
    EXPECT_EQ(box.currentText().toStdString(), "Office");

    box.setCurrentIndex(2);
    EXPECT_TRUE(ChangePrinterFromComboBox(printers, box));
    EXPECT_EQ(printers.CurrentPrinterName(), "zebra");

    // ChangePrinterFromComboBox takes no prompt argument, so this one must be in scope before the
    // failing change.
    ScopedScriptedPrompt prompt;
    box.setCurrentIndex(0);
    EXPECT_FALSE(ChangePrinterFromComboBox(printers, box));
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    SelectCurrentPrinterInComboBox(printers, box); // back to the default
    EXPECT_EQ(box.currentText().toStdString(), "Office");
}

TEST(PrinterComboBox, WithoutPrintersTheBoxIsEmptyAndNothingChanges) {
    test::FakePrinters printers({});
    QComboBox box;
    FillPrinterComboBox(printers, box);
    EXPECT_EQ(box.count(), 0);
    EXPECT_FALSE(ChangePrinterFromComboBox(printers, box));
}

} // namespace
} // namespace twk
