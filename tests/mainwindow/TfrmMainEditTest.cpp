// The main window's list editing and menu commands driven offscreen: inserting at the
// insertion point through the entry form, the limits, edit, repeat, delete with the
// shipped-mark guard, the automatic save, and the commands of the menu that are built.
#include "mainwindow/ui/TfrmMain.h"

#include "MainWindowFixture.h"
#include "core/DisplayStyles.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/TimeRoutines.h"
#include "core/UserSettings.h"
#include "core/ui/ListViewOps.h"
#include "estimating/Shipping.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/ListEditing.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/ui/JobDefaultsCommands.h"
#include "mainwindow/ui/JobMaintenanceCommands.h"
#include "mainwindow/ui/SortingCommands.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmEnterEditMaterialItem.h"
#include "mainwindow/ui/TfrmSetDefaultGrades.h"
#include "mainwindow/ui/TfrmSetDefaultSequence.h"
#include "mainwindow/ui/TfrmSortingOptions.h"
#include "materials/JobInMemory.h"
#include "nesting/NestLaunch.h"
#include "nesting/NestMod1.h"
#include "nesting/ui/NestingCommands.h"
#include "nesting/ui/TNestMaterialForm.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::Control;
using test::ItemList;
using test::ItemModel;

namespace fs = std::filesystem;
using C = TEntryControl;

// A W14x22, 10 feet long, with this mark.
std::function<void(TfrmEnterEditMaterialItem &)> W14x22(const std::string &mark) {
    return [mark](TfrmEnterEditMaterialItem &form) {
        form.Edit(C::PieceMark)->setText(QString::fromStdString(mark));
        form.Edit(C::BeamChannelDepth)->setText("14");
        form.Edit(C::BeamChannelWeight)->setText("22");
        form.Edit(C::Length)->setText("10'-0");
    };
}

// The Open Job dialog opens (or creates) the job named in SAMPLES; the entry form is filled
// by `fill` and confirmed (or cancelled); other dialogs go to `other`.
class MainWindowEdit : public test::MainWindowShown {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowShown::SetUp());
        // Job 7 of SAMPLES with 10 lines: W shapes and plates, marks M1..M10.
        test::WriteSampleJob(system.data, kSamples, 7, "JOB 7", 10);
        OpenSampleJob("JOB 7");
        ASSERT_EQ(ItemModel(*window)->rowCount(), 10);
        shown.clear();
    }
    void TearDown() override {
        MainWindowShown::TearDown();
    }
    // Only the menu commands these tests run, so that the others stay inert.
    void WireCommands(TfrmMain &main) override {
        WireJobDefaultsCommands(main, workstation);
        WireSortingCommands(main, workstation);
        main.WireMenuEntry("CopyJob", [&main, this] { CopyJobClick(main, workstation); });
    }

    int AnswerDialog(QDialog &dialog) override {
        if (auto *entry = qobject_cast<TfrmEnterEditMaterialItem *>(&dialog)) {
            ++entryForms;
            itemShown = entry->MaterialItem;
            entry->show(); // lays the form out for the item
            if (cancelEntry) {
                entry->btnCancelClick();
            } else {
                if (fill)
                    fill(*entry);
                entry->btnOkClick();
            }
            EXPECT_FALSE(entry->isVisible()) << "the entry form did not accept the item";
            return entry->result();
        }
        return other ? other(dialog) : static_cast<int>(QDialog::Rejected);
    }

    void Select(std::vector<int> rows, int current) {
        QItemSelectionModel *selection = ItemList(*window)->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(ItemModel(*window)->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->setCurrentIndex(ItemModel(*window)->index(current, 0), QItemSelectionModel::NoUpdate);
    }
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex &index : ItemList(*window)->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::vector<std::string> Marks() const {
        std::vector<std::string> marks;
        for (int k = 1; k <= openJob.JobItemCount; ++k)
            marks.push_back(openJob.JobMaterialList[k].PieceMark);
        return marks;
    }
    std::string RowText(int row, int column) const {
        return ItemModel(*window)->index(row, column).data().toString().toStdString();
    }
    std::string Label(QLabel *label) const { return label->text().toStdString(); }
    // Lines of the job on disk.
    std::size_t SavedLines() const { return ReadUnsortFile(system.data, kSamples, 7).size(); }
    void EnterW(const std::string &mark) {
        fill = W14x22(mark);
        Control(*window, "btnInsertWShape")->click();
    }

    int entryForms = 0;
    TMaterialItem itemShown; // what the last entry form opened with
    std::function<void(TfrmEnterEditMaterialItem &)> fill;
    bool cancelEntry = false;
    std::function<int(QDialog &)> other;
};

