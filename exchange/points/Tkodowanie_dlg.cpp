/*
 * Lets the user pick coded GSI files, imports them into the point table and shows how many are
 * done. The constructor builds the window and joins the buttons to SpeedButton1Click and accept.
 * Each click runs one whole import before it returns, and columnAdded_ tells the opener afterwards
 * whether the table's structure changed.
 */
#include "exchange/points/Tkodowanie_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/points/gsipoints.h"
#include "platform/ui/ui.h"

// The table is held by reference and must outlive the dialog.
Tkodowanie_dlg::Tkodowanie_dlg(Ttabele& table, PointStoreHooks hooks, OpenFiles openFiles, QWidget* parent)
    : QDialog(parent), table_(table), hooks_(std::move(hooks)), openFiles_(std::move(openFiles)) {
    setObjectName("kodowanie_dlg");
    setWindowTitle("Import zakodowanych punktów");
    auto* top = new QVBoxLayout(this);
    auto* progress = new QGroupBox("Postęp:", this);
    auto* pl = new QVBoxLayout(progress);
    bar = new QProgressBar(progress);
    bar->setValue(0);
    pl->addWidget(bar);
    top->addWidget(progress);
    auto* buttons = new QHBoxLayout;
    SpeedButton1 = new QPushButton("Otwórz plik(i)", this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton2 = new QPushButton("Zamknij", this);
    SpeedButton2->setObjectName("SpeedButton2");
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    top->addLayout(buttons);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::accept);
}

void Tkodowanie_dlg::SpeedButton1Click() {
    const QStringList files = openFiles_ ? openFiles_(this) : QStringList();
    if (files.isEmpty()) return;
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(f.toStdString());
    // One step stands for one file: with three files the callback moves the bar to 1, 2 and 3.
    bar->setRange(0, static_cast<int>(paths.size()));
    bar->setValue(0);
    const auto result = kavro::exchange::ImportCodedGsiFiles(paths, table_, hooks_, [this](std::size_t n) {
        bar->setValue(static_cast<int>(n));
    });
    // Set but not cleared: a second run finds the column present and reports false, which must not
    // hide that the first run added it.
    if (result && result->ColumnAdded) columnAdded_ = true;
    if (!result) return;
    bar->setValue(0);
    kavro::ui::showInformation("Importowanie zakończone.");
}
