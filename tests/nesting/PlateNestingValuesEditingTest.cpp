// The plate-nesting values editor's decisions without a window: the stock entry checks,
// the list and clipboard bookkeeping, the files it replaces and the default grades.
#include "nesting/PlateNestingValuesEditing.h"
#include "nesting/PlateStockEntry.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/SafeSave.h"
#include "materials/SizeLookup.h"
#include "nesting/SetDefaultGradesDialog.h"
#include "platform/Error.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::ReadAllBytes;

// Fills types 1 to 23 with prefix A and number 36, so each of them reads A36. Slot 0 and the
// suffixes keep their initial state, because the tables are indexed by the material type itself.
TDefaultGrades UsGrades() {
    TDefaultGrades grades;
    for (int type = 1; type <= 23; ++type) {
        grades.Prefixes[type] = 'A';
        grades.Grades[type] = 36;
    }
    return grades;
}

// A valid plate entry that a case spoils in one field, so the resulting error code can be traced
// to that field. Camber and kerf are left unset, and the cases that expect error 0 show that a
// plate may go without them.
TPlateStockEntryTexts PlateTexts() {
    TPlateStockEntryTexts texts;
    texts.Quantity = "2";
    texts.Length = "20'";
    texts.Grade = "A36";
    texts.Thickness = "1/2";
    texts.Width = "48";
    return texts;
}

// The grating counterpart of PlateTexts. It fills the bearing bar, mesh and grating width fields
// and leaves the plate's thickness and width unset, so a grating passes without those two.
TPlateStockEntryTexts GratingTexts() {
    TPlateStockEntryTexts texts;
    texts.Quantity = "1";
    texts.Length = "20'";
    texts.Grade = "A569";
    texts.BearingBarDepth = "1 1/4";
    texts.BearingBarThickness = "3/16";
    texts.MeshType = "19W4";
    texts.GratingWidth = "36";
    return texts;
}

// One row of the entry table. Change edits a valid set of texts, Error is the expected code, and
// Field picks the record member to compare with Value. A null Field means that the code and the
// material type are the whole check, and Value is then ignored.
struct TEntryCase {
    const char *Name;
    int32_t Type;
    std::function<void(TPlateStockEntryTexts &)> Change;
    int32_t Error;
    std::function<int32_t(const StockPlateRecord &)> Field; // checked when Error is 0
    int32_t Value;
};

