#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "platform/ui/ui.h"

using namespace kavro::ui;

namespace {

// Runs `act` on the first modal dialog of type T once it shows (polling from
// the dialog's own event loop). A dialog that `act` fails to close is a
// failure, and is closed so that the test goes on.
template <typename T>
void whenShown(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            QPointer<T> dialog(w);
            act(w);
            QTimer::singleShot(2000, [dialog] {
                if (dialog && dialog->isVisible()) {
                    ADD_FAILURE() << "the dialog did not close";
                    dialog->done(-1);
                }
            });
        }
    });
    timer->start(5);
}

QPushButton* buttonNamed(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

void pressEscape(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

QProgressDialog* visibleProgress() {
    for (auto* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) return p;
    return nullptr;
}

struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

}  // namespace

TEST(QtUiWithoutApplication, NeverBlocks) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "an application exists in this process";
    QtUi ui;
    Message m;
    m.buttons = {Button::Yes, Button::No};
    m.escapeAnswer = Button::No;
    EXPECT_EQ(ui.message(m), Button::No);
    EXPECT_EQ(ui.inputText("c", "p", "x"), std::nullopt);
    ui.progressStart(3);
    ui.progressStep();
    ui.progressHide();
    EXPECT_FALSE(ui.progressCancelled());
}

class QtUiTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "platform_ui_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    static QApplication* app;
    QtUi ui;
};
QApplication* QtUiTest::app = nullptr;

TEST_F(QtUiTest, MessageShowsCaptionTextIconAndPolishButtons) {
    BoxSeen seen;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (auto* b : box->buttons()) seen.buttons << b->text();
        buttonNamed(box, "Tak")->click();
    });
    Message m;
    m.caption = "Zapis zbioru";
    m.text = "Zapisać zmiany w pliku\nŁódź.txt?";
    m.icon = Icon::Question;
    m.buttons = {Button::Yes, Button::No, Button::Cancel};
    EXPECT_EQ(ui.message(m), Button::Yes);
    EXPECT_EQ(seen.title, QString("Zapis zbioru"));
    EXPECT_EQ(seen.text, QString("Zapisać zmiany w pliku\nŁódź.txt?"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    seen.buttons.sort();
    EXPECT_EQ(seen.buttons, (QStringList{"Anuluj", "Nie", "Tak"}));
}

TEST_F(QtUiTest, EachButtonGivesItsAnswer) {
    const std::pair<Button, const char*> all[] = {
        {Button::Ok, "OK"},           {Button::Cancel, "Anuluj"},  {Button::Yes, "Tak"},
        {Button::No, "Nie"},          {Button::Help, "Pomoc"},     {Button::Abort, "Przerwij"},
        {Button::Retry, "Ponów"},     {Button::Ignore, "Ignoruj"}, {Button::All, "Wszystkie"},
        {Button::NoToAll, "Nie dla wszystkich"}, {Button::YesToAll, "Tak dla wszystkich"}};
    std::vector<Button> every;
    for (const auto& [button, text] : all) every.push_back(button);
    for (const auto& [button, text] : all) {
        SCOPED_TRACE(text);
        QString label = QString::fromUtf8(text);
        int count = 0;
        QMessageBox::Icon icon{};
        whenShown<QMessageBox>([&, label](QMessageBox* box) {
            count = int(box->buttons().size());
            icon = box->icon();
            buttonNamed(box, label)->click();
        });
        Message m;
        m.icon = Icon::Error;
        m.buttons = every;
        m.escapeAnswer = Button::Cancel;
        EXPECT_EQ(ui.message(m), button);
        EXPECT_EQ(count, int(every.size()));
        EXPECT_EQ(icon, QMessageBox::Critical);
    }
}

TEST_F(QtUiTest, EscapeAndClosingGiveTheEscapeAnswer) {
    struct Case {
        const char* name;
        std::vector<Button> buttons;
        Button escape;
        bool close;  // the window's close button instead of Escape
    } cases[] = {
        {"cancel shown", {Button::Yes, Button::No, Button::Cancel}, Button::Cancel, false},
        {"no shown", {Button::Yes, Button::No}, Button::No, false},
        {"escape answer not shown", {Button::Ok}, Button::Cancel, false},
        {"closed", {Button::Yes, Button::No}, Button::No, true},
        {"closed, ok only", {Button::Ok}, Button::Ok, true},
        {"closed, Qt would pick cancel", {Button::Yes, Button::No, Button::Cancel}, Button::No, true},
        {"closed, nothing like cancel", {Button::Yes, Button::Ok}, Button::Cancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        whenShown<QMessageBox>([&](QMessageBox* box) {
            if (c.close)
                box->close();
            else
                pressEscape(box);
        });
        Message m;
        m.buttons = c.buttons;
        m.escapeAnswer = c.escape;
        EXPECT_EQ(ui.message(m), c.escape);
    }
}

TEST_F(QtUiTest, WarningStyleShowsItsQuestionLines) {
    QString text;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        buttonNamed(box, "OK")->click();
    });
    Message m;
    m.text = "Brak punktu 12";
    m.style = Style::WarningDialog;
    m.labels = {"Czy kontynuować?"};
    EXPECT_EQ(ui.message(m), Button::Ok);
    EXPECT_EQ(text, QString("Brak punktu 12\nCzy kontynuować?"));
}

