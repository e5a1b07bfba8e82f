#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/ui/ui.h"

using namespace kavro::ui;

TEST(UiCurrent, DefaultAnswersEscapeAndInstallRestores) {
    // Before anything is installed: no dialog, the escape answer, a cancelled prompt.
    UserInterface& silent = current();
    Message m;
    m.buttons = {Button::Yes, Button::No};
    m.escapeAnswer = Button::No;
    EXPECT_EQ(silent.message(m), Button::No);
    EXPECT_FALSE(silent.inputText("c", "p", "initial").has_value());
    silent.progressStart(5);
    silent.progressStep();
    EXPECT_FALSE(silent.progressCancelled());
    EXPECT_FALSE(askYesNo("?"));
    EXPECT_EQ(askYesNoCancel("?"), Button::Cancel);

    ScriptedUi a, b;
    {
        ScopedInstall first(&a);
        EXPECT_EQ(&current(), &a);
        {
            ScopedInstall second(&b);
            EXPECT_EQ(&current(), &b);
        }
        EXPECT_EQ(&current(), &a);
    }
    EXPECT_EQ(&current(), &silent);

    EXPECT_EQ(install(&a), &silent);
    EXPECT_EQ(install(nullptr), &a);  // nullptr puts the silent one back
    EXPECT_EQ(&current(), &silent);
    EXPECT_TRUE(a.shown().empty() && b.shown().empty());
}

TEST(UiScripted, AnswersInOrderThenEscapeAndRecordsEverything) {
    ScriptedUi ui;
    ScopedInstall scoped(&ui);
    ui.queueAnswer(Button::No);
    ui.queueAnswer(Button::Help);

    Message m;
    m.caption = "Uwaga !";
    m.text = "line 1\nline 2";
    m.icon = Icon::Warning;
    m.buttons = {Button::Ok, Button::Cancel, Button::Help};
    m.escapeAnswer = Button::Cancel;
    m.style = Style::WarningDialog;
    m.fontPointSize = 12;
    m.labels = {"Czy kontynuować?"};
    EXPECT_EQ(current().message(m), Button::No);
    EXPECT_EQ(current().message(m), Button::Help);
    EXPECT_EQ(current().message(m), Button::Cancel);  // queue empty: the escape answer

    ASSERT_EQ(ui.shown().size(), 3u);
    const Message& seen = ui.shown()[0].message;
    EXPECT_EQ(seen.caption, "Uwaga !");
    EXPECT_EQ(seen.text, "line 1\nline 2");
    EXPECT_EQ(seen.icon, Icon::Warning);
    EXPECT_EQ(seen.buttons, m.buttons);
    EXPECT_EQ(seen.style, Style::WarningDialog);
    EXPECT_EQ(seen.fontPointSize, 12);
    EXPECT_EQ(seen.labels, m.labels);
    EXPECT_EQ(ui.shown()[0].answer, Button::No);
    EXPECT_EQ(ui.shown()[1].answer, Button::Help);
    EXPECT_EQ(ui.shown()[2].answer, Button::Cancel);

    ui.queueText("Kowalski");
    ui.queueText(std::nullopt);
    EXPECT_EQ(current().inputText("Logowanie", "Nazwisko:", "x"), std::optional<std::string>("Kowalski"));
    EXPECT_EQ(current().inputText("Logowanie", "Hasło:", ""), std::nullopt);
    EXPECT_EQ(current().inputText("Logowanie", "Znowu:", ""), std::nullopt);  // queue empty: cancelled
    EXPECT_EQ(ui.prompts(), (std::vector<std::string>{"Nazwisko:", "Hasło:", "Znowu:"}));

    ui.clear();
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_TRUE(ui.prompts().empty());
}

