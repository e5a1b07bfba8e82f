/*
 * Edits the curve values of one vertex on a page chosen by its curve type. The dialog works on its
 * own copy v_: take() moves the typed values into it on OK, and clearValues() empties it at once.
 * ShowCurveDialog() hands the copy back only after OK, so a cancelled dialog leaves the caller's
 * vertex as it was, even after clearing.
 */
#include "compute/route/window/curvedialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "compute/route/window/routefields.h"

using kavro::route::FieldValue;
using kavro::route::NoValue;
using kavro::route::RouteVertex;

namespace {

QLineEdit* numberField(QWidget* parent, double low, int decimals) {
    return kavro::route::NumberField(parent, low, 1e30, decimals, "");
}

void showValue(QLineEdit* e, double v, int decimals) { kavro::route::ShowNumber(e, v, decimals); }

}  // namespace

Tluki2_dlg::Tluki2_dlg(const RouteVertex& v, QWidget* parent) : QDialog(parent), v_(v) {
    setWindowTitle("Parametry krzywej");
    auto* box = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    box->addWidget(Pages);

    auto* arc = new QGroupBox("Łuk", Pages);
    auto* arcForm = new QFormLayout(arc);
    luk = numberField(arc, 0.01, 2);
    auto* arcRow = new QHBoxLayout;
    arcRow->addWidget(luk);
    arcRow->addWidget(new QLabel("m.", arc));
    arcForm->addRow("Promień łuku:", arcRow);
    Pages->addWidget(arc);

    auto* cac = new QGroupBox("Klotoida & łuk & klotoida", Pages);
    auto* cacBox = new QVBoxLayout(cac);
    auto* shares = new QGroupBox("Stosunek długości odcinków krzywej:", cac);
    auto* sharesForm = new QFormLayout(shares);
    d1 = numberField(shares, 0, 3);
    d = numberField(shares, 0, 3);
    d2 = numberField(shares, 0, 3);
    sharesForm->addRow("Klotoida:", d1);
    sharesForm->addRow("Łuk:", d);
    sharesForm->addRow("Klotoida:", d2);
    cacBox->addWidget(shares);
    auto* radius = new QGroupBox("Promień łuku:", cac);
    auto* radiusRow = new QHBoxLayout(radius);
    r = numberField(radius, 0.01, 2);
    radiusRow->addWidget(new QLabel("R=", radius));
    radiusRow->addWidget(r);
    radiusRow->addWidget(new QLabel("m", radius));
    cacBox->addWidget(radius);
    Pages->addWidget(cac);

    Pages->addWidget(new QGroupBox("Biklotoida", Pages));

    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Anuluj", this);
    newbtn = new QPushButton("Skasuj dane", this);
    OKBtn->setDefault(true);
    buttons->addWidget(newbtn);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    box->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        take();
        OkPressed = true;
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(newbtn, &QPushButton::clicked, this, [this] { clearValues(); });

    // Types 1, 2 and 3 map to pages 0, 1 and 2. Other types, such as 0 or 4, open the arc page.
    const int page = static_cast<int>(v.typ) - 1;
    Pages->setCurrentIndex(page >= 0 && page < 3 ? page : 0);
    // The field luk shows the radius v.r, while the member v.luk, the arc's share, goes to the
    // field d. The radius is loaded into both pages.
    showValue(luk, v.r, 2);
    showValue(d1, v.k1, 3);
    showValue(d, v.luk, 3);
    showValue(d2, v.k2, 3);
    showValue(r, v.r, 2);
}

// Reads only the page on show, because the radius has a field on two pages and the hidden one may
// hold an older value. The third page has no fields, so it changes nothing.
void Tluki2_dlg::take() {
    switch (Pages->currentIndex()) {
        case 0: v_.r = FieldValue(luk, v_.r); break;
        case 1:
            v_.k1 = FieldValue(d1, v_.k1);
            v_.k2 = FieldValue(d2, v_.k2);
            v_.luk = FieldValue(d, v_.luk);
            v_.r = FieldValue(r, v_.r);
            break;
        default: break;
    }
}

// Clears all four values whatever page is open. v_ is cleared along with the fields because take()
// passes the values held in v_ to FieldValue().
void Tluki2_dlg::clearValues() {
    v_.k1 = v_.k2 = v_.luk = v_.r = NoValue;
    for (QLineEdit* e : {luk, d1, d, d2, r}) e->clear();
}

namespace kavro::route {

// OkPressed decides, not the result of exec(). It is set just before accept(), so Cancel and
// closing the window both leave it false.
bool ShowCurveDialog(RouteVertex& v, QWidget* parent) {
    Tluki2_dlg dlg(v, parent);
    dlg.exec();
    if (!dlg.OkPressed) return false;
    v = dlg.Vertex();
    return true;
}

}  // namespace kavro::route
