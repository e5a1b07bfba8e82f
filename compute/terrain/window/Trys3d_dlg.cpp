/*
 * Turns columns of a data set into a point model and shows it in the OpenGL window. The
 * constructor opens the table and fills the lists from it; the OK handler checks the choices,
 * reads the records through DataSetRecords, builds the model and only then replaces the previous
 * view. A failed check leaves both the dialog and that view as they are.
 */
#include "compute/terrain/window/Trys3d_dlg.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "compute/terrain/window/TGLVisir_frm.h"
#include "core/datasets/datasetchart.h"
#include "core/store/rows.h"
#include "platform/ui/ui.h"

using kavro::terrain::view3d::SourceRecord;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// Reads from the record the set currently stands on. A negative index, meaning no such column, and
// a null field both give nullopt, so callers need no checks of their own.
std::optional<double> FloatOf(kavro::db::Table& set, int index) {
    if (index < 0) return std::nullopt;
    kavro::db::Field f = set.field(index);
    if (f.isNull()) return std::nullopt;
    return f.asFloat();
}

}  // namespace

// Records with missing values are passed on with empty optionals and not dropped, leaving that
// decision to the model builder. An empty column name is turned into index -1 without a lookup.
std::vector<SourceRecord> DataSetRecords(kavro::db::Table& set, const std::string& first, const std::string& second) {
    std::vector<SourceRecord> out;
    const int x = set.fieldIndex("x"), y = set.fieldIndex("y"), obiekt = set.fieldIndex("obiekt");
    const int c1 = first.empty() ? -1 : set.fieldIndex(first);
    const int c2 = second.empty() ? -1 : set.fieldIndex(second);
    kavro::store::forEachRow(set, [&] {
        SourceRecord r;
        r.X = FloatOf(set, x);
        r.Y = FloatOf(set, y);
        r.First = FloatOf(set, c1);
        r.Second = FloatOf(set, c2);
        if (obiekt >= 0 && !set.field(obiekt).isNull()) r.Object = set.field(obiekt).asString();
        out.push_back(std::move(r));
    });
    return out;
}

Trys3d_dlg::Trys3d_dlg(const std::string& setPath, QWidget* parent) : QDialog(parent) {
    setObjectName("rys3d_dlg");
    setWindowTitle(q("Rysunek 3D"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A window open now stays open on its own; OK replaces only its own.
    ModelViewWindow = nullptr;
    set_ = kavro::db::Table::open(setPath, kavro::db::OpenMode::ReadOnly);

    auto* layout = new QVBoxLayout(this);
    auto* kind = new QGroupBox(this);
    auto* kindLayout = new QFormLayout(kind);
    rb_kolumna = new QRadioButton(q("kolumna"), kind);
    rb_kolumna->setObjectName("rb_kolumna");
    rb_roznica = new QRadioButton(q("różnica z kolumną"), kind);
    rb_roznica->setObjectName("rb_roznica");
    rb_kolumna->setChecked(true);
    cb_kol1 = new QComboBox(kind);
    cb_kol1->setObjectName("cb_kol1");
    cb_kol2 = new QComboBox(kind);
    cb_kol2->setObjectName("cb_kol2");
    for (const std::string& c : kavro::datasets::FloatColumns(set_)) {
        cb_kol1->addItem(QString::fromStdString(c));
        cb_kol2->addItem(QString::fromStdString(c));
    }
    // Adding the first item to a combo box selects it, so both are cleared to make the user
    // choose; the OK handler tests for an index of 0 or more.
    cb_kol1->setCurrentIndex(-1);
    cb_kol2->setCurrentIndex(-1);
    // Set by hand because toggled is emitted only on a change, and the plain column is the one
    // checked at the start.
    cb_kol2->setEnabled(false);
    kindLayout->addRow(rb_kolumna, cb_kol1);
    kindLayout->addRow(rb_roznica, cb_kol2);
    layout->addWidget(kind);
    connect(rb_roznica, &QRadioButton::toggled, cb_kol2, &QWidget::setEnabled);

    auto* form = new QFormLayout;
    osz = new QDoubleSpinBox(this);
    osz->setObjectName("osz");
    osz->setRange(0.1, 1000);
    osz->setDecimals(2);
    osz->setValue(1.0);
    form->addRow(q("Współczynnik przeskalowania osi Z:"), osz);
    cb_obiekt = new QComboBox(this);
    cb_obiekt->setObjectName("cb_obiekt");
    // The blank first item passes an empty object name to the model builder.
    cb_obiekt->addItem(QString());
    for (const std::string& o : kavro::datasets::ObjectNames(set_)) cb_obiekt->addItem(QString::fromStdString(o));
    form->addRow(q("Obiekt:"), cb_obiekt);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(q("OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(q("&Zamknij"), this);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Trys3d_dlg::BitBtn1Click() {
    if (!set_.hasField("x") || !set_.hasField("y")) {
        kavro::ui::showError(NoXYColumnText);
        return;
    }
    const std::string c1 = cb_kol1->currentIndex() >= 0 ? cb_kol1->currentText().toStdString() : "";
    std::string c2 = cb_kol2->currentIndex() >= 0 ? cb_kol2->currentText().toStdString() : "";
    // The second list keeps its selection while disabled, so a column left over from an earlier
    // difference has to be discarded. From here on a non-empty c2 is what marks a difference, as
    // in the last argument of BuildPointModel.
    if (rb_kolumna->isChecked()) c2.clear();
    // An incomplete choice is ignored without a message.
    if (c1.empty() || (rb_roznica->isChecked() && c2.empty())) return;
    const std::string object = cb_obiekt->currentText().toStdString();
    const auto model =
        kavro::terrain::view3d::BuildPointModel(1, DataSetRecords(set_, c1, c2), object, osz->value(), !c2.empty());
    if (!model) {
        kavro::ui::showError(kavro::terrain::view3d::TooFewPointsText);
        return;
    }
    auto* w = new TGLVisir_frm(1);
    w->Model() = model->Model;
    // The old view is replaced only once the new window has its model, and the scene is set up
    // after that, before showing.
    ReplaceModelViewWindow(w);
    w->InitScene();
    w->show();
}
