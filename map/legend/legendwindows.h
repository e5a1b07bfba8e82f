#pragma once
// The legend's own windows: "Lista warstw", the check list of the empty
// layers to delete, "Właściwości", the statistics of a set of layers, and
// the choice of a raster's file.
#include <QDialog>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "map/legend/layerproperties.h"

class QListWidget;
class QPushButton;
class QTableWidget;
class QToolBar;

namespace kavro::legend {

class TfrmListaWarstw : public QDialog {
    Q_OBJECT
public:
    // The names with their checks; the list shows them sorted.
    TfrmListaWarstw(const std::vector<std::pair<std::string, bool>>& items, QWidget* parent = nullptr);
    QListWidget* Lista() const { return lista_; }
    // The checks as the list shows them, in the order the items were given.
    std::vector<bool> Checks() const;

private:
    QListWidget* lista_ = nullptr;
};

// Shows "Lista warstw" modally; false when it was not closed with OK.
bool ChooseLayersInWindow(std::vector<std::pair<std::string, bool>>& items, QWidget* parent);

// An open-file dialog choosing one existing file; `filter` as
// "Name|*.ext|Name|*.ext". Empty when cancelled.
std::string ChooseFileInWindow(const std::string& defaultExtension, const std::string& filter, QWidget* parent);

class Tfrmwlasciwosciwarstw : public QDialog {
    Q_OBJECT
public:
    // `report` writes the statistics as a report and opens it; the window
    // then closes.
    Tfrmwlasciwosciwarstw(const std::vector<LayerStatistics>& rows, std::function<void()> report,
                          QWidget* parent = nullptr);
    QTableWidget* Grid() const { return grid_; }
    QToolBar* ToolBar() const { return toolBar_; }

private:
    QTableWidget* grid_ = nullptr;
    QToolBar* toolBar_ = nullptr;
};

}  // namespace kavro::legend
