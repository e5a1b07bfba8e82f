#pragma once
// Tfrmedob, "Edytor obiektów": the object editor's window over an
// ObjectEditor. A grid of the rows, a tool bar, a popup menu, the vertex
// sketch and the status line; it stays on top of the main window and is no
// document window. One exists at a time (CurrentObjectEditor()).
#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "map/window/objecteditor.h"
#include "map/window/objectpreview.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableWidget;
class QToolBar;

namespace kavro::mapwindow {

class Tfrmedob : public QWidget {
    Q_OBJECT
public:
    Tfrmedob(const kavro::calc::CalcEnvironment& env, const std::string& tableName, QWidget* parent = nullptr);
    ~Tfrmedob() override;

    ObjectEditor& Editor() { return *editor_; }
    QTableWidget* Grid() const { return grid_; }
    QToolBar* Bar() const { return bar_; }
    QMenu* Popup() const { return popup_; }
    QLabel* Sketch() const { return sketch_; }
    // The status panels "Bok: ", "Dh: ", "Spadek: ".
    QLabel* StatusPanel(int i) const { return status_[i]; }

    void LoadObject(std::int32_t idO, const std::string& tableName);
    void ClearRows();
    void SaveObject();
    // Shows the rows (after a tool changed them).
    void ShowRows();
    void ApplyFontSize(int size);
    // The tool bar's and the popup's action by its text.
    QAction* Action(const QString& text) const;

    // The dialogs; each preset to the program's own (the input boxes are the
    // editor's, through platform/ui).
    std::function<std::optional<RenumberValues>(const RenumberValues&)> AskRenumber;
    std::function<void(const std::string& initIni)> ShowTranslationDialog;
    // "Pokaż na mapie": every map window of the table centred on the point.
    std::function<void(double x, double y)> CentreMaps;
    // The map preview panel "Podgląd mapy" and its picture (null until shown).
    QWidget* PreviewPanel() const { return previewPanel_; }
    QLabel* PreviewPicture() const { return previewPicture_; }
    ObjectPreview* Preview() const { return preview_.get(); }
    void TogglePreview();
    // The file dialogs of the text files: a path, none when cancelled.
    std::function<std::optional<std::string>(bool save)> ChooseTextFile;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildActions();
    void cellEdited(int row, int column);
    void activeRowChanged();
    void drawSketch();
    int gridWidth() const;
    void placeSketch();
    void placeAtWorkAreaLeft(QWidget* owner);
    void guarded(const std::function<void()>& f);
    std::unique_ptr<ObjectEditor> editor_;
    QTableWidget* grid_ = nullptr;
    QToolBar* bar_ = nullptr;
    QHBoxLayout* body_ = nullptr;
    QMenu* popup_ = nullptr;
    QMenu* options_ = nullptr;
    QLabel* sketch_ = nullptr;
    QLabel* status_[3] = {nullptr, nullptr, nullptr};
    void drawPreview();
    bool filling_ = false;
    int lastColumn_ = 1;
    // Objects loaded so far: a clear due after a store skips a newer object.
    unsigned loads_ = 0;
    std::unique_ptr<ObjectPreview> preview_;
    QWidget* previewPanel_ = nullptr;
    QLabel* previewPicture_ = nullptr;
};

// The one editor, or null.
Tfrmedob*& CurrentObjectEditor();
// Creates the editor for the table when there is none (shown), else gives
// the one there is.
Tfrmedob* OpenObjectEditor(const kavro::calc::CalcEnvironment& env, const std::string& tableName,
                           QWidget* parent = nullptr);

// Tmove_frm "Translacja obiektu": the two values and the operation,
// exchanged through init.INI [translacja]; only OK confirms.
class Tmove_frm : public QDialog {
    Q_OBJECT
public:
    Tmove_frm(const std::string& initIni, int xyDecimals, QWidget* parent = nullptr);
    QLineEdit* FieldX() const { return x_; }
    QLineEdit* FieldY() const { return y_; }
    QRadioButton* Operation(int op) const { return op_[op - 1]; }
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void done(int r) override;

private:
    std::string ini_;
    int readOperation_ = 1;
    QLineEdit *x_ = nullptr, *y_ = nullptr;
    QRadioButton* op_[3] = {nullptr, nullptr, nullptr};
    bool cancelled_ = true;
};
void RunTranslationDialog(const std::string& initIni, int xyDecimals, QWidget* parent);

// Where the renumbering dialog "Zmiana numerów" plugs in: the values, none
// when cancelled. Until it is set a small stand-in asks for them.
std::function<std::optional<RenumberValues>(QWidget* parent, const RenumberValues&)>& RenumberDialog();

}  // namespace kavro::mapwindow
