/*
 * Two modal dialogs edit forms that live outside them: each is built over a form held by
 * reference, fills its widgets from it and writes them back when OK runs Confirm. The form's own
 * Accept decides whether the values are good; the dialog closes on true, and on false stays open
 * and puts the focus on the field the form names. InstallPointToolDialogs hooks both into
 * PointInput as callbacks, so the caller gets a yes or no and reads the values from the form.
 */
#include "map/window/pointtooldialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "map/window/labeltextswindow.h"

namespace kavro::mapwindow {

namespace {

// The form above "&OK" (the default, running `confirm`) and "&Anuluj",
// after `first` when given.
template <class Dialog>
void placeFormAndButtons(Dialog* dialog, QFormLayout* fields, void (Dialog::*confirm)(), QPushButton* first = nullptr) {
    auto* ok = new QPushButton(QString::fromUtf8("&OK"), dialog);
    // Enter in a line edit presses this button, so it runs `confirm` like a click.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("&Anuluj"), dialog);
    auto* buttons = new QHBoxLayout;
    if (first) buttons->addWidget(first);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Made on the dialog itself, this layout becomes its top one and takes over `fields` and
    // `buttons`, which have no parent until then.
    auto* all = new QVBoxLayout(dialog);
    all->addLayout(fields);
    all->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, dialog, confirm);
    // reject() closes through the virtual done(), so a dialog that overrides done() also sees a
    // cancel.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace

// `centroid` changes only the title. The form must outlive the dialog, since Confirm and the font
// button write to it later.
Tfrmnewpoint::Tfrmnewpoint(NewPointForm& form, bool centroid, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("frmnewpoint");
    setWindowTitle(QString::fromUtf8(centroid ? "Dodaj centroid" : "Dodaj punkt"));
    const NewPointFields& f = form_.Fields;
    number_ = new QLineEdit(QString::fromStdString(f.Number), this);
    number_->setMaxLength(20);
    code_ = new QComboBox(this);
    code_->setObjectName("kod");
    code_->setEditable(true);
    // Without NoInsert, Enter in the editable box would add the typed code to the list.
    code_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& recent : form_.RecentCodes) code_->addItem(QString::fromStdString(recent));
    // Set after the items are added: the first item added to an empty box becomes current and
    // would replace the form's code.
    code_->setCurrentText(QString::fromStdString(f.Code));
    x_ = new QLineEdit(QString::fromStdString(f.X), this);
    y_ = new QLineEdit(QString::fromStdString(f.Y), this);
    h_ = new QLineEdit(QString::fromStdString(f.H), this);
    insertH_ = new QCheckBox(QString::fromUtf8("wstaw H"), this);
    insertH_->setChecked(f.InsertH);
    auto* fields = new QFormLayout;
    fields->addRow("Nr", number_);
    fields->addRow("Kod", code_);
    fields->addRow("X", x_);
    fields->addRow("Y", y_);
    fields->addRow("H", h_);
    fields->addRow(insertH_);
    font_ = new QPushButton(QString::fromUtf8("&Czcionka"), this);
    font_->setObjectName("BitBtn3");
    // An auto-default button becomes the default while it has the focus, and Enter would then open
    // the font dialog instead of confirming.
    font_->setAutoDefault(false);
    connect(font_, &QPushButton::clicked, this, [this] {
        // The chooser works on a copy, so a cancelled choice leaves the form's label as it was. An
        // accepted one is stored at once, without waiting for OK. ChooseFont is looked up at each
        // click and may be set after construction.
        LabelTextParameters label = form_.Label;
        if (ChooseFont ? ChooseFont(label) : ShowNap2MapDialog(this, label, false)) form_.Label = label;
    });
    placeFormAndButtons(this, fields, &Tfrmnewpoint::Confirm, font_);
}

void Tfrmnewpoint::Confirm() {
    NewPointFields& f = form_.Fields;
    f.Number = number_->text().toStdString();
    // Upper-cased as a QString, before the conversion to UTF-8, so Polish letters change too: "ż1"
    // becomes "Ż1".
    f.Code = code_->currentText().toUpper().toStdString();
    f.X = x_->text().toStdString();
    f.Y = y_->text().toStdString();
    f.H = h_->text().toStdString();
    f.InsertH = insertH_->isChecked();
    if (form_.Accept()) {
        accept();
        return;
    }
    // The fields already hold the refused text, so the user corrects it in place. For any other
    // field the focus stays where it is.
    switch (form_.Focus) {
    case NewPointForm::Field::Number: number_->setFocus(); break;
    case NewPointForm::Field::X: x_->setFocus(); break;
    case NewPointForm::Field::Y: y_->setFocus(); break;
    default: break;
    }
}

Tfrmswdnewpoint::Tfrmswdnewpoint(CentroidForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("frmswdnewpoint");
    setWindowTitle("Dodaj centroid");
    number_ = new QLineEdit(QString::fromStdString(form_.Number), this);
    number_->setMaxLength(20);
    x_ = new QLineEdit(QString::fromStdString(form_.X), this);
    y_ = new QLineEdit(QString::fromStdString(form_.Y), this);
    parcel_ = new QLineEdit(QString::fromStdString(form_.Parcel), this);
    parcel_->setMaxLength(20);
    // Left unchecked here: showEvent sets it once the form has been activated.
    auto_ = new QCheckBox(QString::fromUtf8("Autonumeracja działek"), this);
    auto* fields = new QFormLayout;
    fields->addRow("Nr. centr.", number_);
    fields->addRow("Wsp. X", x_);
    fields->addRow("Wsp. Y", y_);
    fields->addRow(QString::fromUtf8("Nr. działki"), parcel_);
    fields->addRow(auto_);
    placeFormAndButtons(this, fields, &Tfrmswdnewpoint::Confirm);
}

// The parcel and the numbering switch are read back only after Activate(), so the widgets show the
// form's state as it stands then.
void Tfrmswdnewpoint::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Until one such dialog has closed there is no kept position, and the placement is left to Qt.
    if (KeptCentroidValues.HasPosition) move(KeptCentroidValues.Left, KeptCentroidValues.Top);
    form_.Activate();
    auto_->setChecked(form_.AutoNumber);
    parcel_->setText(QString::fromStdString(form_.Parcel));
}

