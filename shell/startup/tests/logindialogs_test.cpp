#include <gtest/gtest.h>

#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/session/session.h"
#include "shell/startup/THaslaDlg.h"
#include "shell/startup/TLogowanieDlg.h"
#include "shell/startup/Tfrmwi.h"
#include "shell/startup/tests/scratch.h"
#include "shell/startup/users.h"

using kavro::testing::onModal;
using kavro::ui::Button;
using namespace kavro::users;

namespace {

QStringList comboItems(QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
}

QStringList listItems(QListWidget* l) {
    QStringList items;
    for (int i = 0; i < l->count(); ++i) items << l->item(i)->text();
    return items;
}

// The login dialog's waits after wrong passwords: recorded, and ended when
// the test says so.
struct Waits {
    std::vector<std::chrono::milliseconds> delays;
    std::vector<std::function<void()>> pending;
    TLogowanieDlg::Wait waiter() {
        return [this](std::chrono::milliseconds delay, std::function<void()> done) {
            delays.push_back(delay);
            pending.push_back(std::move(done));
        };
    }
    void end() {
        auto ending = std::move(pending);
        pending.clear();
        for (auto& done : ending) done();
    }
};

class LoginDialogTest : public ::testing::Test {
protected:
    Waits waits;
    ScratchFolder dir;
    LoginFiles files{dir / "h.INI", dir / "bin/init.INI", dir / "registry.ini"};
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};

    void SetUp() override {
        CurrentUser.clear();
        CurrentRights = 0;
        dir.write("bin/init.INI", "[opcje]\r\nlog=1\r\n");
    }
    void setLastUser(const std::string& name) {
        kavro::registry::Registry(files.registryFile)
            .writeString(kavro::registry::Hive::CurrentUser, LastLoginKey, "", name);
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const auto& s : ui.shown()) texts.push_back(s.message.text);
        return texts;
    }
};

TEST_F(LoginDialogTest, LoginOffClosesWithOkAtOnce) {
    dir.write("bin/init.INI", "[opcje]\r\nlog=0\r\n");
    TLogowanieDlg dlg(nullptr, files);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(CurrentUser, "ADMINISTRATOR");
    EXPECT_EQ(CurrentRights, -1);
    EXPECT_FALSE(dir.exists("h.INI"));
}

TEST_F(LoginDialogTest, WrongPasswordWarnsAndKeepsTheDialogOpen) {
    UsersAdmin admin(files.usersFile);
    ASSERT_FALSE(admin.Add("Jan"));
    ASSERT_FALSE(admin.Add("Ewa"));
    admin.SetPassword("Jan", "tajne");
    setLastUser("Jan");

    TLogowanieDlg dlg(nullptr, files, waits.waiter());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Logowanie Kavro");
    EXPECT_EQ(dlg.size(), QSize(550, 216));
    EXPECT_EQ(comboItems(dlg.user), (QStringList{"Administrator", "Jan", "Ewa"}));
    EXPECT_EQ(dlg.user->currentText(), "Jan");
    EXPECT_FALSE(dlg.PasswordBtn->isVisible());
    EXPECT_EQ(dlg.Password->echoMode(), QLineEdit::Password);

    dlg.Password->setText("Tajne");
    dlg.OKBtn->click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{WrongPasswordText});
    EXPECT_EQ(dlg.Password->text(), "");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(CurrentUser, "");

    // The next attempt waits: even the right password is not taken before.
    EXPECT_EQ(waits.delays, std::vector<std::chrono::milliseconds>{std::chrono::seconds(1)});
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    dlg.Password->setText("tajne");
    dlg.OKBtn->click();
    const auto pressEnter = [&] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dlg.Password, &enter);
    };
    pressEnter();
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(CurrentUser, "");
    waits.end();
    EXPECT_TRUE(dlg.OKBtn->isEnabled());

    pressEnter();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentUser, "Jan");
    EXPECT_EQ(UsersFile(files.usersFile).DefaultLogin(), "Jan");

    dlg.user->setCurrentText("Administrator");
    EXPECT_TRUE(dlg.PasswordBtn->isVisibleTo(&dlg));
}

