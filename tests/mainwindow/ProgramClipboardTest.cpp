// The program's clipboard without a window: the question before cut lines are replaced, copy
// by piece mark, the paste method and the checks of a paste without review.
#include "mainwindow/ProgramClipboard.h"

#include "core/SystemOptions.h"
#include "mainwindow/Main.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

#include <deque>
#include <gtest/gtest.h>

namespace twk {
namespace {

// Quantity is set to 1 and the remaining fields keep the defaults of TMaterialItem.
TMaterialItem Line(int type, const std::string &mark) {
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = mark;
    item.Quantity = 1;
    return item;
}

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // The count is held apart from the list and tests set it by hand, so both are reset together;
    // a count left behind would point at lines that are gone.
    void Reset() {
        openJob.JobMaterialList.Clear();
        openJob.JobItemCount = 0;
    }
    ScopedScriptedPrompt prompt;
    TOpenJob openJob;
    TProgramClipboard clipboard;
};

TEST_F(Clipboard, ReplacingCutLinesAsksFirst) {
    // The first argument says whether cut items are waiting. When it is false the function agrees
    // at once and leaves the prompt untouched. The second argument picks the wording, false for a
    // copy and true for a cut.
    EXPECT_TRUE(ConfirmReplacingCutItemsOnClipboard(false, true, *prompt));
    EXPECT_TRUE(prompt->records.empty());
    prompt->answers = {PromptAnswer::No, PromptAnswer::Yes};
    EXPECT_FALSE(ConfirmReplacingCutItemsOnClipboard(true, false, *prompt));
    EXPECT_TRUE(ConfirmReplacingCutItemsOnClipboard(true, true, *prompt));
    const auto asked = prompt->Texts(PromptKind::ConfirmYesNo);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "The clipboard currently contains one or more items that were cut from the material "
                        "list.  These items have not yet been pasted back into the list.  Any items that you copy "
                        "to the clipbard will replace the items that were previously cut so that they cannot be "
                        "retrieved.\n\nDo you want to continue with this copy-to-clipboard operation?");
    EXPECT_NE(asked[1].find("Any new items that you cut to the clipbard will replace those previously-cut items"),
              std::string::npos);
    EXPECT_NE(asked[1].find("\n\nDo you want to continue with this cut-to-clipboard operation?"), std::string::npos);
}

TEST_F(Clipboard, CopyByPieceMarkTrimsTheAnswerAndMatchesCaseExactly) {
    openJob.JobMaterialList[1] = Line(mtW, "A1");
    openJob.JobMaterialList[2] = Line(mtPlate, "B12");
    openJob.JobMaterialList[3] = Line(mtW, "B12");
    openJob.JobItemCount = 3;
    // Set beforehand so that the check further down shows a successful copy clearing it.
    clipboard.ClipboardHoldsCutItems = true;
    // Blank answers ask again; "b12" is not found and the box returns with it; " B12 " copies.
    std::deque<std::optional<std::string>> answers = {"", "   ", "b12", " B12 "};
    std::vector<std::string> shown;
    // Plays the input box: it records the text the box would open with and hands back the next
    // queued answer. The queue needs one answer for each call, because front() on an empty deque
    // is undefined.
    const TPieceMarkInput input = [&](const std::string &text) {
        shown.push_back(text);
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    };
    std::string last = "Z9";
    EXPECT_EQ(CopyByPieceMarkToClipboard(openJob, input, last, clipboard, *prompt), 2);
    // Each box opens with the answer before it, untrimmed, and the first opens with the value
    // passed in as last.
    EXPECT_EQ(shown, (std::vector<std::string>{"Z9", "", "   ", "b12"}));
    // The remembered answer keeps its blanks, although the search and the messages use the trimmed
    // B12.
    EXPECT_EQ(last, " B12 ");
    // Two messages for four answers: the blank ones ask again without a word.
    EXPECT_EQ(prompt->AllTexts(),
              (std::vector<std::string>{"Piece Mark b12 does not exist in the material list.",
                                        "The item with Piece Mark B12 has been successfully copied to the "
                                        "clipboard.  It is now available for use with the Paste function."}));
    EXPECT_EQ(clipboard.ClipboardItemCount, 1);
    EXPECT_EQ(clipboard.ClipboardItems[1].MaterialType, mtPlate);
    EXPECT_FALSE(clipboard.ClipboardHoldsCutItems);

    // Cancel leaves the clipboard as it was.
    answers = {std::nullopt};
    EXPECT_EQ(CopyByPieceMarkToClipboard(openJob, input, last, clipboard, *prompt), 0);
    EXPECT_EQ(clipboard.ClipboardItemCount, 1);
}