// Runs one table of entries through the transfer. Lengths, widths and kerfs arrive in sixteenths
// of an inch, so 12' becomes 12 * 12 * 16 = 2304, 48 becomes 768 and a kerf of 3 becomes 48. Rows
// on either side of a limit fix the accepted range: a quantity of 9999 passes while 10000 gives
// 203, and a kerf of 3 passes while 3 1/16 gives 412.
TEST(PlateStockEntry, TransferChecksEachFieldInOrder) {
    const auto length = [](const StockPlateRecord &s) { return s.length; };
    const auto width = [](const StockPlateRecord &s) { return s.descrip2; };
    const auto kerf = [](const StockPlateRecord &s) { return s.cut_or_kerf; };
    // A grating packs both bearing bar sizes into this one number: the depth in sixteenths times
    // 100, plus the thickness in sixteenths. A bar of 1 1/4 by 3/16 gives 20 * 100 + 3 = 2003.
    const auto descrip1 = [](const StockPlateRecord &s) { return s.descrip1; };
    const auto quantity = [](const StockPlateRecord &s) { return s.quantity; };
    const std::vector<TEntryCase> cases = {
        {"quantity 2.5", mtPlate, [](auto &t) { t.Quantity = "2.5"; }, 205, nullptr, 0},
        {"quantity -1", mtPlate, [](auto &t) { t.Quantity = "-1"; }, 204, nullptr, 0},
        {"quantity 0", mtPlate, [](auto &t) { t.Quantity = "0"; }, 3, nullptr, 0},
        {"quantity 10000", mtPlate, [](auto &t) { t.Quantity = "10000"; }, 203, nullptr, 0},
        {"quantity 9999", mtPlate, [](auto &t) { t.Quantity = " 9999 "; }, 0, quantity, 9999},
        {"quantity unreadable", mtPlate, [](auto &t) { t.Quantity = "two"; }, 103, nullptr, 0},
        {"quantity and length unreadable", mtPlate,
         [](auto &t) {
             // With both texts unreadable the expected code is 104, not the 103 that the bad
             // quantity gives alone. The transfer therefore doesn't stop at the first unreadable
             // field.
             t.Quantity = "two";
             t.Length = "long";
         },
         104, nullptr, 0},
        {"length 12'", mtPlate, [](auto &t) { t.Length = "12'"; }, 0, length, 2304},
        {"length 12-0", mtPlate, [](auto &t) { t.Length = "12-0"; }, 0, length, 2304},
        {"length 144\"", mtPlate, [](auto &t) { t.Length = "144\""; }, 0, length, 2304},
        {"length 0", mtPlate, [](auto &t) { t.Length = "0"; }, 0, length, 0},
        {"length 170'", mtPlate, [](auto &t) { t.Length = "170'"; }, 51, nullptr, 0},
        {"grade empty", mtPlate, [](auto &t) { t.Grade = ""; }, 55, nullptr, 0},
        {"width 48", mtPlate, [](auto &t) { t.Width = "48"; }, 0, width, 768},
        {"width 4'", mtPlate, [](auto &t) { t.Width = "4'"; }, 0, width, 768},
        {"width 0", mtPlate, [](auto &t) { t.Width = "0"; }, 401, nullptr, 0},
        {"width 625", mtCheckeredPlate, [](auto &t) { t.Width = "625"; }, 402, nullptr, 0},
        {"thickness 10G", mtPlate, [](auto &t) { t.Thickness = "10G"; }, 0, nullptr, 0},
        {"thickness 39G", mtPlate, [](auto &t) { t.Thickness = "39G"; }, 107, nullptr, 0},
        {"thickness 14", mtPlate, [](auto &t) { t.Thickness = "14"; }, 107, nullptr, 0},
        {"thickness empty", mtPlate, [](auto &t) { t.Thickness = ""; }, 7, nullptr, 0},
        {"camber 16", mtPlate, [](auto &t) { t.Camber = "16"; }, 102, nullptr, 0},
        {"camber x", mtPlate, [](auto &t) { t.Camber = "x"; }, 2, nullptr, 0},
        {"kerf 3", mtPlate, [](auto &t) { t.Kerf = "3"; }, 0, kerf, 48},
        {"kerf 3 1/16", mtPlate, [](auto &t) { t.Kerf = "3 1/16"; }, 412, nullptr, 0},
        {"kerf empty", mtPlate, [](auto &t) { t.Kerf = " "; }, 0, kerf, 0},
        {"kerf x", mtPlate, [](auto &t) { t.Kerf = "x"; }, 410, nullptr, 0},
        {"grating 1 1/4 by 3/16", mtBarGrating, [](auto &) {}, 0, descrip1, 2003},
        {"grating without mesh", mtBarGrating, [](auto &t) { t.MeshType = ""; }, 444, nullptr, 0},
        {"grating depth x", mtBarGrating, [](auto &t) { t.BearingBarDepth = "x"; }, 445, nullptr, 0},
        {"grating thickness x", mtBarGrating, [](auto &t) { t.BearingBarThickness = "x"; }, 446, nullptr, 0},
        {"grating width 0", mtBarGrating, [](auto &t) { t.GratingWidth = "0"; }, 448, nullptr, 0},
    };
    for (const TEntryCase &c : cases) {
        // The texts are built anew for each case, so one case's change can't reach the next.
        // Checkered plate shares the plain plate's texts.
        TPlateStockEntryTexts texts = c.Type == mtBarGrating ? GratingTexts() : PlateTexts();
        c.Change(texts);
        StockPlateRecord stock;
        // Starts at a value that no case expects, so a transfer that left the error unset would
        // fail even the rows that expect 0.
        int32_t error = -1;
        TransferGUIDataToStockPlate(texts, c.Type, UsGrades(), stock, error);
        EXPECT_EQ(error, c.Error) << c.Name;
        // The material type has to be in the record for refused entries too, not just for accepted
        // ones.
        EXPECT_EQ(stock.mattype, c.Type) << c.Name;
        // The null test matters because some accepted rows, such as thickness 10G, have no Field,
        // and calling an empty std::function throws.
        if (c.Error == 0 && c.Field) {
            EXPECT_EQ(c.Field(stock), c.Value) << c.Name;
        }
    }
}

