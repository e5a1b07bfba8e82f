/*
 * Builds the messages of the warning dialog and passes them to the current kavro::ui object. Each
 * function that shows something wraps a builder that only returns a Message, so the contents can
 * be examined without opening a dialog. An error code is looked up in a table, its two lines go to
 * fixed places in a ten-line memo, and the memo is joined into one string. The answer to a
 * question comes back through the global QuestionAnswer, which the next question overwrites.
 */
#include "shell/dialogs/errorcodes.h"

#include <vector>

// Starts as cancel, so a read before the first question does not look like a yes.
std::uint8_t QuestionAnswer = 2;

namespace {

struct CodeRow {
    std::uint16_t code;
    ErrorCodeText text;
};

const CodeRow kCodes[] = {
    {1, {"Brak zasobów systemu", "Zamknij zbędne okna i (lub) aplikacje", false}},
    {100, {"Do transformacji afinicznej należy", "wprowadzić przynajmniej 3 punkty dostosowania", false}},
    {200, {"Brak punktów nawiązania", "", true}},
    {201, {"", "Brak kąta zenitalnego na punkcie nawiązania", false}},
    {202, {"BŁĘDNE DANE", "(przewyższenie większe od długości niezredukowanej)", false}},
    {300, {"Błędne dane. Sprawdź długości boków", "", true}},
    {301, {"", "Brak kąta zenitalnego na punkcie nawiązania", false}},
    {302, {"BŁĘDNE DANE", "(przewyższenie większe od długości niezredukowanej)", false}},
    {400, {"Proste równoległe", "", true}},
    {500, {"Nie dokonano transmisji", "", true}},
    {501, {"Brak wolnego miejsca na dysku", "", true}},
    {601, {"Brak punktów (azymutów) nawiązania ciągu", "", false}},
    {615, {"Błędne dane - kąt równy zero", "", false}},
    {616, {"Błędne dane - suma boków równa zero", "", false}},
};

// Only the empty lines at the end go; leading and inner ones stay as blank lines and keep the text
// at its height in the memo. For example "", "", "a", "", "b", "" becomes "\n\na\n\nb".
std::string joinMemo(std::vector<std::string> lines) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace

ErrorCodeText ErrorCodeTexts(std::uint16_t code) {
    // The first matching row wins, so a second row with the same code would never be reached. The
    // returned pointers refer to string literals and stay valid for the whole run.
    for (const CodeRow& row : kCodes)
        if (row.code == code) return row.text;
    return {"", "", false};
}

kavro::ui::Message ErrorCodeMessage(std::uint16_t code) {
    const ErrorCodeText t = ErrorCodeTexts(code);
    std::vector<std::string> memo(WarningMemoLines);
    // Indexes 2 and 3 are the third and fourth memo lines. Code 201 has an empty line3, so its
    // text is three '\n' followed by line4; an unknown code gives an empty text, but the message
    // still has its caption and button.
    memo[2] = t.line3;
    memo[3] = t.line4;

    kavro::ui::Message m;
    m.caption = ErrorCaption;
    m.text = joinMemo(std::move(memo));
    m.icon = kavro::ui::Icon::Warning;
    m.buttons = {kavro::ui::Button::Ok};
    m.escapeAnswer = kavro::ui::Button::Ok;
    m.style = kavro::ui::Style::WarningDialog;
    m.fontPointSize = t.largeFont ? 12 : 0;
    return m;
}

void ShowErrorByCode(std::uint16_t code) { kavro::ui::current().message(ErrorCodeMessage(code)); }

kavro::ui::Message QuestionMessage(const std::string& line1, const std::string& line2,
                                   const std::string& line3, const std::string& caption) {
    kavro::ui::Message m;
    m.caption = caption;
    m.icon = kavro::ui::Icon::Question;
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::Cancel};
    m.escapeAnswer = kavro::ui::Button::Cancel;
    m.style = kavro::ui::Style::WarningDialog;
    m.fontPointSize = 10;
    m.labels = {line1, line2, line3};
    return m;
}

void AskQuestion(const std::string& line1, const std::string& line2, const std::string& line3,
                 const std::string& caption) {
    // Replaces the previous answer before the dialog opens, so code running meanwhile, or an
    // exception out of message(), leaves cancel and not an old yes.
    QuestionAnswer = static_cast<std::uint8_t>(kavro::ui::Button::Cancel);
    const kavro::ui::Button answer = kavro::ui::current().message(QuestionMessage(line1, line2, line3, caption));
    QuestionAnswer = static_cast<std::uint8_t>(answer);
}

kavro::ui::Message MemoMessage(const std::string& caption, const std::array<std::string, 7>& texts) {
    kavro::ui::Message m;
    m.caption = caption;
    // These lines start at the top of the memo, not at its third line as an error's do.
    m.text = joinMemo(std::vector<std::string>(texts.begin(), texts.end()));
    m.buttons = {kavro::ui::Button::Ok};
    m.escapeAnswer = kavro::ui::Button::Ok;
    m.style = kavro::ui::Style::WarningDialog;
    return m;
}

void ShowMemo(const std::string& caption, const std::array<std::string, 7>& texts) {
    kavro::ui::current().message(MemoMessage(caption, texts));
}
