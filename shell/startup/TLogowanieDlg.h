#pragma once
// The login dialog: a user from the users file and his password. "Zmiany"
// (for Administrator only) opens the users dialog.
#include <QDialog>
#include <memory>

#include "shell/startup/users.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TLogowanieDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLogowanieDlg(QWidget* parent = nullptr, kavro::users::LoginFiles files = kavro::users::DefaultLoginFiles());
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

    std::unique_ptr<kavro::users::LoginService> service_;
    bool timerStarted_ = false;
};
