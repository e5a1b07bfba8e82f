/*
 * Builds one check box for each report part, in the order of the switch array, and fills them from
 * the ini file on construction. OK gathers the boxes into a new switch array and writes it; Cancel
 * writes nothing. The choice does not travel through the dialog object: the caller's function
 * reads the file again once the dialog has closed.
 */
#include "compute/route/window/reportpartsdialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstddef>
#include <utility>

#include "platform/ui/ui.h"

using namespace kavro::route;

Tco_druk_dlg2::Tco_druk_dlg2(std::string iniPath, QWidget* parent) : QDialog(parent), ini_(std::move(iniPath)) {
    setWindowTitle("Co drukować w raporcie");
    static const char* const captions[ReportPartCount] = {
        "trasa",          "punkty główne trasy", "punkty pośrednie ", "punkty dodatkowe",          "parametry krzywych",
        "łuki pionowe",   "krawędź",             "współrzędne -> hektometry", "punkty kontrolowane"};
    auto* box = new QVBoxLayout(this);
    // Reads through ini_, because iniPath has already been moved from.
    const ReportPartSwitches parts = ReadReportParts(ini_);
    for (int i = 0; i < ReportPartCount; ++i) {
        cb[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        // Object names count from 1 and the array from 0, so cb[0] is named "cb1".
        cb[i]->setObjectName(QString("cb%1").arg(i + 1));
        cb[i]->setChecked(parts[static_cast<std::size_t>(i)]);
        box->addWidget(cb[i]);
    }
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Anuluj", this);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    box->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        ReportPartSwitches chosen;
        for (int i = 0; i < ReportPartCount; ++i) chosen[static_cast<std::size_t>(i)] = cb[i]->isChecked();
        // A failed write is reported and the dialog still closes.
        if (!WriteReportParts(ini_, chosen)) kavro::ui::showError("Nie można zapisać pliku " + ini_);
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

namespace kavro::route {

ReportPartSwitches ShowReportPartsDialog(const std::string& iniPath, QWidget* parent) {
    Tco_druk_dlg2 dlg(iniPath, parent);
    dlg.exec();
    // Read after OK and Cancel alike, so the result of exec() is not needed.
    return ReadReportParts(iniPath);
}

}  // namespace kavro::route
