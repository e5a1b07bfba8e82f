#pragma once
// "Wybieranie obiektów": conditions typed per field of a layer's data set,
// a preview of the rows they select refreshed 300 ms after the last edit,
// and "&Zaznacz", which marks those rows and unmarks the others. The
// comparison mode of texts is kept in the table's .grd file, section [sql].
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "core/datasets/datasetselection.h"

class QButtonGroup;
class QTabWidget;
class QTableWidget;
class QTimer;
class Ttabele;

namespace kavro::database {

class Tfrmsql : public QDialog {
    Q_OBJECT
public:
    Tfrmsql(Ttabele& table, std::int32_t layer, const std::string& areaField, const std::string& areaUnit,
            int areaDecimals, const std::string& grdFile, int language, QWidget* parent = nullptr);
    ~Tfrmsql() override;

    // False when the first preview failed ("Błąd." shown): not to be shown.
    bool Valid() const { return valid_; }
    // "Podgląd": false, with "Błąd.", when the conditions cannot run.
    bool Preview();
    // "&Zaznacz": marks the rows selected and closes.
    void Mark();

    QTableWidget* Conditions() const { return grid_; }
    QTableWidget* PreviewGrid() const { return preview_; }
    QTimer* RefreshTimer() const { return timer_; }
    int Mode() const;
    void SetMode(int mode);
    const std::vector<kavro::datasets::ConditionRow>& Rows() const { return rows_; }
    int PreviewRows() const;

protected:
    void done(int r) override;

private:
    void fitConditions();
    void readGrid();
    kavro::datasets::SelectionQuery query() const;

    Ttabele& table_;
    std::int32_t layer_;
    std::string areaField_, areaUnit_, grdFile_;
    int areaDecimals_;
    int language_;
    std::vector<kavro::db::FieldDef> fields_;
    std::vector<kavro::datasets::ConditionRow> rows_;
    QTabWidget* pages_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QButtonGroup* mode_ = nullptr;
    QTimer* timer_ = nullptr;
    bool valid_ = false;
    bool filling_ = false;
};

}  // namespace kavro::database
