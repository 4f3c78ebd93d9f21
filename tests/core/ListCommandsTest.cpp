/*
 * Runs the delete, cut, copy and paste commands against an in-memory list, with scripted answers
 * to prompts and choices. The commands call the fake rows, which change their vectors and append
 * to Log, so a test can check both the result and the order of calls. The insert position is
 * shared state: the commands set it through the fake choices, and the fake rows read the same
 * variable through a pointer when a row goes in. A paste may stop at a row that waits for its
 * form; it goes on only after NoteWaitingRowAnswered and ResumePaste.
 */
#include "core/ListCommands.h"

#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace twk;

namespace {

// A list of named rows with a selection and a clipboard; a pasted row goes in at the
// insertion point and becomes the selection, as in the windows.
class FakeRows : public IListRows {
public:
    std::vector<std::string> Rows;
    std::vector<int> Selected;
    std::vector<std::string> Clipboard;
    // Tells whether Clipboard came from a cut. RemoveRows raises it; CopyRows and ClipboardPasted
    // lower it.
    bool HoldsCut = false;
    bool Refused = false;
    bool SingleWithReview = false;
    // When not empty, the reason an all-at-once paste is refused.
    std::string Refusal;
    std::vector<TPastedRow> Answers; // by clipboard index; Added when missing
    // Clipboard index at which PasteRow throws; -1 matches no row.
    int ThrowAtRow = -1;
    bool TakenWaitingRowAdded = true;
    // Must point at a live position before any row is pasted, because Insert dereferences it.
    // Tests that only remove or copy rows can leave it null.
    TInsertPosition *Position = nullptr;
    struct {
        bool Delete = false, Cut = false, Copy = false, Paste = false;
    } Busy;
    std::vector<std::string> Log;

    std::vector<int> SelectedRows() const override { return Selected; }
    void SelectAllRows() override {}
    bool CommandsRefused() const override { return Refused; }
    // Hands out a reference, so the commands raise and lower the flags in Busy directly, and the
    // Log entries can show which were up at each call.
    bool &BusyFlag(TListCommand command) override {
        switch (command) {
        case TListCommand::Delete:
            return Busy.Delete;
        case TListCommand::Cut:
            return Busy.Cut;
        case TListCommand::Copy:
            return Busy.Copy;
        case TListCommand::Paste:
            break;
        }
        return Busy.Paste;
    }
    void RemoveRows(const std::vector<int> &rows, bool toClipboard) override {
        Log.push_back(std::string(toClipboard ? "cut" : "delete") + (Busy.Cut || Busy.Delete ? " busy" : ""));
        std::vector<std::string> removed;
        // Goes from the last row to the first, so an erase does not shift the rows still to go;
        // the indexes must be ascending. For {0, 1} in a, b, c, d it erases b, then a; going
        // forward, index 1 would have hit c. Inserting at the front keeps the removed rows in list
        // order.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            removed.insert(removed.begin(), Rows[static_cast<std::size_t>(*row)]);
            Rows.erase(Rows.begin() + *row);
        }
        if (toClipboard) {
            Clipboard = removed;
            HoldsCut = true;
        }
        Selected.clear();
    }
    void CopyRows(const std::vector<int> &rows) override {
        Log.push_back(Busy.Copy ? "copy busy" : "copy");
        Clipboard.clear();
        for (int row : rows)
            Clipboard.push_back(Rows[static_cast<std::size_t>(row)]);
        HoldsCut = false;
    }
    // Logs "refresh busy" if a cut or delete flag is still up, so a plain "refresh" proves the
    // flag was lowered first.
    void RowsRemoved() override { Log.push_back(Busy.Cut || Busy.Delete ? "refresh busy" : "refresh"); }
    int ClipboardCount() const override { return static_cast<int>(Clipboard.size()); }
    bool ClipboardHoldsCutRows() const override { return HoldsCut; }
    std::string ReplaceCutRowsQuestion(bool cutting) const override {
        return cutting ? "Replace the cut rows?" : "Give up the cut rows?";
    }
    // The rows stay on the clipboard and count as copied from now on, so replacing them needs no
    // question.
    void ClipboardPasted() override { HoldsCut = false; }
    bool PasteSingleRowWithReview() const override { return SingleWithReview; }
    std::string PasteAllRefusal() const override { return Refusal; }
    void PasteStarting(bool allAtOnce) override {
        Log.push_back(allAtOnce ? "start all" : "start one by one");
    }
    TPastedRow PasteRow(int index, bool) override {
        // Throws before anything is inserted, so the failing row leaves the list as it was.
        if (index == ThrowAtRow)
            throw std::runtime_error("disk full");
        const TPastedRow answer = index < static_cast<int>(Answers.size())
                                      ? Answers[static_cast<std::size_t>(index)]
                                      : TPastedRow::Added;
        if (answer == TPastedRow::Added)
            Insert(Clipboard[static_cast<std::size_t>(index)]);
        // A waiting row is only remembered here; TakeWaitingRow inserts it once its form has been
        // answered.
        if (answer == TPastedRow::Waiting)
            waitingRow_ = index;
        return answer;
    }
    bool TakeWaitingRow() override {
        if (TakenWaitingRowAdded)
            Insert(Clipboard[static_cast<std::size_t>(waitingRow_)]);
        return TakenWaitingRowAdded;
    }
    // Records whether the paste flag was still up; the expected logs have no "busy" here, so it
    // must be lowered before this call.
    void PasteEnded(bool allAtOnce, bool insertAboveRestored) override {
        Log.push_back(std::string("end ") + (allAtOnce ? "all" : "one by one") +
                      (insertAboveRestored ? " restored" : "") + (Busy.Paste ? " busy" : ""));
    }

private:
    void Insert(const std::string &row) {
        const int at = DetermineInsertionPoint(static_cast<int>(Rows.size()), Selected, -1, *Position);
        Rows.insert(Rows.begin() + at, row);
        // The new row becomes the selection, so the next row is placed relative to it. Were the
        // position to stay above the selection, x and y would end up as y, x.
        Selected = {at};
    }
    int waitingRow_ = -1;
};

