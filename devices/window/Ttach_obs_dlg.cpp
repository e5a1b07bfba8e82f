#include "devices/window/Ttach_obs_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/ini/bigini.h"

namespace kavro::transfer {

namespace {

constexpr const char* kSection = "tach_obs";

QRadioButton* radio(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

ObservationKinds ReadObservationKinds(const std::string& iniPath) {
    ObservationKinds k;
    try {
        TBigIniFile ini(iniPath);
        k.reduced = ini.ReadBool(kSection, "odl_zred", true);
        k.zenith = ini.ReadBool(kSection, "katy_z", true);
    } catch (const std::exception&) {
        // An unreadable file: the defaults.
    }
    return k;
}

bool WriteObservationKinds(const std::string& iniPath, const ObservationKinds& kinds) {
    try {
        TBigIniFile ini(iniPath);
        ini.WriteBool(kSection, "odl_zred", kinds.reduced);
        ini.WriteBool(kSection, "katy_z", kinds.zenith);
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Ttach_obs_dlg::Ttach_obs_dlg(std::string iniPath, QWidget* parent) : QDialog(parent), iniPath_(std::move(iniPath)) {
    setObjectName(QStringLiteral("tach_obs_dlg"));
    setWindowTitle(QStringLiteral("Wybierz"));
    auto* box = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;

    gb_odl = new QGroupBox(QString::fromUtf8("Odległości:"), this);
    gb_odl->setObjectName(QStringLiteral("gb_odl"));
    auto* g1 = new QVBoxLayout(gb_odl);
    rb_oz = radio(gb_odl, "rb_oz", "zredukowane");
    rb_op = radio(gb_odl, "rb_op", "przestrzenne");
    g1->addWidget(rb_oz);
    g1->addWidget(rb_op);
    groups->addWidget(gb_odl);

    gb_obs = new QGroupBox(QString::fromUtf8("Obserwacje:"), this);
    gb_obs->setObjectName(QStringLiteral("gb_obs"));
    auto* g2 = new QVBoxLayout(gb_obs);
    rb_kz = radio(gb_obs, "rb_kz", "kąty zenitalne");
    rb_p = radio(gb_obs, "rb_p", "przewyższenia");
    g2->addWidget(rb_kz);
    g2->addWidget(rb_p);
    groups->addWidget(gb_obs);
    box->addLayout(groups);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    bottom->addWidget(OKBtn);
    box->addLayout(bottom);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    const ObservationKinds k = ReadObservationKinds(iniPath_);
    (k.reduced ? rb_oz : rb_op)->setChecked(true);
    (k.zenith ? rb_kz : rb_p)->setChecked(true);
    (k.reduced ? rb_oz : rb_op)->setFocus();
}

ObservationKinds Ttach_obs_dlg::Chosen() const { return {rb_oz->isChecked(), rb_kz->isChecked()}; }

void Ttach_obs_dlg::done(int result) {
    WriteObservationKinds(iniPath_, Chosen());
    QDialog::done(result);
}

ObservationKinds AskObservationKinds(const std::string& iniPath, QWidget* parent) {
    Ttach_obs_dlg d(iniPath, parent);
    d.exec();
    return d.Chosen();
}

}  // namespace kavro::transfer
