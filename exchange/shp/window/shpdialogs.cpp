/*
 * Runs the dialogs that move map layers to and from SHP files. The export dialog keeps its choices
 * in rows_, one entry for each layer with its fields. The two grids are views of that list:
 * takeEdits copies them back into rows_, showSelection and showFields copy the other way, so
 * takeEdits has to run before rows_ is changed, saved or exported. The import dialog takes a list
 * of files, asks for a target layer when there is one file, and with several imports them from a
 * timer behind a progress bar. The free functions at the end run the dialogs modally and report
 * failures to the user.
 */
#include "exchange/shp/window/shpdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "core/edits/pointhooks.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::exchange::shp {

namespace {

// Both conversions use UTF-8, so a std::string that reaches a widget through q must hold UTF-8,
// and text read back through s is UTF-8 again.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

QStringList splitFilter(const std::string& filter) {
    // "Caption|mask" to Qt's "Caption (mask)".
    const auto bar = filter.find('|');
    // The first bar divides caption from mask: "Pliki SHP|*.shp" gives "Pliki SHP (*.shp)". A
    // filter without a bar is passed on unchanged.
    if (bar == std::string::npos) return {q(filter)};
    return {q(filter.substr(0, bar) + " (" + filter.substr(bar + 1) + ")")};
}

std::vector<std::string> layerNames(Ttabele& table) {
    std::vector<std::string> out;
    // Without map tables there is no layer list to open, so the result is empty and the import
    // dialog's combo box stays empty too.
    if (!table.HasMapTables()) return out;
    kavro::db::Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    // The index is looked up by name without regard to case, since setIndex is given the spelling
    // the table itself uses. When no index matches, none is set here and the names come in the
    // table's default order.
    for (const std::string& n : opis.indexNames())
        if (kavro::text::equalsNoCase(n, "nr")) opis.setIndex(n);
    for (opis.first(); opis.hasCurrent();) {
        out.push_back(opis["Nazwa"].asString());
        opis.next();
        if (opis.eof()) break;
    }
    return out;
}

}  // namespace

OpenFilesChooser& ShpOpenDialog() {
    // The chooser is returned by reference, so a caller can assign another function and later
    // calls will use that one in place of the Qt file dialog. A cancelled dialog gives an empty
    // list, which ImportShpIntoMap takes as nothing to do.
    static OpenFilesChooser chooser = [](QWidget* parent, const std::string& filter) {
        std::vector<std::string> out;
        for (const QString& f : QFileDialog::getOpenFileNames(parent, QString(), QString(), splitFilter(filter).join(";;")))
            out.push_back(s(f));
        return out;
    };
    return chooser;
}

SaveFileChooser& ShpSaveDialog() {
    // Replaceable in the same way as the open chooser. Cancelling gives an empty name, and
    // ExportMarkedPointsToShp then returns without writing.
    static SaveFileChooser chooser = [](QWidget* parent, const std::string& filter) {
        return s(QFileDialog::getSaveFileName(parent, QString(), QString(), splitFilter(filter).join(";;")));
    };
    return chooser;
}

// ---- Tshp_dlg ----