class FakeChoices : public IListChoices {
public:
    TInsertPosition Position = TInsertPosition::EndOfList;
    bool OneAtATime = true;
    // The row count of each question about the paste method; empty when it was never asked.
    std::vector<int> MethodAsked;

    TInsertPosition InsertPosition() const override { return Position; }
    void SetInsertPosition(TInsertPosition position) override { Position = position; }
    bool PasteOneAtATimeChosen(int count) override {
        MethodAsked.push_back(count);
        return OneAtATime;
    }
};

class ListCommandsTest : public testing::Test {
protected:
    ListCommandsTest() {
        rows.Rows = {"a", "b", "c", "d"};
        // Ties the rows to the choices' own variable, so a position changed in the middle of a
        // paste takes effect at the next Insert.
        rows.Position = &choices.Position;
    }
    ScopedScriptedPrompt prompt;
    FakeRows rows;
    FakeChoices choices;
    // Declared last because it is built from references to rows and choices, which have to exist
    // before it and outlive it.
    TListCommands commands{rows, choices};
};

using Strings = std::vector<std::string>;

TEST_F(ListCommandsTest, DeleteAsksByTheNumberOfRowsAndKeepsThemOnNo) {
    struct Case {
        std::vector<int> selected;
        PromptAnswer answer;
        Strings rowsAfter;
        const char *question;
    } cases[] = {
        {{2},
         PromptAnswer::Yes,
         {"a", "b", "d"},
         "Are you sure you want to delete the selected item from the material list?"},
        {{0, 3},
         PromptAnswer::Yes,
         {"b", "c"},
         "All selected items will be deleted.  Are you sure you want to delete them?"},
        {{1},
         PromptAnswer::No,
         {"a", "b", "c", "d"},
         "Are you sure you want to delete the selected item from the material list?"},
    };
    for (const Case &c : cases) {
        // Each case gets its own prompt and rows, so questions and log entries of one case cannot
        // count in the next.
        ScopedScriptedPrompt asked;
        FakeRows list;
        list.Rows = {"a", "b", "c", "d"};
        list.Selected = c.selected;
        asked->answers = {c.answer};
        TListCommands(list, choices).Delete();
        EXPECT_EQ(list.Rows, c.rowsAfter) << c.question;
        EXPECT_EQ(asked->Texts(PromptKind::ConfirmYesNo), Strings{c.question});
        EXPECT_FALSE(list.Busy.Delete);
        // The window refreshes once its busy flag is down, also when the answer was No.
        EXPECT_EQ(list.Log.back(), "refresh");
    }
}

