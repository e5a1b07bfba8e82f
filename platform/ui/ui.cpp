#include "platform/ui/ui.h"

#include <atomic>

namespace kavro::ui {
namespace {

// In use until someone installs another: never shows or blocks, answers each
// message with its escape answer and cancels each prompt.
class SilentUi final : public UserInterface {
public:
    Button message(const Message& m) override { return m.escapeAnswer; }
    std::optional<std::string> inputText(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void progressStart(int) override {}
    void progressSet(int) override {}
    void progressStep() override {}
    void progressHide() override {}
};

SilentUi& silent() {
    static SilentUi ui;
    return ui;
}

std::atomic<UserInterface*> installed{nullptr};

Button ask(const std::string& text, const std::string& caption, Icon icon, std::vector<Button> buttons,
           Button escape) {
    Message m;
    m.caption = caption;
    m.text = text;
    m.icon = icon;
    m.buttons = std::move(buttons);
    m.escapeAnswer = escape;
    return current().message(m);
}

}  // namespace

UserInterface& current() {
    UserInterface* ui = installed.load(std::memory_order_acquire);
    return ui ? *ui : silent();
}

UserInterface* install(UserInterface* ui) {
    if (ui == &silent()) ui = nullptr;
    UserInterface* previous = installed.exchange(ui, std::memory_order_acq_rel);
    return previous ? previous : &silent();
}

void showInformation(const std::string& text, const std::string& caption) {
    ask(text, caption, Icon::Information, {Button::Ok}, Button::Ok);
}

void showWarning(const std::string& text, const std::string& caption) {
    ask(text, caption, Icon::Warning, {Button::Ok}, Button::Ok);
}

void showError(const std::string& text, const std::string& caption) {
    ask(text, caption, Icon::Error, {Button::Ok}, Button::Ok);
}

bool askYesNo(const std::string& text, const std::string& caption) {
    return ask(text, caption, Icon::Question, {Button::Yes, Button::No}, Button::No) == Button::Yes;
}

Button askYesNoCancel(const std::string& text, const std::string& caption) {
    return ask(text, caption, Icon::Question, {Button::Yes, Button::No, Button::Cancel}, Button::Cancel);
}

bool askOkCancel(const std::string& text, const std::string& caption) {
    return ask(text, caption, Icon::Warning, {Button::Ok, Button::Cancel}, Button::Cancel) == Button::Ok;
}

void beep() { current().beep(); }

// ------------------------------------------------------------ ScriptedUi

Button ScriptedUi::message(const Message& m) {
    Button answer = m.escapeAnswer;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.erase(answers_.begin());
    }
    shown_.push_back(Shown{m, answer});
    return answer;
}

std::optional<std::string> ScriptedUi::inputText(const std::string&, const std::string& prompt,
                                                 const std::string&) {
    prompts_.push_back(prompt);
    if (texts_.empty()) return std::nullopt;
    std::optional<std::string> t = std::move(texts_.front());
    texts_.erase(texts_.begin());
    return t;
}

void ScriptedUi::progressStart(int maximum) {
    progressVisible_ = true;
    maximum_ = maximum;
    position_ = 0;
    ++starts_;
}

void ScriptedUi::progressSet(int position) { position_ = position; }
void ScriptedUi::progressStep() { ++position_; }
void ScriptedUi::progressHide() { progressVisible_ = false; }

}  // namespace kavro::ui
