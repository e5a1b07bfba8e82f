/*
 * Reads the marked points of a table and opens a 3-D model window on them, at the height factor
 * typed in the dialog. MarkedPointRecords does the reading for both the OK handler and
 * CountFullMarkedPoints, while CountMarkedPoints walks the table itself. Both walks move the
 * table's current row and do not put it back.
 */
#include "compute/terrain/window/Trys3d_dlg2.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "compute/terrain/window/TGLVisir_frm.h"
#include "core/store/Ttabele.h"
#include "platform/ui/ui.h"

using kavro::terrain::view3d::SourceRecord;

// Helper points count here too, unlike in MarkedPointRecords, so this number can be the larger of
// the two.
int CountMarkedPoints(Ttabele& table) {
    int n = 0;
    kavro::db::Table& pts = table.Points;
    for (pts.first(); pts.hasCurrent();) {
        n += table.PointFields.Ozn->asBool() ? 1 : 0;
        pts.next();
        if (pts.eof()) break;  // next() on the last row stays there
    }
    return n;
}

int CountFullMarkedPoints(Ttabele& table) {
    int n = 0;
    for (const SourceRecord& r : MarkedPointRecords(table)) n += r.X && r.Y && r.First ? 1 : 0;
    return n;
}

std::vector<SourceRecord> MarkedPointRecords(Ttabele& table) {
    std::vector<SourceRecord> out;
    kavro::db::Table& pts = table.Points;
    PointFieldRefs& f = table.PointFields;
    for (pts.first(); pts.hasCurrent();) {
        SourceRecord r;
        r.Marked = f.Ozn->asBool();
        r.Helper = f.pomoc->isNull() ? 0 : f.pomoc->asInteger();
        if (r.Marked && r.Helper != kavro::terrain::view3d::HelperPointValue) {
            // A row with a null coordinate is still kept, with that field at its initial value;
            // leaving out incomplete points is up to the caller.
            if (!f.X->isNull()) r.X = f.X->asFloat();
            if (!f.Y->isNull()) r.Y = f.Y->asFloat();
            if (!f.H->isNull()) r.First = f.H->asFloat();
            out.push_back(r);
        }
        pts.next();
        if (pts.eof()) break;
    }
    return out;
}

Trys3d_dlg2::Trys3d_dlg2(Ttabele& table, QWidget* parent) : QDialog(parent), table_(table) {
    setObjectName("rys3d_dlg2");
    setWindowTitle("Rysunek 3D");
    // A window open now stays open on its own; OK replaces only its own.
    ModelViewWindow = nullptr;
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Współczynnik przeskalowania osi Z:", this);
    auto* gl = new QHBoxLayout(group);
    osz = new QDoubleSpinBox(group);
    osz->setObjectName("osz");
    // The lower limit keeps the factor handed to BuildPointModel above zero.
    osz->setRange(0.1, 1000);
    osz->setDecimals(2);
    osz->setValue(1.0);
    gl->addWidget(osz);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("&Zamknij", this);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Trys3d_dlg2::BitBtn1Click() {
    // Built before any window is created, so with too few points the message appears and the
    // window opened earlier stays.
    const auto model = kavro::terrain::view3d::BuildPointModel(2, MarkedPointRecords(table_), "", osz->value(), false);
    if (!model) {
        kavro::ui::showError(kavro::terrain::view3d::TooFewPointsText);
        return;
    }
    auto* w = new TGLVisir_frm(2);
    // The model has to be in the window before InitScene sets up the scene.
    w->Model() = model->Model;
    ReplaceModelViewWindow(w);
    w->InitScene();
    w->show();
}
