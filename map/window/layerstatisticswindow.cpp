/*
 * Counts the contents of the layers once, while the window is being built, and shows them as a
 * tree. The counts stay in counts_, from which ReportClick writes the report, so tree and report
 * agree even if the map has changed since.
 */
#include "map/window/layerstatisticswindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "core/reports/markup.h"
#include "core/reports/window/TEditForm.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

Tstatwar::Tstatwar(Ttabele& table, QWidget* parent) : QDialog(parent) {
    setObjectName("Tstatwar");
    setWindowTitle("Statystyka warstw");
    auto* box = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    box->addWidget(tree_);
    auto* buttons = new QHBoxLayout;
    auto* report = new QPushButton("Raport", this);
    report->setObjectName("Raport");
    auto* close = new QPushButton("&Zamknij", this);
    close->setObjectName("Zamknij");
    buttons->addStretch();
    buttons->addWidget(report);
    buttons->addWidget(close);
    box->addLayout(buttons);
    connect(report, &QPushButton::clicked, this, &Tstatwar::ReportClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    {
        // The block ends the progress display before the tree is filled.
        kavro::ui::ProgressScope progress(1);
        progress.caption("Obliczanie ...");
        try {
            counts_ = kavro::layers::CountLayerContents(table);
            progress.step();
        } catch (const std::exception& e) {
            // After a failure the window still opens, with counts_ left empty.
            kavro::ui::showError(e.what());
        }
    }
    const std::vector<std::string> lines = kavro::layers::LayerStatisticsLines(counts_);
    // The first line is the root's heading, so at least one line has to come back even for empty
    // counts.
    auto* root = new QTreeWidgetItem(tree_, {QString::fromStdString(lines[0])});
    QTreeWidgetItem* layer = nullptr;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const QString text = QString::fromStdString(lines[k]);
        // Lines come in groups of four, a layer's heading and three counts: k = 1, 5 and 9 open
        // new layers, while 2 to 4 go under the first.
        if ((k - 1) % 4 == 0)
            layer = new QTreeWidgetItem(root, {text});
        else
            new QTreeWidgetItem(layer, {text});
    }
    tree_->expandAll();
    resize(320, 400);
}

void Tstatwar::ReportClick() {
    // The results window is opened only once the file has been written.
    if (!kavro::layers::WriteLayerStatistics(counts_, ReportTempFile())) {
        kavro::ui::showError("Nie można zapisać pliku " + ReportTempFile());
        return;
    }
    ShowResultsWindow();
}

}  // namespace kavro::mapwindow
