/*
 * Asks for a track file, a target plane system, the kind of objects, the numbering and a layer,
 * then runs the import. The constructor builds the widgets, presets them from the options and
 * lists the layers from the Opis table. The OK handler turns their state into a
 * GarminImportRequest and keeps the outcome in result_, which ImportGarminIntoMap reads once the
 * dialog has closed.
 */
#include "exchange/garmin/window/garmindialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::exchange::garmin {

Timp_garmin_dlg::Timp_garmin_dlg(QWidget* parent, Ttabele& table, const GarminDialogOptions& o)
    : QDialog(parent), table_(table) {
    setWindowTitle("Import pliku txt w formacie Garmin");
    setObjectName("imp_garmin_dlg");
    auto* layout = new QVBoxLayout(this);

    // Widgets are made without a parent here and below; they become children of the dialog when
    // their layout is attached to it, and are deleted with it.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel("Plik:"));
    lmd_file_ = new QLineEdit;
    lmd_file_->setObjectName("lmd_file");
    fileRow->addWidget(lmd_file_);
    auto* browse = new QToolButton;
    browse->setText("...");
    fileRow->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), lmd_file_->text());
        // A cancelled file dialog returns an empty string, and the name already in the field then
        // stays.
        if (!f.isEmpty()) lmd_file_->setText(f);
    });
    layout->addLayout(fileRow);

    auto* target = new QGroupBox("Transformacja na układ:");
    auto* tg = new QGridLayout(target);
    rb1_ = new QRadioButton("1965 strefa");
    strefa_ = new QComboBox;
    // The position in the list equals the zone shown, so currentIndex() can go straight into the
    // request.
    for (int i = 0; i <= 5; ++i) strefa_->addItem(QString::number(i));
    rb_od4_ = new QRadioButton("2000 południk");
    poludnik_ = new QComboBox;
    // The order matters, because the position is the meridian index of the request: 15 is 0, 21 is
    // 2, 27 is 4.
    for (const char* m : {"15", "18", "21", "24", "27"}) poludnik_->addItem(m);
    rb_od5_ = new QRadioButton("1992");
    tg->addWidget(rb1_, 0, 0);
    tg->addWidget(strefa_, 0, 1);
    tg->addWidget(rb_od4_, 1, 0);
    tg->addWidget(poludnik_, 1, 1);
    tg->addWidget(rb_od5_, 2, 0);
    layout->addWidget(target);

    auto* join = new QGroupBox("Łączenie track-ów:");
    auto* jl = new QVBoxLayout(join);
    rb_zam_ = new QRadioButton("twórz obiekty zamknięte");
    radioButton5_ = new QRadioButton("twórz obiekty otwarte");
    rb_zam_->setChecked(true);
    jl->addWidget(rb_zam_);
    jl->addWidget(radioButton5_);
    layout->addWidget(join);

    auto* numbering = new QGroupBox("Numeracja punktów:");
    auto* nl = new QGridLayout(numbering);
    rb_nr_ = new QRadioButton("zacznij od numeru:");
    rxSpinEdit1_ = new QSpinBox;
    // The upper limit stays below 2147483647, the largest value of the 32-bit int that QSpinBox
    // works with.
    rxSpinEdit1_->setRange(0, 2000000000);
    radioButton2_ = new QRadioButton("nie numeruj");
    radioButton2_->setChecked(true);
    nl->addWidget(rb_nr_, 0, 0);
    nl->addWidget(rxSpinEdit1_, 0, 1);
    nl->addWidget(radioButton2_, 1, 0);
    layout->addWidget(numbering);

    auto* lg = new QGroupBox("Wskaż warstwę na którą umieścić importowane obiekty:");
    auto* ll = new QVBoxLayout(lg);
    cb1_ = new QComboBox;
    cb1_->setObjectName("cb1");
    ll->addWidget(cb1_);
    layout->addWidget(lg);

    auto* buttons = new QHBoxLayout;
    bitBtn1_ = new QPushButton("&OK");
    bitBtn1_->setObjectName("BitBtn1");
    bitBtn1_->setDefault(true);
    auto* cancel = new QPushButton("Anuluj");
    cancel->setObjectName("BitBtn2");
    buttons->addStretch();
    buttons->addWidget(bitBtn1_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The groups of radio buttons are exclusive each.
    auto* g1 = new QButtonGroup(this);
    g1->addButton(rb1_);
    g1->addButton(rb_od4_);
    g1->addButton(rb_od5_);
    auto* g2 = new QButtonGroup(this);
    g2->addButton(rb_zam_);
    g2->addButton(radioButton5_);
    auto* g3 = new QButtonGroup(this);
    g3->addButton(rb_nr_);
    g3->addButton(radioButton2_);

    // Options outside the lists are moved to the nearest entry: a Zone1965 of 7 selects 5.
    // Projection 3 then checks 2000, 4 checks 1992 and any other value 1965; these codes differ
    // from GarminTarget::Kind, where 1992 is 2.
    strefa_->setCurrentIndex(std::clamp(o.Zone1965, 0, 5));
    poludnik_->setCurrentIndex(std::clamp(o.Meridian2000, 0, 4));
    (o.Projection == 3 ? rb_od4_ : o.Projection == 4 ? rb_od5_ : rb1_)->setChecked(true);
    // Without map tables the layer list stays empty, and OK then closes the dialog without
    // importing.
    if (table_.HasMapTables()) {
        // The index is set and the rows are walked on a second handle, not on table_.Opis itself.
        kavro::db::Table opis = table_.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        // The index is looked up without regard to case; if there is none called "nr", the rows
        // come in the order the table opens with.
        for (const std::string& n : opis.indexNames())
            if (kavro::text::equalsNoCase(n, "nr")) opis.setIndex(n);
        for (opis.first(); opis.hasCurrent();) {
            // The layer number travels as item data, because the position in the list need not
            // equal it.
            cb1_->addItem(QString::fromStdString(opis["Nazwa"].asString()), QVariant::fromValue<qlonglong>(opis["Nr"].asInteger()));
            opis.next();
            if (opis.eof()) break;
        }
    }
    connect(bitBtn1_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds the request, runs the import and shows its error or notes. The dialog is accepted even
// after a failed import, so success has to be read from result_.
void Timp_garmin_dlg::BitBtn1Click() {
    GarminImportRequest req;
    req.FileName = lmd_file_->text().toStdString();
    // A missing file name or layer ends the dialog just as Cancel does, leaving result_ empty.
    if (req.FileName.empty() || cb1_->currentIndex() < 0) {
        reject();
        return;
    }
    if (rb_od4_->isChecked()) req.Target = {3, poludnik_->currentIndex()};
    else if (rb_od5_->isChecked()) req.Target = {2, 0};
    else req.Target = {1, strefa_->currentIndex()};
    req.Closed = rb_zam_->isChecked();
    req.Numbered = rb_nr_->isChecked();
    // This is the number before the first one given out: with 0 the first new point becomes 1.
    req.StartNumber = rxSpinEdit1_->value();
    req.Layer = static_cast<std::int32_t>(cb1_->currentData().toLongLong());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    result_ = ImportGarminFile(table_, req);
    // The import runs inside this handler and blocks the window; the cursor is restored before a
    // message waits for the user.
    QApplication::restoreOverrideCursor();
    if (!result_->Done) kavro::ui::showError(result_->Error);
    else if (const std::string notes = ImportNotes(*result_); !notes.empty()) kavro::ui::showInformation(notes);
    accept();
}

bool ImportGarminIntoMap(QWidget* parent, Ttabele& table, const GarminDialogOptions& options) {
    Timp_garmin_dlg d(parent, table, options);
    d.exec();
    // The return value of exec() would not do here. An empty Result() means nothing was imported,
    // and Done tells a finished import from a failed one.
    return d.Result() && d.Result()->Done;
}

}  // namespace kavro::exchange::garmin