TEST_F(Clipboard, PasteMethodProposalAndCaption) {
    // 15 items is the largest count for which pasting one at a time is proposed; from 16 on the
    // proposal is to paste all at once.
    EXPECT_TRUE(ProposePasteOneAtATime(15));
    EXPECT_FALSE(ProposePasteOneAtATime(16));
    EXPECT_EQ(ChoosePasteMethodCaption(16), "Choose Paste Method for 16 Items on Clipboard");
    EXPECT_EQ(ChoosePasteMethodInstruction(1234),
              "Please choose how the 1234 items on the clipboard will be pasted into the material list:");
    TSystemOptions options;
    // A fresh set of options reviews a single pasted line; the option is worded the other way
    // round, so setting it to true turns the review off.
    EXPECT_TRUE(PasteSingleLineWithReview(options));
    options.SetSystemOption(kSinglePasteWithoutReviewMode, true);
    EXPECT_FALSE(PasteSingleLineWithReview(options));
}

TEST_F(Clipboard, PasteWithoutReviewChecksLimitsThenShippedMarks) {
    // This local list hides the fixture's member of the same name for the rest of the test.
    TMaterialList clipboard;
    for (int j = 1; j <= 11; ++j)
        clipboard[j] = Line(mtW, "C" + std::to_string(j));
    const auto none = [](const std::string &) { return false; };
    TMaterialLineCount counts{};
    counts[mtW] = 14990;
    // 14990 + 11 = 15001, one line over the job's limit.
    EXPECT_EQ(PasteAllAtOnceRefusal(14990, counts, clipboard, 11, none),
              "No new items can be added.  The job already has 14990 material lines.  Adding the 11 lines on the "
              "clipboard would cause the job to exceed the maximum of 15000 material lines per job.");
    counts[mtW] = 4990;
    counts[mtPlate] = 10000;
    // 14990 + 10 = 15000 lands exactly on the limit and is allowed. Plates already stand at their
    // own limit of 10000, but that does not matter while the clipboard holds none.
    EXPECT_EQ(PasteAllAtOnceRefusal(14990, counts, clipboard, 10, none), "");

    // The per-type limit, counted in clipboard order.
    clipboard[3].MaterialType = mtPlate;
    // The job total is still 15000, so only the type limit can refuse: the third clipboard line
    // would be plate number 10001.
    EXPECT_EQ(PasteAllAtOnceRefusal(14990, counts, clipboard, 10, none),
              "Pasting these clipboard items into the material list would cause the Plates to exceed the maximum "
              "of 10000 lines per material type.");

    // Takes the plates out of the way so that neither limit applies and the check of shipped marks
    // is reached.
    counts[mtPlate] = 0;
    const auto shipped = [](const std::string &mark) { return mark == "C2" || mark == "C5"; };
    EXPECT_EQ(PasteAllAtOnceRefusal(100, counts, clipboard, 3, shipped),
              "The clipboard items cannot be pasted into the material list.  This is because the clipboard "
              "contains an item with Piece Mark C2.\n\nPiece Mark C2 appears in this job's Production-Control "
              "History which means that it has had one or more items shipped.  Adding the item to the job again "
              "would corrupt the shipping history.");
    // Six lines reach C5 as well, which switches to the plural message with the marks listed in
    // clipboard order.
    EXPECT_EQ(PasteAllAtOnceRefusal(100, counts, clipboard, 6, shipped),
              "The clipboard items cannot be pasted into the material list.  This is because the clipboard "
              "contains items with the following Piece Marks:\nC2, C5\n\nThe marks above appear in this job's "
              "Production-Control History which means that they have each had one or more items shipped.  Adding "
              "the items to the job again would corrupt the shipping history.");
}

} // namespace
} // namespace twk
