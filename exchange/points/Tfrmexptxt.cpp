/*
 * Lets the user pick, order and size the columns of a text export and then writes the file. The
 * grid is the working copy: fill() puts column descriptions into it, Columns() reads them back
 * with the user's edits, and moving a row, exporting and saving all go through that pair. rows_
 * runs parallel to the grid rows and keeps what the grid does not show. The constructor builds the
 * widgets, computes the defaults and loads the stored settings, in that order, because loading
 * needs the other two. Closing by OK or Cancel passes through done(), which stores the settings.
 */
#include "exchange/points/Tfrmexptxt.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

using kavro::exchange::ExportColumn;

namespace {

// The first section keeps the widths, ticks, separator and title choice; the second keeps column
// names under the position numbers "0" to "5".
constexpr const char* kExportSection = "export_txt";
constexpr const char* kOrder = "export_txt_kolej";

}  // namespace

Tfrmexptxt::Tfrmexptxt(Ttabele& table, Inputs inputs, QWidget* parent)
    : QDialog(parent), table_(table), inputs_(std::move(inputs)) {
    setObjectName("frmexptxt");
    setWindowTitle("Eksport do pliku tekstowego");
    auto* top = new QHBoxLayout(this);
    grid = new QTableWidget(0, 3, this);
    grid->setObjectName("grid");
    grid->setHorizontalHeaderLabels({"Ozn", "Pole", "Rozmiar pola"});
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    top->addWidget(grid, 1);
    auto* spin = new QVBoxLayout;
    SpinButtonUp = new QToolButton(this);
    SpinButtonUp->setObjectName("SpinButton1Up");
    SpinButtonUp->setArrowType(Qt::UpArrow);
    SpinButtonUp->setToolTip("Przesuń pole");
    SpinButtonDown = new QToolButton(this);
    SpinButtonDown->setObjectName("SpinButton1Down");
    SpinButtonDown->setArrowType(Qt::DownArrow);
    SpinButtonDown->setToolTip("Przesuń pole");
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("Domyślne");
    SpeedButton1->setToolTip("Przywróć ustawienia domyślne");
    spin->addWidget(SpinButtonUp);
    spin->addWidget(SpinButtonDown);
    spin->addWidget(SpeedButton1);
    spin->addStretch();
    top->addLayout(spin);
    auto* side = new QVBoxLayout;
    top->addLayout(side);
    auto* separator = new QGroupBox("Separator:", this);
    auto* sepLayout = new QVBoxLayout(separator);
    rb = new QRadioButton("Stałe szerokości pola", separator);
    rt = new QRadioButton("&Tabulator", separator);
    rs = new QRadioButton("&Spacja", separator);
    ri = new QRadioButton("&Inny", separator);
    eznak = new QLineEdit(separator);
    eznak->setObjectName("eznak");
    eznak->setMaxLength(1);
    for (QWidget* w : {static_cast<QWidget*>(rb), static_cast<QWidget*>(rt), static_cast<QWidget*>(rs),
                       static_cast<QWidget*>(ri), static_cast<QWidget*>(eznak)})
        sepLayout->addWidget(w);
    side->addWidget(separator);
    nazwy = new QCheckBox("&w pierwszym wierszu tytuły kolumn", this);
    side->addWidget(nazwy);
    side->addStretch();
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    CancelBtn = new QPushButton("Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    side->addWidget(OKBtn);
    side->addWidget(CancelBtn);

    // clicked comes from the user and not from setChecked(), so code that selects a button itself
    // has to call separatorChanged() afterwards, as load() does.
    for (QRadioButton* r : {rb, rt, rs, ri}) connect(r, &QRadioButton::clicked, this, [this] { separatorChanged(); });
    connect(SpinButtonUp, &QToolButton::clicked, this, [this] { swapRows(-1); });
    connect(SpinButtonDown, &QToolButton::clicked, this, [this] { swapRows(1); });
    // Brings back the order, ticks and widths; the separator and the title line choice stay as
    // they are.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { fill(defaults_); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { okClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Computed once and then left unchanged: load() looks stored names up in it, and both the
    // defaults button and a failed load fill the grid from it.
    defaults_ = kavro::exchange::DefaultExportColumns(kavro::exchange::FurtherPointFields(table_), inputs_.Caption);
    try {
        load();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        fill(defaults_);
    }
}

// Rebuilds the rows from the defaults plus what the INI file says about them, then sets the
// separator and the title box. It relies on defaults_ holding at least six columns.
void Tfrmexptxt::load() {
    TIniFile ini(inputs_.IniPath);
    std::vector<ExportColumn> rows;
    // The INI file stores just names, so the full description of a column is taken from the
    // defaults; a name they do not have gives nothing and adds no row.
    auto byName = [&](const std::string& name) -> std::optional<ExportColumn> {
        for (const ExportColumn& c : defaults_)
            if (c.Name == name) return c;
        return std::nullopt;
    };
    // A position without a key falls back to the default column of the same position.
    for (int i = 0; i < 6; ++i) {
        const std::string name = ini.ReadString(kOrder, std::to_string(i), defaults_[i].Name);
        if (auto c = byName(name)) rows.push_back(*c);
    }
    // The columns from the seventh on have no stored position and follow in their default order.
    rows.insert(rows.end(), defaults_.begin() + 6, defaults_.end());
    // Keys are the column name with a suffix: a column named "kod" has its width under "kodr" and
    // its tick under "kodok". Without a key the width is 20 and the tick stays as in the defaults.
    for (ExportColumn& c : rows) {
        c.Width = ini.ReadInteger(kExportSection, c.Name + "r", 20);
        c.Export = ini.ReadBool(kExportSection, c.Name + "ok", c.Export);
    }
    fill(rows);
    // "1" is fixed width, "2" tab and "3" space; other text is taken as the separator character
    // itself and shown in eznak. SaveSettings() must write the same codes.
    const std::string separator = ini.ReadString(kExportSection, "separator", "\t");
    if (separator == "1")
        rb->setChecked(true);
    else if (separator == "2")
        rt->setChecked(true);
    else if (separator == "3")
        rs->setChecked(true);
    else {
        ri->setChecked(true);
        eznak->setText(QString::fromStdString(separator));
    }
    nazwy->setChecked(ini.ReadBool(kExportSection, "nazwy_kolumn", true));
    separatorChanged();
}

// Replaces the whole content of the grid and rows_ together, so that row r of one is row r of the
// other. setItem() gives the item to the grid, which deletes the one it held before.
void Tfrmexptxt::fill(const std::vector<ExportColumn>& rows) {
    rows_ = rows;
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(rows[r].Export ? Qt::Checked : Qt::Unchecked);
        grid->setItem(r, 0, check);
        auto* name = new QTableWidgetItem(QString::fromStdString(rows[r].Name));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(r, 1, name);
        grid->setItem(r, 2, new QTableWidgetItem(QString::number(rows[r].Width)));
    }
    // The new width cells are editable by default, so their flags have to be set again for the
    // chosen separator.
    separatorChanged();
}

