#pragma once
// The raster fitting window as a document window of the main window: window
// kind 24, made by the menu item "&Wpasowanie rastra".
#include <memory>

#include "shell/mainwindow/TFormKavroMDI.h"

class TMainForm;
class TRaster;

namespace kavro::raster {
class RasterFitController;
}

namespace kavro::mainwindow {

class TRasterFitForm : public TFormKavroMDI {
    Q_OBJECT
public:
    explicit TRasterFitForm(QWidget* parent = nullptr);
    ~TRasterFitForm() override;
    TRaster* Content() const { return content_; }

private:
    std::unique_ptr<kavro::raster::RasterFitController> controller_;
    TRaster* content_ = nullptr;
};

// A new raster fitting window in the main form, shown.
TRasterFitForm* OpenRasterFitWindow(TMainForm& main);

}  // namespace kavro::mainwindow
