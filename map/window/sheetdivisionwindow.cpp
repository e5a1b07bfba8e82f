/*
 * Collects the settings for a sheet division or a square grid in a modal dialog and hands them to
 * a SheetDivisionForm, which does the work. The constructor fills the widgets from the form's
 * Defaults(), and the slots start from Defaults() again and overwrite the fields that have a
 * widget, so the other fields of the request keep their default values. A sheet name can fill the
 * four extent fields through the form before OK is pressed. The outcome of the run is kept apart
 * from the dialog's own result, and ShowSheetDivisionDialog returns that outcome.
 */
#include "map/window/sheetdivisionwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

QString sheetText(const char* s) { return QString::fromUtf8(s); }

// Takes a comma or a dot as the decimal sign, so "2,5" gives 2.5. Text that is no number, or one
// that parses as infinity or NaN, returns false and leaves out untouched, so each caller supplies
// its own fallback.
bool numberOf(const QString& text, double& out) {
    bool ok = false;
    const double v = QString(text).replace(',', '.').trimmed().toDouble(&ok);
    if (ok && std::isfinite(v)) out = v;
    return ok && std::isfinite(v);
}

}  // namespace

Tgod_frm::Tgod_frm(SheetDivisionForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(sheetText("Wstaw podział sekcyjny / siatkę kwadratów"));
    const SheetDivisionRequest& d = form.Defaults();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(sheetText("Wybierz warstwę:"), this));
    layers_ = new QListWidget(this);
    for (const SheetLayerChoice& l : form.Layers()) {
        auto* item = new QListWidgetItem(QString::fromStdString(l.Name), layers_);
        // The layer number travels with the item, so bokClick does not depend on the row order.
        item->setData(Qt::UserRole, static_cast<int>(l.Nr));
    }
    // With no layers there is no current item, and bokClick then closes the dialog without a run.
    if (layers_->count() > 0) layers_->setCurrentRow(0);
    layout->addWidget(layers_);

    sheets_ = new QRadioButton(sheetText("Sekcje"), this);
    crosses_ = new QRadioButton(sheetText("Siatka kwadratów (krzyże)"), this);
    squares_ = new QRadioButton(sheetText("Siatka kwadratów (kwadraty)"), this);
    // Checked before the signals are connected: kindChanged uses labelGroup_, which is created
    // further down. The zone box and the label group start enabled, which fits this choice.
    sheets_->setChecked(true);
    for (QRadioButton* b : {sheets_, crosses_, squares_}) {
        layout->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this] { kindChanged(); });
    }
    auto* row = new QHBoxLayout;
    zone_ = new QComboBox(this);
    zone_->addItem(sheetText("Brak strefy"));
    for (int z = 1; z <= 5; ++z) zone_->addItem(sheetText("Strefa ") + QString::number(z));
    // Item 0 is "no zone" and items 1 to 5 are the zones, so index and zone number are the same. A
    // default outside 0 to 5 selects item 0.
    zone_->setCurrentIndex(d.Zone >= 0 && d.Zone <= 5 ? d.Zone : 0);
    scale_ = new QComboBox(this);
    for (const char* s : {"500", "1000", "2000", "5000", "10000", "25000", "50000", "100000"}) scale_->addItem(s);
    // "1000" is the fallback. A map scale of 2000 is found in the list and moves the choice to
    // index 2, while 1500 is not found and leaves "1000".
    scale_->setCurrentIndex(1);
    const int atMap = scale_->findText(QString::number(static_cast<long long>(std::llround(d.MapScale))));
    if (atMap >= 0) scale_->setCurrentIndex(atMap);
    row->addWidget(zone_);
    row->addWidget(scale_);
    layout->addLayout(row);

    // The extent buttons need a group of their own. They share a parent with the three kind
    // buttons, and ungrouped radio buttons of one parent exclude each other, so choosing an extent
    // would clear the kind.
    auto* extentGroup = new QButtonGroup(this);
    mapExtent_ = new QRadioButton(sheetText("obszar mapy"), this);
    typed_ = new QRadioButton(sheetText("współrzędne:"), this);
    extentGroup->addButton(mapExtent_);
    extentGroup->addButton(typed_);
    mapExtent_->setChecked(true);
    layout->addWidget(mapExtent_);
    layout->addWidget(typed_);
    auto* grid = new QGridLayout;
    const char* captions[4] = {"X min", "Y min", "X max", "Y max"};
    const double values[4] = {d.MinX, d.MinY, d.MaxX, d.MaxY};
    for (int k = 0; k < 4; ++k) {
        // The fields show whole units: a bound of 1234.6 appears as "1235".
        extent_[k] = new QLineEdit(QString::number(static_cast<long long>(std::llround(values[k]))), this);
        // Two caption and field pairs to a row: k = 3 (Y max) puts its caption in row 1, column 2
        // and its field in column 3.
        grid->addWidget(new QLabel(sheetText(captions[k]), this), k / 2, (k % 2) * 2);
        grid->addWidget(extent_[k], k / 2, (k % 2) * 2 + 1);
    }
    layout->addLayout(grid);
    auto* nameRow = new QHBoxLayout;
    name_ = new QLineEdit(this);
    fromName_ = new QPushButton(sheetText("&Wyznacz zakres z godła >>"), this);
    nameRow->addWidget(name_);
    nameRow->addWidget(fromName_);
    layout->addLayout(nameRow);
    connect(fromName_, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    labelGroup_ = new QGroupBox(sheetText("Opis:"), this);
    auto* labelLayout = new QGridLayout(labelGroup_);
    labels_ = new QCheckBox(sheetText("Wstawiaj opis (godło)"), labelGroup_);
    height_ = new QComboBox(labelGroup_);
    height_->setEditable(true);
    for (const char* h : {"1.3", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"}) height_->addItem(h);
    height_->setEditText(QString::number(d.TextHeight, 'f', 1));
    labelLayout->addWidget(labels_, 0, 0, 1, 3);
    labelLayout->addWidget(height_, 1, 0, 1, 3);
    auto* positionGroup = new QButtonGroup(this);
    // Grid cells as row and column: p1 to p4 are the corners, going top left, bottom left, bottom
    // right, top right, and p5 is the middle.
    const int cells[5][2] = {{2, 0}, {4, 0}, {4, 2}, {2, 2}, {3, 1}};  // p1 .. p5
    for (int k = 0; k < 5; ++k) {
        positions_[k] = new QToolButton(labelGroup_);
        positions_[k]->setCheckable(true);
        positions_[k]->setObjectName(QString("p%1").arg(k + 1));
        // The group is exclusive, so with p1 checked below exactly one position is chosen at any
        // time.
        positionGroup->addButton(positions_[k], k + 1);
        labelLayout->addWidget(positions_[k], cells[k][0], cells[k][1]);
    }
    positions_[0]->setChecked(true);
    layout->addWidget(labelGroup_);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(sheetText("OK"), this);
    cancel_ = new QPushButton(sheetText("&Anuluj"), this);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { bokClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // finished is emitted after OK and after Cancel alike, so a readable text height is kept even
    // when the dialog is cancelled.
    connect(this, &QDialog::finished, this, [this] {
        double h = 0;
        if (numberOf(height_->currentText(), h)) form_.KeepTextHeight(h);
    });
}

// Zone and label settings can be edited only for sheets. Switching the kind toggles two buttons
// and so calls this twice, which does no harm because it only reads the current state. Disabled
// widgets keep their values, and bokClick still reads them.
void Tgod_frm::kindChanged() {
    const bool sheets = sheets_->isChecked();
    zone_->setEnabled(sheets);
    labelGroup_->setEnabled(sheets);
}

// Asks the form for the extent that belongs to the typed sheet name and writes it, rounded to
// whole units, into the four fields. On failure a warning is shown, with a general text if the
// form gave none, and the fields stay as they were. bokClick reads the fields only when the typed
// extent is selected.
void Tgod_frm::SpeedButton1Click() {
    SheetDivisionRequest r = form_.Defaults();
    std::string error;
    if (!form_.ExtentFromName(name_->text().toStdString(), r, error)) {
        kavro::ui::Message m;
        m.caption = "Wstaw podział sekcyjny / siatkę kwadratów";
        m.text = error.empty() ? "Błędne godło." : error;
        m.icon = kavro::ui::Icon::Warning;
        kavro::ui::current().message(m);
        return;
    }
    const double values[4] = {r.MinX, r.MinY, r.MaxX, r.MaxY};
    for (int k = 0; k < 4; ++k) extent_[k]->setText(QString::number(static_cast<long long>(std::llround(values[k]))));
}

// Builds the request, runs it and closes the dialog. Without a selected layer it rejects, and
// done_ stays false.
void Tgod_frm::bokClick() {
    QListWidgetItem* item = layers_->currentItem();
    if (!item) {
        reject();
        return;
    }
    SheetDivisionRequest r = form_.Defaults();
    // One of the three buttons is always checked, so the last branch can only mean squares.
    r.What = sheets_->isChecked()    ? SheetDivisionRequest::Kind::Sheets
             : crosses_->isChecked() ? SheetDivisionRequest::Kind::Crosses
                                     : SheetDivisionRequest::Kind::Squares;
    r.Zone = zone_->currentIndex();
    if (!numberOf(scale_->currentText(), r.Scale)) r.Scale = r.MapScale;
    r.Typed = typed_->isChecked();
    if (r.Typed) {
        double* fields[4] = {&r.MinX, &r.MinY, &r.MaxX, &r.MaxY};
        // A field that holds no number is passed on as 1e16, not as the default bound.
        for (int k = 0; k < 4; ++k)
            if (!numberOf(extent_[k]->text(), *fields[k])) *fields[k] = 1e16;
    }
    r.Labels = labels_->isChecked();
    // The height must be above zero: "2,5" gives 2.5, while "0", "-1" or an unreadable text gives
    // 10.
    if (!numberOf(height_->currentText(), r.TextHeight) || !(r.TextHeight > 0)) r.TextHeight = 10;
    for (int k = 0; k < 5; ++k)
        if (positions_[k]->isChecked()) r.Position = k + 1;
    // Disabled before the run so that a second click cannot start another one.
    ok_->setEnabled(false);
    // The dialog is accepted whatever Run returns, so callers must ask Done() and not the result
    // of exec().
    done_ = form_.Run(item->data(Qt::UserRole).toInt(), r);
    accept();
}

bool ShowSheetDivisionDialog(QWidget* owner, MapController& map, const std::string& initFile, int projection,
                             int zone1965) {
    // The dialog keeps a reference to the form, so the form is declared first and destroyed last.
    SheetDivisionForm form(map, initFile, projection, zone1965);
    Tgod_frm dialog(form, owner);
    dialog.exec();
    return dialog.Done();
}

}  // namespace kavro::mapwindow