TEST_F(MainWindowEdit, NewLinesGoToTheInsertionPoint) {
    // Rows 3 and 7 selected.
    Select({2, 6}, 2);
    Control<QRadioButton>(*window, "rbInsertBelowCurrentSelection")->click();
    EXPECT_EQ(Label(Control<QLabel>(*window, "lblLineAtWhichNextItemWillBeInserted")), "8");
    EnterW("BELOW");
    EXPECT_EQ(entryForms, 1);
    EXPECT_EQ(openJob.JobItemCount, 11);
    EXPECT_EQ(openJob.JobMaterialList[8].PieceMark, "BELOW");
    EXPECT_EQ(openJob.JobMaterialList[8].Desc1, 1400);
    EXPECT_EQ(openJob.JobMaterialList[9].PieceMark, "M8");
    EXPECT_EQ(RowText(7, 0), "8");
    EXPECT_EQ(RowText(7, 1), "BELOW");
    EXPECT_EQ(RowText(8, 0), "9");
    EXPECT_EQ(SelectedRows(), std::vector<int>{7});
    EXPECT_EQ(ItemList(*window)->currentIndex().row(), 7);
    EXPECT_EQ(openJob.JobChangeCount, 1);
    EXPECT_EQ(openJob.JobLineCountByType[mtW], 7 + 1);
    EXPECT_EQ(Label(Control<QLabel>(*window, "lblLineCount")), "11");

    Select({2, 6}, 6);
    Control<QRadioButton>(*window, "rbInsertAboveCurrentSelection")->click();
    EnterW("ABOVE");
    EXPECT_EQ(openJob.JobMaterialList[3].PieceMark, "ABOVE");
    EXPECT_EQ(openJob.JobMaterialList[4].PieceMark, "M3");

    Select({2, 6}, 2);
    Control<QRadioButton>(*window, "rbAddToEndOfList")->click();
    EnterW("END");
    EXPECT_EQ(openJob.JobItemCount, 13);
    EXPECT_EQ(openJob.JobMaterialList[13].PieceMark, "END");
    EXPECT_EQ(RowText(12, 1), "END");
    EXPECT_EQ(window->focusWidget(), Control(*window, "btnInsertWShape"));

    // Every line deleted: the item-count commands go off and the range reads N/A; the
    // first new line is line 1 whichever button is checked.
    SelectAllListItems(ItemList(*window));
    prompt->answers = {PromptAnswer::Yes};
    Control(*window, "btnDeleteSelectedItems")->click();
    EXPECT_EQ(openJob.JobItemCount, 0);
    EXPECT_EQ(Label(Control<QLabel>(*window, "lblLineRangeInView")), "N/A");
    EXPECT_FALSE(window->MenuItem("SortMaterial")->isEnabled());
    EXPECT_FALSE(Control(*window, "btnSelectAllItems")->isEnabled());
    Control<QRadioButton>(*window, "rbInsertBelowCurrentSelection")->click();
    EnterW("FIRST");
    EXPECT_EQ(Marks(), std::vector<std::string>{"FIRST"});
    EXPECT_EQ(RowText(0, 0), "1");
    EXPECT_TRUE(window->MenuItem("SortMaterial")->isEnabled());

    // The focus returns to the insert button used.
    QPushButton *checkered = Control(*window, "btnInsertCheckeredPlate");
    cancelEntry = true;
    checkered->click();
    EXPECT_EQ(window->focusWidget(), checkered);
    // And again when the window comes back from a later command.
    ItemList(*window)->setFocus();
    window->BeginBusy(false);
    window->EndBusy();
    EXPECT_EQ(window->focusWidget(), checkered);
}

