#pragma once
// The login dialog: a user from the users file and his password. "Zmiany"
// (for Administrator only) opens the users dialog. After a wrong password
// "OK" and "Zmiany" stay disabled for the service's RetryDelay(), also in a
// dialog opened again before the wait ran to its end.
#include <QDialog>
#include <chrono>
#include <functional>
#include <memory>

#include "shell/startup/users.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TLogowanieDlg : public QDialog {
    Q_OBJECT
public:
    // Calls `done` once `delay` has passed; without one the dialog uses a timer.
    using Wait = std::function<void(std::chrono::milliseconds delay, std::function<void()> done)>;

    explicit TLogowanieDlg(QWidget* parent = nullptr, kavro::users::LoginFiles files = kavro::users::DefaultLoginFiles(),
                           Wait wait = {});
    ~TLogowanieDlg() override;

    QLabel* Title = nullptr;
    QComboBox* user = nullptr;
    QLineEdit* Password = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* PasswordBtn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void FillUsers(const QString& select);
    void userChange();
    void Timer1Timer();
    void OKBtnClick();
    void PasswordBtnClick();
    void WrongPassword();
    void StartWait();

    std::unique_ptr<kavro::users::LoginService> service_;
    Wait wait_;
    bool timerStarted_ = false;
    bool waiting_ = false;
};
