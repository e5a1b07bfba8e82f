#pragma once
// What non-visual code needs of the user interface: messages, questions, a text
// prompt and the progress gauge. The program installs the Qt implementation;
// tests install a ScriptedUi that answers from a script and records what it was
// shown.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavro::ui {

// Numbered as the warning dialog's answers: 1 OK, 2 cancel, 3 yes, 4 no, 5 help;
// the rest are the answers of longer questions ("Tak / Nie / Przerwij / Wszystkie").
enum class Button { Ok = 1, Cancel = 2, Yes = 3, No = 4, Help = 5,
                    Abort = 6, Retry = 7, Ignore = 8, All = 9, NoToAll = 10, YesToAll = 11 };

enum class Icon { None, Information, Warning, Error, Question };

// How a message looks. Standard: a plain message box. WarningDialog: the
// program's own "Uwaga !" dialog with a memo (the shell installs it).
enum class Style { Standard, WarningDialog };

struct Message {
    std::string caption;
    std::string text;                 // lines joined by '\n'
    Icon icon = Icon::None;
    std::vector<Button> buttons{Button::Ok};
    Button escapeAnswer = Button::Cancel;  // answer when closed without a button
    Style style = Style::Standard;
    int fontPointSize = 0;            // 0: the default font
    std::vector<std::string> labels;  // question lines of the warning dialog
    int left = -1, top = -1;          // screen position of the box; -1: where the platform puts it
};

class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual Button message(const Message& m) = 0;
    // A one-line text prompt; nullopt when cancelled.
    virtual std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                                 const std::string& initial) = 0;
    // Shows the gauge at 0 of `maximum`.
    virtual void progressStart(int maximum) = 0;
    virtual void progressSet(int position) = 0;
    virtual void progressStep() = 0;
    virtual void progressHide() = 0;
    // A line shown with the gauge (e.g. "Czas : 12 %"); empty hides it.
    virtual void progressCaption(const std::string& text) { (void)text; }
    // True once the user asked to stop the running operation.
    virtual bool progressCancelled() { return false; }
    // The short sound of a refused key or value.
    virtual void beep() {}
};

// The interface in use. Never null: a ScriptedUi that answers the escape
// answer is installed until someone installs another.
UserInterface& current();
// Installs `ui` (not owned) and returns the previous one.
UserInterface* install(UserInterface* ui);

// Shorthands on current().
void showInformation(const std::string& text, const std::string& caption = "Informacja");
void showWarning(const std::string& text, const std::string& caption = "Uwaga");
void showError(const std::string& text, const std::string& caption = "Błąd");
bool askYesNo(const std::string& text, const std::string& caption = "Pytanie");
// Yes, No or Cancel.
Button askYesNoCancel(const std::string& text, const std::string& caption = "Pytanie");
bool askOkCancel(const std::string& text, const std::string& caption = "Uwaga");
void beep();

// Installs a UserInterface for the life of the object and restores the previous one.
class ScopedInstall {
public:
    explicit ScopedInstall(UserInterface* ui) : previous_(install(ui)) {}
    ~ScopedInstall() { install(previous_); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;
private:
    UserInterface* previous_;
};

// The progress gauge of current() for the life of the object: started when
// made, hidden when the scope ends, however it ends.
class ProgressScope {
public:
    explicit ProgressScope(int maximum) : ui_(current()) { ui_.progressStart(maximum); }
    ~ProgressScope() { ui_.progressHide(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void set(int position) { ui_.progressSet(position); }
    void step() { ui_.progressStep(); }
    void caption(const std::string& text) { ui_.progressCaption(text); }

private:
    UserInterface& ui_;
};

// For tests: answers queued in order; when the queue is empty, each message
// gets its escape answer and each prompt is cancelled. Records everything.
class ScriptedUi : public UserInterface {
public:
    struct Shown {
        Message message;
        Button answer;
    };
    void queueAnswer(Button b) { answers_.push_back(b); }
    void queueText(std::optional<std::string> t) { texts_.push_back(std::move(t)); }

    Button message(const Message& m) override;
    std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                         const std::string& initial) override;
    void progressStart(int maximum) override;
    void progressSet(int position) override;
    void progressStep() override;
    void progressHide() override;
    void progressCaption(const std::string& text) override { captions_.push_back(text); }
    bool progressCancelled() override { return cancelAt_ >= 0 && position_ >= cancelAt_; }
    void beep() override { ++beeps_; }

    // Makes progressCancelled() true once the gauge reaches `position`.
    void cancelAtProgress(int position) { cancelAt_ = position; }

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> prompts() const { return prompts_; }
    bool progressVisible() const { return progressVisible_; }
    int progressMaximum() const { return maximum_; }
    int progressPosition() const { return position_; }
    int progressStarts() const { return starts_; }
    // Every caption set on the gauge, in order.
    const std::vector<std::string>& progressCaptions() const { return captions_; }
    int beeps() const { return beeps_; }
    void clear() { shown_.clear(); prompts_.clear(); }

private:
    std::vector<Button> answers_;
    std::vector<std::optional<std::string>> texts_;
    std::vector<Shown> shown_;
    std::vector<std::string> prompts_;
    std::vector<std::string> captions_;
    bool progressVisible_ = false;
    int maximum_ = 0, position_ = 0, starts_ = 0, cancelAt_ = -1;
    int beeps_ = 0;
};

// The Qt implementation: modal QMessageBox / QInputDialog and a QProgressDialog
// parented to the active window. Subclasses may show Style::WarningDialog
// differently (the shell does).
class QtUi : public UserInterface {
public:
    QtUi();
    ~QtUi() override;
    Button message(const Message& m) override;
    std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                         const std::string& initial) override;
    void progressStart(int maximum) override;
    void progressSet(int position) override;
    void progressStep() override;
    void progressHide() override;
    void progressCaption(const std::string& text) override;
    bool progressCancelled() override;
    void beep() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kavro::ui