TEST_F(MainWindowEdit, LimitsRefuseBeforeAnyFormOpens) {
    openJob.JobItemCount = MaxMaterialItems;
    Control(*window, "btnInsertWShape")->click();
    Control(*window, "btnInsertPlate")->click();
    openJob.JobItemCount = 10;
    EXPECT_EQ(entryForms, 0);
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>(2, TooManyItemsInJobMessage));

    prompt->records.clear();
    const int wLines = openJob.JobLineCountByType[mtW];
    openJob.JobLineCountByType[mtW] = MaxItemsPerMaterialType;
    Control(*window, "btnInsertWShape")->click();
    EXPECT_EQ(entryForms, 0);
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{"No further W Shapes can be added.  Adding another one would exceed the "
                                 "maximum of 10000 lines per material type."});
    // Other types can still be added.
    cancelEntry = true;
    Control(*window, "btnInsertPlate")->click();
    EXPECT_EQ(entryForms, 1);
    openJob.JobLineCountByType[mtW] = wLines;
    EXPECT_EQ(openJob.JobItemCount, 10);
}

TEST_F(MainWindowEdit, EditRepeatAndCancel) {
    // F5 before anything was entered.
    window->FormKeyDown(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{F5RefusalMessage});
    EXPECT_FALSE(Control(*window, "btnRepeatPreviousEntry")->isEnabled());

    // An edit confirmed without a change changes nothing but becomes the previous entry.
    openJob.JobMaterialList[2].Desc1 = 1400; // a W14x22, which the form accepts
    openJob.JobMaterialList[2].Desc2 = 220;
    ItemModel(*window)->RefreshRow(1);
    Select({1}, 1);
    Control(*window, "btnEditSelectedItem")->click();
    EXPECT_EQ(entryForms, 1);
    EXPECT_TRUE(MaterialItemsEqual(itemShown, openJob.JobMaterialList[2], false));
    EXPECT_EQ(openJob.JobChangeCount, 0);
    EXPECT_TRUE(window->WindowState().PreviousEntryAvailable);
    EXPECT_TRUE(Control(*window, "btnRepeatPreviousEntry")->isEnabled());
    EXPECT_TRUE(window->MenuItem("pmnuRepeatPreviousEntry")->isEnabled());

    // A changed edit replaces the line in place.
    fill = [](TfrmEnterEditMaterialItem &form) { form.Edit(C::Quantity)->setText("77"); };
    Q_EMIT ItemList(*window)->doubleClicked(ItemModel(*window)->index(1, 3));
    EXPECT_EQ(openJob.JobMaterialList[2].Quantity, 77);
    EXPECT_EQ(RowText(1, 2), "77");
    EXPECT_EQ(openJob.JobItemCount, 10);
    EXPECT_EQ(openJob.JobChangeCount, 1);

    // F5: the entry form opens with the previous entry as a new line.
    fill = nullptr;
    Select({9}, 9);
    window->FormKeyDown(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(entryForms, 3);
    EXPECT_EQ(itemShown.Quantity, 77);
    EXPECT_EQ(openJob.JobItemCount, 11);
    EXPECT_EQ(openJob.JobMaterialList[11].Quantity, 77);
    EXPECT_EQ(openJob.JobMaterialList[11].PieceMark, openJob.JobMaterialList[2].PieceMark);

    // Cancelling the form changes nothing and keeps the previous entry.
    cancelEntry = true;
    Control(*window, "btnInsertWShape")->click();
    EXPECT_EQ(openJob.JobItemCount, 11);
    EXPECT_EQ(openJob.JobChangeCount, 2);
    EXPECT_EQ(window->WindowState().PreviousEntry.Quantity, 77);
    EXPECT_FALSE(window->KeptEntryForm());

    // A running command refuses the others.
    window->WindowState().MainFormBusyFlags.Delete = true;
    window->btnRepeatPreviousEntryClick();
    window->EditExistingMaterialItem();
    window->WindowState().MainFormBusyFlags.Delete = false;
    EXPECT_EQ(entryForms, 4);
}

TEST_F(MainWindowEdit, TheFiftiethChangeSavesTheJob) {
    openJob.JobChangeCount = 47;
    EnterW("A48");
    EnterW("A49");
    EXPECT_EQ(openJob.JobChangeCount, 49);
    EXPECT_EQ(SavedLines(), 10u);
    EnterW("A50");
    EXPECT_EQ(openJob.JobChangeCount, 0);
    EXPECT_EQ(SavedLines(), 13u);
    EXPECT_FALSE(window->Busy());

    // The first change more than 900 seconds after the last save saves at once.
    const double second = 1.0 / 86400.0;
    double now = openJob.TimeOfLastJobSave + 899 * second;
    workstation.Clock = [&now] { return now; };
    EnterW("B1");
    EXPECT_EQ(openJob.JobChangeCount, 1);
    now = openJob.TimeOfLastJobSave + 901 * second;
    EnterW("B2");
    EXPECT_EQ(openJob.JobChangeCount, 0);
    EXPECT_EQ(SavedLines(), 15u);
}

TEST_F(MainWindowEdit, DeleteConfirmsAndKeepsShippedMarks) {
    openJob.JobMaterialList[2].PieceMark = "B1";
    openJob.ShippedMarkCount = 1;
    openJob.ShippedMarks = {"B1"};
    Select({0, 1, 2}, 0);
    prompt->answers = {PromptAnswer::Yes};
    Control(*window, "btnDeleteSelectedItems")->click();
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{DeleteSeveralItemsQuestion});
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{ShippedMarkRefusalText({"B1"})});
    EXPECT_EQ(openJob.JobItemCount, 10);
    EXPECT_EQ(ItemModel(*window)->rowCount(), 10);
    EXPECT_EQ(openJob.JobChangeCount, 0);

    // No: nothing happens.
    openJob.ShippedMarkCount = 0;
    openJob.ShippedMarks.clear();
    prompt->records.clear();
    Select({4}, 4);
    Control(*window, "btnDeleteSelectedItems")->click();
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{DeleteOneItemQuestion});
    EXPECT_EQ(openJob.JobItemCount, 10);

    // Yes: the lines go, the row at the first one's place is selected.
    Select({0, 1, 2}, 0);
    prompt->answers = {PromptAnswer::Yes};
    Control(*window, "btnDeleteSelectedItems")->click();
    EXPECT_EQ(Marks(), (std::vector<std::string>{"M4", "M5", "M6", "M7", "M8", "M9", "M10"}));
    EXPECT_EQ(RowText(0, 0), "1");
    EXPECT_EQ(RowText(0, 1), "M4");
    EXPECT_EQ(openJob.JobChangeCount, 3);
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(openJob.JobLineCountByType[mtW] + openJob.JobLineCountByType[mtPlate], 7);
    EXPECT_EQ(Label(Control<QLabel>(*window, "lblLineCount")), "7");
    EXPECT_TRUE(Control(*window, "btnEditSelectedItem")->isEnabled());

    // The last row deleted with the Delete key: the new last row is selected.
    Select({6}, 6);
    prompt->answers = {PromptAnswer::Yes};
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(ItemList(*window), &press);
    EXPECT_EQ(openJob.JobItemCount, 6);
    EXPECT_EQ(SelectedRows(), std::vector<int>{5});
}

