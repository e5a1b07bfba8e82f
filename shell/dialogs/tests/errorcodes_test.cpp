/*
 * Checks the message boxes built from an error code, from question texts and from a list of memo
 * lines. The first two go through a scripted UI that records each message in shown() and answers
 * from a queue, so the tests read back what a user would have seen. AskQuestion leaves its result
 * in the shared QuestionAnswer, so it must be read before the next question overwrites it.
 */
#include "shell/dialogs/errorcodes.h"

#include <gtest/gtest.h>

using kavro::ui::Button;
using kavro::ui::ScriptedUi;
using kavro::ui::Style;

namespace {

struct CodeCase {
    std::uint16_t code;
    const char* text;  // memo lines joined by '\n'
    int pointSize;
};

class ErrorCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ErrorCodeTest, ShowsTheCodesLinesInTheWarningDialog) {
    const CodeCase& c = GetParam();
    ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    ShowErrorByCode(c.code);
    ASSERT_EQ(ui.shown().size(), 1u);
    const kavro::ui::Message& m = ui.shown()[0].message;
    EXPECT_EQ(m.caption, "UWAGA !!");
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.fontPointSize, c.pointSize);
    EXPECT_EQ(m.style, Style::WarningDialog);
    EXPECT_EQ(m.buttons, std::vector<Button>{Button::Ok});
    EXPECT_TRUE(m.labels.empty());
}

// Codes 999 and 0 expect an empty text, yet the dialog must still appear exactly once, because the
// count of one is asserted for them too.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorCodeTest,
    ::testing::Values(
        CodeCase{1, "\n\nBrak zasobów systemu\nZamknij zbędne okna i (lub) aplikacje", 0},
        CodeCase{100, "\n\nDo transformacji afinicznej należy\nwprowadzić przynajmniej 3 punkty dostosowania", 0},
        CodeCase{200, "\n\nBrak punktów nawiązania", 12},
        CodeCase{201, "\n\n\nBrak kąta zenitalnego na punkcie nawiązania", 0},
        CodeCase{302, "\n\nBŁĘDNE DANE\n(przewyższenie większe od długości niezredukowanej)", 0},
        CodeCase{501, "\n\nBrak wolnego miejsca na dysku", 12},
        CodeCase{616, "\n\nBłędne dane - suma boków równa zero", 0},
        CodeCase{999, "", 0},
        CodeCase{0, "", 0}));

TEST(AskQuestionTest, LeavesTheAnswerInQuestionAnswer) {
    ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    ui.queueAnswer(Button::Yes);
    // Two answers are queued for three questions, so the third finds the queue empty and falls
    // back to Cancel. Yes leaves 3, No leaves 4 and Cancel leaves 2.
    ui.queueAnswer(Button::No);
    AskQuestion("Punkt istnieje.", "Zastąpić ?", "", "Pytanie");
    EXPECT_EQ(QuestionAnswer, 3);
    AskQuestion("a", "b", "c", "d");
    EXPECT_EQ(QuestionAnswer, 4);
    // Closed without a button: the cancel answer, whatever was left before.
    AskQuestion("a", "b", "c", "d");
    EXPECT_EQ(QuestionAnswer, 2);

    ASSERT_EQ(ui.shown().size(), 3u);
    const kavro::ui::Message& m = ui.shown()[0].message;
    EXPECT_EQ(m.caption, "Pytanie");
    // The empty third text stays as a label of its own, while the fourth argument becomes the
    // caption.
    EXPECT_EQ(m.labels, (std::vector<std::string>{"Punkt istnieje.", "Zastąpić ?", ""}));
    EXPECT_EQ(m.buttons, (std::vector<Button>{Button::Yes, Button::No, Button::Cancel}));
    EXPECT_EQ(m.escapeAnswer, Button::Cancel);
    EXPECT_EQ(m.fontPointSize, 10);
    EXPECT_EQ(m.style, Style::WarningDialog);
}

TEST(MemoMessageTest, KeepsInnerEmptyLinesAndDropsTrailingOnes) {
    const kavro::ui::Message m =
        MemoMessage("Parametry transformacji", {"mx = 0.01", "", "dx = 2.5", "dy = -1.0", "", "", ""});
    EXPECT_EQ(m.caption, "Parametry transformacji");
    // Seven lines go in and the last three, all empty, are dropped. The empty one after "mx"
    // survives as two line breaks in a row.
    EXPECT_EQ(m.text, "mx = 0.01\n\ndx = 2.5\ndy = -1.0");
    EXPECT_EQ(m.buttons, std::vector<Button>{Button::Ok});
    EXPECT_EQ(m.style, Style::WarningDialog);
}

}  // namespace