TEST_F(ListCommandsTest, NothingRunsWithoutASelectionOrWhileTheWindowRefuses) {
    commands.Delete();
    commands.Cut();
    commands.Copy();
    rows.Selected = {1};
    rows.Refused = true;
    // With cut rows held, a cut or copy that asked before checking for refusal would leave a
    // prompt record.
    rows.HoldsCut = true;
    commands.Delete();
    commands.Cut();
    commands.Copy();
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(rows.Rows, (Strings{"a", "b", "c", "d"}));
    // Removing and copying both log an entry, so two bare refreshes prove that none of the six
    // calls touched the rows.
    EXPECT_EQ(rows.Log, (Strings{"refresh", "refresh"}));
}

TEST_F(ListCommandsTest, CutAndCopyAskBeforeGivingUpCutRows) {
    rows.Clipboard = {"x"};
    rows.HoldsCut = true;
    rows.Selected = {0, 1};
    // One No for the cut and one for the copy; either way the clipboard keeps x.
    prompt->answers = {PromptAnswer::No, PromptAnswer::No};
    commands.Cut();
    commands.Copy();
    EXPECT_EQ(rows.Clipboard, Strings{"x"});
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
              (Strings{"Replace the cut rows?", "Give up the cut rows?"}));

    prompt->answers = {PromptAnswer::Yes};
    commands.Cut();
    EXPECT_EQ(rows.Rows, (Strings{"c", "d"}));
    EXPECT_EQ(rows.Clipboard, (Strings{"a", "b"}));

    // Copied rows replace cut ones after the question; copied ones go without one.
    rows.Selected = {1};
    prompt->answers = {PromptAnswer::Yes};
    commands.Copy();
    // The first copy has lowered HoldsCut, so this one asks nothing. That makes four questions for
    // five commands: two answered No, one for the cut, one for the first copy.
    commands.Copy();
    EXPECT_EQ(rows.Clipboard, Strings{"d"});
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 4u);
    EXPECT_EQ(rows.Log, (Strings{"refresh", "cut busy", "refresh", "copy busy", "copy busy"}));
    EXPECT_FALSE(rows.Busy.Cut || rows.Busy.Copy);
}

TEST_F(ListCommandsTest, RowsPastedAboveTheSelectionKeepTheirOrder) {
    rows.Clipboard = {"x", "y", "z"};
    rows.HoldsCut = true;
    rows.Selected = {1};
    choices.Position = TInsertPosition::AboveSelection;
    choices.OneAtATime = true;
    commands.Paste();
    // x goes in at 1, above b, then y at 2 and z at 3, each after the one before. This needs the
    // position to change after the first row, and the "restored" entry shows it being put back at
    // the end.
    EXPECT_EQ(rows.Rows, (Strings{"a", "x", "y", "z", "b", "c", "d"}));
    EXPECT_EQ(choices.MethodAsked, std::vector<int>{3});
    EXPECT_EQ(choices.Position, TInsertPosition::AboveSelection);
    EXPECT_FALSE(rows.HoldsCut);
    EXPECT_FALSE(rows.Busy.Paste);
    EXPECT_FALSE(commands.Pasting());
    EXPECT_EQ(rows.Log, (Strings{"start one by one", "end one by one restored"}));
}

TEST_F(ListCommandsTest, TheFirstRowLeftOutKeepsTheInsertPositionAbove) {
    rows.Clipboard = {"x", "y"};
    rows.Selected = {2};
    // x is left out, so the selection is still c when y comes; y must go above it, at index 2. The
    // position may therefore change only after a row has really been added.
    rows.Answers = {TPastedRow::NotAdded, TPastedRow::Added};
    choices.Position = TInsertPosition::AboveSelection;
    choices.OneAtATime = false;
    commands.Paste();
    EXPECT_EQ(rows.Rows, (Strings{"a", "b", "y", "c", "d"}));
    EXPECT_EQ(rows.Log, (Strings{"start all", "end all restored"}));
}

