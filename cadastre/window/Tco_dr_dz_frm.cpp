/*
 * Lets the user edit the parcel print and editor options and stores them on OK. The constructor
 * reads the stored options once into start_ and sets the controls from that snapshot; Values()
 * lays the state of the controls over a copy of it, and only the OK handler writes the result. The
 * caller gets nothing back from ShowParcelPrintOptions, so it has to read the stored options again
 * after the call.
 */
#include "cadastre/window/Tco_dr_dz_frm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Only a small 'u' selects the land-use captions of the first two buttons; with another kind they
// speak of parcels. The stored options are the same for both kinds.
Tco_dr_dz_frm::Tco_dr_dz_frm(QWidget* owner, char kind) : QDialog(owner), start_(kavro::cadastre::ReadParcelOptions()) {
    setObjectName("co_dr_dz_frm");
    setWindowTitle(QStringLiteral("Opcje"));
    auto* kindBox = new QGroupBox(QStringLiteral("Rodzaj wydruku"), this);
    auto* kl = new QVBoxLayout(kindBox);
    const bool u = kind == 'u';
    const QString captions[4] = {u ? QStringLiteral("aktualny użytek") : QStringLiteral("aktualna działka"),
                                 u ? QStringLiteral("wszystkie użytki") : QStringLiteral("wszystkie działki"),
                                 QStringLiteral("wykaz powierzchni - 1 kolumna"),
                                 QStringLiteral("wykaz powierzchni - 2 kolumny")};
    // Typ counts from 1 and the array from 0: Typ 3 checks typ[2], "RadioButton3". A stored Typ
    // outside 1 to 4 leaves all four buttons off.
    for (int i = 0; i < 4; ++i) {
        typ[i] = new QRadioButton(captions[i], kindBox);
        typ[i]->setObjectName(QString("RadioButton%1").arg(i + 1));
        typ[i]->setChecked(start_.Typ == i + 1);
        kl->addWidget(typ[i]);
    }
    auto* params = new QGroupBox(QStringLiteral("Parametry:"), this);
    auto* pl = new QVBoxLayout(params);
    // The check box pointer is taken by reference, so the call also fills the member that Values()
    // reads later.
    const auto box = [&](QCheckBox*& cb, const char* name, const char* caption, bool value, QWidget* parent,
                         QVBoxLayout* layout) {
        cb = new QCheckBox(QString::fromUtf8(caption), parent);
        cb->setObjectName(name);
        cb->setChecked(value);
        layout->addWidget(cb);
    };
    box(P_ew, "P_ew", "drukuj powierzchnie ewidencyjne", start_.P_ew, params, pl);
    box(P_wyr, "P_wyr", "drukuj powierzchnie wyrównane", start_.P_wyr, params, pl);
    box(Rys, "Rys", "drukuj rysunek działki", start_.Rys, params, pl);
    box(P_rz, "P_rz", "drukuj powierzchnie rzeczywiste", start_.P_rz, params, pl);
    box(Odch, "Odch", "drukuj odchyłki w wyrównaniu pow.", start_.Odch, params, pl);
    box(cz_z, "cz_z", "drukuj czołówki zmierzone", start_.cz_z, params, pl);
    box(cz_o, "cz_o", "drukuj czołówki obliczone", start_.cz_o, params, pl);
    box(cz_odch, "cz_odch", "drukuj odchyłki między czołówkami", start_.cz_odch, params, pl);
    auto* editor = new QGroupBox(QStringLiteral("Edytor"), this);
    auto* el = new QVBoxLayout(editor);
    box(Zap, "Zap", "nr ostatni = nr pierwszy - zapisz", start_.Zap, editor, el);
    Zap->setToolTip(QStringLiteral("Zapisz działkę jezęli wprowadzony został numer równy numerowi pierwszego punktu"));
    box(D_pom, "D_pom", "edytuj kolumnę \"Cz_p\"", start_.D_pom, editor, el);
    D_pom->setToolTip(QStringLiteral("Edycja czołówek pomierzonych"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("OKBtn");
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName("CancelBtn");
    connect(ok, &QPushButton::clicked, this, &Tco_dr_dz_frm::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(ok);
    b->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(kindBox);
    l->addWidget(params);
    l->addWidget(editor);
    l->addLayout(b);
}

kavro::cadastre::ParcelOptions Tco_dr_dz_frm::Values() const {
    // Starting from the snapshot keeps Typ when no button is on.
    kavro::cadastre::ParcelOptions o = start_;
    for (int i = 0; i < 4; ++i)
        if (typ[i]->isChecked()) o.Typ = i + 1;
    o.P_ew = P_ew->isChecked();
    o.P_wyr = P_wyr->isChecked();
    o.Rys = Rys->isChecked();
    o.P_rz = P_rz->isChecked();
    o.Odch = Odch->isChecked();
    o.Zap = Zap->isChecked();
    o.D_pom = D_pom->isChecked();
    o.cz_z = cz_z->isChecked();
    o.cz_o = cz_o->isChecked();
    o.cz_odch = cz_odch->isChecked();
    return o;
}

// Stores before closing. Cancel goes straight to reject(), so the stored options stay as they
// were.
void Tco_dr_dz_frm::OKBtnClick() {
    kavro::cadastre::WriteParcelOptions(Values());
    accept();
}

// The result of exec() is not needed: on OK the options are already written when it returns.
void ShowParcelPrintOptions(QWidget* owner, char kind) {
    Tco_dr_dz_frm d(owner, kind);
    d.exec();
}
