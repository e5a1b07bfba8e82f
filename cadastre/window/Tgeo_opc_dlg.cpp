#include "cadastre/window/Tgeo_opc_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "cadastre/geosketch.h"
#include "platform/ui/ui.h"


Tgeo_opc_dlg::Tgeo_opc_dlg(QWidget* parent, std::string projectDir) : QDialog(parent), projectDir_(std::move(projectDir)) {
    setObjectName("geo_opc_dlg");
    setWindowTitle(QStringLiteral("Ustawienia"));
    edSp = new QLineEdit(this);
    edSp->setObjectName("edSp");
    edZa = new QLineEdit(this);
    edZa->setObjectName("edZa");
    edZn = new QLineEdit(this);
    edZn->setObjectName("edZn");
    edDa = new QLineEdit(this);
    edDa->setObjectName("edDa");
    cbWer = new QComboBox(this);
    cbWer->setObjectName("cbWer");
    cbWer->addItems({QStringLiteral("Wersja 1"), QStringLiteral("Wersja 2")});
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName("OKBtn");
    AnulujBtn = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBtn->setObjectName("AnulujBtn");
    AnulujBtn->hide();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sporządził:"), edSp);
    form->addRow(QStringLiteral("Zatwierdził:"), edZa);
    form->addRow(QStringLiteral("Znak sprawy obszarowej:"), edZn);
    form->addRow(QStringLiteral("Data sporządzenia (pusta=data bieżąca):"), edDa);
    form->addRow(QStringLiteral("Wersja formularza szkicu:"), cbWer);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(AnulujBtn);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);

    const kavro::geo::SketchSettings st = kavro::geo::ReadSketchSettings(projectDir_);
    edSp->setText(QString::fromStdString(st.Prepared));
    edZa->setText(QString::fromStdString(st.Approved));
    edZn->setText(QString::fromStdString(st.CaseRef));
    edDa->setText(QString::fromStdString(st.Date));
    cbWer->setCurrentIndex(st.Version == 1 ? 1 : 0);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(AnulujBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void Tgeo_opc_dlg::OKBtnClick() {
    kavro::geo::SketchSettings st;
    st.Prepared = edSp->text().toStdString();
    st.Approved = edZa->text().toStdString();
    st.CaseRef = edZn->text().toStdString();
    st.Date = edDa->text().toStdString();
    st.Version = cbWer->currentIndex() < 0 ? 0 : cbWer->currentIndex();
    try {
        kavro::geo::WriteSketchSettings(projectDir_, st);
    } catch (const std::exception& ex) {
        kavro::ui::showError(ex.what());
        return;
    }
    accept();
}