// Turns records into dialog texts and reads those texts back. What the dialog shows must carry
// enough to rebuild the same stock, or confirming an untouched edit would alter it.
TEST(PlateStockEntry, AStocksOwnTextsReadBackAsTheSameStock) {
    StockPlateRecord plate;
    plate.mattype = mtPlate;
    plate.quantity = 3;
    plate.descrip1 = 8; // 1/2"
    plate.descrip2 = 96 * 16;
    // A foot is 192 sixteenths, so this is 20'-6", or 3936. The odd six inches check that feet and
    // inches both survive the trip through text.
    plate.length = 20 * 192 + 6 * 16;
    plate.grade_prefix = 'A';
    plate.grade = 572;
    plate.grade_suffix = "-50";
    plate.camber = 4;
    plate.cut_or_kerf = 3;
    StockPlateRecord grating;
    grating.mattype = mtBarGrating;
    grating.quantity = 1;
    grating.descrip1 = 20 * 100 + 3;
    grating.descrip2 = 36 * 16;
    grating.length = 24 * 192;
    grating.grade_prefix = 'A';
    grating.grade = 569;
    grating.cut_or_kerf = 16;
    grating.flip_indicator = true;
    std::string mesh = "19W4";
    double bearing = 0, cross = 0;
    bool found = false;
    // Fills descrip3 from the mesh name, so the record holds the number that the lookup itself
    // gives for 19W4 and the way back can be compared with it.
    LookupGratingType(mesh, grating.descrip3, true, bearing, cross, found);
    // An assertion and not an expectation: without a found mesh the grating below would have no
    // valid descrip3, and its comparison would mean nothing.
    ASSERT_TRUE(found);

    for (const StockPlateRecord &stock : {plate, grating}) {
        const TPlateStockEntryTexts texts =
            PlateStockEntryTextsFor(stock, TEnterEditImportMode::EditExistingItem);
        StockPlateRecord back;
        int32_t error = -1;
        TransferGUIDataToStockPlate(texts, stock.mattype, UsGrades(), back, error);
        EXPECT_EQ(error, 0) << stock.mattype;
        EXPECT_TRUE(StockPlatesEqual(stock, back, false)) << stock.mattype;
    }
    // A filled record shows its values in the mode for new items too. The empty texts of the blank
    // stocks further down therefore come from the records and not from the mode.
    EXPECT_EQ(PlateStockEntryTextsFor(grating, TEnterEditImportMode::AddNewItem).MeshType, "19W4");
    EXPECT_EQ(PlateStockEntryTextsFor(plate, TEnterEditImportMode::AddNewItem).Thickness, "1/2");

    // A new blank stock shows its quantity and grade only; a plate allows flips.
    for (int32_t type : {mtPlate, mtCheckeredPlate, mtBarGrating}) {
        StockPlateRecord blank;
        // The type goes in before the initialisation, which receives the whole grade tables and no
        // type of its own.
        blank.mattype = type;
        const TDefaultGrades grades = UsGrades();
        InitStockPlateRecord(blank, grades.Prefixes, grades.Grades, grades.Suffixes);
        const TPlateStockEntryTexts texts = PlateStockEntryTextsFor(blank, TEnterEditImportMode::AddNewItem);
        EXPECT_EQ(texts.Quantity, "1");
        EXPECT_EQ(texts.Grade, "A36");
        EXPECT_EQ(texts.Length, "");
        EXPECT_EQ(texts.MeshType, "");
        EXPECT_EQ(texts.AllowFlips, type == mtPlate) << type;
    }
    EXPECT_EQ(PlateStockEntryCaption(TEnterEditImportMode::AddNewItem, mtCheckeredPlate),
              "Enter New Stock Checkered Plate");
    EXPECT_EQ(PlateStockEntryCaption(TEnterEditImportMode::EditExistingItem, mtBarGrating),
              "Edit Stock Bar Grating");
}