TEST_F(MainWindowEdit, DefaultGradesAndSequenceCommands) {
    openJob.JobChangeCount = 1;
    other = [](QDialog &dialog) {
        auto *grades = qobject_cast<TfrmSetDefaultGrades *>(&dialog);
        EXPECT_TRUE(grades);
        grades->show();
        grades->btnCanadianDefaults->click();
        grades->btnOkClick();
        return grades->result();
    };
    prompt->answers = {PromptAnswer::No}; // not system-wide
    Control(*window, "btnDefineGrades")->click();
    EXPECT_EQ(openJob.JobChangeCount, 0); // saved before the dialog
    EXPECT_EQ(openJob.JobDefaultGrades[mtW], 44);
    EXPECT_EQ(openJob.JobDefaultGradeSuffixes[mtW], "W");
    EXPECT_TRUE(fs::exists(GradesFileName(system.data, kSamples, 7)));

    other = [](QDialog &dialog) {
        auto *sequence = qobject_cast<TfrmSetDefaultSequence *>(&dialog);
        EXPECT_TRUE(sequence);
        sequence->show();
        sequence->edtDefaultSequence->setText(" b2 ");
        sequence->btnOkClick();
        return sequence->result();
    };
    window->MenuItem("SetDefaultSequence")->trigger();
    EXPECT_EQ(openJob.JobDefaultSequence, "B2  ");
    EXPECT_EQ(ReadDefaultSequence(system.data, kSamples, 7), "B2  ");

    // A new item starts with them.
    fill = W14x22("NEW");
    Control(*window, "btnInsertWShape")->click();
    EXPECT_EQ(itemShown.Sequence, "B2");
    EXPECT_EQ(itemShown.Grade, 44);
}

