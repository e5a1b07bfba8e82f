#pragma once
// TFormularz_pole_robocze "Pole robocze": which map of the project a work
// field shows, at which scale, anchored at which map point by which of its
// nine reference points, turned by how much, and with which drawing
// switches. A preview of the map shows the field as an outline that a click
// places and a drag moves; the field turns about its insertion point, and
// the corner stored is the one the preview shows.
#include <QDialog>
#include <QImage>

#include <array>
#include <string>

#include "map/forms/window/formdialogs.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kavro::forms {

class WorkFieldPreview;

class TFormularz_pole_robocze : public QDialog {
    Q_OBJECT
public:
    TFormularz_pole_robocze(const WorkField& field, const WorkFieldDialogEnv& env, QWidget* parent = nullptr);
    ~TFormularz_pole_robocze() override;

    // The record as confirmed.
    WorkField Result() const { return result_; }

    QComboBox* Map_Edit() const { return map_; }
    QRadioButton* SDo_RB() const { return standard_; }
    QRadioButton* SIn_RB() const { return typed_; }
    QLineEdit* SIW_Edit() const { return scale_; }
    QLineEdit* PX_Edit() const { return px_; }
    QLineEdit* PY_Edit() const { return py_; }
    QLineEdit* god() const { return god_; }
    QLineEdit* Kat() const { return angle_; }
    QToolButton* SpeedButton1() const { return insertion_; }
    QToolButton* SpeedButton2() const { return byNumber_; }
    QComboBox* SK() const { return grid_; }
    QComboBox* RS() const { return symbols_; }
    QComboBox* RN() const { return texts_; }
    QCheckBox* z_punktami() const { return points_; }
    QCheckBox* druk_godlo() const { return division_; }
    QCheckBox* podglad_nr() const { return numbers_; }
    QComboBox* Pukty_rozmiar() const { return pointSize_; }
    QCheckBox* czbialy() const { return blackWhite_; }
    QWidget* Im() const;
    QPushButton* OKBtn() const { return ok_; }

    // Preview state, in map metres and preview pixels.
    bool PreviewActive() const { return active_; }
    double Step() const { return step_; }
    int InsertionIndex() const { return index_; }
    double InsertionX() const { return insX_; }
    double InsertionY() const { return insY_; }
    double DialogScale() const { return dialogScale_; }
    const std::array<QPoint, 4>& Outline() const { return outline_; }
    // The map's negative, and what the preview shows: that with the field's outline drawn over it in the NOT mode.
    const QImage& PreviewBase() const { return image_; }
    const QImage& PreviewShown() const { return shown_; }

    void zoom_btnClick();
    void unzoom_btnClick();
    void bitbtn3Click();

private:
    friend class WorkFieldPreview;
    void preview(bool refit);
    void updateOutline();
    void showOutline();
    void insertionFromOutline();
    void centreOutlineAt(const QPoint& p);
    QPoint toPixel(double x, double y) const;
    void writeInsertion();
    void OKBtnClick();
    void mouseDown(const QPoint& p);
    void mouseMove(const QPoint& p, bool left);

    WorkField field_, result_;
    WorkFieldDialogEnv env_;
    double heightMm_ = 0, widthMm_ = 0;
    double dialogScale_ = 0, mapScale_ = 500;
    int index_ = 0;
    double insX_ = 1e20, insY_ = 1e20, rotation_ = 0;
    std::string designation_;
    bool active_ = false, updating_ = false;
    double step_ = 1, topX_ = 0, leftY_ = 0;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    std::array<QPoint, 4> outline_{};
    bool placed_ = false;  // the outline is on the preview
    QPoint drag_{-32000, -32000};
    QImage image_, shown_;

    QComboBox* map_ = nullptr;
    QRadioButton* standard_ = nullptr;
    QRadioButton* typed_ = nullptr;
    QLineEdit* scale_ = nullptr;
    QLineEdit* px_ = nullptr;
    QLineEdit* py_ = nullptr;
    QLineEdit* god_ = nullptr;
    QLineEdit* angle_ = nullptr;
    QToolButton* insertion_ = nullptr;
    QToolButton* byNumber_ = nullptr;
    QComboBox* grid_ = nullptr;
    QComboBox* symbols_ = nullptr;
    QComboBox* texts_ = nullptr;
    QCheckBox* points_ = nullptr;
    QCheckBox* division_ = nullptr;
    QCheckBox* numbers_ = nullptr;
    QComboBox* pointSize_ = nullptr;
    QCheckBox* blackWhite_ = nullptr;
    WorkFieldPreview* view_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace kavro::forms