// The question needs both flips and a camber that isn't zero. Empty, blank and zero texts count as
// no camber, also with an inch mark or spaces around the zero.
TEST(PlateStockEntry, OnlyARealCamberWithFlipsAsks) {
    EXPECT_TRUE(CamberWithFlipsNeedsQuestion("1/2", true));
    EXPECT_FALSE(CamberWithFlipsNeedsQuestion("1/2", false));
    for (const char *none : {"", " ", "0", "0\"", " 0 "})
        EXPECT_FALSE(CamberWithFlipsNeedsQuestion(none, true)) << none;
}

// Thickness and length are in sixteenths, so 8 is 1/2" and 240 is 15". Width and grade are fixed
// at 48" and A36, which leaves the parameters as the only differences between two stocks.
StockPlateRecord PlateStock(int32_t type, int32_t quantity, int32_t thickness, int32_t length) {
    StockPlateRecord s;
    s.mattype = type;
    s.quantity = quantity;
    s.descrip1 = thickness;
    s.descrip2 = 48 * 16;
    s.length = length;
    s.grade_prefix = 'A';
    s.grade = 36;
    return s;
}

// Quantities equal the row number plus one, so they tell which stock went where. Rows 5, 1 and 3
// are given out of order, yet the clipboard receives quantities 2, 4 and 6 in list order.
TEST(PlateNestingValuesEditor, CutKeepsListOrderAndCopyEndsTheCutState) {
    TPlateNestingValuesEditor editor;
    for (int i = 0; i < 7; ++i)
        editor.Values.Records.push_back(PlateStock(mtPlate, i + 1, 8, 240));
    // The result is the row to select next. The first removed row was 1, and after the cut that
    // row holds the stock with quantity 3.
    EXPECT_EQ(editor.RemoveRows({5, 1, 3}, true), 1);
    ASSERT_EQ(editor.Clipboard.size(), 3u);
    EXPECT_EQ(editor.Clipboard[0].quantity, 2);
    EXPECT_EQ(editor.Clipboard[1].quantity, 4);
    EXPECT_EQ(editor.Clipboard[2].quantity, 6);
    EXPECT_TRUE(editor.ClipboardHoldsCutStocks);
    // Removed rows count one by one, so a single cut of three stocks adds three changes towards
    // the automatic save.
    EXPECT_EQ(editor.ChangesSinceSave, 3);
    EXPECT_TRUE(editor.Changed);
    ASSERT_EQ(editor.Count(), 4);
    EXPECT_EQ(editor.Values.Records[1].quantity, 3);

    // Row 3 of the shortened list is the stock with quantity 7. The copy replaces the three cut
    // stocks and doesn't append to them.
    editor.CopyRows({3});
    EXPECT_FALSE(editor.ClipboardHoldsCutStocks);
    ASSERT_EQ(editor.Clipboard.size(), 1u);
    EXPECT_EQ(editor.Clipboard[0].quantity, 7);

    // Deleting the last rows selects the new last row.
    EXPECT_EQ(editor.RemoveRows({2, 3}, false), 1);
    EXPECT_EQ(editor.Clipboard.size(), 1u);
    // Nothing is left to select, which is reported as -1. Callers must test for it before they use
    // the result as a row.
    EXPECT_EQ(editor.RemoveRows({0, 1}, false), -1);
}

