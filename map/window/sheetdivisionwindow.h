/*
 * Declares a dialog that edits a division request and runs it through a form it only refers to.
 * The widgets are children of the dialog, so the pointers its accessors return are valid only
 * while the dialog lives. Done() is meaningful once the dialog has closed.
 */
#pragma once
// The dialog "Wstaw podział sekcyjny / siatkę kwadratów" on the screen over
// SheetDivisionForm.
#include <QDialog>

#include "map/window/sheetdivision.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kavro::mapwindow {

class Tgod_frm : public QDialog {
    Q_OBJECT
public:
    Tgod_frm(SheetDivisionForm& form, QWidget* parent = nullptr);

    QListWidget* LayerList() const { return layers_; }
    QRadioButton* SheetsButton() const { return sheets_; }
    QRadioButton* CrossesButton() const { return crosses_; }
    QRadioButton* SquaresButton() const { return squares_; }
    QComboBox* ZoneBox() const { return zone_; }
    QComboBox* ScaleBox() const { return scale_; }
    QRadioButton* MapExtentButton() const { return mapExtent_; }
    QRadioButton* TypedExtentButton() const { return typed_; }
    // k must be 0 to 3; it is not checked.
    QLineEdit* ExtentField(int k) const { return extent_[k]; }  // X min, Y min, X max, Y max
    QLineEdit* NameField() const { return name_; }
    QPushButton* NameButton() const { return fromName_; }
    QCheckBox* LabelBox() const { return labels_; }
    QComboBox* HeightBox() const { return height_; }
    // Positions count from 1 to 5 while the array counts from 0, so position 1 is positions_[0].
    // Other values are out of range.
    QToolButton* PositionButton(int position) const { return positions_[position - 1]; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // False until a run has returned true, and so also after Cancel or when no layer was selected.
    bool Done() const { return done_; }

private:
    void bokClick();
    void SpeedButton1Click();
    void kindChanged();

    // Not owned; it must outlive the dialog, whose finished handler still calls it.
    SheetDivisionForm& form_;
    QListWidget* layers_ = nullptr;
    QRadioButton *sheets_ = nullptr, *crosses_ = nullptr, *squares_ = nullptr;
    QComboBox *zone_ = nullptr, *scale_ = nullptr, *height_ = nullptr;
    QRadioButton *mapExtent_ = nullptr, *typed_ = nullptr;
    // Same order as the bounds in the request: X min, Y min, X max, Y max.
    QLineEdit* extent_[4] = {};
    QLineEdit* name_ = nullptr;
    QPushButton* fromName_ = nullptr;
    QCheckBox* labels_ = nullptr;
    QGroupBox* labelGroup_ = nullptr;
    QToolButton* positions_[5] = {};
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;
    bool done_ = false;
};

// "Wstaw podział sekcyjny ... jako obiekty" over a map window; true when a
// run went to its end.
bool ShowSheetDivisionDialog(QWidget* owner, MapController& map, const std::string& initFile, int projection,
                             int zone1965);

}  // namespace kavro::mapwindow
