/*
 * Holds the wording for the physical sorts of a job's material list and the step that lets one run
 * only after the user agrees. ConfirmAndRunPhysicalSort builds the question for the chosen sort,
 * asks it, and on Yes passes the same choice to a runner given by the caller, which does the
 * sorting. The questions are put together from paragraphs, some of them shared, because each sort
 * loses something different and must say so before the order is gone.
 */
#include "mainwindow/SortingOptions.h"

#include "core/Strings2.h"
#include "platform/Prompt.h"

namespace twk {

// Items count from 0. A number outside 0 to 2 gives an empty text and not a null pointer, so the
// result can be used as a string in every case.
const char *PhysicalSortChoiceCaption(int item) {
    switch (item) {
    case 0:
        return "By major piece marks only (detail items stay with their major mark)";
    case 1:
        return "By all piece marks (whether major marks or detail marks)";
    case 2:
        return "By material type and size";
    default:
        return "";
    }
}

// Starting from a std::string makes each + join text; two bare literals cannot be added. The
// result is two paragraphs, first the automatic sorted copy, then the physical sort.
std::string SortingInstructionsText() {
    return std::string("Harmless, \"non-physical\" sorting by size is automatically performed for each job.  "
                       "This is done by always keeping a sorted copy of the material list \"behind the "
                       "scenes.\"  This preserves the original order of the unsorted material list, yet it "
                       "allows you to print a sorted report without "
                       "ever explicitly sorting the job.") +
           DoubleLineBreak +
           "You have chosen a \"physical\" sort that actually sorts the unsorted material list into a new "
           "order, whether by size or piece mark.  Used properly, this sort can be beneficial since the "
           "material list will be in the new order when later viewed for entry and/or editing of items.  "
           "Using this non-reversible sort without discretion, however, is not advised, as there is no way "
           "to return the list to its original unsorted order.";
}

namespace {

const char kWarning[] = "Warning!";
// Used by all three questions, so a change of wording here shows in each of them.
const char kCommonNote[] = "Please note that Sorted Reports are available for jobs without ever using this "
                           "\"Sorting | Sort Material\" function.  You may go directly to the \"Sorting | "
                           "Print Sorted\" menu item in order to obtain a sorted list as either a report or "
                           "a set of adhesive labels.";

// Joins the parts with a blank line between them and none at either end: {"a", "b", "c"} becomes
// a, break, b, break, c.
std::string Paragraphs(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string &part : parts) {
        // The test looks at the text so far, not at the position of the part. An empty first part
        // therefore adds no break, but an empty one in the middle would leave two breaks in a row.
        if (!text.empty())
            text += DoubleLineBreak;
        text += part;
    }
    return text;
}

} // namespace

// Each question runs from the warning through what the sort destroys and the common note to the
// question itself, so that the Yes or No directly follows the sentence it answers.
std::string PhysicalSortQuestion(TPhysicalSortChoice choice) {
    switch (choice) {
    case TPhysicalSortChoice::ByMajorMarkOnly:
        return Paragraphs({kWarning,
                           "Sorting physically by major piece mark permanently rearranges the job's items, "
                           "so do not sort if items must remain in the exact order in which they were "
                           "entered!  This type of sort distinguishes between major marks and minor marks "
                           "(detail items are carried along with their original major marks during the "
                           "sorting process) so it is relatively safe as compared to other types of "
                           "physical sorts.  Still, keep in mind that there is no way to return the list to "
                           "its original unsorted order.",
                           kCommonNote,
                           "Do you still want to physically sort this job by major piece mark?"});
    // Unlike the sort by major mark, this one does not keep detail items with their major mark, so
    // its text adds the loss of shipping reports.
    case TPhysicalSortChoice::ByAnyPieceMark:
        return Paragraphs({kWarning,
                           "Sorting physically by piece mark permanently rearranges the job's items, so do "
                           "not sort if items must remain in the order in which they were entered!  This "
                           "type of sort does not distinguish between major marks and minor marks.  If you "
                           "physically sort a job by piece mark, and that job was entered in piece-mark "
                           "sequence for shipping purposes (i.e., major marks on main items and minor marks "
                           "on detail items), you will never again be able to produce shipping reports for "
                           "that job.",
                           kCommonNote, "Do you still want to physically sort this job by piece mark?"});
    // Leaves the switch for the return below it, so every path returns a text; a value outside the
    // three named choices would get the question for size too.
    case TPhysicalSortChoice::BySize:
        break;
    }
    // Six paragraphs where the others have four: sorting by size also strips the Main Member
    // items, and the text tells which kinds of list it suits.
    return Paragraphs({kWarning,
                       "Sorting physically by size permanently rearranges the job's items, so do not sort "
                       "if items must remain in the order in which they were entered!  If you physically "
                       "sort a job by size, and that job was entered in piece-mark sequence for shipping "
                       "purposes, you will never again be able to produce shipping reports for that job.",
                       "Any items of the \"Main Member\" material type will be stripped from the job by "
                       "this type of sort.  Main Members are simply assembly headings that bear major marks "
                       "for shipping purposes and have no relevance in a list physically sorted by size.",
                       "Sorting in this manner causes the items to appear in sorted order by size the next "
                       "time you enter or edit material for that job.  This is usually desirable only for "
                       "inventory lists and price lists, as there is generally no need to preserve the "
                       "original order of such lists.",
                       kCommonNote, "Do you still want to physically sort this job by size?"});
}

// True means that the runner was called and came back, not that the sort succeeded, since no
// result of the runner is looked at here.
bool ConfirmAndRunPhysicalSort(TPhysicalSortChoice choice, const TPhysicalSortRunner &runSort,
                               Prompt &prompt) {
    // Any answer other than Yes counts as a refusal, and the runner is then not called. The
    // question must come before the run, as the old order cannot be brought back afterwards.
    if (prompt.ConfirmYesNo(PhysicalSortQuestion(choice)) != PromptAnswer::Yes)
        return false;
    runSort(choice);
    return true;
}

} // namespace twk
