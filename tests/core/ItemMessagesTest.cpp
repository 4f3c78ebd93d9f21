/*
 * Checks the wording of material item errors and how they reach the user. The first test looks up
 * texts by code, covering both described codes and the numbered fallback. The second sends errors
 * through a scripted prompt and then inspects the recorded boxes, the beep and their order.
 */
#include "core/ItemMessages.h"

#include "core/Globals.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace twk;

TEST(ItemMessages, ErrorTexts) {
    struct Case {
        int32_t code;
        std::string text;
    };
    // Codes 6, 0, -3 and 1000 have no description, so the fallback must repeat the number,
    // including its minus sign. Gaps inside the range, such as 6, count as unknown just like
    // values beyond it.
    const std::vector<Case> cases = {
        {55, "Error: Invalid material grade."},
        {2, "Error: Invalid camber or mid-ordinate rise value."},
        {6, "Error 6 occurred.  No description of this error is available."},
        {0, "Error 0 occurred.  No description of this error is available."},
        {-3, "Error -3 occurred.  No description of this error is available."},
        {1000, "Error 1000 occurred.  No description of this error is available."},
        {300, "Error: Piece Mark contains more than 19 characters."},
        {304, "Error: Miscellaneous Item desription contains more than 24 characters."},
        {410, "Error: Invalid cutting clearance (\"kerf\")."},
        {412, "Error: Cutting clearance (\"kerf\") exceeds maximum allowable value."},
        {502, "Error: The Main Member's description is blank."},
        {998, "Error: The import line is blank."},
        {999, "Error: The import line contains an invalid material type code."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaterialItemErrorText(c.code), c.text) << c.code;

    // Every code of the table has its own text.
    const std::vector<int32_t> codes = {
        2,   3,   4,   5,   7,   8,   9,   10,  11,  12,  13,  14,  16,  51,  52,  55,  98,  99,  102,
        103, 104, 107, 150, 151, 152, 160, 161, 162, 170, 171, 172, 203, 204, 205, 251, 252, 300, 301,
        302, 303, 304, 305, 400, 401, 402, 409, 410, 412, 425, 444, 445, 446, 447, 448, 449, 450, 451,
        473, 474, 475, 476, 478, 479, 480, 485, 486, 490, 495, 496, 500, 501, 502, 998, 999};
    // Finding the prefix at position 0 is a starts-with test. The fallback begins "Error 6
    // occurred", with no colon after "Error", so a code missing from the table fails here.
    for (int32_t code : codes)
        EXPECT_EQ(MaterialItemErrorText(code).rfind("Error: ", 0), 0u) << code;
}

TEST(ItemMessages, ShownInErrorBoxes) {
    ScopedScriptedPrompt prompt;
    // The three calls share one prompt, so their boxes are recorded in this order and the indexes
    // below depend on it.
    ShowMaterialItemError(7, *prompt);
    ErrorWithRestartAdvice("The job could not be locked.", true, *prompt);
    ErrorWithRestartAdvice("Again.", false, *prompt);
    const auto errors = prompt->Texts(PromptKind::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Error: Invalid item thickness.");
    // The leading std::string makes the + signs join text, so the telephone number comes from the
    // shared constant and can change without editing this test.
    EXPECT_EQ(errors[1],
              std::string("The job could not be locked.\r\n\r\n"
                          "Close the Tarnwick program as well as all other applications.  Once this "
                          "is done, shut down and re-start the PC.  You should then re-try the "
                          "operation that failed.\r\n\r\n"
                          "If re-starting the PC did not solve the problem, please contact Brennick "
                          "Industries Technical Support at ") +
                  SupportTelephoneNumber + ", extension 2.");
    // Of the three calls, only the one passing true beeps. Its beep is record 1, right after the
    // box of the first call at record 0.
    EXPECT_EQ(prompt->BeepCount(), 1);
    // The beep comes before the box.
    EXPECT_EQ(prompt->records[1].kind, PromptKind::Beep);
}
