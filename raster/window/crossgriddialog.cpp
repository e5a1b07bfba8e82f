#include "raster/window/crossgriddialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Turas2_frm::Turas2_frm(std::int32_t scale, int kx, int ky, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Parametry siatki");
    auto* form = new QFormLayout;
    auto field = [&](const char* name, int maxLength, int top, int value) {
        auto* e = new QLineEdit(QString::number(value), this);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        e->setValidator(new QIntValidator(0, top, e));
        return e;
    };
    skala_ = field("skala", 8, 99999999, scale);
    kx_ = field("kx", 5, 65535, kx);
    ky_ = field("ky", 5, 65535, ky);
    form->addRow("Skala rastra 1 :", skala_);
    form->addRow("Liczba kwadratów w osi X:", kx_);
    form->addRow("Liczba kwadratów w osi Y:", ky_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKBtn");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    buttons->button(QDialogButtonBox::Cancel)->setText("Anuluj");
    connect(buttons, &QDialogButtonBox::accepted, this, &Turas2_frm::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);
}

std::int32_t Turas2_frm::Scale() const { return skala_->text().toInt(); }
int Turas2_frm::Kx() const { return kx_->text().toInt(); }
int Turas2_frm::Ky() const { return ky_->text().toInt(); }

void Turas2_frm::OKBtnClick() {
    confirmed_ = true;
    accept();
}

namespace kavro::rasterwindow {

void ShowGridParametersDialog(QWidget* parent, std::int32_t& scale, int& kx, int& ky) {
    Turas2_frm d(scale, kx, ky, parent);
    d.exec();
    if (!d.Confirmed()) return;
    scale = d.Scale();
    kx = d.Kx();
    ky = d.Ky();
}

}  // namespace kavro::rasterwindow
