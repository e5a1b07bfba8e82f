#include "shell/startup/THaslaDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/ui/ui.h"
#include "shell/startup/guard.h"
#include "shell/startup/passwordstyle.h"

namespace {
constexpr int kRightsRole = Qt::UserRole + 1;
}

THaslaDlg::THaslaDlg(QWidget* parent, std::string usersFile) : QDialog(parent), admin_(std::move(usersFile)) {
    setObjectName("HaslaDlg");
    setWindowTitle("Użytkownicy - Hasła");
    setModal(true);
    setFixedSize(420, 260);

    auto* userLabel = new QLabel("Użytkownik", this);
    userLabel->setGeometry(12, 10, 200, 20);
    User = new QListWidget(this);
    User->setObjectName("User");
    User->setGeometry(12, 32, 200, 216);
    userLabel->setBuddy(User);

    auto* passwordLabel = new QLabel("Hasło", this);
    passwordLabel->setGeometry(228, 10, 180, 20);
    Password = new QLineEdit(this);
    Password->setObjectName("Password");
    MaskWithStars(Password);
    Password->setGeometry(228, 32, 180, 26);
    passwordLabel->setBuddy(Password);

    auto* password2Label = new QLabel("Powtórz hasło", this);
    password2Label->setGeometry(228, 64, 180, 20);
    Password2 = new QLineEdit(this);
    Password2->setObjectName("Password2");
    MaskWithStars(Password2);
    Password2->setGeometry(228, 86, 180, 26);
    password2Label->setBuddy(Password2);

    ZastosujBtn = new QPushButton("Zastosuj hasło", this);
    ZastosujBtn->setObjectName("ZastosujBtn");
    ZastosujBtn->setGeometry(228, 122, 180, 28);
    DodajBtn = new QPushButton("Dodaj", this);
    DodajBtn->setObjectName("DodajBtn");
    DodajBtn->setGeometry(228, 158, 86, 28);
    UsunBtn = new QPushButton("Usuń", this);
    UsunBtn->setObjectName("UsunBtn");
    UsunBtn->setGeometry(322, 158, 86, 28);
    ZamknijBtn = new QPushButton("Zamknij", this);
    ZamknijBtn->setObjectName("ZamknijBtn");
    ZamknijBtn->setGeometry(228, 220, 180, 28);
    for (QPushButton* b : {ZastosujBtn, DodajBtn, UsunBtn, ZamknijBtn}) b->setAutoDefault(false);

    connect(DodajBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { DodajBtnClick(); }); });
    connect(UsunBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { UsunBtnClick(); }); });
    connect(ZastosujBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { ZastosujBtnClick(); }); });
    connect(ZamknijBtn, &QPushButton::clicked, this, &QDialog::accept);

    RunGuarded([this] { FillList(QString()); });
}

THaslaDlg::~THaslaDlg() = default;

void THaslaDlg::FillList(const QString& select) {
    User->clear();
    std::vector<kavro::users::UsersAdmin::Item> items{{kavro::users::AdministratorName, kavro::users::AllRights}};
    try {
        items = admin_.Items();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    for (const auto& item : items) {
        auto* row = new QListWidgetItem(QString::fromStdString(item.name), User);
        row->setData(kRightsRole, QVariant::fromValue<qulonglong>(item.rights));
    }
    int row = 0;
    for (int i = 0; i < User->count(); ++i)
        if (!select.isEmpty() && User->item(i)->text() == select) row = i;
    User->setCurrentRow(row);
}

std::uint64_t THaslaDlg::RightsAt(int row) const {
    const QListWidgetItem* item = User->item(row);
    return item ? item->data(kRightsRole).value<qulonglong>() : 0;
}

QString THaslaDlg::SelectedUser() const {
    const QListWidgetItem* item = User->currentItem();
    return item ? item->text() : QString();
}

void THaslaDlg::DodajBtnClick() {
    const std::optional<std::string> name = kavro::ui::current().inputText("Nowy użytkownik", "Podaj nazwe", "");
    if (!name) return;
    if (const auto refused = admin_.Add(*name)) {
        kavro::ui::showWarning(*refused);
        return;
    }
    FillList(QString::fromStdString(*name));
}

void THaslaDlg::UsunBtnClick() {
    const QString name = SelectedUser();
    if (name.isEmpty()) return;
    if (const auto refused = admin_.Remove(name.toStdString())) {
        kavro::ui::showWarning(*refused);
        return;
    }
    FillList(QString());
}

void THaslaDlg::ZastosujBtnClick() {
    const QString name = SelectedUser();
    if (name.isEmpty()) return;
    if (Password->text() != Password2->text()) {
        kavro::ui::showWarning(kavro::users::DifferentPasswordsText);
        Password->clear();
        Password2->clear();
        Password->setFocus();
        return;
    }
    if (Password->text().isEmpty()) {
        kavro::ui::Message ask;
        ask.caption = "Uwaga";
        ask.text = kavro::users::EmptyPasswordQuestion(name.toStdString());
        ask.icon = kavro::ui::Icon::Warning;
        ask.buttons = {kavro::ui::Button::Ok, kavro::ui::Button::Cancel};
        ask.escapeAnswer = kavro::ui::Button::Cancel;
        if (kavro::ui::current().message(ask) != kavro::ui::Button::Ok) return;
    }
    admin_.SetPassword(name.toStdString(), Password->text().toStdString());
    Password->clear();
    Password2->clear();
    kavro::ui::showInformation(kavro::users::PasswordSetText);
}