TEST_F(LoginDialogTest, AUserNoLongerInTheFileIsNotSelectedAndCannotLogIn) {
    setLastUser("Zenon");
    TLogowanieDlg dlg(nullptr, files, waits.waiter());
    dlg.show();
    EXPECT_EQ(comboItems(dlg.user), QStringList{"Administrator"});
    EXPECT_EQ(dlg.user->currentIndex(), -1);
    EXPECT_FALSE(dlg.PasswordBtn->isVisible());
    dlg.Password->setText("8068");
    dlg.OKBtn->click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{WrongPasswordText});
    EXPECT_TRUE(dlg.isVisible());

    dlg.CancelBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(LoginDialogTest, ZmianyNeedsTheAccessCodeAndOpensTheUsersDialog) {
    TLogowanieDlg dlg(nullptr, files, waits.waiter());
    dlg.show();
    ASSERT_EQ(dlg.user->currentText(), "Administrator");
    EXPECT_TRUE(dlg.PasswordBtn->isVisible());

    dlg.Password->setText("1234");
    dlg.PasswordBtn->click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{WrongPasswordText});
    EXPECT_EQ(dlg.Password->text(), "");
    EXPECT_FALSE(dlg.PasswordBtn->isEnabled());
    waits.end();
    EXPECT_TRUE(dlg.PasswordBtn->isEnabled());

    ui.queueText(std::string("Ewa"));
    bool opened = false;
    onModal<THaslaDlg>([&](THaslaDlg* users) {
        opened = true;
        EXPECT_EQ(users->windowTitle(), "Użytkownicy - Hasła");
        users->DodajBtn->click();
        users->ZamknijBtn->click();
    });
    dlg.Password->setText("8068");
    dlg.PasswordBtn->click();
    EXPECT_TRUE(opened);
    // The new user is listed at once; the selection stays.
    EXPECT_EQ(comboItems(dlg.user), (QStringList{"Administrator", "Ewa"}));
    EXPECT_EQ(dlg.user->currentText(), "Administrator");
}

TEST_F(LoginDialogTest, ADialogOpenedAgainOwesTheWaitAndGoesOnCounting) {
    UsersAdmin admin(files.usersFile);
    ASSERT_FALSE(admin.Add("Jan"));
    admin.SetPassword("Jan", "tajne");
    setLastUser("Jan");
    {
        Waits first;
        TLogowanieDlg dlg(nullptr, files, first.waiter());
        dlg.show();
        dlg.Password->setText("zle");
        dlg.OKBtn->click();
        ASSERT_EQ(first.delays.size(), 1u);
        first.pending.clear();  // closed before the wait ran out
    }
    TLogowanieDlg dlg(nullptr, files, waits.waiter());
    dlg.show();
    using std::chrono::seconds;
    EXPECT_EQ(waits.delays, std::vector<std::chrono::milliseconds>{seconds(1)});
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_FALSE(dlg.PasswordBtn->isEnabled());
    dlg.Password->setText("tajne");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dlg.Password, &enter);
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(CurrentUser, "");
    waits.end();
    ASSERT_TRUE(dlg.OKBtn->isEnabled());
    // The count goes on from the closed dialog's.
    dlg.Password->setText("zle");
    dlg.OKBtn->click();
    EXPECT_EQ(waits.delays, (std::vector<std::chrono::milliseconds>{seconds(1), seconds(2)}));
    waits.end();
    dlg.Password->setText("tajne");
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentUser, "Jan");
    // After a login that succeeded a new dialog owes nothing.
    Waits later;
    TLogowanieDlg next(nullptr, files, later.waiter());
    EXPECT_TRUE(later.delays.empty());
    EXPECT_TRUE(next.OKBtn->isEnabled());
}

TEST_F(LoginDialogTest, EachWrongPasswordInARowWaitsLongerUntilOneIsRight) {
    UsersAdmin admin(files.usersFile);
    ASSERT_FALSE(admin.Add("Jan"));
    admin.SetPassword("Jan", "tajne");
    setLastUser("Jan");
    TLogowanieDlg dlg(nullptr, files, waits.waiter());
    dlg.show();
    ASSERT_EQ(dlg.user->currentText(), "Jan");

    // Wrong passwords and a wrong access code for "Zmiany" all count.
    for (const char* wrong : {"a", "b", "c", "d"}) {
        dlg.Password->setText(wrong);
        dlg.OKBtn->click();
        ASSERT_FALSE(dlg.OKBtn->isEnabled());
        waits.end();
    }
    dlg.user->setCurrentText("Administrator");
    dlg.Password->setText("1234");
    dlg.PasswordBtn->click();
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    waits.end();
    using std::chrono::seconds;
    EXPECT_EQ(waits.delays, (std::vector<std::chrono::milliseconds>{seconds(1), seconds(2), seconds(4), seconds(8),
                                                                      seconds(8)}));
    EXPECT_EQ(ui.shown().size(), 5u);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_TRUE(dlg.PasswordBtn->isEnabled());

    dlg.user->setCurrentText("Jan");
    dlg.Password->setText("tajne");
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentUser, "Jan");
}

class UsersDialogTest : public LoginDialogTest {};