TEST_F(MainWindowEdit, NestMaterialChecksTheJobFirst) {
    std::vector<TTypesToNest> launched;
    other = [&launched](QDialog &dialog) {
        auto *launch = qobject_cast<TNestMaterialForm *>(&dialog);
        EXPECT_TRUE(launch);
        if (launch)
            launched.push_back(launch->TypesToNest);
        return static_cast<int>(QDialog::Rejected);
    };
    TLengthNestingValues lengthValues{};
    openJob.TypesPresentInJob.Fill(false);
    openJob.TypesPresentInJob[mtShopBolt] = openJob.TypesPresentInJob[mtMiscItem] =
        openJob.TypesPresentInJob[mtMainMember] = true;
    NestMaterialClick(*window, workstation, lengthValues);
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{"This job contains no nestable material items.\r\n\r\nNesting cannot be "
                                 "performed."});
    EXPECT_TRUE(launched.empty());

    // The job's own types: W shapes and plates.
    openJob.JobChangeCount = 1;
    NestMaterialClick(*window, workstation, lengthValues);
    EXPECT_EQ(launched, std::vector<TTypesToNest>{TTypesToNest::LinealAndPlate});

    // Already nested: No leaves it.
    test::WriteAllBytes(LengthNestResultFileName(system.data, kSamples, 7), "nest");
    NestMaterialClick(*window, workstation, lengthValues);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{AlreadyNestedQuestion});
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_TRUE(fs::exists(LengthNestResultFileName(system.data, kSamples, 7)));
}

