/*
 * Collects the settings of a renumbering and runs it on one field of a layer's data set. The
 * constructor builds the widgets and fills them through SetSettings from the .grd file; Settings
 * turns them back into a value. OKBtnClick hands that value to one of two operations and closes
 * only on success. Accepting and rejecting both end in done, which writes the settings back.
 */
#include "project/database/Tfrmprzegrop.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "project/database/qtext.h"

namespace kavro::database {

namespace {

// Enter moves the focus on to `next`.
class EnterMoves : public QObject {
public:
    // The filter does not own `next`; both must live in the same dialog, which also owns the
    // filter as its parent.
    EnterMoves(QObject* parent, QWidget* next) : QObject(parent), next_(next) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The main Enter and the keypad one have different key codes. Consuming them here keeps
        // the key from the line edit and the dialog, while other keys pass through.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        next_->setFocus();
        return true;
    }

private:
    QWidget* next_;
};
}  // namespace

Tfrmprzegrop::Tfrmprzegrop(Ttabele& table, std::int32_t layer, const std::string& field,
                           std::vector<std::int32_t> order, const std::string& grdFile, QWidget* parent)
    : QDialog(parent), table_(table), layer_(layer), field_(field), order_(std::move(order)), grdFile_(grdFile) {
    setObjectName("frmprzegrop");
    setWindowTitle(q("Przenumerowanie"));
    auto* layout = new QVBoxLayout(this);
    // Radio buttons with one parent exclude each other by default. Without the two groups,
    // choosing an end of the number would uncheck the operation.
    auto* ops = new QButtonGroup(this);
    numbering_ = new QRadioButton(q("Przenumerowanie"), this);
    removing_ = new QRadioButton(q("Usuń z numeru"), this);
    ops->addButton(numbering_);
    ops->addButton(removing_);
    layout->addWidget(numbering_);
    auto* form = new QFormLayout;
    start_ = new QLineEdit(this);
    step_ = new QLineEdit(this);
    prefix_ = new QLineEdit(this);
    suffix_ = new QLineEdit(this);
    form->addRow(q("Numer pierwszego punktu:"), start_);
    form->addRow(q("Skok renumeracji:"), step_);
    form->addRow(q("Przedrostek:"), prefix_);
    form->addRow(q("Przyrostek:"), suffix_);
    layout->addLayout(form);
    layout->addWidget(removing_);
    auto* remove = new QHBoxLayout;
    characters_ = new QSpinBox(this);
    // 0 is in the range only as the step below 1, which the handler further down turns into 20.
    // Without wrapping, stepping up from 20 stays at 20.
    characters_->setRange(0, 20);
    characters_->setWrapping(false);
    remove->addWidget(new QLabel(q("ilość znaków:"), this));
    remove->addWidget(characters_);
    layout->addLayout(remove);
    auto* ends = new QButtonGroup(this);
    fromStart_ = new QRadioButton(q("znaki z początku numeru"), this);
    fromEnd_ = new QRadioButton(q("znaki z końca numeru"), this);
    ends->addButton(fromStart_);
    ends->addButton(fromEnd_);
    layout->addWidget(fromStart_);
    layout->addWidget(fromEnd_);
    onlyMarked_ = new QCheckBox(q("zastosuj tylko dla zaznaczonych"), this);
    layout->addWidget(onlyMarked_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(q("&OK"), this);
    ok->setObjectName("OKBtn");
    // Keeps Enter in the line edits from clicking the button and starting the operation.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(q("&Anuluj"), this);
    cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    prefix_->installEventFilter(new EnterMoves(this, suffix_));
    suffix_->installEventFilter(new EnterMoves(this, start_));
    // The spin of the character count: down from 1 turns to 20.
    connect(characters_, &QSpinBox::valueChanged, this, [this](int v) {
        // This emits the signal once more, now with 20, so the handler does not call itself again.
        if (v == 0) characters_->setValue(20);
    });
    // Only text fields can take a prefix and a suffix. The enabled state set here is also what
    // Settings looks at.
    const bool text = kavro::datasets::IsTextField(table_, layer_, field_);
    prefix_->setEnabled(text);
    suffix_->setEnabled(text);
    SetSettings(kavro::datasets::ReadRenumberSettings(grdFile_));
}

kavro::datasets::RenumberSettings Tfrmprzegrop::Settings() const {
    kavro::datasets::RenumberSettings s;
    s.Numbering = numbering_->isChecked();
    s.OnlyMarked = onlyMarked_->isChecked();
    s.Start = start_->text().toStdString();
    s.Step = step_->text().toStdString();
    // A disabled field counts as empty whatever text it shows, so a field that is not text never
    // gets a prefix or suffix.
    s.Prefix = prefix_->isEnabled() ? prefix_->text().toStdString() : std::string();
    s.Suffix = suffix_->isEnabled() ? suffix_->text().toStdString() : std::string();
    s.Characters = characters_->value();
    s.FromStart = fromStart_->isChecked();
    return s;
}

void Tfrmprzegrop::SetSettings(const kavro::datasets::RenumberSettings& s) {
    (s.Numbering ? numbering_ : removing_)->setChecked(true);
    onlyMarked_->setChecked(s.OnlyMarked);
    start_->setText(q(s.Start));
    step_->setText(q(s.Step));
    prefix_->setText(q(s.Prefix));
    suffix_->setText(q(s.Suffix));
    // With signals blocked, a stored 0 is shown as 0 instead of being turned into 20. Values
    // outside 0 to 20 are still clamped by the spin box.
    characters_->blockSignals(true);
    characters_->setValue(s.Characters);
    characters_->blockSignals(false);
    (s.FromStart ? fromStart_ : fromEnd_)->setChecked(true);
}

void Tfrmprzegrop::OKBtnClick() {
    // Read once, so the choice of operation and its arguments come from the same state. Only
    // numbering needs order_, since the numbers follow the rows as shown.
    const kavro::datasets::RenumberSettings s = Settings();
    const kavro::datasets::RenumberResult r = s.Numbering
                                                  ? kavro::datasets::Renumber(table_, layer_, field_, order_, s)
                                                  : kavro::datasets::RemoveCharacters(table_, layer_, field_, s);
    if (!r.Ok) {
        kavro::ui::showError(r.Error);
        return;
    }
    accept();
}

// Runs for OK and Cancel alike, so the entries are remembered even when nothing was changed. A
// refused OK does not get here, as the dialog stays open.
void Tfrmprzegrop::done(int r) {
    kavro::datasets::WriteRenumberSettings(grdFile_, Settings());
    QDialog::done(r);
}

}  // namespace kavro::database
