#pragma once
// Tstatwar "Statystyka warstw": the points, objects and texts of every layer
// of a map as a tree, counted once when the window opens; "Raport" writes
// them to wyniki.tmp and brings up the results window.
#include <QDialog>
#include <vector>

#include "core/layers/layerstatistics.h"

class QTreeWidget;
class Ttabele;

namespace kavro::mapwindow {

class Tstatwar : public QDialog {
    Q_OBJECT
public:
    Tstatwar(Ttabele& table, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return tree_; }
    const std::vector<kavro::layers::LayerCount>& Counts() const { return counts_; }
    // "Raport".
    void ReportClick();

private:
    QTreeWidget* tree_ = nullptr;
    std::vector<kavro::layers::LayerCount> counts_;
};

}  // namespace kavro::mapwindow
