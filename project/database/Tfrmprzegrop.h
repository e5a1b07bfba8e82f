#pragma once
// "Przenumerowanie": numbers one field of a layer's data set from a start
// with a step (prefix and suffix for text), or removes characters from the
// start or the end of its values; over every row or the marked ones. The
// settings are kept in the table's .grd file, section [przenumerowanieg].
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "core/datasets/datasetrenumber.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class Ttabele;

namespace kavro::database {

class Tfrmprzegrop : public QDialog {
    Q_OBJECT
public:
    // `order`: the Id_o of the rows as the data window shows them.
    Tfrmprzegrop(Ttabele& table, std::int32_t layer, const std::string& field, std::vector<std::int32_t> order,
                 const std::string& grdFile, QWidget* parent = nullptr);

    kavro::datasets::RenumberSettings Settings() const;
    void SetSettings(const kavro::datasets::RenumberSettings& s);
    // "&OK": runs the checked operation; a refused value keeps the dialog open.
    void OKBtnClick();

    QLineEdit* Start() const { return start_; }
    QLineEdit* Step() const { return step_; }
    QLineEdit* Prefix() const { return prefix_; }
    QLineEdit* Suffix() const { return suffix_; }

protected:
    void done(int r) override;

private:
    Ttabele& table_;
    std::int32_t layer_;
    std::string field_;
    std::vector<std::int32_t> order_;
    std::string grdFile_;
    QRadioButton* numbering_ = nullptr;
    QRadioButton* removing_ = nullptr;
    QCheckBox* onlyMarked_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* step_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QLineEdit* suffix_ = nullptr;
    QSpinBox* characters_ = nullptr;
    QRadioButton* fromStart_ = nullptr;
    QRadioButton* fromEnd_ = nullptr;
};

}  // namespace kavro::database
