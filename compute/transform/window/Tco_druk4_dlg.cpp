/*
 * Builds a modal dialog of nine check boxes: four report columns for each of two coordinate
 * systems, and one for computing before printing. The constructor fills the boxes from section Trf
 * of init.INI, and OK writes them back before accepting. Cancel rejects the dialog without
 * touching the file.
 */
#include "compute/transform/window/Tco_druk4_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace {
// Tags run from 1 to 9, one above the index in boxes, so boxes[0] is stored as co_do_r1.
std::string key(int tag) { return "co_do_r" + std::to_string(tag); }
}  // namespace

Tco_druk4_dlg::Tco_druk4_dlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Parametry raportu"));
    setModal(true);
    auto* box = new QVBoxLayout(this);
    auto* sides = new QHBoxLayout;
    box->addLayout(sides);
    const char* captions[] = {"Numer", "Współrzędna X", "Współrzędna Y", "Współrzędna H"};
    for (int side = 0; side < 2; ++side) {
        auto* g = new QGroupBox(QString::fromUtf8(side == 0 ? "Układ pierwotny" : "Układ wtórny"), this);
        auto* v = new QVBoxLayout(g);
        for (int i = 0; i < 4; ++i) {
            auto* cb = new QCheckBox(QString::fromUtf8(captions[i]), g);
            // The primary side takes slots 0-3 and the secondary 4-7: side 1 with i = 2 gives slot
            // 6, stored under co_do_r7. Reordering the captions would change what saved settings
            // mean.
            boxes[static_cast<std::size_t>(side * 4 + i)] = cb;
            v->addWidget(cb);
        }
        sides->addWidget(g);
    }
    auto* compute = new QHBoxLayout;
    boxes[8] = new QCheckBox(QString::fromUtf8("wykonaj obliczenia"), this);
    compute->addWidget(boxes[8]);
    compute->addWidget(new QLabel(QString::fromUtf8(" przed wydrukiem"), this));
    compute->addStretch();
    box->addLayout(compute);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QString::fromUtf8("Anuluj"), this);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    box->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    try {
        TBigIniFile ini(ProgramBinFile("init.INI"));
        for (int t = 1; t <= 9; ++t) boxes[static_cast<std::size_t>(t - 1)]->setChecked(ini.ReadBool("Trf", key(t), true));
        ini.Modified = false;
    } catch (const kavro::IniError&) {
        // Resets every box, including those set before the read failed, so a partial load is not
        // shown.
        for (QCheckBox* b : boxes) b->setChecked(true);
    }
}

void Tco_druk4_dlg::OKBtnClick() {
    try {
        TBigIniFile ini(ProgramBinFile("init.INI"));
        for (int t = 1; t <= 9; ++t) ini.WriteString("Trf", key(t), boxes[static_cast<std::size_t>(t - 1)]->isChecked() ? "1" : "0");
        ini.UpdateFile();
        ini.Modified = false;
    } catch (const kavro::IniError& e) {
        kavro::ui::showError(e.what());
        // Leaves the dialog open with its ticks intact, so the user can retry or cancel.
        return;
    }
    accept();
}