TEST_F(MainWindowEdit, SortMaterialReloadsTheJob) {
    std::vector<TPhysicalSortChoice> sorts;
    other = [&sorts, this](QDialog &dialog) {
        auto *options = qobject_cast<TfrmSortingOptions *>(&dialog);
        EXPECT_TRUE(options);
        if (!options)
            return static_cast<int>(QDialog::Rejected);
        options->SortRunner = [&sorts, this](TPhysicalSortChoice choice) {
            sorts.push_back(choice);
            EXPECT_TRUE(openJob.JobChangeCount == 0); // the module sees the job as stored
        };
        EXPECT_EQ(options->parentWidget(), dialog.parentWidget());
        options->show();
        options->SetItemIndex(2);
        options->btnSortClick();
        return options->result();
    };
    EnterW("CHANGED");
    prompt->answers = {PromptAnswer::Yes};
    window->MenuItem("SortMaterial")->trigger();
    EXPECT_EQ(sorts, std::vector<TPhysicalSortChoice>{TPhysicalSortChoice::BySize});
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(ItemModel(*window)->rowCount(), 11);
    EXPECT_TRUE(Control(*window, "btnInsertWShape")->isEnabled());
}

TEST_F(MainWindowEdit, CopyJobCopiesTheSavedJob) {
    EnterW("COPIED");
    jobToOpen = "JOB 7 COPY";
    window->MenuItem("CopyJob")->trigger(); // the offer to open the copy is answered No
    jobToOpen.clear();
    ASSERT_EQ(openJob.JobChangeCount, 0);
    TJobList jobs;
    TRecordFile file;
    int used = 0, free = 0;
    ASSERT_EQ(ReadJobDirectoryFile(file, system.data, kSamples, jobs, used, free, false), kFileOpened);
    CloseFileQuietly(file);
    int copy = 0;
    for (int slot = 1; slot <= 20; ++slot)
        if (jobs[slot].Name == "JOB 7 COPY")
            copy = slot;
    ASSERT_GT(copy, 0);
    EXPECT_EQ(ReadUnsortFile(system.data, kSamples, copy).size(), 11u);
    EXPECT_EQ(slots[1].Job.Index, 7);
    EXPECT_EQ(slots[2].Job.Index, 0);
    EXPECT_FALSE(JobIsLocked(system.data, kSamples, copy));
}

TEST_F(MainWindowEdit, OpeningTheCopyReleasesTheKeptEntryForm) {
    // The kept entry form holds the old job's units and defaults.
    window->KeptEntryForm() = new QWidget(window.get());
    jobToOpen = "JOB 7 OPENED";
    prompt->answers = {PromptAnswer::Yes};
    window->MenuItem("CopyJob")->trigger();
    jobToOpen.clear();
    EXPECT_EQ(slots[1].Job.Name, "JOB 7 OPENED");
    EXPECT_TRUE(window->KeptEntryForm().isNull());
}

TEST_F(MainWindowEdit, PhysicalSizeSortShowsAtOnceWithoutMainMembers) {
    // A main member heading the list, then W shapes and plates.
    openJob.JobMaterialList[1] = test::SampleItem(mtMainMember, 1);
    openJob.JobChangeCount = 1;
    other = [](QDialog &dialog) {
        auto *options = qobject_cast<TfrmSortingOptions *>(&dialog);
        EXPECT_TRUE(options);
        options->show();
        options->SetItemIndex(2);
        options->btnSortClick();
        return options->result();
    };
    prompt->answers = {PromptAnswer::Yes};
    window->MenuItem("SortMaterial")->trigger();
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
    EXPECT_EQ(openJob.JobItemCount, 9);
    EXPECT_EQ(ItemModel(*window)->rowCount(), 9);
    for (int k = 1; k <= openJob.JobItemCount; ++k)
        EXPECT_NE(openJob.JobMaterialList[k].MaterialType, mtMainMember);
    EXPECT_EQ(openJob.JobMaterialList[1].MaterialType, mtW); // sorted by type and size
    EXPECT_EQ(openJob.JobMaterialList[9].MaterialType, mtPlate);
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(Label(Control<QLabel>(*window, "lblLineAtWhichNextItemWillBeInserted")), "10");
}

