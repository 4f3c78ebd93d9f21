// The material item entry form driven offscreen: each type's layout, interactive and
// invisible use, keys, function keys and placement.
#include "core/FunctionKeys.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"
#include "core/ui/FunctionKeysEditBox.h"
#include "estimating/Shipping.h"
#include "mainwindow/ui/TfrmEnterEditMaterialItem.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace twk {
namespace {

using C = TEntryControl;
using M = TEnterEditImportMode;

// Makes a form with the job values that are otherwise supplied by its caller: the unit system, a
// default sequence, grade A36 for types 1 to 23 and a price per CWT for types 1 to 24.
std::unique_ptr<TfrmEnterEditMaterialItem>
NewEntryForm(TSettingsList &settings, const TSystemOptions &options, bool inches, bool metric) {
    auto form = std::make_unique<TfrmEnterEditMaterialItem>(settings, options);
    form->inches_job = inches;
    form->metric_job = metric;
    form->default_sequence = ToSequenceType("S1");
    for (int t = 1; t <= 23; ++t) {
        form->default_grade_prefix[t] = 'A';
        form->default_grade[t] = 36;
    }
    for (int t = 1; t <= 24; ++t)
        form->PriceUnit[t] = puCWT;
    return form;
}

// A minimal item of any type, with quantity 1 and grade A36.
TMaterialItem NewItem(int type) {
    TMaterialItem item;
    item.MaterialType = type;
    item.Quantity = 1;
    item.GradePrefix = 'A';
    item.Grade = 36;
    if (IsDescriptionType(type)) {
        // These types also carry their price unit in Camber, as the miscellaneous item with puLb
        // shows further down.
        item.Desc1 = item.Desc2 = 100;
        item.Camber = puEach;
    }
    return item;
}

// A W14 x 22, 10 feet long, that passes the checks. Depth is in hundredths (1400 is 14), weight in
// tenths of a pound per foot (220 is 22) and length in sixteenths of an inch (1920 is 120 inches).
TMaterialItem GoodW() {
    TMaterialItem item = NewItem(mtW);
    item.PieceMark = "b1";
    item.Quantity = 2;
    item.Desc1 = 1400;
    item.Desc2 = 220;
    item.ItemLength = 1920;
    return item;
}

// Lays the form out as interactive use does, without showing it.
void LayOut(TfrmEnterEditMaterialItem &form, const TMaterialItem &item, M mode = M::AddNewItem) {
    form.UsageMode = mode;
    form.MaterialItem = item;
    form.AutomaticEntryMode = false;
    // Takes the mode and item set above, so these have to be assigned first.
    form.Grunt();
}

// Delivers a key press straight to the widget, so it needs no focus. The event carries no text, so
// it serves for command keys and not for typing characters.
void Press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
}

// exec() under a guard: a dialog that a fault leaves open is ended after ten seconds, so
// the test fails instead of hanging until the test runner's timeout.
int ExecGuarded(QDialog &dialog) {
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    // The captured locals stay valid because the timer is destroyed when this function returns.
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&] {
        timedOut = true;
        // Ends the exec() below with -1, a value that is neither Accepted nor Rejected, so the
        // caller's comparison fails too.
        dialog.done(-1);
    });
    guard.start(10000);
    const int result = dialog.exec();
    EXPECT_FALSE(timedOut) << "the dialog was still open after ten seconds";
    return result;
}

// Shares settings, options, prompt and job among a test's forms. The forms are locals of the
// tests, so they are gone before these members are destroyed.
class EntryForm : public ::testing::Test {
protected:
    std::unique_ptr<TfrmEnterEditMaterialItem> NewForm(bool inches = false, bool metric = false) {
        return NewEntryForm(settings, options, inches, metric);
    }
    TSettingsList settings;
    TSystemOptions options;
    ScopedScriptedPrompt prompt;
    TOpenJob openJob;
};

