#pragma once
// The "Parametry" page's layer settings (table rows grd_wci, levels
// grid_wci2, the layer choice rg, the colour panels and sb1) and the
// "Eksport" page (grd_eks with the export ticks, the line options and
// "Eksportuj") of the cross-section window.
#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "compute/sections/sectionfiles.h"
#include "compute/sections/sectionframe.h"

class QAbstractTableModel;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

class SectionParametersPage : public QWidget {
    Q_OBJECT
public:
    SectionParametersPage(kavro::sections::SectionFrame& c, QWidget* parent = nullptr);

    QButtonGroup* rg = nullptr;  // layers I .. XV
    QLabel* p_nr = nullptr;      // "Parametry dla warstwy: <n>"
    QTableView* grd_wci = nullptr;
    QTableView* grid_wci2 = nullptr;
    std::array<QPushButton*, kavro::sections::LayerCount> Panel{};  // Panel3 .. Panel17
    QToolButton* sb1 = nullptr;

    // The colour dialog; unset: QColorDialog.
    std::function<std::optional<QColor>(const QColor&)> ChooseColour;
    // After every change of the data.
    std::function<void()> OnModified;

    // The layer chosen in rg (1 to 15).
    int ChosenLayer() const;
    void ChooseLayer(int L);
    void Refresh();

private:
    void changed();
    kavro::sections::SectionFrame& c_;
    QAbstractTableModel* rows_ = nullptr;
    QAbstractTableModel* levels_ = nullptr;
};

class SectionExportPage : public QWidget {
    Q_OBJECT
public:
    SectionExportPage(kavro::sections::SectionFrame& c, QWidget* parent = nullptr);

    QTableView* grd_eks = nullptr;
    QCheckBox* cb1 = nullptr;  // "Nazwa warstwy"
    QCheckBox* cb2 = nullptr;  // "Kilometr"
    QCheckBox* cb3 = nullptr;  // "Numer punktu"
    QCheckBox* cb4 = nullptr;  // "D/H"
    QPushButton* SpeedButton3 = nullptr;  // "Eksportuj"

    kavro::sections::TextExportOptions Options() const;
    void Refresh();

private:
    kavro::sections::SectionFrame& c_;
    QAbstractTableModel* list_ = nullptr;
};
