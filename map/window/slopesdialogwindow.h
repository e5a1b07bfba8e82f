#pragma once
// Tskarpy "Skarpy" and TSciana_oporowa "Ściana oporowa": the preview of the
// strokes with the top edge in red, the start and end vertex under
// "Położenie:", the spacing, the pattern (slopes only) and "pojedyńcze
// linie" over SlopesForm.
#include <QDialog>

#include "map/window/slopesdialog.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace kavro::mapwindow {

class HachureDialog : public QDialog {
    Q_OBJECT
public:
    QComboBox* Spacing() const { return spacing_; }
    QComboBox* Pattern() const { return pattern_; }  // null for the wall
    QCheckBox* SingleLines() const { return single_; }
    QLabel* Preview() const { return preview_; }
    // The start and end vertex as shown, counted from 1.
    QLabel* StartNumber() const { return startLabel_; }
    QLabel* EndNumber() const { return endLabel_; }
    void OKBtnClick();

protected:
    HachureDialog(SlopesForm& form, const QString& caption, QWidget* parent);

private:
    void rysuj();

    SlopesForm& form_;
    QString caption_;
    QLabel* preview_ = nullptr;
    QLabel *startLabel_ = nullptr, *endLabel_ = nullptr;
    QComboBox *spacing_ = nullptr, *pattern_ = nullptr;
    QCheckBox* single_ = nullptr;
};

class Tskarpy : public HachureDialog {
    Q_OBJECT
public:
    explicit Tskarpy(SlopesForm& form, QWidget* parent = nullptr);
};

class TSciana_oporowa : public HachureDialog {
    Q_OBJECT
public:
    explicit TSciana_oporowa(SlopesForm& form, QWidget* parent = nullptr);
};

// The map window's "skarpy" and "ściana oporowa" for the highlighted object
// on the editable layer.
void ShowSlopesDialog(QWidget* owner, MapController& map, std::int32_t objectId, std::int32_t layer);
void ShowRetainingWallDialog(QWidget* owner, MapController& map, std::int32_t objectId, std::int32_t layer);

}  // namespace kavro::mapwindow