// Runs all 24 types through three kinds of job and compares the widgets with the computed layout.
// One form serves all types of a job kind, so a field left over from the type before would show up
// as well.
TEST_F(EntryForm, EachTypeShowsItsFieldsInTabOrder) {
    for (int kind = 0; kind < 3; ++kind) {
        // Kind 0 sets neither flag, 1 is an inches job and 2 a metric job.
        const bool inches = kind == 1, metric = kind == 2;
        auto form = NewForm(inches, metric);
        for (int type = 1; type <= 24; ++type) {
            SCOPED_TRACE(std::to_string(type) + " job " + std::to_string(kind));
            LayOut(*form, NewItem(type));
            // The expected layout must be asked for with the same units and price units as the
            // form has, or captions and indicators would differ.
            TEntryJobSettings job;
            job.InchesJob = inches;
            job.MetricJob = metric;
            job.PriceUnit = form->PriceUnit;
            const TEntryFormLayout layout = MaterialItemEntryLayout(type, M::AddNewItem, job);
            EXPECT_EQ(form->windowTitle().toStdString(), layout.Caption);

            std::set<std::string> shown, expected;
            for (int i = 0; i < EntryControlCount; ++i)
                if (form->Control(static_cast<C>(i))->isVisibleTo(form.get()))
                    shown.insert(EntryControlName(static_cast<C>(i)));
            std::vector<std::string> expectedOrder;
            for (C c : layout.TabSequence()) {
                expected.insert(EntryControlName(c));
                expectedOrder.push_back(EntryControlName(c));
            }
            EXPECT_EQ(shown, expected);

            // Follow the focus chain from the piece mark over the visible fields.
            expectedOrder.push_back("btnOk");
            expectedOrder.push_back("btnCancel");
            std::vector<std::string> order;
            QWidget *w = form->Control(C::PieceMark);
            do {
                // The chain also runs through hidden controls, labels and the form itself, which
                // Tab does not stop at.
                if (w->isVisibleTo(form.get()) && (w->focusPolicy() & Qt::TabFocus) && w != form.get())
                    order.push_back(w->objectName().toStdString());
                w = w->nextInFocusChain();
            } while (w != form->Control(C::PieceMark) && order.size() < 60);
            EXPECT_EQ(order, expectedOrder);

            // Captions, hints and indicators of the fields.
            for (const auto &row : layout.Rows)
                for (const TEntryFieldLayout &field : row) {
                    QWidget *control = form->Control(field.Control);
                    EXPECT_EQ(control->toolTip().toStdString(), field.Hint)
                        << EntryControlName(field.Control);
                    // Cuts the control's prefix, two characters for a drop-down list and three
                    // otherwise, to get the part that its labels share: "lbl" plus the name, and
                    // the same with "Units".
                    const std::string name = std::string(EntryControlName(field.Control))
                                                 .substr(IsDropDownList(field.Control) ? 2 : 3);
                    auto *caption = form->findChild<QLabel *>(QString::fromStdString("lbl" + name));
                    ASSERT_NE(caption, nullptr);
                    EXPECT_TRUE(caption->isVisibleTo(form.get()));
                    EXPECT_EQ(caption->text().toStdString(), field.Caption);
                    // The units label is looked up even for a field without an indicator, where it
                    // has to be hidden.
                    auto *units = form->findChild<QLabel *>(QString::fromStdString("lbl" + name + "Units"));
                    EXPECT_EQ(units->isVisibleTo(form.get()), !field.Indicator.empty());
                    if (!field.Indicator.empty()) {
                        EXPECT_EQ(units->text().toStdString(), field.Indicator);
                    }
                }
            // Description types have no fixed price unit label; the unit is chosen in a list
            // instead.
            EXPECT_EQ(form->lblPriceUnit->isVisibleTo(form.get()), !IsDescriptionType(type));
            if (!IsDescriptionType(type)) {
                EXPECT_EQ(form->lblPriceUnit->text().toStdString(), "per CWT");
            }
        }
    }
}

TEST_F(EntryForm, DropDownListsHoldTheirEntries) {
    auto form = NewForm();
    EXPECT_EQ(form->List(C::PriceUnit)->count(), 5);
    EXPECT_EQ(form->List(C::MeshType)->count(), 88);
    // Index 87 is the last of the 88 entries, so this checks the end of the list as well as its
    // length.
    EXPECT_EQ(form->List(C::MeshType)->itemText(87).toStdString(), "38H4");
    EXPECT_EQ(form->List(C::PipeStrength)->count(), 14);
    EXPECT_EQ(form->List(C::RebarSize)->itemText(0).toStdString(), "1/4\" Plain");
    EXPECT_EQ(form->List(C::BoltDiameter)->itemText(10).toStdString(), "1 1/2\"");
}

