#include "common/TempDir.h"
#include "reports/FakePrinterSystem.h"
#include "reports/ui/TQtPrintoutPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

// A letter page at 600 pixels per inch with a quarter inch the printer cannot reach on
// every side, written to a PDF file.
void SetUpLetterPdf(TQtPrintoutPrinter &printer, const std::string &file) {
    QPrinter &qt = printer.Printer();
    qt.setOutputFormat(QPrinter::PdfFormat);
    qt.setOutputFileName(QString::fromStdString(file));
    qt.setResolution(600);
    qt.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                 QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
}

TEST(QtPrintoutPrinter, MeasuresTheLetterPageTurnsItAndKeepsTheJobSettings) {
    TDeviceMode mode;
    mode.Fields = kDmOrientation | kDmColor;
    mode.Orientation = kOrientationPortrait;
    mode.Color = kColorColor;
    test::FakePrinters printers({test::FakePrinter{"Office", mode, "", {}, {}, -2}}, "Office");
    test::TempDir dir;
    TQtPrintoutPrinter printer(printers, false);
    SetUpLetterPdf(printer, (dir / "page.pdf").string());

    const TPrinterMarginMetrics metrics = printer.MarginMetrics();
    EXPECT_EQ(metrics.XRes, 600);
    EXPECT_EQ(metrics.YRes, 600);
    EXPECT_EQ(metrics.Unprintable, (TMarginsInches{0.25, 0.25, 0.25, 0.25}));
    TPageSurface page = printer.Canvas().Surface;
    EXPECT_EQ(page.XRes, 600);
    EXPECT_EQ(page.PageWidth, 4800);
    EXPECT_EQ(page.PageHeight, 6300);
    EXPECT_TRUE(printer.ColorOn());

    EXPECT_TRUE(printer.Portrait());
    printer.SetLandscape();
    EXPECT_FALSE(printer.Portrait());
    EXPECT_EQ(printers.CurrentOrientation(), kOrientationLandscape);
    page = printer.Canvas().Surface;
    EXPECT_EQ(page.PageWidth, 6300);
    EXPECT_EQ(page.PageHeight, 4800);

    printer.SetCopies(3);
    EXPECT_EQ(printer.Copies(), 3);
    printer.SetCollation(true);
    EXPECT_EQ(printers.CurrentCollation(), 1);
    EXPECT_TRUE(printer.Printer().collateCopies());
    printer.SetJobTitle(PrintJobTitle);
    EXPECT_EQ(printer.Printer().docName().toStdString(), "BRK TWK");
}

TEST(QtPrintoutPrinter, EndsOnlyTheJobThatWasOpened) {
    test::FakePrinters printers({}); // no printer: no device mode to read or change
    test::TempDir dir;
    const std::filesystem::path file = dir / "job.pdf";
    TQtPrintoutPrinter printer(printers, false);
    SetUpLetterPdf(printer, file.string());
    EXPECT_FALSE(printer.ColorOn());
    EXPECT_TRUE(printer.Portrait());
    EXPECT_FALSE(printer.IsTextOnly());
    printer.SetCollation(true);
    printer.EndJob();
    printer.AbortJob();
    EXPECT_FALSE(std::filesystem::exists(file));

    QPainter *painter = printer.OpenJob();
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(printer.Canvas().Painter, painter);
    painter->drawText(100, 100, "page");
    printer.EndJob();
    EXPECT_EQ(printer.Canvas().Painter, nullptr);
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

} // namespace
} // namespace twk
