#pragma once
// The users dialog "Użytkownicy - Hasła": adds and deletes users and sets
// their passwords. Rights are only carried over when a password changes.
#include <QDialog>
#include <cstdint>
#include <string>

#include "shell/startup/users.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class THaslaDlg : public QDialog {
    Q_OBJECT
public:
    THaslaDlg(QWidget* parent, std::string usersFile);
    ~THaslaDlg() override;

    // The rights kept for a list entry.
    std::uint64_t RightsAt(int row) const;

    QListWidget* User = nullptr;
    QLineEdit* Password = nullptr;
    QLineEdit* Password2 = nullptr;
    QPushButton* DodajBtn = nullptr;
    QPushButton* UsunBtn = nullptr;
    QPushButton* ZastosujBtn = nullptr;
    QPushButton* ZamknijBtn = nullptr;

private:
    void FillList(const QString& select);
    QString SelectedUser() const;
    void DodajBtnClick();
    void UsunBtnClick();
    void ZastosujBtnClick();

    kavro::users::UsersAdmin admin_;
};
