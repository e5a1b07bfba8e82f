#pragma once
// The numbered errors, the yes / no / cancel question and the memo view of the
// warning dialog, for any caller: each builds a kavro::ui::Message in the
// WarningDialog style and hands it to kavro::ui::current(); the shell's ShellUi
// shows it in Tbladdlg, tests answer it with a ScriptedUi.
#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/ui.h"

// Answer of the last AskQuestion: 1 OK, 2 cancel, 3 yes, 4 no, 5 help.
// Read it right after AskQuestion returns.
extern std::uint8_t QuestionAnswer;

// Lines 3 and 4 of the memo for an error code, and whether the memo is in 12 pt.
// An unknown code gives two empty lines.
struct ErrorCodeText {
    const char* line3;
    const char* line4;
    bool largeFont;
};
ErrorCodeText ErrorCodeTexts(std::uint16_t code);

// Caption of the error box and of the dialog's text view.
inline constexpr const char* ErrorCaption = "UWAGA !!";
inline constexpr const char* TransformationParametersCaption = "Parametry transformacji";

// The memo has ten lines; Message::text holds them joined by '\n', without
// the empty lines at the end.
inline constexpr int WarningMemoLines = 10;

kavro::ui::Message ErrorCodeMessage(std::uint16_t code);
// Shows the message of `code` with one OK button and returns when it is closed.
void ShowErrorByCode(std::uint16_t code);

kavro::ui::Message QuestionMessage(const std::string& line1, const std::string& line2,
                                   const std::string& line3, const std::string& caption);
// Asks a yes / no / cancel question; the answer is left in QuestionAnswer
// (2 when the dialog is closed without a button).
void AskQuestion(const std::string& line1, const std::string& line2, const std::string& line3,
                 const std::string& caption);

// Seven memo lines under `caption` with an OK button. The caption
// "Parametry transformacji" shows them as a left-aligned text view.
kavro::ui::Message MemoMessage(const std::string& caption, const std::array<std::string, 7>& texts);
void ShowMemo(const std::string& caption, const std::array<std::string, 7>& texts);
