#pragma once
// "Raster": the raster list of a map, the dialog that the table object opens
// through its ShowRasterList hook.
#include <QDialog>
#include <functional>
#include <memory>

#include "raster/rasterlist.h"

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace kavro::rasterwindow {

class TLista_plikow_rastrow : public QDialog {
    Q_OBJECT
public:
    TLista_plikow_rastrow(Ttabele& table, const std::vector<RasterListLine>& lines,
                          kavro::raster::RasterListInputs inputs, QWidget* parent = nullptr);
    ~TLista_plikow_rastrow() override;

    kavro::raster::RasterListForm& Form() { return *form_; }
    QListWidget* SrcList() const { return src_; }
    QTreeWidget* DstTree() const { return tree_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void setButtons();
    void describeAvailable();
    void describeTree();
    std::optional<kavro::raster::RasterListForm::TreePlace> selectedPlace() const;

    std::unique_ptr<kavro::raster::RasterListForm> form_;
    QListWidget* src_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QPushButton *include_ = nullptr, *includeAll_ = nullptr, *exclude_ = nullptr, *excludeAll_ = nullptr;
    QLabel *left_ = nullptr, *right_ = nullptr;
};

// Installs the dialog as the table object's ShowRasterList hook; `inputs`
// gives the folders, decimals and report settings at each opening.
void InstallRasterListDialog(std::function<kavro::raster::RasterListInputs()> inputs);

}  // namespace kavro::rasterwindow
