#pragma once
// "Podgląd wydruku": the modal window over the print preview box with the
// placement controls, the page navigation and printing at a map scale; the
// last scale is kept in section "Print" of the settings file.
#include <QDialog>
#include <QWidget>
#include <string>

#include "rastereditor/preview/previewbox.h"

class QLineEdit;
class QPrinter;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kavro::rpreview {

// The preview box on the screen: its back buffer, resized with the widget,
// zoomed by the mouse wheel.
class TSGPreviewBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit TSGPreviewBoxWidget(const rdraw::Resolutions& screen, QWidget* parent = nullptr);
    TSGPreviewDrawBox& Box() { return box_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    TSGPreviewDrawBox box_;
};

// The scale kept in `cfgFile` ("Print", "Skala"; 1000 when missing or no number).
double ReadPrintScale(const std::string& cfgFile);
// Written in fixed notation with 5 decimals.
void WritePrintScale(const std::string& cfgFile, double scale);

class TfrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    // Prints to `printer`; the pixel sizes preset the page "Skala".
    TfrmPrintPreview(QWidget* parent, const std::string& cfgFile, QPrinter& printer, double pixelSizeX,
                     double pixelSizeY, const rdraw::Resolutions& screen);
    // Links the box's raster (or its floating selection) and shows the window modally.
    int Execute(rsurface::TSGDrawBox& box, bool selectedOnly);

    TSGPreviewDrawBox& Box() { return preview_->Box(); }
    TSGPreviewBoxWidget* Preview() const { return preview_; }

    QToolButton *PrintBtn, *ZoomFitPaperBtn, *ZoomPaperRectBtn, *ZoomInBtn, *ZoomOutBtn;
    QPushButton *PrintAllBtn, *CloseBtn, *FitPageBtn, *FitScaledBtn;
    QPushButton *LeftBtn, *CenterHBtn, *RightBtn, *TopBtn, *CenterVBtn, *BottomBtn;
    QLineEdit *LeftEdit, *TopEdit, *WidthEdit, *HeightEdit;
    QPushButton* ApplyPlacementBtn;
    QLineEdit *PixelXEdit, *PixelYEdit, *ScaleEdit;
    QPushButton *ApplyScaleBtn, *NextPageBtn, *PrevPageBtn;
    QTabWidget* Pages;

    void done(int r) override;

protected:
    void showEvent(QShowEvent*) override;

private:
    void RefreshEdits();
    void Fit(bool scaled);
    void ApplyPlacement();
    void ApplyScale();
    void PrintPages(bool all);
    // The number in `e`; a message and false when it holds none.
    bool NumberIn(QLineEdit* e, double& v);
    TSGPreviewBoxWidget* preview_;
    std::string cfgFile_;
    QPrinter& printer_;
    double scale_ = 1000;
    bool shown_ = false;
};

}  // namespace kavro::rpreview