TEST_F(ListCommandsTest, OneRowFollowsTheSettingAndARefusalPastesNothing) {
    rows.Clipboard = {"x"};
    rows.HoldsCut = true;
    rows.SingleWithReview = false;
    rows.Refusal = "Too many lines.";
    commands.Paste();
    // A single row never raises the question of method; the review setting alone decides. Without
    // review the refusal applies, and it stops the paste before PasteStarting, so the log stays
    // empty and the cut rows are kept.
    EXPECT_TRUE(choices.MethodAsked.empty());
    EXPECT_EQ(prompt->Texts(PromptKind::Error), Strings{"Too many lines."});
    EXPECT_EQ(rows.Rows.size(), 4u);
    EXPECT_TRUE(rows.HoldsCut);
    EXPECT_FALSE(rows.Busy.Paste);
    EXPECT_TRUE(rows.Log.empty());

    // Reviewed one at a time, the limits are the entry form's business.
    rows.SingleWithReview = true;
    // The selection has no effect here: the position is the end of the list, so x lands after d.
    rows.Selected = {0};
    commands.Paste();
    EXPECT_EQ(rows.Rows, (Strings{"a", "b", "c", "d", "x"}));
    EXPECT_EQ(prompt->records.size(), 1u);

    rows.Clipboard.clear();
    rows.Log.clear();
    commands.Paste();
    EXPECT_TRUE(rows.Log.empty());
}

TEST_F(ListCommandsTest, APasteWaitsOnARowsFormAndGoesOnWhenItIsAnswered) {
    rows.Clipboard = {"x", "y", "z"};
    rows.HoldsCut = true;
    // x goes in and y waits; z has no entry and so counts as Added.
    rows.Answers = {TPastedRow::Added, TPastedRow::Waiting};
    rows.Selected = {3};
    choices.OneAtATime = false;
    commands.Paste();
    EXPECT_TRUE(commands.Pasting());
    // Paste has returned, yet the flag stays up and no end is logged, because the paste is still
    // open.
    EXPECT_TRUE(rows.Busy.Paste);
    EXPECT_EQ(rows.Rows, (Strings{"a", "b", "c", "d", "x"}));
    EXPECT_EQ(rows.Log, Strings{"start all"});

    // The form's answer and its closing both report; the paste goes on once.
    EXPECT_TRUE(commands.NoteWaitingRowAnswered());
    EXPECT_FALSE(commands.NoteWaitingRowAnswered());
    // Takes y first, then goes on with z in the same call, and ends the paste.
    commands.ResumePaste();
    EXPECT_EQ(rows.Rows, (Strings{"a", "b", "c", "d", "x", "y", "z"}));
    EXPECT_FALSE(commands.Pasting());
    EXPECT_FALSE(rows.Busy.Paste);
    EXPECT_FALSE(rows.HoldsCut);
    EXPECT_EQ(rows.Log, (Strings{"start all", "end all"}));
    // With no paste open this does nothing; the list stays at seven rows.
    commands.ResumePaste();
    EXPECT_EQ(rows.Rows.size(), 7u);
}

TEST_F(ListCommandsTest, AFailedRowEndsThePasteAndKeepsTheCutRows) {
    rows.Clipboard = {"x", "y", "z"};
    rows.HoldsCut = true;
    rows.Selected = {0};
    // x is already in when y throws. It stays in the list, while the position is restored, the
    // flag lowered and the end logged before the exception reaches the caller. The rows still
    // count as cut because the paste never completed.
    rows.ThrowAtRow = 1;
    choices.Position = TInsertPosition::AboveSelection;
    EXPECT_THROW(commands.Paste(), std::runtime_error);
    EXPECT_EQ(rows.Rows, (Strings{"x", "a", "b", "c", "d"}));
    EXPECT_EQ(choices.Position, TInsertPosition::AboveSelection);
    EXPECT_TRUE(rows.HoldsCut);
    EXPECT_FALSE(rows.Busy.Paste);
    EXPECT_FALSE(commands.Pasting());
    EXPECT_EQ(rows.Log, (Strings{"start one by one", "end one by one restored"}));
}

} // namespace