TEST_F(EntryForm, PreFillsFromARepeatedOrEditedItem) {
    auto form = NewForm(false, true);
    TMaterialItem bolt = NewItem(mtShopBolt);
    // Twelve sixteenths give 3/4", and the length of 40 sixteenths gives 2 1/2".
    bolt.Desc1 = 12;
    bolt.ItemLength = 40;
    LayOut(*form, bolt);
    EXPECT_EQ(form->List(C::BoltDiameter)->currentText().toStdString(), "3/4\"");
    EXPECT_EQ(form->Edit(C::Length)->text().toStdString(), "0'- 2 1/2"); // bolts: feet-inches in metric jobs

    TMaterialItem plate = NewItem(mtPlate);
    // In a metric job the thickness stays in sixteenths of an inch, so 8 shows as 1/2, while width
    // and length are plain millimetres.
    plate.Desc1 = 8;
    plate.Desc2 = 600;
    plate.ItemLength = 2400;
    LayOut(*form, plate, M::EditExistingItem);
    EXPECT_EQ(form->windowTitle().toStdString(), "Edit Plate");
    EXPECT_EQ(form->Edit(C::Thickness)->text().toStdString(), "1/2");
    EXPECT_EQ(form->Edit(C::Width)->text().toStdString(), "600");
    EXPECT_EQ(form->findChild<QLabel *>("lblWidthUnits")->text().toStdString(), "mm");
    EXPECT_EQ(form->findChild<QLabel *>("lblThicknessUnits")->text().toStdString(), "in.");
    EXPECT_EQ(form->Edit(C::Length)->text().toStdString(), "2400");

    TMaterialItem misc = NewItem(mtMiscItem);
    // Remarks holds two things here: the description in the first 24 characters, padded with
    // blanks, and then the weight in hundredths, so 001050 shows as 10.50. This is why the remarks
    // field itself is hidden for this type.
    misc.Remarks = "Anchor                  001050";
    misc.Camber = puLb;
    LayOut(*form, misc);
    EXPECT_EQ(form->Edit(C::MiscItemDescription)->text().toStdString(), "Anchor");
    EXPECT_EQ(form->Edit(C::MiscWeight)->text().toStdString(), "10.50");
    EXPECT_EQ(form->List(C::PriceUnit)->currentText().toStdString(), "Lb.");
    EXPECT_FALSE(form->Control(C::Remarks)->isVisibleTo(form.get()));
}

TEST_F(EntryForm, InteractiveAddStaysOpenOnAnErrorAndClosesOnSuccess) {
    auto form = NewForm();
    form->UsageMode = M::AddNewItem;
    form->MaterialItem = NewItem(mtAngle);
    form->AutomaticEntryMode = false;
    form->DialogIsBeingUsedInModelessFashion = false;
    std::vector<bool> stillOpen;
    // exec() blocks, so the input is queued and runs as soon as the dialog's event loop has
    // started.
    QTimer::singleShot(0, form.get(), [&] {
        form->Edit(C::PieceMark)->setText("a1");
        form->Edit(C::Leg1)->setText("3");
        form->Edit(C::Leg2)->setText("4");
        form->Edit(C::Thickness)->setText("3/8");
        // An empty length makes the first OK fail, with one error message, and the dialog has to
        // stay open.
        form->Edit(C::Length)->setText("");
        form->btnOk->click();
        stillOpen.push_back(form->isVisible());
        EXPECT_FALSE(form->close()); // no closing while an item is entered
        form->Edit(C::Length)->setText("10'-0");
        form->btnOk->click();
    });
    EXPECT_EQ(ExecGuarded(*form), QDialog::Accepted);
    EXPECT_EQ(stillOpen, std::vector<bool>{true});
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{"Error: Invalid item length."});
    EXPECT_EQ(form->ItemErrorCode, 0);
    EXPECT_FALSE(form->UserCanceled);
    // Entered as 3 x 4, the legs are exchanged: 4 inches is 64 sixteenths and 3 inches is 48.
    EXPECT_EQ(form->MaterialItem.Desc1, 64); // larger leg first, in the edits too
    EXPECT_EQ(form->MaterialItem.Desc2, 48);
    EXPECT_EQ(form->Edit(C::Leg1)->text().toStdString(), "4");
    EXPECT_EQ(form->MaterialItem.PieceMark, "a1");
    // Nothing was stored before, so the width's presence shows that closing the form saved its
    // placement.
    EXPECT_EQ(ReadIntegerValue(settings, "frmEnterEditMaterialItem-Width").has_value(), true);
}

