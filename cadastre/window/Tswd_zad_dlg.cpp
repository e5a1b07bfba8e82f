/*
 * Shows a project's centroid tasks and lets the user choose, add or delete them. The editor object
 * owns the tasks and the list widget mirrors them line by line, so changes go to the editor first
 * and refill then redraws the list. Before a deletion or OK, the widget's selection is copied back
 * to the editor. The mode affects only the title, the selection style and the visibility of two
 * buttons.
 */
#include "cadastre/window/Tswd_zad_dlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>

#include "cadastre/window/Tswd_dod_dlg.h"
#include "platform/ui/ui.h"

// The constructor is private, so dialogs are created here. A non-null owner deletes the dialog as
// its Qt parent; with a null owner the caller must delete it.
Tswd_zad_dlg* Tswd_zad_dlg::CreateWithMode(QWidget* owner, int mode, const std::string& projectDir,
                                           const std::string& binDir, const std::string& currentTask) {
    return new Tswd_zad_dlg(owner, mode, projectDir, binDir, currentTask);
}

Tswd_zad_dlg::Tswd_zad_dlg(QWidget* owner, int mode, const std::string& projectDir, std::string binDir,
                           const std::string& currentTask)
    : QDialog(owner), editor_(projectDir, currentTask), projectDir_(projectDir), binDir_(std::move(binDir)) {
    setObjectName("swd_zad_dlg");
    setWindowTitle(mode == 1 ? QStringLiteral("Wybierz zadania do kalibracji") : QStringLiteral("Lista zadań"));
    lbZadania = new QListWidget(this);
    lbZadania->setObjectName("lbZadania");
    lbZadania->setMinimumWidth(560);
    if (mode == 1) lbZadania->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btDodaj = new QPushButton(QStringLiteral("Dodaj zadanie"), this);
    btDodaj->setObjectName("btDodaj");
    btUsun = new QPushButton(QStringLiteral("Usuń zadanie"), this);
    btUsun->setObjectName("btUsun");
    // In mode 1 the buttons are hidden but still created, so the public pointers are valid in both
    // modes.
    btDodaj->setVisible(mode != 1);
    btUsun->setVisible(mode != 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("OKBtn");
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName("CancelBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btDodaj);
    buttons->addWidget(btUsun);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lbZadania);
    v->addLayout(buttons);
    connect(btDodaj, &QPushButton::clicked, this, [this] { DodajClick(); });
    connect(btUsun, &QPushButton::clicked, this, [this] { UsunClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    refill();
    if (editor_.Skipped() > 0)
        kavro::ui::showWarning("Pominięto zadania o niewłaściwych nazwach w pliku swd.INI: " +
                               std::to_string(editor_.Skipped()));
}

void Tswd_zad_dlg::refill() {
    lbZadania->clear();
    for (const kavro::swde::SwdTask& t : editor_.Tasks())
        lbZadania->addItem(QString::fromStdString(kavro::swde::TaskLine(t)));
    // Selected is a 0-based line, or -1 for none, which leaves the list without a current line.
    lbZadania->setCurrentRow(editor_.Selected);
}

// Relies on line i being Tasks()[i]. The result follows the list's order, not the order of
// clicking.
std::vector<std::string> Tswd_zad_dlg::SelectedTasks() const {
    std::vector<std::string> out;
    for (int i = 0; i < lbZadania->count(); ++i)
        if (lbZadania->item(i)->isSelected()) out.push_back(editor_.Tasks()[i].Identifier);
    return out;
}

void Tswd_zad_dlg::DodajClick() {
    const std::string teryt = binDir_ + "/teryt2.db";
    if (!std::filesystem::exists(teryt)) {
        kavro::ui::showError("Brak pliku z podziałem terytorialnym kraju (...\\BIN\\TERYT2.DB)!");
        return;
    }
    // The try also covers opening the dialog, whose constructor reads the register and can throw.
    // On Cancel Ask returns nothing and the list stays as it is.
    try {
        if (const auto task = Tswd_dod_dlg::Ask(this, teryt)) {
            editor_.Add(*task);
            refill();
        }
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

void Tswd_zad_dlg::UsunClick() {
    editor_.Selected = lbZadania->currentItem() && lbZadania->currentItem()->isSelected() ? lbZadania->currentRow() : -1;
    editor_.RemoveSelected();
    refill();
}

void Tswd_zad_dlg::OKBtnClick() {
    editor_.Selected = lbZadania->currentItem() && lbZadania->currentItem()->isSelected() ? lbZadania->currentRow() : -1;
    try {
        // If Accept throws, choice_ keeps its old value, notOk_ stays true and the dialog remains
        // open.
        choice_ = editor_.Accept();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return;
    }
    notOk_ = false;
    accept();
}

// Runs for the "Anuluj" button; Escape goes straight to reject(). A folder error is reported but
// does not keep the dialog open.
void Tswd_zad_dlg::CancelBtnClick() {
    try {
        kavro::swde::EnsureSwdeFolder(projectDir_);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    reject();
}
