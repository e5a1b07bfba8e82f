#pragma once
// "Rozliczenie użytków": the land uses of every parcel in one of three modes
// and the report "ROZLICZENIE UŻYTKÓW W DZIAŁKACH".
#include <QDialog>

#include <vector>

#include "cadastre/settlement.h"
#include "cadastre/window/cadastreenv.h"

class QLineEdit;
class QTableWidget;
class Ttabele;

class Trozl_frm : public QDialog {
    Q_OBJECT
public:
    Trozl_frm(QWidget* owner, Ttabele& table, kavro::cadastre::SettlementMode mode, const kavro::cadastre::CadastreEnv& env);
    bool Loaded() const { return !rows_.empty(); }
    const std::vector<kavro::cadastre::LandUseSettlementRow>& Rows() const { return rows_; }
    void Report(bool file);
    void ToggleMark(int row);
    void SetAllMarks(int how);

    QTableWidget* grid = nullptr;
    QLineEdit* sf_uz = nullptr;

private:
    void showRows();

    Ttabele& table_;
    kavro::cadastre::CadastreEnv env_;
    kavro::cadastre::SettlementSettings settings_;
    std::vector<kavro::cadastre::LandUseSettlementRow> rows_;
};

// Acquires the work table of the options, shows the settlement modally when
// there is something to show, and gives the table back.
void ShowLandUseSettlement(QWidget* owner, int mode, const std::string& tableName, const kavro::cadastre::CadastreEnv& env);