TEST_F(MainWindowEdit, InvisibleEntryAndRedundantMainMembers) {
    // The invisible form accepts a good item without showing itself and stays for the next.
    TMaterialItem w;
    w.MaterialType = mtW;
    InitNewMaterialItem(w, ToSequenceType(openJob.JobDefaultSequence), openJob.JobDefaultGradePrefixes,
                        openJob.JobDefaultGrades, openJob.JobDefaultGradeSuffixes, openJob.PriceUnits);
    w.PieceMark = "AUTO";
    w.Desc1 = 1400;
    w.Desc2 = 220;
    w.ItemLength = 1920;
    EXPECT_TRUE(window->InsertNewPreInitializedMaterialItem(w, true));
    EXPECT_EQ(entryForms, 0);
    EXPECT_EQ(openJob.JobMaterialList[11].PieceMark, "AUTO");
    EXPECT_TRUE(window->KeptEntryForm());
    EXPECT_TRUE(window->EntryFormCreated());
    EXPECT_TRUE(window->WindowState().PreviousEntryAvailable);

    // Main members an import made redundant: refused when one is shipped, else removed.
    openJob.JobMaterialList[5].PieceMark = "B1";
    openJob.ShippedMarkCount = 1;
    openJob.ShippedMarks = {"B1"};
    std::vector<int> indexes{0, 4};
    window->DeleteSDS2MainMembers(indexes);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{ShippedMainMemberRefusalText({"B1"})});
    EXPECT_EQ(openJob.JobItemCount, 11);
    openJob.ShippedMarkCount = 0;
    openJob.ShippedMarks.clear();
    const int changes = openJob.JobChangeCount;
    window->DeleteSDS2MainMembers(indexes);
    EXPECT_EQ(openJob.JobItemCount, 9);
    EXPECT_EQ(Marks().front(), "M2");
    EXPECT_EQ(Marks()[3], "M6");
    EXPECT_EQ(openJob.JobChangeCount, changes + 2);
    EXPECT_EQ(RowText(3, 0), "4");
    EXPECT_EQ(SelectedRows(), std::vector<int>{8});
}

// The menu bar and the popup menu hold the table's entries, in its order, with its captions
// and shortcuts.
TEST_F(MainWindowEdit, MenusAreBuiltFromTheTable) {
    std::map<std::string, std::vector<std::string>> expected, actual;
    for (const TMenuEntry &entry : MainMenuEntries()) {
        expected[entry.Parent].push_back(entry.Kind == TMenuEntryKind::Separator ? "-" : entry.Name);
        if (entry.Kind == TMenuEntryKind::Separator)
            continue;
        QAction *action = window->MenuItem(entry.Name);
        ASSERT_NE(action, nullptr) << entry.Name;
        EXPECT_EQ(action->text().toStdString(), entry.Caption);
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText).toStdString(), entry.Shortcut);
    }
    const auto names = [](const QList<QAction *> &actions) {
        std::vector<std::string> list;
        for (QAction *action : actions)
            list.push_back(action->isSeparator() ? "-" : action->objectName().toStdString());
        return list;
    };
    actual[MainMenuBarName] = names(window->menuBar()->actions());
    for (QMenu *menu : window->findChildren<QMenu *>())
        if (!menu->objectName().isEmpty()) // not the menu bar's own overflow menu
            actual[menu->objectName().toStdString()] = names(menu->actions());
    EXPECT_EQ(actual, expected);
}

