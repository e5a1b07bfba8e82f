#pragma once
// The map-sheet fitting window of the centroid module as a document window
// of the main window (kind 24), bound to the task it was opened for.
#include <memory>
#include <string>

#include "shell/mainwindow/TFormKavroMDI.h"

class TMainForm;
class TSWD_DLG;

namespace kavro::raster {
class RasterFitController;
}
namespace kavro::swde {
class SwdSheetFit;
}

namespace kavro::mainwindow {

class TSwdSheetForm : public TFormKavroMDI {
    Q_OBJECT
public:
    TSwdSheetForm(const std::string& projectDir, const std::string& task, QWidget* parent = nullptr);
    ~TSwdSheetForm() override;
    TSWD_DLG* Content() const { return content_; }

private:
    std::unique_ptr<kavro::raster::RasterFitController> controller_;
    std::unique_ptr<kavro::swde::SwdSheetFit> fit_;
    TSWD_DLG* content_ = nullptr;
};

// A new sheet fitting window of the task in the main form, shown.
TSwdSheetForm* OpenSwdSheetWindow(TMainForm& main, const std::string& projectDir, const std::string& task);

}  // namespace kavro::mainwindow