void Tfrmexptxt::separatorChanged() {
    // The widths are edited only for fixed-width fields.
    const bool fixed = rb->isChecked();
    for (int r = 0; r < grid->rowCount(); ++r)
        if (QTableWidgetItem* w = grid->item(r, 2))
            w->setFlags(fixed ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                              : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Hiding keeps the cells, so Columns() still reads the widths and they are saved even when a
    // separator is chosen.
    grid->setColumnHidden(2, !fixed);
    eznak->setEnabled(ri->isChecked());
}

// Starts from rows_, which carries the parts the grid does not show, and lays the ticks and widths
// of the grid over it.
std::vector<ExportColumn> Tfrmexptxt::Columns() const {
    std::vector<ExportColumn> out = rows_;
    for (int r = 0; r < grid->rowCount() && r < static_cast<int>(out.size()); ++r) {
        out[r].Export = grid->item(r, 0)->checkState() == Qt::Checked;
        bool ok = false;
        // At most five characters count: "1234567" gives 12345. Text that is no number, or a
        // negative one, leaves the width the row was filled with; 0 is accepted.
        const int w = grid->item(r, 2)->text().left(5).toInt(&ok);
        if (ok && w >= 0) out[r].Width = w;
    }
    return out;
}

// With fixed widths, or with ri chosen and eznak empty, no branch applies and Separator keeps the
// default of TextExportSettings.
kavro::exchange::TextExportSettings Tfrmexptxt::Settings() const {
    kavro::exchange::TextExportSettings s;
    if (rt->isChecked())
        s.Separator = '\t';
    else if (rs->isChecked())
        s.Separator = ' ';
    else if (ri->isChecked() && !eznak->text().isEmpty())
        s.Separator = static_cast<char>(eznak->text().at(0).unicode());
    s.TitleLine = nazwy->isChecked();
    s.XYDecimals = inputs_.XYDecimals;
    s.HDecimals = inputs_.HDecimals;
    return s;
}

// Moves the current row by one place, -1 up and 1 down; with no current row, or at the edge of the
// grid, nothing happens.
void Tfrmexptxt::swapRows(int by) {
    const int row = grid->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= grid->rowCount()) return;
    // Read from the grid and not from rows_, as fill() would otherwise throw away ticks and widths
    // edited since the last fill.
    std::vector<ExportColumn> rows = Columns();
    std::swap(rows[row], rows[to]);
    fill(rows);
    // The selection follows the moved row, so repeated clicks carry the same column further.
    grid->setCurrentCell(to, 1);
}