TEST_F(QtUiTest, InputTextReturnsTheTypedTextOrNothing) {
    QString title, label, initial;
    whenShown<QDialog>([&](QDialog* d) {
        title = d->windowTitle();
        label = d->findChild<QLabel*>()->text();
        auto* edit = d->findChild<QLineEdit*>();
        initial = edit->text();
        edit->setText("Żółw 7");
        buttonNamed(d, "OK")->click();
    });
    EXPECT_EQ(ui.inputText("Nowy numer", "Numer punktu:", "12"), std::optional<std::string>("Żółw 7"));
    EXPECT_EQ(title, QString("Nowy numer"));
    EXPECT_EQ(label, QString("Numer punktu:"));
    EXPECT_EQ(initial, QString("12"));

    whenShown<QDialog>([](QDialog* d) { buttonNamed(d, "Anuluj")->click(); });
    EXPECT_EQ(ui.inputText("c", "p", "x"), std::nullopt);
    whenShown<QDialog>([](QDialog* d) { pressEscape(d); });
    EXPECT_EQ(ui.inputText("c", "p", "x"), std::nullopt);
}

TEST_F(QtUiTest, ProgressShowsStepsStaysResponsiveAndCancels) {
    ui.progressStart(10);
    QProgressDialog* p = visibleProgress();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->maximum(), 10);
    EXPECT_EQ(p->value(), 0);

    // Events posted by others are handled at each step, without an event loop.
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    ui.progressStep();
    EXPECT_TRUE(handled);
    ui.progressStep();
    ui.progressStep();
    EXPECT_EQ(p->value(), 3);
    ui.progressSet(7);
    EXPECT_EQ(p->value(), 7);
    ui.progressSet(50);  // past the end: held at the maximum, still shown
    EXPECT_EQ(p->value(), 10);
    EXPECT_EQ(visibleProgress(), p);
    EXPECT_FALSE(ui.progressCancelled());

    QPushButton* cancel = buttonNamed(p, "Anuluj");
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(ui.progressCancelled());
    ui.progressHide();
    EXPECT_EQ(visibleProgress(), nullptr);

    // A new run starts afresh, without the old caption.
    ui.progressCaption("Czas : 40 %");  // no gauge shown: nothing happens
    ui.progressStart(4);
    ASSERT_NE(visibleProgress(), nullptr);
    EXPECT_EQ(visibleProgress()->maximum(), 4);
    EXPECT_EQ(visibleProgress()->labelText(), QString());
    ui.progressCaption("Czas : 25 %");
    EXPECT_EQ(visibleProgress()->labelText(), QString("Czas : 25 %"));
    EXPECT_FALSE(ui.progressCancelled());
    ui.progressHide();
    ui.progressHide();  // twice is harmless
    EXPECT_EQ(visibleProgress(), nullptr);
}