Tshp_dlg::Tshp_dlg(QWidget* parent, Ttabele& table, ShpDialogEnvironment env)
    : QDialog(parent), table_(table), env_(std::move(env)) {
    setWindowTitle("Eksport do SHP");
    setObjectName("shp_dlg");
    std::error_code ec;
    // The error_code overload keeps a folder that can't be created from throwing out of the
    // constructor. The folder really used is checked again in BitBtn1Click.
    std::filesystem::create_directories(env_.DefaultFolder, ec);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    grid_ = new QTableWidget(0, 2, page);
    grid_->setObjectName("grid");
    grid_->setHorizontalHeaderLabels({"Warstwa KAVRO", "Nazwa pliku SHP"});
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Room for twenty wide letters plus 26 pixels for the check box. eventFilter uses the same 26
    // as the width of the strip where a click toggles the row, so the two numbers belong together.
    grid_->setColumnWidth(0, 26 + grid_->fontMetrics().horizontalAdvance(QString(20, 'W')));
    // Two filters are needed because key presses arrive at the table itself while mouse presses
    // arrive at its viewport. eventFilter tells them apart by the watched object.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    gridgeo_ = new QTableWidget(0, 2, page);
    gridgeo_->setObjectName("gridgeo");
    gridgeo_->setHorizontalHeaderLabels({"Pole Kavro", "Pole SHP"});
    gridgeo_->horizontalHeader()->setStretchLastSection(true);
    pageLayout->addWidget(grid_);
    pageLayout->addWidget(gridgeo_);
    tabs->addTab(page, "Warstwy");
    auto* range = new QWidget;
    auto* rangeLayout = new QVBoxLayout(range);
    rw_ = new QRadioButton("&wszystkie obiekty", range);
    rw_->setObjectName("rw");
    rw_->setChecked(true);
    rnw_ = new QRadioButton(QString::fromUtf8("&tylko zawartość okna mapy"), range);
    rnw_->setObjectName("rnw");
    cale_ = new QCheckBox(QString::fromUtf8("tylko &obiekty mieszczące się w całości"), range);
    cale_->setObjectName("cale");
    // The option for objects lying wholly inside the window matters just for the window range, so
    // it follows the state of rnw_ and starts disabled like it is unchecked.
    cale_->setEnabled(false);
    connect(rnw_, &QRadioButton::toggled, cale_, &QWidget::setEnabled);
    cz_ = new QCheckBox("tylko obiekty zaznaczone", range);
    cz_->setObjectName("cz");
    przylegle_ = new QCheckBox(QString::fromUtf8("Dodatkowo przyległe działki do zaznaczonych"), range);
    przylegle_->setObjectName("przylegle");
    rangeLayout->addWidget(rw_);
    rangeLayout->addWidget(rnw_);
    rangeLayout->addWidget(cale_);
    rangeLayout->addWidget(cz_);
    rangeLayout->addWidget(przylegle_);
    rangeLayout->addStretch();
    tabs->addTab(range, "Obszar eksportu");

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel("Zapisz w katalogu:"));
    lmd_dir_ = new QLineEdit;
    lmd_dir_->setObjectName("lmd_dir");
    folderRow->addWidget(lmd_dir_);
    speedButton3_ = new QToolButton;
    speedButton3_->setObjectName("SpeedButton3");
    speedButton3_->setText("N");
    speedButton3_->setToolTip(QString::fromUtf8(
        "Jako nazwę pliku wstaw nazwę obrębu (dla map importowanych menagerem GEO, SWDE)"));
    speedButton4_ = new QToolButton;
    speedButton4_->setObjectName("SpeedButton4");
    speedButton4_->setText("#");
    speedButton4_->setToolTip(QString::fromUtf8(
        "Jako nazwę pliku wstaw numer obrębu (dla map importowanych menagerem GEO, SWDE)"));
    folderRow->addWidget(speedButton3_);
    folderRow->addWidget(speedButton4_);
    connect(speedButton3_, &QToolButton::clicked, this, [this] { SpeedButton3Click(false); });
    connect(speedButton4_, &QToolButton::clicked, this, [this] { SpeedButton3Click(true); });
    auto* buttons = new QHBoxLayout;
    bitBtn1_ = new QPushButton("&Eksportuj");
    bitBtn1_->setObjectName("BitBtn1");
    bitBtn1_->setDefault(true);
    auto* cancel = new QPushButton("&Anuluj");
    cancel->setObjectName("CancelBtn");
    buttons->addStretch();
    buttons->addWidget(bitBtn1_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(folderRow);
    layout->addLayout(buttons);

    {
        // The folder comes from ExportsIni, where done stores it, while the layer and field
        // choices live in ExportIni. With no stored path the default folder is shown.
        TBigIniFile ini(env_.ExportsIni);
        lmd_dir_->setText(q(ini.ReadString("SHP", "shp_path", env_.DefaultFolder)));
    }
    // The rows must exist before LoadShpSettings, which lays the stored choices over them, and
    // before the grid is filled from the result.
    rows_ = LayerRows(table_);
    // The window's range needs a map and a map window of the table.
    const bool haveView = env_.View.has_value() && table_.HasMapTables();
    // With both buttons disabled rw_ keeps its initial check, so ExportRange returns an empty
    // test.
    rw_->setEnabled(haveView);
    rnw_->setEnabled(haveView);
    mnuzaz_ = new QMenu(this);
    mnuzaz_->setObjectName("mnuzaz");
    QAction* toggle = mnuzaz_->addAction("&Zaznacz");
    toggle->setShortcut(Qt::Key_F5);  // shown only: the grid takes F5 itself
    connect(toggle, &QAction::triggered, this, [this] {
        // currentRow is -1 when no cell is current; the command then applies to row 0.
        const auto row = static_cast<std::size_t>(std::max(0, grid_->currentRow()));
        select([row](auto& rows) { kavro::exchange::ToggleRow(rows, row); });
    });
    connect(mnuzaz_->addAction("Zaznacz &wszystkie"), &QAction::triggered, this,
            [this] { select([](auto& rows) { kavro::exchange::SetAllRows(rows, true); }); });
    connect(mnuzaz_->addAction("&Odznacz wszystkie"), &QAction::triggered, this,
            [this] { select([](auto& rows) { kavro::exchange::SetAllRows(rows, false); }); });
    connect(mnuzaz_->addAction("Z&aznacz odwrotnie"), &QAction::triggered, this,
            [this] { select([](auto& rows) { kavro::exchange::InvertRows(rows); }); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The table reports the position in viewport coordinates, so it is the viewport that maps it
    // to the screen. Mapping through the table would shift the menu by the size of the headers.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { mnuzaz_->popup(grid_->viewport()->mapToGlobal(p)); });
    LoadShpSettings();
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        auto* name = new QTableWidgetItem(q(rows_[r].Name));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        name->setCheckState(rows_[r].Selected ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(r, 0, name);
        grid_->setItem(r, 1, new QTableWidgetItem(q(rows_[r].Target)));
    }
    showSelection();
    // Connected after the grid is filled, so that filling it doesn't run the handler. Column 1 is
    // ignored here: an edited file name reaches rows_ through takeEdits.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->column() != 0 || it->row() >= static_cast<int>(rows_.size())) return;
        rows_[static_cast<std::size_t>(it->row())].Selected = it->checkState() == Qt::Checked;
        showSelection();
    });
    // The signal's first argument is the new current row. Moving between the two columns of one
    // row also lands here; showFields then saves the field edits and shows them again, so nothing
    // is lost.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { showFields(row); });
    connect(bitBtn1_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Cancelling drops the export but keeps the choices: the edits are taken and stored before the
    // dialog closes.
    connect(cancel, &QPushButton::clicked, this, [this] {
        takeEdits();
        SaveShpSettings();
        reject();
    });
    if (!rows_.empty()) {
        grid_->setCurrentCell(0, 0);
        showFields(0);
    }
}

// Common path of the menu, mouse and keyboard commands. The grid is read first; if it were read
// after the change, takeEdits would put the old check marks back over the new ones.
void Tshp_dlg::select(const std::function<void(std::vector<ShpLayerRow>&)>& change) {
    takeEdits();
    change(rows_);
    showSelection();
}

void Tshp_dlg::showSelection() {
    // setCheckState would otherwise emit itemChanged, whose handler calls this method again.
    const QSignalBlocker block(grid_);
    const QBrush face = grid_->palette().brush(QPalette::Button);
    for (int r = 0; r < grid_->rowCount() && r < static_cast<int>(rows_.size()); ++r) {
        QTableWidgetItem* it = grid_->item(r, 0);
        if (!it) continue;
        it->setCheckState(rows_[r].Selected ? Qt::Checked : Qt::Unchecked);
        // An unselected row gets the button colour behind its name; an empty brush returns a
        // selected one to the normal background.
        it->setBackground(rows_[r].Selected ? QBrush() : face);
    }
}

bool Tshp_dlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        const int row = grid_->rowAt(static_cast<int>(e->position().y()));
        // The left 26 pixels of the viewport act as the check box. Returning true stops the press
        // here, so the table doesn't handle it as well, which is why the current cell is set by
        // hand.
        if (row >= 0 && e->button() == Qt::LeftButton && e->position().x() < 26) {
            grid_->setCurrentCell(row, 0);
            select([row](auto& rows) { kavro::exchange::ToggleRow(rows, static_cast<std::size_t>(row)); });
            return true;
        }
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        const int row = grid_->currentRow();
        if (e->key() == Qt::Key_F5 && row >= 0) {
            select([row](auto& rows) { kavro::exchange::ToggleRow(rows, static_cast<std::size_t>(row)); });
            // Moving down after the toggle lets repeated F5 presses mark a run of layers. On the
            // last row the cursor stays where it is.
            if (row + 1 < grid_->rowCount()) grid_->setCurrentCell(row + 1, grid_->currentColumn());
            return true;
        }
        // The modifier limits these keys to the numeric keypad: * inverts the selection, + selects
        // all rows and - clears them. The same characters from the main keyboard go on to the
        // table.
        const bool keypad = e->modifiers().testFlag(Qt::KeypadModifier);
        if (keypad && (e->key() == Qt::Key_Asterisk || e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
            if (e->key() == Qt::Key_Asterisk) select([](auto& rows) { kavro::exchange::InvertRows(rows); });
            else select([k = e->key()](auto& rows) { kavro::exchange::SetAllRows(rows, k == Qt::Key_Plus); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

RangeTest Tshp_dlg::ExportRange() const {
    // An empty test is returned unless the window range is chosen and a view exists. Otherwise the
    // lambda holds its own copies of the view and of the whole-object flag, so it doesn't depend
    // on the dialog's widgets when it is called.
    if (!env_.View || !rnw_->isChecked()) return {};
    kavro::exchange::ExportDialogState range;
    range.Options.WholeMap = false;
    range.View = env_.View;
    return [range, whole = cale_->isChecked()](double minX, double minY, double maxX, double maxY) {
        return range.InExportRange(whole, minX, minY, maxX, maxY);
    };
}

void Tshp_dlg::SpeedButton3Click(bool number) {
    std::string v;
    {
        // The precincts of the maps imported into the table's project.
        TBigIniFile ini(table_.ProjectFolder() + "/geo.ini");
        // The section is the table's name and the key depends on the button: the precinct's number
        // or its name. A missing entry leaves v empty and the file names stay as they were.
        v = ini.ReadString(table_.TableName(), number ? "NR_OBR" : "NAZWA_OBR", "");
    }
    if (v.empty()) return;
    // Check marks and field edits are taken first; the file names read along with them are then
    // replaced.
    takeEdits();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Row 1 gets the bare text and the others their row index, which keeps the names distinct.
        // For the name "Lipki" rows 0 to 2 become Lipki0, Lipki, Lipki2; for the number "12" they
        // become 12_0, 12, 12_2, the underscore keeping the index apart from the number.
        if (i == 1) rows_[i].Target = v;
        else rows_[i].Target = v + (number ? "_" : "") + std::to_string(i);
    }
    const QSignalBlocker block(grid_);
    for (int r = 0; r < grid_->rowCount() && r < static_cast<int>(rows_.size()); ++r)
        if (auto* it = grid_->item(r, 1)) it->setText(q(rows_[r].Target));
}

void Tshp_dlg::showFields(int row) {
    // gridgeo_ still shows the fields of the old shownRow_, so they are saved before shownRow_
    // changes. In the other order the old layer's fields would be written into the new one.
    takeEdits();
    shownRow_ = row;
    gridgeo_->setRowCount(0);
    // With no valid row the field grid stays empty, and takeEdits skips the fields because it
    // checks shownRow_ against the same bounds.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const auto& fields = rows_[static_cast<std::size_t>(row)].Fields;
    gridgeo_->setRowCount(static_cast<int>(fields.size()));
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        auto* src = new QTableWidgetItem(q(fields[i].SourceField));
        src->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        src->setCheckState(fields[i].Selected ? Qt::Checked : Qt::Unchecked);
        gridgeo_->setItem(i, 0, src);
        gridgeo_->setItem(i, 1, new QTableWidgetItem(q(fields[i].TargetField)));
    }
}

// Copies both grids into rows_. The loops stop at the shorter of grid and list, and missing items
// are passed over, so it can run while a grid is still empty or partly filled.
void Tshp_dlg::takeEdits() {
    for (int r = 0; r < grid_->rowCount() && r < static_cast<int>(rows_.size()); ++r) {
        if (auto* it = grid_->item(r, 0)) rows_[r].Selected = it->checkState() == Qt::Checked;
        if (auto* it = grid_->item(r, 1)) rows_[r].Target = s(it->text());
    }
    if (shownRow_ < 0 || shownRow_ >= static_cast<int>(rows_.size())) return;
    auto& fields = rows_[static_cast<std::size_t>(shownRow_)].Fields;
    for (int i = 0; i < gridgeo_->rowCount() && i < static_cast<int>(fields.size()); ++i) {
        if (auto* it = gridgeo_->item(i, 0)) fields[i].Selected = it->checkState() == Qt::Checked;
        // Names of DBF columns hold at most 10 characters, so longer input is cut here:
        // POWIERZCHNIA is kept as POWIERZCHN. The grid shows the cut name when the row's fields
        // are next displayed.
        if (auto* it = gridgeo_->item(i, 1)) fields[i].TargetField = kavro::text::leftChars(s(it->text()), 10);
    }
}

void Tshp_dlg::LoadShpSettings() {
    TBigIniFile ini(env_.ExportIni);
    for (ShpLayerRow& r : rows_) {
        // A layer entry is a flag, then a bar, then the file name: "tP|drogi" selects the layer
        // with the target drogi. Just the first character and the text after the bar are used. An
        // entry without a bar, such as the default returned for an unknown layer, leaves the row
        // as LayerRows made it.
        const std::string v = ini.ReadString("warstwy_shp", r.Name, r.Target);
        if (const auto bar = v.find('|'); bar != std::string::npos) {
            r.Selected = !v.empty() && v[0] == 't';
            r.Target = v.substr(bar + 1);
        }
        for (ShpFieldRow& f : r.Fields) {
            // The field's key is the layer name followed directly by the field name. A field with
            // no entry is read as "t|" plus its own name, so it starts selected and keeps that
            // name up to 10 characters.
            const std::string fv = ini.ReadString("warstwy_shp", r.Name + f.SourceField, "t|" + f.SourceField);
            f.Selected = !fv.empty() && fv[0] == 't';
            // The name starts after the two characters of flag and bar. A bare "t|" has no name,
            // so the target already in the row is kept.
            if (fv.size() > 2) f.TargetField = kavro::text::leftChars(fv.substr(2), 10);
        }
    }
}

void Tshp_dlg::SaveShpSettings() {
    TBigIniFile ini(env_.ExportIni);
    for (const ShpLayerRow& r : rows_) {
        // Writes the form LoadShpSettings reads: the P stands between flag and bar and is skipped
        // on loading. Callers run takeEdits first, since the values come from rows_ and not from
        // the grids.
        ini.WriteString("warstwy_shp", r.Name, std::string(r.Selected ? "t" : "n") + "P|" + r.Target);
        for (const ShpFieldRow& f : r.Fields)
            ini.WriteString("warstwy_shp", r.Name + f.SourceField,
                            std::string(f.Selected ? "t|" : "n|") + f.TargetField);
    }
    try {
        ini.UpdateFile();
    } catch (const std::exception&) {
        // The settings are a convenience: a read-only file keeps the old ones.
    }
}

// Both accept and reject end here, so the folder is remembered whether or not an export took
// place. A file that can't be written is ignored, so that it doesn't keep the dialog from closing.
void Tshp_dlg::done(int r) {
    try {
        TBigIniFile ini(env_.ExportsIni);
        ini.WriteString("SHP", "shp_path", s(lmd_dir_->text()));
        ini.UpdateFile();
    } catch (const std::exception&) {
    }
    QDialog::done(r);
}

void Tshp_dlg::BitBtn1Click() {
    const std::string folder = s(lmd_dir_->text());
    std::error_code ec;
    // The error code isn't looked at, because the directory test that follows decides: it passes
    // for a folder that already existed as well as for a new one.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        kavro::ui::showWarning("Nie mogę utworzyć katalogu");
        reject();
        return;
    }
    takeEdits();
    ShpExportRequest req;
    req.Folder = folder;
    req.Layers = rows_;
    req.MarkedOnly = cz_->isChecked();
    req.InRange = ExportRange();
    req.XYDecimals = env_.XYDecimals;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ShpExportResult r = ExportLayers(table_, req);
    // The normal cursor is back before a message box opens.
    QApplication::restoreOverrideCursor();
    // Stored whatever the outcome, so the choices also survive a failed export.
    SaveShpSettings();
    // On an error the dialog stays open and the user can change the settings and try again.
    if (!r.Done) {
        kavro::ui::showError(r.Error);
        return;
    }
    kavro::ui::showInformation("Eksport zakończony!");
    accept();
}

// ---- Timp_shp_dlg ----

Timp_shp_dlg::Timp_shp_dlg(QWidget* parent, std::vector<std::string> files, Ttabele& table)
    : QDialog(parent), files_(std::move(files)), table_(table) {
    setWindowTitle("Import SHP");
    setObjectName("imp_shp_dlg");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Wskaż warstwę na którą umieścić importowane obiekty:");
    auto* gl = new QVBoxLayout(group);
    cb1_ = new QComboBox;
    cb1_->setObjectName("cb1");
    gl->addWidget(cb1_);
    layout->addWidget(group);
    pb1_ = new QProgressBar;
    pb1_->setObjectName("pb1");
    pb1_->setMinimum(0);
    pb1_->hide();
    layout->addWidget(pb1_);
    auto* buttons = new QHBoxLayout;
    bitBtn1_ = new QPushButton("&Importuj");
    bitBtn1_->setObjectName("BitBtn1");
    bitBtn1_->setDefault(true);
    auto* cancel = new QPushButton("&Anuluj");
    cancel->setObjectName("CancelBtn");
    buttons->addStretch();
    buttons->addWidget(bitBtn1_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    timer1_ = new QTimer(this);
    // The timer fires once, 100 ms after the dialog is shown, and starts the import of several
    // files. The delay gives the window a chance to appear before the work occupies the event
    // loop.
    timer1_->setSingleShot(true);
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Several files need no answer from the user, because each goes to a layer named after it. The
    // layer choice and the buttons are hidden, and the progress bar counts files.
    if (files_.size() > 1) {
        group->hide();
        bitBtn1_->hide();
        cancel->hide();
        pb1_->setMaximum(static_cast<int>(files_.size()));
        pb1_->show();
        // The progress only: a fixed border, no close button.
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedHeight(100);
    } else {
        for (const std::string& n : layerNames(table_)) cb1_->addItem(q(n));
    }
    connect(bitBtn1_, &QPushButton::clicked, this, [this] {
        // With no layer in the list currentIndex is -1; the dialog then closes without importing
        // and its results stay empty.
        if (!files_.empty() && cb1_->currentIndex() >= 0) czytaj(files_.front(), s(cb1_->currentText()));
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Timp_shp_dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Started here and not in the constructor, so the time counts from when the dialog is shown. A
    // single file waits for the button.
    if (files_.size() > 1) timer1_->start();
}

void Timp_shp_dlg::Timer1Timer() {
    for (const std::string& f : files_) {
        // The flag lets the import add the layer named after the file. A failed file is reported
        // by czytaj and the loop goes on with the next.
        czytaj(f, LayerNameOfFile(f), true);
        pb1_->setValue(pb1_->value() + 1);
    }
    accept();
}

// Imports one file and records the outcome, failed or not, in results_, from which
// ImportShpIntoMap works out its answer. The result is moved there last, since the messages still
// read it.
void Timp_shp_dlg::czytaj(const std::string& file, const std::string& layer, bool addLayer) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PointStoreSession session;
    session.Hooks = kavro::edits::MapPointHooks();
    ShpImportResult r = ImportShapefile(table_, file, layer, session, addLayer);
    QApplication::restoreOverrideCursor();
    if (!r.Imported) kavro::ui::showError(r.Error);
    else if (const std::string notes = ImportNotes(r); !notes.empty()) kavro::ui::showInformation(notes);
    results_.push_back(std::move(r));
}

bool ImportShpIntoMap(QWidget* parent, Ttabele& table) {
    const std::vector<std::string> files = ShpOpenDialog()(parent, "Pliki SHP|*.shp");
    if (files.empty()) return false;
    Timp_shp_dlg d(parent, files, table);
    d.exec();
    // The code returned by exec isn't used; what counts is whether a file got in. If one of three
    // files is imported and two fail, the answer is still true.
    for (const ShpImportResult& r : d.Results())
        if (r.Imported) return true;
    return false;
}

void ExportShp(QWidget* parent, Ttabele& table, const ShpDialogEnvironment& env) {
    Tshp_dlg d(parent, table, env);
    d.exec();
}

void ExportMarkedPointsToShp(QWidget* parent, Ttabele& table, int xyDecimals) {
    const std::string name = ShpSaveDialog()(parent, "Pliki SHP (*.SHP)|*.SHP");
    if (name.empty()) return;
    std::string error;
    int n = 0;
    // Success is silent; a message appears just when the writing fails.
    if (!WritePointShapefile(table, name, -1, true, nullptr, xyDecimals, {}, error, &n)) kavro::ui::showError(error);
}

}  // namespace kavro::exchange::shp
