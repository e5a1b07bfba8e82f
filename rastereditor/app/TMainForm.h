#pragma once
// The raster editor's main window: one raster draw box with its menus, tool
// bars, status bar and progress bar; the raster's georeference, the file
// names, the recent files and the save settings.
#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "rastereditor/app/commands.h"
#include "rastereditor/app/config.h"
#include "rastereditor/app/editorhost.h"
#include "rastereditor/files/rasterfiles.h"

class QAction;
class QLabel;
class QSpinBox;
class TFloatingWindow;
class QMenu;
class QProgressBar;
class QToolBar;

namespace kavro::rsurface {
class TSGDrawBox;
class TSGDrawBoxWidget;
class TfrmVectTextEditor;
}  // namespace kavro::rsurface
namespace kavro::rvector {
class TSGVectorToolsHost;
}
namespace kavro::raids {
class TSGDrawingAids;
}

namespace kavro::gridell {

class TMainForm : public QMainWindow, public IEditorHost {
    Q_OBJECT
public:
    // `programDir`: where gridell.cfg lies and the dialogs start.
    explicit TMainForm(const std::string& programDir, QWidget* parent = nullptr);
    ~TMainForm() override;

    rsurface::TSGDrawBoxWidget* BoxWidget() const { return boxWidget_; }
    rsurface::TSGDrawBox& Box() const;
    QAction* Action(CommandId id) const;
    QMenu* FileMenu() const { return fileMenu_; }
    QLabel* Panel(int i) const { return panels_[static_cast<std::size_t>(i)]; }
    QProgressBar* Progress() const { return progress_; }
    QToolBar* TopBar() const { return topBar_; }
    // The second row of the top buttons: the view's.
    QToolBar* ViewBar() const { return viewBar_; }
    QToolBar* LeftBar() const { return leftBar_; }
    // The button of a tool bar command; null for a menu item.
    QWidget* ButtonFor(QAction* a) const;
    rvector::TSGVectorToolsHost* VectorTools() const { return vectorTools_; }
    raids::TSGDrawingAids& Aids() const { return *aids_; }
    // The eraser size panel "Rozmiar" and its spin box.
    TFloatingWindow* EraserPanel() const { return eraserPanel_; }
    QSpinBox* EraserSpin() const { return eraserSpin_; }
    // The vector text window while the text tool has it, else null.
    rsurface::TfrmVectTextEditor* TextWindow() const;

    std::string ProgramDir, CfgFile;
    std::string FileName, OpenDir, SaveDir;
    LastFileList LastFiles;
    rastereditor::EditorGeoref Georef;
    std::string RasterSystem;
    rastereditor::SaveSettings Save;
    int EraserSize = 2;
    int BrushShape = 0;
    QImage CustomBrush;
    std::uint8_t CustomBrushAlpha = 0;
    std::uint8_t BlendMode = 0;
    std::uint8_t PlaceAlpha = 0;
    int BlowupFactor = 2;
    // Every pointer move over the draw box, in device pixels.
    std::function<void(int x, int y)> OnBoxPointerMove;

    // The commands. `path` empty: the file dialog asks.
    void OpenRaster(const std::string& path = {});
    void SaveRaster();
    void NewRaster();
    void ImageAttributes();
    void FittingParameters();
    void Capture();
    // 0 opaque, 1 transparent colour, 2 the whole picture at PlaceAlpha.
    void PlacePicture(int how);
    void DefineSelection();
    void About();
    // A whole-raster operation of another part (turns, the 1965/2000
    // transformation): run with the hourglass and the progress bar; its
    // message ("" when it succeeded) is shown; the view and the status follow.
    void RunRasterOperation(const std::function<std::string()>& operation);
    // The vector text tool with its text window.
    void StartVectorText();
    // The eraser at EraserSize with its size panel shown.
    void StartEraser();
    void HideEraserPanel();
    // Only `id` of the left tool bar is down.
    void PressLeftButton(CommandId id);
    // The pop-up menu below the tool bar button of `id`.
    void PopupBelow(CommandId id, QMenu& menu);

    // Raster, elements or georeference differ from what was opened or saved.
    bool HasChanges() const;
    // Rebuilds the recent-file items below "E&xit".
    void UpdateLastFiles();
    void ReleaseViewButtons();
    void ShowRasterSize(bool afterOpen);
    // The box measures in the georeference's units.
    void ShowGeorefUnits();

    // The style, image and text windows (cmd_style.cpp).
    struct ElementWindows;
    std::shared_ptr<ElementWindows> Windows;

    // IEditorHost.
    void StyleWindowClosed() override;
    void ImageWindowClosed() override {}
    void TextWindowClosed() override {}
    void BlockWindowClosed() override {}
    void RefreshView() override;
    void AerialWindowClosed() override;

protected:
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCommands();
    void EditMenuOpening();
    void MarkUnchanged();
    void PointerMoved(int x, int y);
    // The file the user picks, empty when cancelled.
    std::string ChooseFile(bool open, const std::string& filter, const std::string& dir, const std::string& proposed,
                           const char* title);
    void StoreSettings();
    void BuildTools();
    struct TextTool;

    rsurface::TSGDrawBoxWidget* boxWidget_ = nullptr;
    std::array<QLabel*, 4> panels_{};
    QProgressBar* progress_ = nullptr;
    QToolBar* topBar_ = nullptr;
    QToolBar* viewBar_ = nullptr;
    QToolBar* leftBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    std::map<CommandId, QAction*> actions_;
    std::size_t savedRaster_ = 0;  // fingerprint of the pixels
    std::string savedElements_;
    rastereditor::EditorGeoref savedGeoref_;
    rvector::TSGVectorToolsHost* vectorTools_ = nullptr;
    std::unique_ptr<raids::TSGDrawingAids> aids_;
    std::unique_ptr<TextTool> text_;
    TFloatingWindow* eraserPanel_ = nullptr;
    QSpinBox* eraserSpin_ = nullptr;
    bool aidsPress_ = false;
    int elementCount_ = 0;
};

}  // namespace kavro::gridell