// Both accept() and reject() end here, so the parcel, the numbering switch and the window position
// are kept on cancel as well. The number and coordinates reach the form only through Confirm.
void Tfrmswdnewpoint::done(int result) {
    form_.Parcel = parcel_->text().toStdString();
    form_.AutoNumber = auto_->isChecked();
    form_.Close();
    KeptCentroidValues.HasPosition = true;
    KeptCentroidValues.Left = x();
    KeptCentroidValues.Top = y();
    QDialog::done(result);
}

void Tfrmswdnewpoint::Confirm() {
    form_.Number = number_->text().toStdString();
    form_.X = x_->text().toStdString();
    form_.Y = y_->text().toStdString();
    // Parcel and switch are stored here as well as in done(), because Accept() below runs before
    // done().
    form_.Parcel = parcel_->text().toStdString();
    form_.AutoNumber = auto_->isChecked();
    if (form_.Accept()) {
        accept();
        return;
    }
    switch (form_.Focus) {
    case CentroidForm::Field::Number: number_->setFocus(); break;
    case CentroidForm::Field::X: x_->setFocus(); break;
    case CentroidForm::Field::Y: y_->setFocus(); break;
    case CentroidForm::Field::Parcel: parcel_->setFocus(); break;
    default: break;
    }
}

// The callbacks hold the bare `parent` pointer, so it must stay valid as long as `points` may call
// them.
void InstallPointToolDialogs(PointInput& points, QWidget* parent) {
    points.CentroidDialog = [parent](CentroidForm& form) {
        Tfrmswdnewpoint dialog(form, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    points.NewPointDialog = [parent](NewPointForm& form, bool centroid) {
        Tfrmnewpoint dialog(form, centroid, parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

}  // namespace kavro::mapwindow
