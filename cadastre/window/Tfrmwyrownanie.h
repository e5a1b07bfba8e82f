#pragma once
// "Wyrównanie powierzchni": the areas of the parcel layer adjusted to a
// total, stored in Pow_wyr, and the two reports.
#include <QDialog>

#include <vector>

#include "cadastre/areaadjust.h"
#include "cadastre/window/cadastreenv.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class Ttabele;

class Tfrmwyrownanie : public QDialog {
    Q_OBJECT
public:
    Tfrmwyrownanie(QWidget* owner, Ttabele& table, const kavro::cadastre::ParcelLayer& layer,
                   const kavro::cadastre::ParcelEditorSettings& settings, const kavro::cadastre::CadastreEnv& env);
    bool Loaded() const { return loaded_; }
    std::vector<kavro::cadastre::AreaAdjustmentRow>& Rows() { return rows_; }

    void BitBtn1Click();  // "&Oblicz"
    void Report(int kind, bool file);
    void ToggleMark(int row);
    void SetAllMarks(int how);  // 1 all, 0 none, -1 invert

    QTableWidget* grid = nullptr;
    QLineEdit* ewyr = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel *lspow = nullptr, *lspop = nullptr, *ltys = nullptr, *ldp = nullptr, *ldp2 = nullptr;
    QRadioButton *rb1 = nullptr, *rb2 = nullptr;
    QCheckBox *chkcowyr = nullptr, *CheckBox1 = nullptr, *CheckBox2 = nullptr;

private:
    void load(bool reduced, bool registered);
    void showRows();
    void showSum();
    kavro::cadastre::AdjustmentReport reportSettings() const;

    Ttabele& table_;
    kavro::cadastre::ParcelLayer layer_;
    kavro::cadastre::AdjustmentSettings settings_;
    kavro::cadastre::ParcelOptions options_;
    kavro::cadastre::CadastreEnv env_;
    std::vector<kavro::cadastre::AreaAdjustmentRow> rows_;
    kavro::cadastre::AdjustmentOutcome outcome_;
    std::int64_t dataSetRows_ = 0;
    bool loaded_ = false;
};

// Runs the window modally when the layer has parcels ("Brak obiektów"
// otherwise).
void ShowAreaAdjustment(QWidget* owner, Ttabele& table, const kavro::cadastre::ParcelLayer& layer,
                        const kavro::cadastre::ParcelEditorSettings& settings, const kavro::cadastre::CadastreEnv& env);