TEST_F(EntryForm, EscapeCancelsAndKeepsTheItem) {
    auto form = NewForm();
    form->UsageMode = M::EditExistingItem;
    form->MaterialItem = GoodW();
    form->DialogIsBeingUsedInModelessFashion = false;
    QTimer::singleShot(0, form.get(), [&] {
        // Quantity 0 is refused with code 3, which is still there after Escape. The item keeps its
        // quantity of 2 because the refused input never reaches it.
        form->Edit(C::Quantity)->setText("0");
        form->btnOk->click();
        Press(form->Edit(C::Quantity), Qt::Key_Escape);
    });
    EXPECT_EQ(ExecGuarded(*form), QDialog::Rejected);
    EXPECT_TRUE(form->UserCanceled);
    EXPECT_EQ(form->ItemErrorCode, 3);
    EXPECT_EQ(form->MaterialItem.Quantity, 2);
}

TEST_F(EntryForm, InsertPressesOkButShiftInsertDoesNot) {
    auto form = NewForm();
    form->DialogIsBeingUsedInModelessFashion = false;
    form->UsageMode = M::EditExistingItem;
    form->MaterialItem = GoodW();
    QTimer::singleShot(0, form.get(), [&] {
        // With Shift held, Insert must leave the form open; the plain key then acts as OK.
        Press(form->Edit(C::Remarks), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_TRUE(form->isVisible());
        Press(form->Edit(C::Remarks), Qt::Key_Insert);
    });
    EXPECT_EQ(ExecGuarded(*form), QDialog::Accepted);
    // Also shows that an item passes through the edits and back without a change.
    EXPECT_TRUE(MaterialItemsEqual(form->MaterialItem, GoodW(), false));
}

TEST_F(EntryForm, InvisibleUseShowsItselfOnlyWhenAnItemFails) {
    auto form = NewForm();
    // Sets up one unattended entry. ModelessDialogFinished has to be cleared each time, since it
    // is still true from the item before. Grunt returns without an event loop, so the result can
    // be read right after the call.
    auto enter = [&](const TMaterialItem &item) {
        form->UsageMode = M::AddNewItem;
        form->AutomaticEntryMode = true;
        form->MaterialItem = item;
        form->ModelessDialogFinished = false;
        form->DialogIsBeingUsedInModelessFashion = true;
        form->Grunt();
    };
    enter(GoodW());
    EXPECT_TRUE(form->ModelessDialogFinished);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(form->MaterialItem.Desc1, 1400);
    // A good item goes through without the fields being laid out at all.
    EXPECT_FALSE(form->Control(C::PieceMark)->isVisibleTo(form.get()));

    TMaterialItem bad = GoodW();
    // Weight 265 means 26.5 lb/ft, a size that is not known. The form now appears with the item's
    // values filled in, so that the user can correct them.
    bad.Desc2 = 265; // no W14 of 26.5 lb/ft
    enter(bad);
    EXPECT_FALSE(form->ModelessDialogFinished);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ItemErrorCode, 5);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"Error: Item size or description is unknown."});
    EXPECT_EQ(form->Edit(C::BeamChannelWeight)->text().toStdString(), "26.5");

    // After the correction to 26, the item holds 260, the form hides itself and the earlier error
    // code is cleared.
    form->Edit(C::BeamChannelWeight)->setText("26");
    form->btnOk->click();
    EXPECT_TRUE(form->ModelessDialogFinished);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->MaterialItem.Desc2, 260);
    EXPECT_EQ(form->ItemErrorCode, 0);

    // The same form object serves the next item.
    enter(GoodW());
    EXPECT_TRUE(form->ModelessDialogFinished);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(EntryForm, ImportEntriesAreRemovedByOkAndCancel) {
    auto form = NewForm();
    // Stands in for the import: it is called for the item's type and writes raw text into the
    // controls, here a diameter that the list does not have.
    form->ImportLinePopulator = [](TfrmEnterEditMaterialItem &form, int32_t type) {
        EXPECT_EQ(type, mtShopBolt);
        QComboBox *bolts = form.List(C::BoltDiameter);
        bolts->addItem("9\"; invalid");
        // Selects the entry just added, as addItem puts it at the end.
        bolts->setCurrentIndex(bolts->count() - 1);
        form.Edit(C::Length)->setText("2\"");
    };
    form->UsageMode = M::ImportExternalItem;
    form->AutomaticEntryMode = true;
    form->MaterialItem = NewItem(mtShopBolt);
    form->ModelessDialogFinished = false;
    form->Grunt();
    EXPECT_EQ(form->windowTitle().toStdString(), "Import New Bolt");
    EXPECT_EQ(form->ItemErrorCode, 495);
    EXPECT_TRUE(form->isVisible());
    // The 11 regular diameters plus the imported one, which is kept while the user decides. Cancel
    // takes it out again, so the form is back to 11 for its next item.
    EXPECT_EQ(form->List(C::BoltDiameter)->count(), 12);
    form->btnCancel->click();
    EXPECT_TRUE(form->UserCanceled);
    EXPECT_TRUE(form->ModelessDialogFinished);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->List(C::BoltDiameter)->count(), 11);
}

