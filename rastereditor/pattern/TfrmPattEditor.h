#pragma once
// The pattern editor: a small modal paint window in which a raster line
// type's picture is edited pixel by pixel.
#include <QDialog>
#include <QImage>
#include <QString>
#include <memory>
#include <string>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace kavro::rsurface {
class TSGDrawBox;
class TSGDrawBoxWidget;
}  // namespace kavro::rsurface

namespace kavro::rpattern {

class PatternPreferences;

// "Image Attributes": the picture's width and height; its format and the
// units are shown, not changed.
class TfrmImageAttributes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImageAttributes(QWidget* parent = nullptr);
    QLineEdit* Width;
    QLineEdit* Height;
    QRadioButton* Units[3];
    QRadioButton* Formats[7];
    QPushButton* OkButton;
    QPushButton* CancelButton;
    void SetFormatIndex(int i);
    // The accepted sides.
    int NewWidth = 0, NewHeight = 0;

private:
    void Ok();
};

class TfrmPattEditor : public QDialog {
    Q_OBJECT
public:
    // palIni: the colour store of the text tool's colour dialog.
    explicit TfrmPattEditor(std::string palIni, QWidget* parent = nullptr);
    ~TfrmPattEditor() override;

    // Set by "E&xit && Save Changes" alone.
    bool SaveOnExit = false;

    rsurface::TSGDrawBoxWidget* BoxWidget() const { return boxWidget_; }
    rsurface::TSGDrawBox& Box() const;
    QLabel* Panel(int i) const { return panels_[i]; }
    QToolBar* ToolBar() const { return tools_; }
    QToolBar* TopBar() const { return top_; }
    // The button of a tool bar action.
    QToolButton* ButtonFor(QAction* a) const;

    // Menu items.
    QAction *ExitSave, *ExitNoSave;
    QAction *Undo, *Cut, *Copy, *Paste, *Delete, *Crop, *ShowGrid, *UseOrto;
    QAction *ImageAttributes, *PenBlack, *PenWhite, *BrushBlack, *BrushWhite;
    QAction *ZoomIn, *ZoomOut, *ZoomWindow, *Scroll, *ActualSize, *ZoomAll, *About;
    // Tool bar buttons.
    QAction *TbDefault, *TbSelect, *TbPencil, *TbLine, *TbRectangle, *TbEllipse, *TbPolyline, *TbText;
    QAction *TbCopy, *TbCut, *TbPaste, *TbUndo, *TbCrop, *TbZoomIn, *TbZoomOut, *TbZoomAll, *TbZoomWindow,
        *TbScroll;
    QMenu* RectangleMenu;
    QMenu* PolylineMenu;

    // "&Image Attributes...": the dialog asks; the picture changes on OK.
    void EditImageAttributes();

protected:
    void showEvent(QShowEvent*) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MenuItem(QMenu* menu, const char* caption, void (TfrmPattEditor::*run)(), const char* key = nullptr);
    QAction* Button(QToolBar* bar, const char* hint, const char* glyph, void (TfrmPattEditor::*run)(),
                    bool check = false);
    void Default();
    void ReleaseViewButtons();
    void ReleaseDefault();
    void StartSelect();
    void StartPencil();
    void StartLine();
    void StartEllipse();
    void RectanglePopup();
    void PolylinePopup();
    void StartText();
    void DoUndo();
    void DoCut();
    void DoCopy();
    void DoPaste();
    void DoDelete();
    void DoCrop();
    void ToggleGrid();
    void DoZoomIn();
    void DoZoomOut();
    void DoZoomAll();
    void DoZoomWindow();
    void DoScroll();
    void DoActualSize();
    void ChoosePenBlack();
    void ChoosePenWhite();
    void ChooseBrushBlack();
    void ChooseBrushWhite();
    void SaveAndExit();
    void ExitWithoutSaving();
    void Popup(QAction* button, QMenu* menu);
    void SyncColours();
    void GiveBackPreferences();

    std::string palIni_;
    rsurface::TSGDrawBoxWidget* boxWidget_;
    QToolBar* tools_;
    QToolBar* top_;
    QActionGroup* toolGroup_;
    QLabel* panels_[4];
    std::unique_ptr<PatternPreferences> prefs_;
    bool zoomed_ = false;
};

// Opens line type `lineTypeIndex` of the program's raster line types (the
// pen style 7 + lineTypeIndex) in the pattern editor and runs it modally.
// "E&xit && Save Changes" stores the edited picture in the line type and
// writes the list; when the list has no file name yet it becomes
// "rlinetypes.sgr" in programDir, which the save creates. True when the
// line type was changed.
bool ShowPatternEditor(QWidget* parent, int lineTypeIndex, const QString& programDir);

// Runs the editor modally on `picture` (palIni: the colour dialog's store).
// True, with the edited picture in `picture`, after "E&xit && Save Changes".
bool EditPatternPicture(QWidget* parent, QImage& picture, const std::string& palIni);

}  // namespace kavro::rpattern