TEST(UiScripted, ProgressGaugeAndCancellation) {
    ScriptedUi ui;
    EXPECT_FALSE(ui.progressVisible());
    ui.progressStart(10);
    EXPECT_TRUE(ui.progressVisible());
    EXPECT_EQ(ui.progressMaximum(), 10);
    ui.progressStep();
    ui.progressStep();
    EXPECT_EQ(ui.progressPosition(), 2);
    ui.progressSet(7);
    EXPECT_EQ(ui.progressPosition(), 7);
    ui.progressHide();
    EXPECT_FALSE(ui.progressVisible());

    // A loop that stops when asked: the gauge says stop at 4.
    ui.cancelAtProgress(4);
    ui.progressStart(100);
    EXPECT_EQ(ui.progressPosition(), 0);  // a new start begins at zero
    int done = 0;
    for (int i = 0; i < 100 && !ui.progressCancelled(); ++i) {
        ++done;
        ui.progressStep();
    }
    EXPECT_EQ(done, 4);
    EXPECT_EQ(ui.progressStarts(), 2);
}

TEST(UiShorthands, BuildTheMessageAndMapTheAnswer) {
    struct Case {
        const char* name;
        std::function<int()> call;  // the shorthand's result as a number
        std::optional<Button> queued;
        int expected;
        const char* caption;
        Icon icon;
        std::vector<Button> buttons;
        Button escape;
    };
    const std::vector<Button> yn{Button::Yes, Button::No}, ync{Button::Yes, Button::No, Button::Cancel},
        ok{Button::Ok}, okc{Button::Ok, Button::Cancel};
    const Case cases[] = {
        {"info", [] { showInformation("t"); return 0; }, {}, 0, "Informacja", Icon::Information, ok, Button::Ok},
        {"warning", [] { showWarning("t"); return 0; }, {}, 0, "Uwaga", Icon::Warning, ok, Button::Ok},
        {"error", [] { showError("t"); return 0; }, {}, 0, "Błąd", Icon::Error, ok, Button::Ok},
        {"error caption", [] { showError("t", "Import"); return 0; }, {}, 0, "Import", Icon::Error, ok, Button::Ok},
        {"yes", [] { return int(askYesNo("t")); }, Button::Yes, 1, "Pytanie", Icon::Question, yn, Button::No},
        {"no", [] { return int(askYesNo("t")); }, Button::No, 0, "Pytanie", Icon::Question, yn, Button::No},
        {"yes/no escape", [] { return int(askYesNo("t")); }, {}, 0, "Pytanie", Icon::Question, yn, Button::No},
        {"ync no", [] { return int(askYesNoCancel("t")); }, Button::No, int(Button::No), "Pytanie", Icon::Question, ync,
         Button::Cancel},
        {"ync escape", [] { return int(askYesNoCancel("t", "Zapis")); }, {}, int(Button::Cancel), "Zapis",
         Icon::Question, ync, Button::Cancel},
        {"ok", [] { return int(askOkCancel("t")); }, Button::Ok, 1, "Uwaga", Icon::Warning, okc, Button::Cancel},
        {"ok escape", [] { return int(askOkCancel("t")); }, {}, 0, "Uwaga", Icon::Warning, okc, Button::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ScopedInstall scoped(&ui);
        if (c.queued) ui.queueAnswer(*c.queued);
        EXPECT_EQ(c.call(), c.expected);
        ASSERT_EQ(ui.shown().size(), 1u);
        const Message& m = ui.shown()[0].message;
        EXPECT_EQ(m.text, "t");
        EXPECT_EQ(m.caption, c.caption);
        EXPECT_EQ(m.icon, c.icon);
        EXPECT_EQ(m.buttons, c.buttons);
        EXPECT_EQ(m.escapeAnswer, c.escape);
    }
}

TEST(UiProgressScope, ShowsTheGaugeOfItsInterfaceUntilTheScopeEndsHoweverItEnds) {
    ScriptedUi ui, other;
    ScopedInstall scoped(&ui);
    {
        ProgressScope progress(40);
        EXPECT_TRUE(ui.progressVisible());
        EXPECT_EQ(ui.progressMaximum(), 40);
        EXPECT_EQ(ui.progressPosition(), 0);
        progress.set(10);
        // The gauge it started, whatever is installed meanwhile.
        ScopedInstall meanwhile(&other);
        progress.step();
        EXPECT_EQ(ui.progressPosition(), 11);
        EXPECT_EQ(other.progressStarts(), 0);
    }
    EXPECT_FALSE(ui.progressVisible());
    try {
        ProgressScope progress(3);
        progress.step();
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
        EXPECT_FALSE(ui.progressVisible());
    }
    EXPECT_EQ(ui.progressStarts(), 2);
}
