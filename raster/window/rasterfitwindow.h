#pragma once
// TRaster "Wpasowanie rastra": the raster fitting window over a
// RasterFitController: the toolbar, the view of the bitmap with its scroll
// bars and markers, the control point table, the loupe, the description and
// the panel of the grid of crosses.
#include <QImage>
#include <QWidget>

#include <functional>

#include "raster/crossgrid.h"

class QAction;
class QActionGroup;
class QLabel;
class QPlainTextEdit;
class QScrollBar;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QGridLayout;

namespace kavro::raster {
class RasterFitController;
}

class TRasterView;

class TRaster : public QWidget {
    Q_OBJECT
public:
    TRaster(kavro::raster::RasterFitController& c, QWidget* parent = nullptr);
    ~TRaster() override;

    kavro::raster::RasterFitController& Controller() const { return c_; }
    // Caption changes go to the frame.
    std::function<void()> OnCaptionChanged;
    // The parameters dialog of the grid of crosses; tests replace it.
    std::function<void(kavro::raster::GridParameters&)> AskGridParameters;

    QAction* FindAction(const QString& text) const;
    QTableWidget* tabela() const { return tabela_; }
    QWidget* Image2() const;
    QScrollBar* ScrollBar1() const { return vbar_; }
    QScrollBar* ScrollBar2() const { return hbar_; }
    QWidget* fw_opis() const { return opisWindow_; }
    QPlainTextEdit* M_opis() const { return opis_; }
    QWidget* fw_siatka() const { return gridWindow_; }
    QWidget* panel_lup() const { return loupeWindow_; }
    const QImage& ViewImage() const { return image_; }

    // The handlers.
    void Redraw();
    void RefreshTable();
    void ClickAt(int x, int y, bool ctrl);
    void MoveAt(int x, int y, bool ctrl);
    void SpeedButton1Click();  // "Siatka krzyży"

private:
    void build();
    void buildTable();
    void loadRow(int row);
    void cellChanged(int row, int col);
    void captionChanged();
    void resized();
    void loupeTick();
    void drawLoupe();
    void buildGridPanel();
    void syncDescription();

    kavro::raster::RasterFitController& c_;
    TRasterView* view_ = nullptr;
    QScrollBar *hbar_ = nullptr, *vbar_ = nullptr;
    QTableWidget* tabela_ = nullptr;
    QToolBar* bar_ = nullptr;
    QActionGroup* fitGroup_ = nullptr;
    QActionGroup* colourGroup_ = nullptr;
    QWidget *opisWindow_ = nullptr, *gridWindow_ = nullptr, *loupeWindow_ = nullptr;
    QPlainTextEdit* opis_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    QLabel* loupe_ = nullptr;
    QTimer* loupeTimer_ = nullptr;
    QImage image_;
    bool loading_ = false;
    // Loupe.
    int loupeCol_ = -1, loupeRow_ = -1, loupeDx_ = 0, loupeDy_ = 0;
    bool loupeRequest_ = false;
};
