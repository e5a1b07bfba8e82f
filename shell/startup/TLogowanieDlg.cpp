/*
 * Asks for a user and password and accepts when the login service agrees, or by itself when no
 * password is asked for. The constructor builds the widgets, fills the user list and takes over a
 * wait still owed; the first showEvent then starts the timer that checks whether to ask at all.
 * The password checks behind OKBtn and PasswordBtn share WrongPassword, StartWait and the waiting_
 * flag. Their handlers run inside RunGuarded, so an exception becomes a message and the dialog
 * stays open.
 */
#include "shell/startup/TLogowanieDlg.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/ui/ui.h"
#include "shell/startup/THaslaDlg.h"
#include "shell/startup/guard.h"
#include "shell/startup/passwordstyle.h"

using kavro::users::LoginService;

TLogowanieDlg::TLogowanieDlg(QWidget* parent, kavro::users::LoginFiles files, Wait wait)
    : QDialog(parent), service_(std::make_unique<LoginService>(std::move(files))), wait_(std::move(wait)) {
    if (!wait_) {
        // With this as the timer's context, the callback is dropped if the dialog is destroyed
        // first; WaitEnded() is then not called either.
        wait_ = [this](std::chrono::milliseconds delay, std::function<void()> done) {
            QTimer::singleShot(delay, this, std::move(done));
        };
    }
    setObjectName("LogowanieDlg");
    setWindowTitle("Logowanie Kavro");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setFixedSize(550, 216);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setGeometry(0, 0, 550, 216);

    Title = new QLabel("Logowanie Kavro", this);
    Title->setObjectName("Title");
    QFont big = Title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Title->setFont(big);
    Title->setAlignment(Qt::AlignCenter);
    Title->setGeometry(16, 12, 518, 36);

    auto* userLabel = new QLabel("Użytkownik:", this);
    userLabel->setGeometry(60, 68, 130, 24);
    user = new QComboBox(this);
    user->setObjectName("user");
    user->setEditable(false);
    user->setGeometry(200, 68, 280, 26);
    userLabel->setBuddy(user);

    auto* passwordLabel = new QLabel("Hasło :", this);
    passwordLabel->setGeometry(60, 110, 130, 24);
    Password = new QLineEdit(this);
    Password->setObjectName("Password");
    MaskWithStars(Password);
    Password->setGeometry(200, 110, 280, 26);
    passwordLabel->setBuddy(Password);

    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    OKBtn->setGeometry(120, 164, 96, 28);
    CancelBtn = new QPushButton("Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    // Push buttons in a QDialog are auto-default and take over Enter when focused. Switching that
    // off here and on PasswordBtn leaves Enter to OKBtn.
    CancelBtn->setAutoDefault(false);
    CancelBtn->setGeometry(227, 164, 96, 28);
    PasswordBtn = new QPushButton("Zmiany", this);
    PasswordBtn->setObjectName("PasswordBtn");
    PasswordBtn->setAutoDefault(false);
    PasswordBtn->setGeometry(334, 164, 96, 28);
    PasswordBtn->hide();

    connect(OKBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OKBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(PasswordBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { PasswordBtnClick(); }); });
    connect(user, &QComboBox::currentIndexChanged, this, [this] { userChange(); });

    RunGuarded([this] { FormCreate(); });
    // A dialog closed during the wait after a wrong password leaves it owed.
    if (service_->WaitOwed()) StartWait();
}

TLogowanieDlg::~TLogowanieDlg() = default;

void TLogowanieDlg::FormCreate() {
    FillUsers(QString::fromStdString(service_->LastUser()));
}

void TLogowanieDlg::FillUsers(const QString& select) {
    // Clearing and filling the list changes the current index, which would call userChange on a
    // half-filled list; it is called once at the end instead.
    const QSignalBlocker block(user);
    user->clear();
    // This list stays in use when LoginNames() throws, so Administrator can still be chosen.
    std::vector<std::string> names{kavro::users::AdministratorName};
    try {
        names = service_->LoginNames();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    for (const std::string& n : names) user->addItem(QString::fromStdString(n));
    // Exact comparison: a last user no longer in the file leaves no selection.
    user->setCurrentIndex(user->findText(select, Qt::MatchExactly | Qt::MatchCaseSensitive));
    userChange();
}

void TLogowanieDlg::userChange() {
    PasswordBtn->setVisible(user->currentIndex() >= 0 && user->currentText() == kavro::users::AdministratorName);
}

void TLogowanieDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Both centres are relative to their own rectangle: an area of 1920 x 1040 at (0, 0) has
        // its centre at (959, 519), the dialog at (274, 107), so it moves to (685, 412).
        move(area.center() - rect().center());
    }
    // A dialog can be shown more than once, but the automatic login is tried only the first time.
    // The timer lets showEvent return before accept() can close the dialog.
    if (!timerStarted_) {
        timerStarted_ = true;
        QTimer::singleShot(1, this, [this] { RunGuarded([this] { Timer1Timer(); }); });
    }
    Password->setFocus();
}

// If AutoLogin() throws, accept() is not reached and the user can still log in by hand.
void TLogowanieDlg::Timer1Timer() {
    if (service_->AskPassword()) return;
    service_->AutoLogin();
    accept();
}

void TLogowanieDlg::OKBtnClick() {
    if (waiting_) return;
    // With no user selected the service gets an empty name.
    const std::string name = user->currentIndex() >= 0 ? user->currentText().toStdString() : std::string();
    if (service_->Login(name, Password->text().toStdString())) {
        accept();
        return;
    }
    WrongPassword();
}

void TLogowanieDlg::PasswordBtnClick() {
    if (waiting_) return;
    if (!service_->CheckAdministratorAccess(Password->text().toStdString())) {
        WrongPassword();
        return;
    }
    Password->clear();
    {
        THaslaDlg dlg(this, service_->Files().usersFile);
        dlg.exec();
    }
    // currentText() returns its own string, so the selection survives the clear() in FillUsers; a
    // user removed in the dialog just closed ends up unselected.
    FillUsers(user->currentText());
    Password->setFocus();
}

void TLogowanieDlg::WrongPassword() {
    // No attempt is taken until the wait after the warning has passed.
    StartWait();
    kavro::ui::showWarning(kavro::users::WrongPasswordText);
    Password->clear();
    Password->setFocus();
}

void TLogowanieDlg::StartWait() {
    // The flag and buttons are set before wait_ is called, because a supplied Wait may call done
    // at once; set afterwards, they would undo its release and lock the dialog.
    waiting_ = true;
    OKBtn->setEnabled(false);
    PasswordBtn->setEnabled(false);
    wait_(service_->RetryDelay(), [this] {
        waiting_ = false;
        service_->WaitEnded();
        OKBtn->setEnabled(true);
        PasswordBtn->setEnabled(true);
    });
}
