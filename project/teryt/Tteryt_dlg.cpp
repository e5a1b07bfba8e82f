/*
 * Asks for a territorial unit and a precinct in a modal window and hands the choice back as
 * values. The window keeps no selection logic: picker_ owns the current choice, the combo boxes
 * mirror its lists, and each user change goes to the picker first and is then redrawn by
 * showLists(). Redrawing makes the combos signal again, so filling_ separates those signals from
 * the user's own. OK copies the picker's result into Values before the window closes, and
 * RunTerytDialog() reads it from there.
 */
#include "project/teryt/Tteryt_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/table.h"
#include "platform/ui/ui.h"

using kavro::teryt::TerytPicker;
using kavro::teryt::TerytUnit;
using kavro::teryt::TerytValues;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QGroupBox* group(const QString& caption, QWidget* inside, QWidget* parent) {
    auto* g = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(g);
    l->addWidget(inside);
    return g;
}

// Entries keep the order of `units`, so a combo index is also a valid index into the picker's
// list. With an empty list `at` is -1, which leaves the combo with nothing selected.
void fillCombo(QComboBox* c, const std::vector<const TerytUnit*>& units, int at) {
    c->clear();
    for (const TerytUnit* u : units) c->addItem(q(u->Nazwa));
    c->setCurrentIndex(at);
}

}  // namespace

Tteryt_dlg::Tteryt_dlg(const TerytValues& initial, const std::string& dbPath, QWidget* parent) : QDialog(parent) {
    // Reading the register comes first because it can throw; no child widget has been built by
    // then.
    picker_ = std::make_unique<TerytPicker>(kavro::teryt::ReadTerytTable(dbPath), dbPath);
    setObjectName("teryt_dlg");
    setWindowTitle("Dane TERYT");
    auto* layout = new QVBoxLayout(this);

    number_ = new QLineEdit(this);
    number_->setObjectName("Edit1");
    layout->addWidget(group("Numer TERYT (6 cyfr):", number_, this));
    woj_ = new QComboBox(this);
    woj_->setObjectName("woj");
    pow_ = new QComboBox(this);
    pow_->setObjectName("pow");
    gmi_ = new QComboBox(this);
    gmi_->setObjectName("gmi");
    for (QComboBox* c : {woj_, pow_, gmi_}) c->setMaxVisibleItems(8);
    layout->addWidget(group("Województwo:", woj_, this));
    layout->addWidget(group("Powiat:", pow_, this));
    layout->addWidget(group("Gmina:", gmi_, this));

    auto* obreb = new QGroupBox("Obręb:", this);
    auto* grid = new QGridLayout(obreb);
    precinctId_ = new QLineEdit(obreb);
    precinctId_->setObjectName("idobreb");
    precinctId_->setMaxLength(6);
    // The validator stops a fifth digit: after "1234" a further "5" would make 12345, above 9999,
    // and the key is ignored.
    precinctId_->setValidator(new QIntValidator(0, 9999, precinctId_));
    precinctName_ = new QLineEdit(obreb);
    precinctName_->setObjectName("nazwaobreb");
    mapSheet_ = new QLineEdit(obreb);
    mapSheet_->setObjectName("arkusz");
    grid->addWidget(new QLabel("Identyfikator:", obreb), 0, 0);
    grid->addWidget(precinctId_, 0, 1);
    grid->addWidget(new QLabel("Nazwa:", obreb), 1, 0);
    grid->addWidget(precinctName_, 1, 1);
    grid->addWidget(new QLabel("Nr. ark. mapy:", obreb), 2, 0);
    grid->addWidget(mapSheet_, 2, 1);
    layout->addWidget(obreb);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton("OK", this);
    okButton->setObjectName("OK");
    // Being the default button, OK is also triggered by Enter in a line edit.
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    auto* cancel = new QPushButton("Anuluj", this);
    cancel->setObjectName("Anuluj");
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setFixedSize(298, 440);

    // The picker is opened and the lists are drawn before any signal is connected, so the starting
    // choice cannot be taken for a user's. The number field stays empty: TerytNumber in `initial`
    // is not read.
    picker_->Open(initial);
    // 0 means no precinct and is shown as an empty field, which ok() turns back into 0.
    if (initial.PrecinctId > 0) precinctId_->setText(QString::number(initial.PrecinctId));
    precinctName_->setText(q(initial.PrecinctName));
    mapSheet_->setText(q(initial.MapSheet));
    showLists();

    // Choosing a voivodeship replaces the districts and communes in the picker, so the combos have
    // to be redrawn afterwards.
    connect(woj_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_) return;
        picker_->SelectVoivodeship(i);
        showLists();
    });
    connect(pow_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_) return;
        picker_->SelectDistrict(i);
        showLists();
    });
    // Nothing depends on the commune, so the lists need no redraw.
    connect(gmi_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_) return;
        picker_->SelectCommune(i);
    });
    // Runs on each edit, but TypeNumber() returns false until the text is a complete known number,
    // so half-typed input leaves the lists alone.
    connect(number_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (picker_->TypeNumber(text.toStdString())) showLists();
    });
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tteryt_dlg::~Tteryt_dlg() = default;

// Clearing and refilling a combo emits currentIndexChanged. Without filling_ those signals would
// reach the picker as choices and reset the lists below while they are being drawn.
void Tteryt_dlg::showLists() {
    filling_ = true;
    fillCombo(woj_, picker_->Voivodeships(), picker_->VoivodeshipIndex());
    fillCombo(pow_, picker_->Districts(), picker_->DistrictIndex());
    fillCombo(gmi_, picker_->Communes(), picker_->CommuneIndex());
    filling_ = false;
}

// toInt() gives 0 for an empty identifier. Values and Accepted are set before accept(), which ends
// the exec() in RunTerytDialog().
void Tteryt_dlg::ok() {
    Values = picker_->Result(precinctId_->text().toInt(), precinctName_->text().toStdString(),
                             mapSheet_->text().toStdString());
    Accepted = true;
    accept();
}

std::optional<TerytValues> RunTerytDialog(QWidget* parent, const std::string& binDir, const TerytValues& initial) {
    std::unique_ptr<Tteryt_dlg> dlg;
    try {
        // Only construction is guarded, since that is where the register is read; a failure is
        // reported and no window appears.
        dlg = std::make_unique<Tteryt_dlg>(initial, kavro::teryt::TerytTablePath(binDir), parent);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return std::nullopt;
    }
    dlg->exec();
    // This is the dialog's own flag, which hides QDialog's enumerator of the same name. It stays
    // false when the window is cancelled or closed.
    if (!dlg->Accepted) return std::nullopt;
    return dlg->Values;
}