TEST_F(EntryForm, MainMemberMarksAndShippedHistory) {
    auto form = NewForm();
    form->OpenJob = &openJob;
    // With no matching items in the open job, a main member for mark b1 is refused with code 9.
    TMaterialItem main = NewItem(mtMainMember);
    main.PieceMark = "b1";
    main.Remarks = "Beam";
    form->UsageMode = M::AddNewItem;
    form->AutomaticEntryMode = true;
    form->MaterialItem = main;
    form->ModelessDialogFinished = false;
    form->Grunt();
    EXPECT_EQ(form->ItemErrorCode, 9);
    form->btnCancel->click();

    // Four pieces of B1 have been shipped; the marks and quantities are parallel lists.
    openJob.ShippedMarkCount = 1;
    openJob.ShippedMarks = {"B1"};
    openJob.ShippedQuantities = {4};
    TMaterialItem edited = GoodW();
    edited.PieceMark = "B1";
    // Five is not below the shipped four, so the unattended edit is accepted and the form finishes
    // by itself.
    edited.Quantity = 5;
    form->UsageMode = M::EditExistingItem;
    form->MaterialItem = edited;
    form->ModelessDialogFinished = false;
    form->Grunt();
    EXPECT_TRUE(form->ModelessDialogFinished);
    form->UsageMode = M::EditExistingItem;
    form->MaterialItem = edited;
    form->ModelessDialogFinished = false;
    // The same item again, now interactively, so that its fields can be changed by hand.
    form->AutomaticEntryMode = false;
    form->Grunt();
    // Three would be less than the four already shipped, which gives code 14.
    form->Edit(C::Quantity)->setText("3");
    form->btnOk->click();
    EXPECT_EQ(form->ItemErrorCode, 14);
    // The quantity is put back first, so that the changed mark is the one thing left to object to.
    // Renaming a shipped mark gives code 13.
    form->Edit(C::Quantity)->setText("5");
    form->Edit(C::PieceMark)->setText("B2");
    form->btnOk->click();
    EXPECT_EQ(form->ItemErrorCode, 13);
}

