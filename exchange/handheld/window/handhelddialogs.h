#pragma once
// The handheld exchange dialogs: Tpocket_kavro_dlg writes the ticked layers
// of a map into a .ptv file; Timp_pocket_dlg reads one, its layers mapped
// onto map layers in a grid.
#include <QDialog>

#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "platform/db/table.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class Ttabele;

namespace kavro::exchange::handheld {

// Where the dialogs keep their settings and what the file's header says.
struct HandheldEnvironment {
    std::string ExportIni;   // <ProgramDir>/bin/export.ini: [warstwy_pocket_kavro]
    std::string ExportsIni;  // <ProgramDir>/bin/exporty.ini: [PocketKavro] tvo_path
    std::string DefaultFile;  // <ProgramDir>/export
    std::string Projection;
    bool HaveMapWindow = false;
};

struct HandheldLayerRow {
    bool Ticked = true;
    std::string Name;
    std::string TypeCode, Second;
};

class Tpocket_kavro_dlg : public QDialog {
    Q_OBJECT
public:
    Tpocket_kavro_dlg(Ttabele& table, HandheldEnvironment env, QWidget* parent = nullptr);
    static void CreateForMap(Ttabele& table, HandheldEnvironment env, QWidget* parent);

    const std::vector<HandheldLayerRow>& Rows() const { return rows_; }
    void BitBtn1Click();

    QTableWidget* grid = nullptr;
    QLineEdit* lmd_dir = nullptr;
    QRadioButton *rw = nullptr, *rnw = nullptr;
    QCheckBox *cale = nullptr, *cz = nullptr, *CheckBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *CancelBtn = nullptr;
    QMenu* mnuzaz = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void fill();
    void toggle(int row);
    void saveLayerSettings();
    Ttabele& table_;
    HandheldEnvironment env_;
    std::vector<HandheldLayerRow> rows_;
};

class Timp_pocket_dlg : public QDialog {
    Q_OBJECT
public:
    // The dialog over the file `file`, its layer section read.
    Timp_pocket_dlg(Ttabele& table, std::string file, std::string textFont, QWidget* parent = nullptr);
    // The open dialog, then this dialog; true when something was stored.
    static bool Run(Ttabele& table, const std::string& textFont, QWidget* parent);

    void BitBtn1Click();
    // The target map layer of each file layer (the grid's "Nazwa warstwy w Kavro").
    std::vector<std::string> Targets() const;

    QTableWidget* XDBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    int Stored = 0;

private:
    void fillGrid();
    Ttabele& table_;
    std::string file_, font_;
    kavro::db::Table tmpImp_;  // the layer map
    PointStoreSession session_;
    bool filling_ = false;
};

}  // namespace kavro::exchange::handheld
