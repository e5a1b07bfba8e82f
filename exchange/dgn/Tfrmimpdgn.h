#pragma once
// "Import dgn": the levels of a design to take (drawn or not, layer name,
// colour), the mapping of its line styles, the text font and the import
// range. Enter and Tab in a grid store the value and move to the next
// editable cell.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "exchange/dgn/dgnimport.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class Tfrmimpdgn : public QDialog {
    Q_OBJECT
public:
    // `fonts`: the font names offered, the first selected.
    Tfrmimpdgn(const kavro::dgn::DgnDesign& design, const std::string& fileName, const std::vector<std::string>& fonts,
               QWidget* parent = nullptr);

    // The choices of the form as they stand.
    kavro::dgn::DgnImportOptions Options() const;

    enum LevelColumn { ColDraw, ColLevel, ColMsColour, ColName, ColColour };

    QTabWidget* pages;
    QTableWidget* levels;
    QTableWidget* lines;
    QComboBox* font;
    QCheckBox* useRange;
    QLineEdit* minX;
    QLineEdit* minY;
    QLineEdit* maxX;
    QLineEdit* maxY;
    QPushButton* Dalej;
    QPushButton* Anuluj;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void next(QTableWidget* grid);
    std::vector<int> levelNumbers_;
};

namespace kavro::dgn {
// The form shown modally over `parent`; none when cancelled.
std::optional<DgnImportOptions> ChooseDgnImport(QWidget* parent, const DgnDesign& design, const std::string& fileName,
                                                const std::vector<std::string>& fonts);
}  // namespace kavro::dgn