TEST(PlateNestingValuesEditor, ChangesCountAndTheAutomaticSave) {
    TPlateNestingValuesEditor editor;
    const StockPlateRecord stock = PlateStock(mtPlate, 1, 8, 240);
    editor.AcceptNewStock(0, stock);
    EXPECT_EQ(editor.ChangesSinceSave, 1);
    EXPECT_TRUE(editor.PreviousEntryAvailable);
    // Cleared by hand so that the next call can show that an edit with equal old and new stocks
    // doesn't set it again.
    editor.Changed = false;
    EXPECT_FALSE(editor.AcceptEditedStock(0, stock, stock));
    EXPECT_EQ(editor.ChangesSinceSave, 1);
    EXPECT_FALSE(editor.Changed);
    StockPlateRecord more = stock;
    more.quantity = 2;
    EXPECT_TRUE(editor.AcceptEditedStock(0, stock, more));
    EXPECT_EQ(editor.ChangesSinceSave, 2);
    EXPECT_EQ(editor.Values.Records[0].quantity, 2);

    // Times are in days, so 899.0 / 86400 is 899 seconds. The probes lie one second on either side
    // of the 900 second limit, which keeps rounding of the day fraction from deciding the result.
    // The count of 50 is due even when no time has passed.
    editor.TimeOfLastSave = 1000.0;
    editor.ChangesSinceSave = 49;
    EXPECT_FALSE(editor.AutomaticSaveIsDue(1000.0));
    editor.ChangesSinceSave = 50;
    EXPECT_TRUE(editor.AutomaticSaveIsDue(1000.0));
    editor.ChangesSinceSave = 1;
    EXPECT_FALSE(editor.AutomaticSaveIsDue(1000.0 + 899.0 / 86400));
    EXPECT_TRUE(editor.AutomaticSaveIsDue(1000.0 + 901.0 / 86400));

    editor.Values.Records.assign(MaxStockPlates, stock);
    EXPECT_TRUE(editor.IsFull());
    // A full list makes the insertion throw, so callers have to ask IsFull first if they want to
    // refuse with a message.
    EXPECT_THROW(editor.AcceptNewStock(0, stock), TwkError);
}

// Gives each test its own data root with folder 9 and a default file holding one stock. The job's
// file isn't written, so the first Load has to take its values from the default.
class PlateNestingValuesFiles : public ::testing::Test {
protected:
    test::TempDir root;
    TPlateEditorJob job;
    TStockListProgress progress;
    void SetUp() override {
        job = {root.str(), 9, 4};
        // The folder has to exist before the editor writes the job's file into it.
        std::filesystem::create_directories(DataFolderPath(job.DataRoot, 9));
        TPlateNestingStocks defaults;
        defaults.Records = {PlateStock(mtPlate, 5, 4, 240 * 16)};
        defaults.AbsoluteLongestStock = 40 * 192;
        defaults.PreferredLongestStock = 20 * 192;
        SafeSaveBytes(DefaultPlateNestingValuesFileName(job.DataRoot), EncodePlateNestingStocks(defaults));
    }
    std::string JobFile() const { return PlateNestingValuesFileName(job.DataRoot, 9, 4); }
    std::string DefaultFile() const { return DefaultPlateNestingValuesFileName(job.DataRoot); }
};

// The list holds quantities 5, 2 and 3 with thicknesses 4, 8 and 4. Closing puts the thicker stock
// first and joins the two equal ones, so three rows become two and the second has 5 + 3 = 8.
TEST_F(PlateNestingValuesFiles, CloseWritesSortedAndMergedAndYesAlsoTheDefault) {
    TPlateNestingValuesEditor editor;
    editor.Load(job, progress, NoEventPump());
    EXPECT_EQ(editor.Count(), 1);
    EXPECT_EQ(editor.Values.AbsoluteLongestStock, 40 * 192);
    editor.AcceptNewStock(1, PlateStock(mtPlate, 2, 8, 240 * 16));
    editor.AcceptNewStock(2, PlateStock(mtPlate, 3, 4, 240 * 16));
    // The second argument tells whether the default file is replaced as well. False leaves it
    // alone, which the comparison of the two files' bytes confirms.
    editor.WriteOnClose(job, false, progress, NoEventPump());
    const TPlateNestingStocks written = ReadPlateNestingStocks(job.DataRoot, 9, 4);
    ASSERT_EQ(written.Records.size(), 2u);
    EXPECT_EQ(written.Records[0].descrip1, 8); // thicker first
    EXPECT_EQ(written.Records[1].quantity, 8); // 5 + 3 merged
    EXPECT_EQ(editor.ChangesSinceSave, 0);
    EXPECT_NE(ReadAllBytes(DefaultFile()), ReadAllBytes(JobFile()));

    editor.WriteOnClose(job, true, progress, NoEventPump());
    EXPECT_EQ(ReadAllBytes(DefaultFile()), ReadAllBytes(JobFile()));
}

