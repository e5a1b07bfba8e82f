#pragma once
// "Podział obiektu": divides the highlighted closed object of a map by a
// straight line given in one of six ways, to a target area or by an offset,
// with the designed part hatched in a preview, the new boundary points to be
// numbered, and the report "PODZIAŁ OBIEKTU".
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "cadastre/boundary.h"
#include "cadastre/divisionplan.h"
#include "cadastre/window/cadastreenv.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class Ttabele;
namespace kavro::db {
class Table;
}

namespace kavro::cadastre {

// The options the window takes from the program's options record.
struct DivisionWindowSettings {
    std::string AreaUnit = "ha";
    int AreaDecimals = 4;
    int XYDecimals = 2;
    int AngleDecimals = 4;
    RealAreaOptions Real;
    std::string TitleHeight = "14";
    std::string TextHeight = "10";
};
DivisionWindowSettings DivisionSettingsFrom(const Topcja& options);

class DivisionPreview;

}  // namespace kavro::cadastre

class TProjekt_dzialek : public QDialog {
    Q_OBJECT
public:
    TProjekt_dzialek(QWidget* parent, std::shared_ptr<Ttabele> table, kavro::cadastre::DivisionObject object,
                     kavro::cadastre::CadastreEnv env);
    ~TProjekt_dzialek() override;

    // Loads the object and runs the window modally (see ShowParcelDivision).
    static bool CreateForObject(QWidget* parent, const std::string& tableName, std::int32_t idO,
                                std::int32_t editableLayer, const kavro::cadastre::CadastreEnv& env);

    void Recompute();
    void OKBtnClick();
    void rap_btnClick();

    const kavro::cadastre::DivisionResult& Result() const { return result_; }
    const kavro::cadastre::DivisionObject& Object() const { return object_; }
    // The object's area in the area unit, as licz_pow gives it.
    double licz_pow() const;
    double na_rzecz(double area) const;
    double na_mat(double area) const;
    // The number typed for new point k ("" none).
    QString NewPointNumber(std::size_t k) const;

    QComboBox* linia = nullptr;        // "Linia podziału:"
    QCheckBox* odwrotnie = nullptr;    // "odwrotnie"
    QLabel* kat_lbl = nullptr;
    QLineEdit* kat = nullptr;          // angle, grads
    QLineEdit* odsuniecie = nullptr;   // offset, metres (mode 5)
    QGroupBox* pow_box = nullptr;      // "Powierzchnia [<unit>]:"
    QLabel* obl_obiektu = nullptr;     // "Obliczona obiektu:"
    QLabel* obl_projekt = nullptr;     // "Obliczona projekt."
    QLineEdit* projektowana = nullptr; // "Projektowana:"
    QLabel* rz_obiektu = nullptr;
    QLabel* rz_projekt = nullptr;
    QLineEdit* rz_projektowana = nullptr;  // "Projektowana:" of "Pow. rzeczywista:"
    QTableWidget* punkty = nullptr;    // the line points P1, P2
    QTableWidget* nowe = nullptr;      // the new points
    kavro::cadastre::DivisionPreview* podglad = nullptr;
    QToolButton *powieksz = nullptr, *pomniejsz = nullptr;
    QToolButton *w_gore = nullptr, *w_dol = nullptr, *w_lewo = nullptr, *w_prawo = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* rap_btn = nullptr;

private:
    void buildForm();
    void linePointEdited(int row, int column);
    void realTargetEdited();
    kavro::cadastre::DivisionLine lineFromControls() const;
    void showNewPoints();
    void showLineRow(int row, const PointRecord& p);

    std::shared_ptr<Ttabele> table_;
    std::unique_ptr<kavro::db::Table> base_;  // the options' base table, read-only; null none
    kavro::cadastre::DivisionObject object_;
    kavro::cadastre::CadastreEnv env_;
    kavro::cadastre::DivisionWindowSettings settings_;
    kavro::cadastre::DivisionResult result_;
    double meanX_ = 0, meanY_ = 0;
    bool filling_ = false;
};

// The map window's "Podział obiektu" for object `idO` of the table: refused
// with "Nie ma warstwy edytowalnej" without an editable layer; an object that
// is missing, of another kind or of fewer than three vertices shows nothing.
// True when the window was shown.
bool ShowParcelDivision(QWidget* parent, const std::string& tableName, std::int32_t idO, std::int32_t editableLayer,
                        const kavro::cadastre::CadastreEnv& env);