TEST_F(UsersDialogTest, AddDeleteAndRefusals) {
    THaslaDlg dlg(nullptr, files.usersFile);
    dlg.show();
    EXPECT_EQ(listItems(dlg.User), QStringList{"Administrator"});
    EXPECT_EQ(dlg.RightsAt(0), AllRights);

    ui.queueText(std::string("Jan"));
    dlg.DodajBtn->click();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(listItems(dlg.User), (QStringList{"Administrator", "Jan"}));
    EXPECT_EQ(dlg.User->currentItem()->text(), "Jan");
    EXPECT_EQ(dlg.RightsAt(1), 0u);
    const std::string janEntry = UsersFile(files.usersFile).Entry("Jan");
    EXPECT_EQ(janEntry.size(), 4u);

    ui.queueText(std::string("jan"));
    ui.queueText(std::string("Jan=Kowalski"));
    ui.queueText(std::nullopt);
    dlg.DodajBtn->click();
    dlg.DodajBtn->click();
    dlg.DodajBtn->click();
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[0].message.text, "Użytkownik Jan już istnieje.");
    EXPECT_EQ(UsersFile(files.usersFile).Entry("Jan"), janEntry);
    EXPECT_EQ(listItems(dlg.User), (QStringList{"Administrator", "Jan"}));

    ui.clear();
    dlg.User->setCurrentRow(0);
    dlg.UsunBtn->click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Nie można usunąć użytkownika\n\rAdministrator."});

    dlg.User->setCurrentRow(1);
    dlg.UsunBtn->click();
    EXPECT_EQ(listItems(dlg.User), QStringList{"Administrator"});
    EXPECT_EQ(dlg.User->currentRow(), 0);
    EXPECT_NE(dir.read("h.INI").find("Jan="), std::string::npos);
    EXPECT_EQ(UsersFile(files.usersFile).Entry("Jan"), "");
}

TEST_F(UsersDialogTest, SettingPasswords) {
    ASSERT_FALSE(UsersAdmin(files.usersFile).Add("Ewa"));
    THaslaDlg dlg(nullptr, files.usersFile);
    dlg.show();
    dlg.User->setCurrentRow(1);
    ASSERT_EQ(dlg.User->currentItem()->text(), "Ewa");

    dlg.Password->setText("abc");
    dlg.Password2->setText("abd");
    dlg.ZastosujBtn->click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{DifferentPasswordsText});
    EXPECT_EQ(dlg.Password->text(), "");
    EXPECT_EQ(dlg.Password2->text(), "");

    // An empty password needs confirmation; cancel changes nothing.
    ui.clear();
    const std::string before = dir.read("h.INI");
    dlg.ZastosujBtn->click();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text,
              "Brak hasła dla użytkownika Ewa.\n\rKrok ten może spowodować udostępnienie\n\r"
              "danych osobom niepowołanym.\n\r\n\rCzy jesteś pewien ?");
    EXPECT_EQ(ui.shown()[0].message.buttons, (std::vector<Button>{Button::Ok, Button::Cancel}));
    EXPECT_EQ(dir.read("h.INI"), before);

    ui.clear();
    ui.queueAnswer(Button::Ok);
    dlg.ZastosujBtn->click();
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[1].message.text, "Hasło zostało ustawione.");
    EXPECT_TRUE(VerifyPassword(UsersFile(files.usersFile).Entry("Ewa"), ""));

    ui.clear();
    dlg.Password->setText("nowe hasło");
    dlg.Password2->setText("nowe hasło");
    dlg.ZastosujBtn->click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Hasło zostało ustawione."});
    EXPECT_EQ(dlg.Password->text(), "");
    const std::string entry = UsersFile(files.usersFile).Entry("Ewa");
    EXPECT_TRUE(VerifyPassword(entry, "nowe hasło"));
    EXPECT_EQ(dir.read("h.INI").find("nowe"), std::string::npos);

    LoginService login(files);
    EXPECT_TRUE(login.Login("Ewa", "nowe hasło"));
    EXPECT_FALSE(login.Login("Ewa", ""));
}

TEST(SplashTest, BorderlessOnTopWithItsTransparentColourCutOut) {
    Tfrmwi splash;
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.size(), QSize(472, 162));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Tfrmwi::TransparentColor(), QColor(0x29, 0x16, 0x6F));

    const QImage picture = Tfrmwi::Picture();
    ASSERT_EQ(picture.size(), QSize(472, 162));
    EXPECT_EQ(picture.pixelColor(0, 0), Tfrmwi::TransparentColor());
    int drawn = 0;
    for (int x = 0; x < picture.width(); x += 4)
        for (int y = 0; y < picture.height(); y += 4) drawn += picture.pixelColor(x, y) != Tfrmwi::TransparentColor();
    EXPECT_GT(drawn, 118 * 41 * 9 / 10);

    const QRegion shown = splash.mask();
    EXPECT_FALSE(shown.contains(QPoint(0, 0)));
    EXPECT_FALSE(shown.contains(QPoint(471, 161)));
    EXPECT_TRUE(shown.contains(QPoint(236, 81)));
    EXPECT_TRUE(shown.contains(QPoint(2, 81)));
}

}  // namespace

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