// Checks the separator, asks for a file name and writes the file. A refusal, a cancelled save
// dialog or a reported write error returns before accept(), so the dialog stays open with its
// choices.
void Tfrmexptxt::okClick() {
    // One byte separates the fields: a letter outside ASCII cannot.
    if (ri->isChecked() && (eznak->text().isEmpty() || eznak->text().at(0) == QChar(0x20) ||
                          eznak->text().at(0).unicode() > 127)) {
        kavro::ui::showError("Brak ustawionego separatora");
        return;
    }
    // Without a SaveFile function the path stays empty, which counts as a cancel.
    QString path = inputs_.SaveFile ? inputs_.SaveFile(this, "Pliki tekst (*.TXT);;Wszystkie pliki (*.*)", "txt")
                                    : QString();
    if (path.isEmpty()) return;
    // "punkty" becomes "punkty.txt", while "punkty.dat" is left alone.
    if (QFileInfo(path).suffix().isEmpty()) path += ".txt";
    try {
        // written_ is assigned after the writer returns, so an export that throws leaves the
        // former count.
        written_ = kavro::exchange::WriteTextExport(table_, Columns(), Settings(), path.toStdString());
    } catch (const kavro::fs::FsError&) {
        kavro::ui::showError("Blad pliku");
        return;
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return;
    }
    accept();
}

// Writes the keys that load() reads. Errors are shown and not passed on, so a settings file that
// cannot be written does not keep the dialog from closing.
void Tfrmexptxt::SaveSettings() {
    try {
        TIniFile ini(inputs_.IniPath);
        ini.WriteBool(kExportSection, "nazwy_kolumn", nazwy->isChecked());
        const std::string other = kavro::exchange::SeparatorIniValue(eznak->text().toStdString());
        // The codes follow load(); the text of eznak is stored when none of the three fixed
        // choices is checked.
        ini.WriteString(kExportSection, "separator",
                        rb->isChecked() ? "1" : rt->isChecked() ? "2" : rs->isChecked() ? "3" : other);
        const std::vector<ExportColumn> rows = Columns();
        for (const ExportColumn& c : rows) {
            ini.WriteInteger(kExportSection, c.Name + "r", c.Width);
            ini.WriteBool(kExportSection, c.Name + "ok", c.Export);
        }
        // The position is the key and the name the value, for the first six rows as they now
        // stand.
        for (int i = 0; i < 6 && i < static_cast<int>(rows.size()); ++i)
            ini.WriteString(kOrder, std::to_string(i), rows[i].Name);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

// accept() and reject() both end here, so a cancelled dialog stores its settings too.
void Tfrmexptxt::done(int r) {
    SaveSettings();
    QDialog::done(r);
}