TEST_F(EntryForm, FunctionKeysTypeIntoTheEdits) {
    SetDefaultFunctionKeys(openJob.FunctionKeyTexts, false);
    // Entry 4 belongs to F4. The text is padded with blanks, which are not typed into the edit.
    openJob.FunctionKeyTexts[4] = "Verify         ";
    auto form = NewForm();
    form->OpenJob = &openJob;
    LayOut(*form, GoodW(), M::EditExistingItem);
    QLineEdit *remarks = form->Edit(C::Remarks);
    remarks->setText("");
    Press(remarks, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(remarks->text().toStdString(), "Verify");
    QLineEdit *camber = form->Edit(C::Camber);
    camber->setText("1");
    // Shift+F12 types a blank and 3/4 after the text already there, giving 1 3/4.
    Press(camber, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(camber->text().toStdString(), "1 3/4");
    Press(camber, Qt::Key_F7, Qt::ControlModifier); // not a fraction key: passed on untouched
    EXPECT_EQ(camber->text().toStdString(), "1 3/4");

    // A control that refuses "/" gets only the characters it accepts.
    QLineEdit numeric;
    // The validator allows digits and blanks. The text goes in one character at a time, so the
    // slash alone is lost and " 3/4" becomes " 34"; inserted as a whole it would be refused.
    numeric.setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9 ]*"), &numeric));
    TypeTextIntoControl(&numeric, " 3/4");
    EXPECT_EQ(numeric.text().toStdString(), " 34");
}

TEST_F(EntryForm, TypingStopsAtTheFieldLimits) {
    auto form = NewForm();
    LayOut(*form, NewItem(mtMiscItem));
    // Of the 30 characters typed, the field takes 24, the width of the description part in the
    // remarks.
    TypeTextIntoControl(form->Edit(C::MiscItemDescription), std::string(30, 'd'));
    EXPECT_EQ(form->Edit(C::MiscItemDescription)->text().size(), 24);
    // The sequence field holds four characters and turns them to capitals, so the x is dropped.
    TypeTextIntoControl(form->Edit(C::Sequence), "ab12x");
    EXPECT_EQ(form->Edit(C::Sequence)->text().toStdString(), "AB12");

    TSystemOptions inDescriptionColumn;
    // With this option set, the description is limited to 19 characters instead of 24.
    inDescriptionColumn.SetSystemOption(kMiscTextInDescriptionColumn, true);
    auto shortForm = NewEntryForm(settings, inDescriptionColumn, false, false);
    LayOut(*shortForm, NewItem(mtMiscItem));
    TypeTextIntoControl(shortForm->Edit(C::MiscItemDescription), std::string(30, 'd'));
    EXPECT_EQ(shortForm->Edit(C::MiscItemDescription)->text().size(), 19);

    // A longer text set by the program stays, for the checks to refuse, and can be shortened.
    QLineEdit *mark = form->Edit(C::PieceMark);
    // Reads all fields and changes one, so that writing them back leaves the others as they are.
    TMaterialItemEntryFields fields = form->EntryFields();
    fields.Text(C::PieceMark) = std::string(21, 'M');
    form->SetEntryFields(fields);
    EXPECT_EQ(mark->text().size(), 21);
    // Moves the cursor to the end without selecting, so that the backspace removes a single
    // character.
    mark->end(false);
    mark->backspace();
    EXPECT_EQ(mark->text().size(), 20);
    TMaterialItem item;
    item.MaterialType = mtMiscItem;
    // Starts at 0, so the code compared below can come from the transfer alone.
    int32_t error = 0;
    form->TransferGUIDataToMaterialItem(item, error);
    EXPECT_EQ(error, 300);
}

TEST_F(EntryForm, EnterAndTabMoveOnFromEditsAndLists) {
    auto form = NewForm();
    form->DialogIsBeingUsedInModelessFashion = false;
    form->UsageMode = M::AddNewItem;
    form->MaterialItem = NewItem(mtPipe);
    form->show();
    // Focus moves are tested here, so the form is shown, made active and given a chance to handle
    // its events first.
    QApplication::setActiveWindow(form.get());
    QCoreApplication::processEvents();

    form->Edit(C::PipeDiameter)->setFocus();
    Press(form->Edit(C::PipeDiameter), Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->Control(C::PipeStrength));
    QComboBox *strength = form->List(C::PipeStrength);
    Press(strength, Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), form->Control(C::Length));
    // Focus goes back to the list before the next key, as the key before it moved on to the
    // length.
    strength->setFocus();
    // Shift+Tab arrives as the separate key Backtab and goes back to the diameter instead of on to
    // the length.
    Press(strength, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form->focusWidget(), form->Control(C::PipeDiameter));
    strength->setFocus();
    Press(strength, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->Control(C::Length));

    // The form is ended by its own button, as close() is refused while an item is being entered.
    form->btnCancel->click();
}

// The form has a caption and no title-bar buttons; it is never maximised, also when the
// settings hold a maximised placement written before.
TEST_F(EntryForm, NeverMaximisedAndWithoutTitleBarButtons) {
    // Plants a maximised placement, state 2, before the form is made and can read it.
    SaveIntegerValue(settings, "frmEnterEditMaterialItem-WindowState", 2);
    auto form = NewForm();
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
    LayOut(*form, NewItem(mtW));
    EXPECT_EQ(form->windowTitle(), "Enter New W Shape");
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
    // Put there by the window manager, it goes back.
    form->show();
    form->setWindowState(Qt::WindowMaximized);
    // Lets the form handle the state change and undo it before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
    form->btnCancelClick();
    // Cancelling saves the placement, and state 0 replaces the 2 planted at the start.
    EXPECT_EQ(ReadIntegerValue(settings, "frmEnterEditMaterialItem-WindowState"), 0);
}

// "Camber / MO" is the widest caption of the plate forms; its edit lines up with the others.
TEST_F(EntryForm, PlateCamberEditLinesUpWithTheOtherEdits) {
    for (int type : {mtPlate, mtCheckeredPlate, mtW}) {
        auto form = NewForm();
        LayOut(*form, NewItem(type));
        // The length edit serves as the reference column. The W shape is checked along with the
        // two plate types, although its captions are not the reason for the test.
        const int column = form->Control(C::Length)->x();
        for (C control : {C::Grade, C::Remarks, C::MillMark, C::Camber, C::Sequence, C::Price})
            EXPECT_EQ(form->Control(control)->x(), column) << "type " << type << ", control " << static_cast<int>(control);
    }
}

} // namespace
} // namespace twk