TEST_F(PlateNestingValuesFiles, LoadDefaultsCopiesTheDefaultAndLeavesNothingChanged) {
    TPlateNestingValuesEditor editor;
    editor.Load(job, progress, NoEventPump());
    editor.AcceptNewStock(0, PlateStock(mtCheckeredPlate, 2, 8, 240 * 16));
    // Writes the extra stock to the job's file, so that the file really differs from the default
    // before LoadDefaults replaces it.
    editor.Write(job, false, progress, NoEventPump());
    editor.LoadDefaults(job, progress, NoEventPump());
    EXPECT_FALSE(editor.Changed);
    EXPECT_EQ(editor.Count(), 1);
    EXPECT_EQ(ReadAllBytes(JobFile()), ReadAllBytes(DefaultFile()));

    // A failed copy names both files and leaves the job's file as it was.
    std::filesystem::remove(DefaultFile());
    // Taken after the default is removed and before the failing copy, so a partly overwritten job
    // file would show up as a difference.
    const std::string before = ReadAllBytes(JobFile());
    try {
        CopyDefaultPlateNestingValuesToJob(job);
        // FAIL returns from the test without throwing, so the handler below doesn't catch it.
        FAIL() << "copied a missing file";
    } catch (const TwkError &error) {
        EXPECT_EQ(error.message(),
                  "An error occurred while attempting to copy " + DefaultFile() + " to " + JobFile() + ".");
    }
    EXPECT_EQ(ReadAllBytes(JobFile()), before);
}

// The texts come in the order plate, checkered plate, bar grating. An empty result means that all
// three were taken; otherwise it is the message to show and the tables stay as they were.
TEST(PlateNestingValuesEditor, DefaultGradesAreTakenAllOrNone) {
    TDefaultGrades grades = UsGrades();
    EXPECT_EQ(TakePlateDefaultGrades({"44W", "44W", "A569"}, grades), "");
    EXPECT_EQ(DefaultGradeText(grades.Prefixes[mtPlate], grades.Grades[mtPlate], grades.Suffixes[mtPlate]),
              "44W");
    EXPECT_EQ(DefaultGradeText(grades.Prefixes[mtBarGrating], grades.Grades[mtBarGrating],
                               grades.Suffixes[mtBarGrating]),
              "A569");
    // A type outside the three keeps its A36, although it sits in the same table.
    EXPECT_EQ(grades.Grades[mtW], 36);

    EXPECT_EQ(
        TakePlateDefaultGrades({"", "A992", "A569"}, grades),
        "The grade of  that you have specified for Plates is invalid.\r\n\r\nGrades must be whole numbers, "
        "and they can have an optional prefix as long as that prefix is a letter A..Z.  Suffixes are not "
        "permitted.  Some examples of valid grades are A36, A325, A992, 304 and 6061.");
    // A992 was valid in the refused call, yet checkered plate still has 44 from the first one.
    // Storing each grade as soon as it is read would break this.
    EXPECT_EQ(grades.Grades[mtCheckeredPlate], 44);
    EXPECT_EQ(grades.Grades[mtBarGrating], 569);
}

// The limit itself may be reached: 4998 + 2 = 5000 gives no refusal, while 4999 + 2 = 5001 refuses
// both lines.
TEST(PlateNestingValuesEditor, PasteAllAtOnceStopsAtTheLimit) {
    EXPECT_EQ(PasteAllStockPlatesRefusal(4998, 2), "");
    EXPECT_EQ(
        PasteAllStockPlatesRefusal(4999, 2),
        "No new stock plates can be added.  The list already has 4999 stock plates.  Adding the 2 lines on "
        "the clipboard would cause the list to exceed the maximum of 5000 stock plates.");
}

} // namespace
} // namespace twk