// The clipboard's commands belong to a module not wired yet: their buttons, popup items
// and keys do nothing and say so by being disabled, until the module wires its rows.
TEST_F(MainWindowEdit, InertCommandsStayDisabledUntilWired) {
    Select({3}, 3);
    window->WindowState().Clipboard.ClipboardItemCount = 1;
    window->ApplyMenuEntryStates();
    EXPECT_TRUE(Control(*window, "btnEditSelectedItem")->isEnabled());
    EXPECT_TRUE(window->MenuItem("pmnuDeleteSelectedItems")->isEnabled());
    EXPECT_TRUE(Control(*window, "btnSelectAllItems")->isEnabled());
    EXPECT_TRUE(window->MenuItem("SortMaterial")->isEnabled());
    for (const char *name : {"btnCutSelectedItemsToClipboard", "btnCopySelectedItemsToClipboard",
                             "btnCopyByPieceMarkToClipboard", "btnPasteAtInsertionPoint"})
        EXPECT_FALSE(window->findChild<QPushButton *>(name)->isEnabled()) << name;
    for (const char *name : {"pmnuCutSelectedItemsToClipboard", "pmnuCopySelectedItemsToClipboard",
                             "pmnuCopyByPieceMarkToClipboard", "pmnuPasteatInsertionPoint", "NestMaterial",
                             "MergeJob", "RenameJob", "ImportExternalData", "PrintNested", "ApplyPrices"})
        EXPECT_FALSE(window->MenuItem(name)->isEnabled()) << name;
    // F6 is taken without a word; Ctrl+X and Ctrl+C are not the window's.
    EXPECT_TRUE(window->FormKeyDown(Qt::Key_F6, Qt::NoModifier));
    EXPECT_FALSE(window->FormKeyDown(Qt::Key_X, Qt::ControlModifier));
    EXPECT_FALSE(window->FormKeyDown(Qt::Key_C, Qt::ControlModifier));
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());

    // The clipboard module turns its rows on; the button, the popup item and the key run it.
    int cuts = 0;
    window->WireMenuEntry("pmnuCutSelectedItemsToClipboard", [&cuts] { ++cuts; });
    EXPECT_TRUE(window->MenuEntryWired("pmnuCutSelectedItemsToClipboard"));
    EXPECT_TRUE(Control(*window, "btnCutSelectedItemsToClipboard")->isEnabled());
    EXPECT_TRUE(window->MenuItem("pmnuCutSelectedItemsToClipboard")->isEnabled());
    Control(*window, "btnCutSelectedItemsToClipboard")->click();
    window->MenuItem("pmnuCutSelectedItemsToClipboard")->trigger();
    EXPECT_TRUE(window->FormKeyDown(Qt::Key_X, Qt::ControlModifier));
    EXPECT_EQ(cuts, 3);
    // Still needing a selection.
    ItemList(*window)->selectionModel()->clearSelection();
    EXPECT_FALSE(Control(*window, "btnCutSelectedItemsToClipboard")->isEnabled());
    // A submenu comes on with its first wired entry.
    window->WireMenuEntry("PrintNestedReport", [] {});
    EXPECT_TRUE(window->MenuItem("PrintNested")->isEnabled());
    EXPECT_FALSE(window->MenuItem("PrintNestedLabels")->isEnabled());
    EXPECT_THROW(window->WireMenuEntry("NoSuchCommand", [] {}), std::logic_error);
    window->WindowState().Clipboard.ClipboardItemCount = 0;
}

// Under a style other than "Windows" the list takes the style's colours, as the colour
// notice says; the user's colours come back with "Windows".
TEST_F(MainWindowEdit, ListColoursFollowADarkStyle) {
    TItemListView *list = ItemList(*window);
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(235, 255, 255));
    list->SetListForegroundColor(QColor(0, 0, 128));
    DisplayStyles().ActivateStyle("Cyan Dusk");
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::Base), QColor("#1b2830"));
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::Text), QColor("#e0f4f8"));
    EXPECT_EQ(list->ListForegroundColor(), QColor(0, 0, 128));
    // Stored at exit are the user's colours, not the style's.
    window->SaveAppState();
    EXPECT_EQ(ReadIntegerValue(workstation.Settings.SettingsList, "frmMain-ListView1-ForegroundColor"), 0x800000);
    DisplayStyles().ActivateStyle("Windows");
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::Base), QColor(235, 255, 255));
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 128));
}

} // namespace
} // namespace twk
