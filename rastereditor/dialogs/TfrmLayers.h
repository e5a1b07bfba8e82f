#pragma once
// The layers window: the picture layers the raster box draws over its
// raster, each shown in the list; every change goes to the layers at once.
#include <QDialog>
#include <string>

class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kavro::rsurface {
class TSGDrawBox;
}

namespace kavro::rdialogs {

class TfrmLayers : public QDialog {
    Q_OBJECT
public:
    // programDir: where "&Add..." starts.
    TfrmLayers(QWidget* parent, rsurface::TSGDrawBox& box, std::string programDir);
    // Shows the window modally; true after "OK".
    bool Execute();
    // "&Add..." with the file chosen: a new last layer with the picture, the
    // georeference of the main window untouched. False, with the message,
    // when the file cannot be read.
    bool AddLayerFile(const std::string& path);

    QListWidget* List = nullptr;
    QSpinBox* Transparency = nullptr;
    QCheckBox* Visible = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* DownBtn = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The chosen item, -1 while none is.
    int SelectedRow() const;

private:
    void ItemClicked();
    void AskLayerFile();
    void DeleteLayer();
    void Move(bool up);
    rsurface::TSGDrawBox& box_;
    std::string programDir_;
    bool showing_ = false;
};

// "&Layers...".
bool ShowLayersWindow(QWidget* parent, rsurface::TSGDrawBox& box, const std::string& programDir);

}  // namespace kavro::rdialogs
