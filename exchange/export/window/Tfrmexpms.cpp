/*
 * Runs one dialog for many exchange formats, with a mode string such as "dxf", "ms" or "ewi"
 * deciding what it shows and does. The constructor makes the state for the mode, lays the saved
 * settings over it, builds all controls and then hides what the mode does not use. Edits in the
 * grids go straight into state_ and the lists beside it, while check boxes, radio buttons and
 * range fields are collected by readControls when the dialog ends. The action button then passes
 * the state to the writer or reader of the mode. Both ways out release the drawing libraries and
 * save the settings. The flag filling_ keeps the grids from taking their own filling for edits by
 * the user.
 */
#include "exchange/export/window/Tfrmexpms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/codes/tkodk.h"
#include "core/store/Ttabele.h"
#include "exchange/dxf/dxfexport.h"
#include "exchange/ewmapa/ewmapa.h"
#include "exchange/export/exportsettings.h"
#include "exchange/export/msexport.h"
#include "exchange/export/window/Tfrmsigi.h"
#include "exchange/geoinfo/geoinfoexport.h"
#include "exchange/mif/mif.h"
#include "exchange/nobel/nobel.h"
#include "exchange/tango/tango.h"
#include "map/symbols/drawinglibraries.h"
#include "platform/ui/enterdelegate.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace kavro::exchange {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The grid at least as wide as its shown columns and its scroll bar.
void holdColumns(QTableWidget* g) {
    // The header length counts shown columns only, and the frame is added for both sides. The
    // scroll bar's width is reserved even while it is hidden, so its appearance does not cover a
    // column.
    g->setMinimumWidth(g->horizontalHeader()->length() + 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width());
}

// "Pliki DXF (*.DXF)|*.DXF|" as a name filter of the file dialog, the
// lower-case pattern beside the upper-case one.
QString nameFilter(const std::string& filter) {
    // For "Pliki DXF (*.DXF)|*.DXF|" the part before the bar is kept, the pattern "*.DXF" is taken
    // from the brackets, and the result is "Pliki DXF (*.DXF *.dxf)". A caption without brackets
    // comes back as it is.
    const std::string caption = filter.substr(0, filter.find('|'));
    const std::size_t open = caption.find('('), close = caption.find(')');
    if (open == std::string::npos || close == std::string::npos) return q(caption);
    const QString pattern = q(caption.substr(open + 1, close - open - 1));
    return q(caption.substr(0, open)) + "(" + pattern + " " + pattern.toLower() + ")";
}

double numberOf(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.replace(',', '.');
    return t.toDouble();
}

// The order must match the six headings set in layOut and the six columns created in build. Hidden
// columns keep their numbers, so the same constants hold in every mode.
enum Column { ColSelected, ColName, ColLineType, ColColour, ColCode, ColTarget };

// Every shown tab within the tab row.
void fitTabs(QTabWidget* pages) {
    // The present minimum is kept when it is larger, so repeated calls can widen the window's
    // minimum but not shrink it.
    pages->setMinimumWidth(std::max(pages->minimumWidth(), pages->tabBar()->sizeHint().width() + 16));
}

// Without the editable flag the cell also drops out of the path of nextEditableCell.
QTableWidgetItem* fixedItem(const QString& text) {
    auto* i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return i;
}

}  // namespace

// One chooser for the whole program, returned by reference so that a caller can set it. While it
// holds a function, importMif asks that instead of opening a file dialog, and it stays set until
// it is cleared.
MifFilesChooser& MifOpenDialog() {
    static MifFilesChooser chooser;
    return chooser;
}

// The order of the steps matters: libraries, state, saved settings, controls, layout, and filling
// last. The table is kept by reference and must outlive the dialog.
Tfrmexpms::Tfrmexpms(const std::string& mode, Ttabele& table, std::optional<MapWindowView> view,
                     ExportDialogEnvironment env, QWidget* parent)
    : QDialog(parent), table_(table), env_(std::move(env)) {
    setObjectName("frmexpms");
    int styles = 0;
    // The style count is needed by MakeExportState, so the libraries are loaded before it. The
    // flag records that releaseLibraries has something to free; other modes go on with 0 styles.
    if (mode == "ms" || mode == "dxf") {
        LoadDrawingLibraries();
        librariesLoaded_ = true;
        styles = TotalStyleSlots();
    }
    // The calls with an error code do not throw, so a folder that cannot be created does not keep
    // the dialog from opening.
    std::error_code ec;
    if (!env_.ExportFolder.empty() && !std::filesystem::is_directory(env_.ExportFolder, ec))
        std::filesystem::create_directories(env_.ExportFolder, ec);
    lineStyles_ = styles;
    state_ = MakeExportState(mode, table, styles, view);
    if (mode == "ewi" && !env_.LandUseFile.empty()) landUse_ = LoadLandUseRecoding(env_.LandUseFile);
    // The settings go over the defaults of the mode, and before build, because build takes the
    // starting state of its check boxes from state_.Options.
    if (!env_.SettingsFile.empty()) {
        TBigIniFile ini(env_.SettingsFile);
        LoadExportSettings(state_, ini, env_.LineTypeFile);
    }
    // A path from the settings wins; the one from the environment fills in only when none is
    // there.
    if (mode == "dxf" && state_.Options.LineTypeFile.empty()) state_.Options.LineTypeFile = env_.LineTypeFile;
    UpdateRangeFromLayers(state_, table_);
    build();
    layOut();
    // Connected after layOut, which itself switches pages. The parameters are thus loaded when the
    // user first changes the page, or by the export if that never happens.
    if (mode == "ms") connect(page1, &QTabWidget::currentChanged, this, [this] { loadMicroStationParameters(); });
    // The box got its state before its signal was connected, so a setting that was saved as on
    // loads nothing by itself. This call makes up for it.
    if ((mode == "ew" || mode == "inroads" || mode == "ewi") && chkkodyewmapa->isChecked()) loadEwmapaCodes();
    fillGrid();
    fillLineTypes();
    showRange();
    // The field grid shows the fields of the current layer row, so a row has to be current before
    // there is anything to show.
    if (state_.Layout.PanelGeoInfo && grid->rowCount() > 0) {
        grid->setCurrentCell(0, ColName);
        fillFields();
    }
}

// Covers a dialog destroyed without either button having been used. After a normal end the
// libraries are already released and the call does nothing.
Tfrmexpms::~Tfrmexpms() { releaseLibraries(); }

// Runs the dialog to its end and returns true only if objects were imported, so the caller knows
// that the map has changed. Exports and cancelled imports return false.
bool Tfrmexpms::CreateForMode(const std::string& mode, Ttabele& table, std::optional<MapWindowView> view,
                              ExportDialogEnvironment env, QWidget* parent) {
    Tfrmexpms d(mode, table, view, std::move(env), parent);
    d.exec();
    return d.imported_ > 0;
}

// Creates the controls of all modes, whatever the present one is. The rest of the class can
// therefore use each of them without asking for the mode, and layOut only has to hide some.
void Tfrmexpms::build() {
    auto* layout = new QVBoxLayout(this);
    page1 = new QTabWidget(this);
    page1->setObjectName("page1");
    layout->addWidget(page1);

    tab_war = new QWidget;
    tab_war->setObjectName("tab_war");
    auto* war = new QVBoxLayout(tab_war);
    grid = new QTableWidget(0, 6, tab_war);
    grid->setObjectName("grid");
    grid->verticalHeader()->hide();
    grid->installEventFilter(this);
    // Two filters are needed, because key presses arrive at the grid itself but mouse presses at
    // its viewport.
    grid->viewport()->installEventFilter(this);
    war->addWidget(grid);
    connect(grid, &QTableWidget::cellChanged, this, [this](int r, int c) { cellEdited(r, c); });
    grid->setItemDelegate(new kavro::ui::EnterDelegate(grid, [this] { nextEditableCell(grid); }));

    mnuzaz = new QMenu(this);
    mnuzaz->setObjectName("mnuzaz");
    QAction* toggle = mnuzaz->addAction("&Zaznacz");
    toggle->setShortcut(Qt::Key_F5);
    connect(toggle, &QAction::triggered, this, [this] {
        // With no current row currentRow gives -1, which is raised to 0, so the command then
        // toggles the first row. F5 pressed in the grid is handled in eventFilter, which also
        // moves on to the next row.
        state_.Toggle(static_cast<std::size_t>(std::max(0, grid->currentRow())));
        fillGrid();
        rangeFromLayers();
    });
    // Shared by the three commands that change the whole selection, with the method of the state
    // passed as a pointer. The slots below copy this lambda, since the local variable is gone by
    // the time a menu item is clicked.
    auto all = [this](void (ExportDialogState::*f)()) {
        (state_.*f)();
        fillGrid();
        rangeFromLayers();
    };
    connect(mnuzaz->addAction("Zaznacz &wszystkie"), &QAction::triggered, this, [all] { all(&ExportDialogState::SelectAll); });
    connect(mnuzaz->addAction("&Odznacz wszystkie"), &QAction::triggered, this, [all] { all(&ExportDialogState::ClearAll); });
    connect(mnuzaz->addAction("Z&aznacz odwrotnie"), &QAction::triggered, this, [all] { all(&ExportDialogState::Invert); });
    connect(mnuzaz->addAction(QString::fromUtf8("Zaznacz te warstwy które są widoczne  w legendzie")), &QAction::triggered,
            this, [this] {
                SelectVisibleLayers(state_.Rows, table_);
                fillGrid();
                rangeFromLayers();
            });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as this grid the position is given in viewport coordinates, so the
    // viewport has to translate it to the screen.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { mnuzaz->popup(grid->viewport()->mapToGlobal(p)); });

    // The DXF options and the range of the square grid.
    pdxf = new QGroupBox(tab_war);
    pdxf->setObjectName("pdxf");
    auto* dxf = new QGridLayout(pdxf);
    // Sets the mark before a caller can connect to the box, so the starting value raises no signal
    // of use. Controls that follow a box need their own starting state set by hand, as gridgeo
    // does below.
    auto box = [](QWidget* parent, const char* name, const char* caption, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
        c->setObjectName(name);
        c->setChecked(on);
        return c;
    };
    const ExportOptions& o = state_.Options;
    chkec = box(pdxf, "chkec", "Eksportuj czołówki", o.Fronts);
    chkexpsiat = box(pdxf, "chkexpsiat", "Eksportuj siatkę kwadratów", o.SquareGrid);
    chk3d = box(pdxf, "chk3d", "Obiekty  3D", o.Objects3D);
    CHKPOL = box(pdxf, "CHKPOL", "Usuń polskie litery z nazw warstw", o.NoPolishLetters);
    chkh = box(pdxf, "chkh", "Wysyłaj punkty jako bloki z opisami wysokości H", o.PointsAsHeightBlocks);
    chkb3d = box(pdxf, "chkb3d", "Wysyłaj bloki 3D", o.Blocks3D);
    dxf->addWidget(chkec, 0, 0);
    dxf->addWidget(chkexpsiat, 1, 0);
    dxf->addWidget(chk3d, 2, 0);
    dxf->addWidget(CHKPOL, 3, 0);
    dxf->addWidget(chkh, 4, 0);
    dxf->addWidget(chkb3d, 5, 0);
    auto* pzakresy = new QGroupBox(QString::fromUtf8("Zakresy dla siatki kwadratów"), pdxf);
    pzakresy->setObjectName("pzakresy");
    auto* zak = new QGridLayout(pzakresy);
    auto field = [pzakresy](const char* name) {
        auto* e = new QLineEdit(pzakresy);
        e->setObjectName(name);
        return e;
    };
    minx = field("minx");
    miny = field("miny");
    maxx = field("maxx");
    maxy = field("maxy");
    zak->addWidget(new QLabel("Min X", pzakresy), 0, 0);
    zak->addWidget(minx, 0, 1);
    zak->addWidget(new QLabel("Min Y", pzakresy), 1, 0);
    zak->addWidget(miny, 1, 1);
    zak->addWidget(new QLabel("Max X", pzakresy), 2, 0);
    zak->addWidget(maxx, 2, 1);
    zak->addWidget(new QLabel("Max Y", pzakresy), 3, 0);
    zak->addWidget(maxy, 3, 1);
    dxf->addWidget(pzakresy, 0, 1, 6, 1);
    connect(chkexpsiat, &QCheckBox::toggled, pzakresy, &QWidget::setVisible);
    war->addWidget(pdxf);

    pgi = new QGroupBox(tab_war);
    pgi->setObjectName("pgi");
    auto* gi = new QVBoxLayout(pgi);
    chkdod = box(pgi, "chkdod", "Eksportuj informacje dodatkowe", o.ExtraInfo);
    gi->addWidget(chkdod);
    gridgeo = new QTableWidget(0, 3, pgi);
    gridgeo->setObjectName("gridgeo");
    gridgeo->setHorizontalHeaderLabels({"Ozn.", "Pole Kavro", "Pole Geo-Info"});
    gridgeo->setItemDelegate(new kavro::ui::EnterDelegate(gridgeo, [this] { nextEditableCell(gridgeo); }));
    gridgeo->setEnabled(o.ExtraInfo);
    connect(chkdod, &QCheckBox::toggled, gridgeo, &QWidget::setEnabled);
    // An edit belongs to the layer that is current in the main grid, as the field grid holds no
    // link to it. Without a current row there is nowhere to store the value.
    connect(gridgeo, &QTableWidget::cellChanged, this, [this](int r, int c) {
        const int row = grid->currentRow();
        if (filling_ || row < 0 || row >= static_cast<int>(state_.Rows.size())) return;
        auto& fields = state_.Rows[static_cast<std::size_t>(row)].Fields;
        // Some rows have no field list. The grid also has one row more than the list, so r can
        // equal its size: with 3 fields the rows are 0 to 3, and row 3 is ignored.
        if (!fields || r >= static_cast<int>(fields->size())) return;
        ExportFieldRow& f = (*fields)[static_cast<std::size_t>(r)];
        // Column 0 carries only the check mark and column 2 only the text of the target field.
        // Column 1 is fixed and needs no branch.
        if (c == 0) f.Selected = gridgeo->item(r, 0)->checkState() == Qt::Checked;
        if (c == 2) f.TargetField = gridgeo->item(r, 2)->text().toStdString();
    });
    connect(grid, &QTableWidget::currentCellChanged, this, [this] { fillFields(); });
    gi->addWidget(gridgeo);
    war->addWidget(pgi);

    pewmapa = new QGroupBox(tab_war);
    pewmapa->setObjectName("pewmapa");
    auto* ew = new QVBoxLayout(pewmapa);
    chkewmapaprosta = box(pewmapa, "chkewmapaprosta", "Format uproszczony", o.EwmapaSimple);
    ew->addWidget(chkewmapaprosta);
    // The box stands on the page itself and not in the group pewmapa, so layOut can show or hide
    // it apart from that group.
    chkkodyewmapa = box(tab_war, "chkkodyewmapa", "Używaj pliku przekodowania kodów", o.EwmapaCodeFile);
    war->addWidget(pewmapa);
    war->addWidget(chkkodyewmapa);

    grup_import_ew = new QGroupBox(QString::fromUtf8("Typy plików"), tab_war);
    grup_import_ew->setObjectName("grup_import_ew");
    auto* kinds = new QVBoxLayout(grup_import_ew);
    // The position is also the stored value EwmapaFileKind, by which importEwmapa picks its
    // reader: 0 for parcels and points, 1 for vectors, 2 for texts. A new order here would change
    // the meaning of saved settings.
    const char* kindCaptions[] = {"ASCII działki ,użytki, punkty", "ASCII wektorowe", "ASCII napisy"};
    for (int i = 0; i < 3; ++i) {
        ewKinds[i] = new QRadioButton(QString::fromUtf8(kindCaptions[i]), grup_import_ew);
        ewKinds[i]->setObjectName(QString("grup_import_ew_%1").arg(i));
        kinds->addWidget(ewKinds[i]);
    }
    // A stored number outside 0 to 2 would index past the array, so it is drawn in first: 7
    // becomes 2 and -1 becomes 0.
    ewKinds[std::clamp(o.EwmapaFileKind, 0, 2)]->setChecked(true);
    chkoperat = box(tab_war, "chkoperat", "Importuj operat (wersja rozszerzona)", o.ImportRegister);
    war->addWidget(grup_import_ew);
    war->addWidget(chkoperat);

    pdgn = new QGroupBox(tab_war);
    pdgn->setObjectName("pdgn");
    auto* dg = new QHBoxLayout(pdgn);
    dde = box(pdgn, "dde", "Eksport bezpośredni", o.Direct);
    auto* typ = new QGroupBox("Zapisz w formacie:", pdgn);
    auto* typLayout = new QHBoxLayout(typ);
    scr = new QRadioButton("SCR", typ);
    dgn = new QRadioButton("DGN", typ);
    (o.FileType == 1 ? dgn : scr)->setChecked(true);
    typLayout->addWidget(scr);
    typLayout->addWidget(dgn);
    dg->addWidget(dde);
    dg->addWidget(typ);
    war->addWidget(pdgn);
    // Direct export talks DDE to a running MicroStation, which this system has no counterpart of.
    dde->setChecked(false);
    // The mark is taken away whatever the settings said, so readControls writes Direct as false
    // and the next save stores it that way.
    dde->setEnabled(false);
    dde->setToolTip(QString::fromUtf8("Eksport bezpośredni wymaga uruchomionego programu MicroStation (DDE) "
                                      "i nie jest dostępny; zapisz plik SCR lub DGN."));
    page1->addTab(tab_war, "Warstwy");

    tab_par = new QWidget;
    tab_par->setObjectName("tab_par");
    auto* par = new QVBoxLayout(tab_par);
    // This call creates pms, so it has to come before the line that puts pms into the layout.
    buildMicroStationPage(tab_par);
    par->addWidget(pms);
    // The land-use recoding of mode "ewi".
    pew = new QGroupBox(QString::fromUtf8("Wczytanie tabeli przekodowania użytków"), tab_par);
    pew->setObjectName("pew");
    auto* pewLayout = new QVBoxLayout(pew);
    gridew = new QTableWidget(0, 2, pew);
    gridew->setObjectName("gridew");
    gridew->setHorizontalHeaderLabels({QString::fromUtf8("Użytek EwMapy"), "Zapisz jako"});
    gridew->setItemDelegate(new kavro::ui::EnterDelegate(gridew, [this] { nextEditableCell(gridew); }));
    connect(gridew, &QTableWidget::cellChanged, this, [this](int r, int c) {
        // While fillLandUse writes the cells, landUse_ is the source and must not be written back.
        if (filling_ || r < 0) return;
        const std::string text = gridew->item(r, c)->text().left(20).toStdString();
        // Typing in the spare row extends the list: with 2 pairs the spare row is number 2, and
        // the list grows to 3 before the text is stored. The half not yet typed stays empty.
        if (static_cast<std::size_t>(r) >= landUse_.size()) landUse_.resize(static_cast<std::size_t>(r) + 1);
        (c == 0 ? landUse_[static_cast<std::size_t>(r)].From : landUse_[static_cast<std::size_t>(r)].To) = text;
        // A spare row below the last pair.
        if (r == gridew->rowCount() - 1) {
            filling_ = true;
            gridew->setRowCount(gridew->rowCount() + 1);
            filling_ = false;
        }
    });
    pewLayout->addWidget(gridew);
    wczytaj = new QPushButton("Wczytaj", pew);
    wczytaj->setObjectName("wczytaj");
    // A cancelled dialog or a file that was not found leaves the present table as it is. A file
    // that is read replaces the whole table and does not add to it.
    connect(wczytaj, &QPushButton::clicked, this, [this] {
        QFileDialog d(this);
        d.setNameFilter("Pliki *.* (*)");
        d.setFileMode(QFileDialog::ExistingFile);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
        bool found = false;
        std::vector<LandUseRecoding> read = ReadLandUseRecodingFile(d.selectedFiles().front().toStdString(), found);
        if (!found) return;
        landUse_ = std::move(read);
        fillLandUse();
    });
    pewLayout->addWidget(wczytaj);
    chkprzekodowanie = box(pew, "chkprzekodowanie", "Używaj tabeli przekodowania", o.LandUseRecoding);
    pewLayout->addWidget(chkprzekodowanie);
    par->addWidget(pew);
    page1->addTab(tab_par, "Parametry");

    // The DXF line types.
    tab_par2 = new QWidget;
    tab_par2->setObjectName("tab_par2");
    auto* par2 = new QVBoxLayout(tab_par2);
    par2->addWidget(new QLabel("Typ lini", tab_par2));
    lineTypeGrid = new QTableWidget(0, 1, tab_par2);
    lineTypeGrid->setObjectName("gridlinie");
    lineTypeGrid->setHorizontalHeaderLabels({"Auto Cad"});
    par2->addWidget(lineTypeGrid);
    // The row number is the index in DxfLineTypes. The grid shows one entry fewer than the list
    // holds, so the last entry cannot be edited here.
    connect(lineTypeGrid, &QTableWidget::cellChanged, this, [this](int r, int) {
        if (filling_) return;
        const std::size_t i = static_cast<std::size_t>(r);
        if (i < state_.DxfLineTypes.size()) state_.DxfLineTypes[i] = lineTypeGrid->item(r, 0)->text().toStdString();
    });
    wl = box(tab_par2, "wl", "Wszystkie linie jako CONTINUOUS", o.AllLinesContinuous);
    connect(wl, &QCheckBox::toggled, lineTypeGrid, [this](bool on) { lineTypeGrid->setEnabled(!on); });
    // The signal above reports changes only, so the starting state is set here. The grid is locked
    // while all lines go out as CONTINUOUS, as its names then have no effect.
    lineTypeGrid->setEnabled(!o.AllLinesContinuous);
    par2->addWidget(wl);
    auto* fileRow = new QHBoxLayout;
    eplik = new QLineEdit(q(o.LineTypeFile), tab_par2);
    eplik->setObjectName("eplik");
    auto* choose = new QPushButton("Ustal plik z liniami", tab_par2);
    choose->setObjectName("BitBtn3");
    connect(choose, &QPushButton::clicked, this, [this] {
        QFileDialog d(this);
        d.setNameFilter(nameFilter("Pliki DXF (*.DXF)|*.DXF|"));
        d.setFileMode(QFileDialog::ExistingFile);
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) eplik->setText(d.selectedFiles().front());
    });
    fileRow->addWidget(eplik);
    fileRow->addWidget(choose);
    par2->addLayout(fileRow);
    page1->addTab(tab_par2, "Parametry");

    tab_obszar = new QWidget;
    tab_obszar->setObjectName("tab_obszar");
    auto* obszar = new QVBoxLayout(tab_obszar);
    rw = new QRadioButton("&wszystkie obiekty", tab_obszar);
    rw->setObjectName("rw");
    rnw = new QRadioButton(QString::fromUtf8("&tylko zawartość okna mapy"), tab_obszar);
    rnw->setObjectName("rnw");
    (o.WholeMap ? rw : rnw)->setChecked(true);
    cale = box(tab_obszar, "cale", "tylko &obiekty mieszczące się w całości", o.WhollyInside);
    // The restriction to objects wholly inside has a meaning only with a range, so the box follows
    // the choice of the map window, here at the start and through the signal later.
    cale->setEnabled(!o.WholeMap);
    connect(rnw, &QRadioButton::toggled, cale, &QWidget::setEnabled);
    cz = box(tab_obszar, "cz", "tylko obiekty zaznaczone", o.MarkedOnly);
    obszar->addWidget(rw);
    obszar->addWidget(rnw);
    obszar->addWidget(cale);
    obszar->addWidget(cz);
    obszar->addStretch();
    page1->addTab(tab_obszar, "Obszar eksportu");

    tab_plik = new QWidget;
    tab_plik->setObjectName("tab_plik");
    auto* plik = new QVBoxLayout(tab_plik);
    gridkody_ew = new QTableWidget(0, 3, tab_plik);
    gridkody_ew->setObjectName("gridkody_ew");
    gridkody_ew->setHorizontalHeaderLabels({"Lp.", "Kod Kavro", QString::fromUtf8("Wartość EwMapy")});
    gridkody_ew->verticalHeader()->hide();
    gridkody_ew->setItemDelegate(new kavro::ui::EnterDelegate(gridkody_ew, [this] { nextEditableCell(gridkody_ew); }));
    connect(gridkody_ew, &QTableWidget::cellChanged, this, [this](int r, int c) {
        // Column 0 holds running numbers and is left out. The list is empty until loadEwmapaCodes
        // has run, which the size check covers.
        if (filling_ || r < 0 || r >= static_cast<int>(ewmapaCodes_.size()) || c < 1) return;
        EwmapaCodeEntry& e = ewmapaCodes_[static_cast<std::size_t>(r)];
        (c == 1 ? e.Code : e.Value) = gridkody_ew->item(r, c)->text().toStdString();
    });
    plik->addWidget(gridkody_ew);
    // Switching the box on reads the table from its file again, so the grid then shows the
    // contents of the file and not what was typed before. The page is shown only in modes that use
    // the codes.
    connect(chkkodyewmapa, &QCheckBox::toggled, this, [this](bool on) {
        if (on) loadEwmapaCodes();
        page1->setTabVisible(page1->indexOf(tab_plik), on && (state_.Layout.PanelEwmapa || state_.Mode == "ewi"));
        fitTabs(page1);
    });
    page1->addTab(tab_plik, "Plik przekodowania");

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(q(state_.Layout.ActionCaption), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    CancelBtn = new QPushButton("&Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrmexpms::BitBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmexpms::CancelBtnClick);
}

// Hides what the mode does not use and sets headings, widths and starting states. It needs the
// controls from build and the layout in state_, and it leaves the rows of the main grid to
// fillGrid.
void Tfrmexpms::layOut() {
    const ExportModeLayout& l = state_.Layout;
    setWindowTitle(q(l.Caption));
    pdxf->setVisible(l.PanelDxf);
    pgi->setVisible(l.PanelGeoInfo);
    pewmapa->setVisible(l.PanelEwmapa);
    pdgn->setVisible(l.PanelDgn);
    // The box is offered in mode "ew" only. Other modes with the code page go by its stored value.
    chkkodyewmapa->setVisible(state_.Mode == "ew");
    const bool ewi = state_.Mode == "ewi";
    grup_import_ew->setVisible(ewi);
    chkoperat->setVisible(ewi);
    // Hiding a tab keeps its page in the widget, so looking up a page by indexOf works in every
    // mode. The number itself depends on the order in build.
    page1->setTabVisible(page1->indexOf(tab_par), ewi || state_.Mode == "ms");
    pew->setVisible(ewi);
    pms->setVisible(state_.Mode == "ms");
    if (ewi) fillLandUse();
    page1->setTabVisible(page1->indexOf(tab_par2), l.PanelDxf);
    page1->setTabVisible(page1->indexOf(tab_obszar), l.ShowRange);
    page1->setTabVisible(page1->indexOf(tab_plik), (l.PanelEwmapa || ewi) && chkkodyewmapa->isChecked());
    page1->setCurrentWidget(tab_war);
    fitTabs(page1);
    // The choice between the whole map and the window needs a window to measure and a map to take
    // objects from. Without either of them both buttons are locked and keep the stored choice.
    const bool haveView = state_.View.has_value() && table_.HasMapTables();
    rw->setEnabled(haveView);
    rnw->setEnabled(haveView);
    grid->setHorizontalHeaderLabels({"", "Warstwa KAVRO", "Typ linii", "Kolor", q(l.CodeHeading), q(l.TargetHeading)});
    grid->setColumnHidden(ColLineType, !l.ShowLineType);
    grid->setColumnHidden(ColColour, !l.ShowColour);
    grid->setColumnHidden(ColCode, !l.ShowCode);
    grid->setColumnHidden(ColTarget, !l.ShowTarget);
    // The column has no heading text, so its size hint alone could be too narrow for the check
    // mark; 26 pixels are the least.
    grid->setColumnWidth(ColSelected, std::max(26, grid->horizontalHeader()->sectionSizeHint(ColSelected)));
    // Every heading whole, and every shown column in sight without scrolling.
    QHeaderView* h = grid->horizontalHeader();
    for (int c = ColSelected + 1; c < grid->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) grid->setColumnWidth(c, std::max(grid->columnWidth(c), h->sectionSizeHint(c)));
    holdColumns(grid);
    // The writers of the other modes come later.
    BitBtn1->setEnabled(l.Built);
}

// Replaces all cells of one row with new items, which the table then owns. Setting them raises
// cellChanged, so it may run only while filling_ is set, as fillGrid does.
void Tfrmexpms::fillRow(int r) {
    const ExportLayerRow& row = state_.Rows[static_cast<std::size_t>(r)];
    auto cell = [&](int c, const QString& text, bool editable) {
        auto* item = new QTableWidgetItem(text);
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable) f |= Qt::ItemIsEditable;
        item->setFlags(f);
        grid->setItem(r, c, item);
        return item;
    };
    // The item is not checkable for the user, so Qt draws the mark but does not change it. Clicks
    // are handled in eventFilter, which goes through state_.Toggle.
    QTableWidgetItem* sel = cell(ColSelected, "", false);
    sel->setCheckState(row.Selected ? Qt::Checked : Qt::Unchecked);
    if (!row.Selected) sel->setBackground(palette().button());
    cell(ColName, q(row.Name), false);
    cell(ColLineType, q(row.LineTypeText), true);
    cell(ColColour, QString::number(row.Colour), true);
    // In mode "gi" the code of the first row cannot be edited; the rows below it and the other
    // modes are open.
    cell(ColCode, q(row.Code), !(state_.Mode == "gi" && r == 0));
    cell(ColTarget, q(row.Target), true);
}

void Tfrmexpms::fillGrid() {
    // Redraws the whole grid from state_.Rows and is the answer to each change of the selection.
    // Without the flag, cellEdited would run for every cell written here.
    filling_ = true;
    grid->setRowCount(static_cast<int>(state_.Rows.size()));
    for (int r = 0; r < grid->rowCount(); ++r) fillRow(r);
    // The layer names whole.
    const int headed = grid->columnWidth(ColName);
    grid->resizeColumnToContents(ColName);
    grid->setColumnWidth(ColName, std::max(headed, grid->columnWidth(ColName)));
    holdColumns(grid);
    filling_ = false;
}

void Tfrmexpms::fillLineTypes() {
    filling_ = true;
    // One entry fewer than the list is shown: five entries give four rows, headed 1 to 4. An empty
    // list would give -1 and is raised to 0.
    const int n = std::max(0, static_cast<int>(state_.DxfLineTypes.size()) - 1);
    lineTypeGrid->setRowCount(n);
    QStringList headers;
    for (int i = 0; i < n; ++i) {
        headers << QString::number(i + 1);
        lineTypeGrid->setItem(i, 0, new QTableWidgetItem(q(state_.DxfLineTypes[static_cast<std::size_t>(i)])));
    }
    lineTypeGrid->setVerticalHeaderLabels(headers);
    filling_ = false;
}

void Tfrmexpms::showRange() {
    // readControls reads these texts back, so the limits passed to the export are rounded to the
    // decimals of the table. With 2 decimals 123.456 is shown and used as 123.46.
    const int d = table_.Options.XYDecimals;
    minx->setText(QString::number(state_.Options.MinX, 'f', d));
    miny->setText(QString::number(state_.Options.MinY, 'f', d));
    maxx->setText(QString::number(state_.Options.MaxX, 'f', d));
    maxy->setText(QString::number(state_.Options.MaxY, 'f', d));
}

void Tfrmexpms::rangeFromLayers() {
    // Runs after each change of the selection, so limits typed by hand last only until the next
    // row is switched on or off.
    UpdateRangeFromLayers(state_, table_);
    showRange();
}

void Tfrmexpms::cellEdited(int r, int c) {
    // Leaves out the changes made by fillGrid; only the user's own edits get past this line.
    if (filling_ || r < 0 || r >= static_cast<int>(state_.Rows.size())) return;
    ExportLayerRow& row = state_.Rows[static_cast<std::size_t>(r)];
    const QString text = grid->item(r, c)->text();
    switch (c) {
        // The texts are cut to a length of their own for each column, here 10 characters. The cell
        // keeps showing what was typed until the grid is filled again.
        case ColLineType: row.LineTypeText = text.left(10).toStdString(); break;
        case ColColour: {
            bool ok = false;
            // Five digits are enough for a 16-bit number. "70000" exceeds 65535 and "abc" is no
            // number; in both cases the row keeps its former colour.
            const uint v = text.left(5).toUInt(&ok);
            if (ok && v <= 65535) row.Colour = static_cast<std::uint16_t>(v);
            break;
        }
        case ColCode: row.Code = text.left(20).toStdString(); break;
        case ColTarget: row.Target = text.left(50).toStdString(); break;
        default: break;
    }
}

// Handles the selection by mouse and keyboard for the grid and its viewport. Handled events return
// true, so the table does not act on them a second time by selecting or opening an editor.
bool Tfrmexpms::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        // A click below the last row gives -1 and is passed on, as is any click right of the first
        // column.
        const int row = grid->rowAt(e->position().toPoint().y());
        if (row >= 0 && e->button() == Qt::LeftButton && e->position().x() < grid->columnWidth(ColSelected) &&
            !grid->isColumnHidden(ColSelected)) {
            state_.Toggle(static_cast<std::size_t>(row));
            fillGrid();
            // The name column becomes current, so the row that was clicked is also the one whose
            // fields are shown in mode "gi".
            grid->setCurrentCell(row, ColName);
            rangeFromLayers();
            return true;
        }
    }
    if (watched == grid && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // Only the keys of the numeric keypad change the selection. The same signs on the main
        // keyboard still reach the table and can begin an edit.
        const bool keypad = e->modifiers() & Qt::KeypadModifier;
        if (e->key() == Qt::Key_F5) {
            const int row = std::max(0, grid->currentRow());
            state_.Toggle(static_cast<std::size_t>(row));
            fillGrid();
            // Moves one row down, so that pressing F5 again and again runs through the list. With
            // 5 rows, row 3 leads to row 4, and row 4 stays where it is.
            grid->setCurrentCell(row + 1 < grid->rowCount() ? row + 1 : row, ColName);
            rangeFromLayers();
            return true;
        }
        if (keypad && (e->key() == Qt::Key_Asterisk || e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
            if (e->key() == Qt::Key_Asterisk) state_.Invert();
            else if (e->key() == Qt::Key_Plus) state_.SelectAll();
            else state_.ClearAll();
            fillGrid();
            rangeFromLayers();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Copies the controls into state_.Options in one step. It must run before a writer reads the
// options and before saveSettings stores them. The grids are not read here, since they hand over
// each edit at once.
void Tfrmexpms::readControls() {
    ExportOptions& o = state_.Options;
    // The map window counts only if its button is marked; with neither button marked the whole map
    // is exported.
    o.WholeMap = rw->isChecked() || !rnw->isChecked();
    o.WhollyInside = cale->isChecked();
    o.MarkedOnly = cz->isChecked();
    o.Fronts = chkec->isChecked();
    o.SquareGrid = chkexpsiat->isChecked();
    o.Objects3D = chk3d->isChecked();
    o.NoPolishLetters = CHKPOL->isChecked();
    o.PointsAsHeightBlocks = chkh->isChecked();
    o.Blocks3D = chkb3d->isChecked();
    o.AllLinesContinuous = wl->isChecked();
    o.LineTypeFile = eplik->text().toStdString();
    o.MinX = numberOf(minx);
    o.MinY = numberOf(miny);
    o.MaxX = numberOf(maxx);
    o.MaxY = numberOf(maxy);
    o.Direct = dde->isChecked();
    o.FileType = dgn->isChecked() ? 1 : 0;
    o.ExtraInfo = chkdod->isChecked();
    o.EwmapaSimple = chkewmapaprosta->isChecked();
    o.EwmapaCodeFile = chkkodyewmapa->isChecked();
    o.ImportRegister = chkoperat->isChecked();
    o.LandUseRecoding = chkprzekodowanie->isChecked();
    // If none of the buttons were marked, the former kind would stay as it is.
    for (int i = 0; i < 3; ++i)
        if (ewKinds[i]->isChecked()) o.EwmapaFileKind = i;
}

void Tfrmexpms::fillLandUse() {
    filling_ = true;
    // One empty row is added for a new pair, so an empty table still shows a row to type in. Its
    // cells get items too, as nextEditableCell passes over cells without one.
    gridew->setRowCount(static_cast<int>(landUse_.size()) + 1);
    for (int r = 0; r < gridew->rowCount(); ++r) {
        const bool pair = r < static_cast<int>(landUse_.size());
        gridew->setItem(r, 0, new QTableWidgetItem(pair ? q(landUse_[static_cast<std::size_t>(r)].From) : QString()));
        gridew->setItem(r, 1, new QTableWidgetItem(pair ? q(landUse_[static_cast<std::size_t>(r)].To) : QString()));
    }
    filling_ = false;
}

void Tfrmexpms::nextEditableCell(QTableWidget* g) {
    // The next shown editable cell in reading order, from the current one.
    const int rows = g->rowCount(), cols = g->columnCount();
    // Without a current cell the search starts at row 0 and column 0, and the loop moves on before
    // it looks, so that first cell itself is not considered.
    int r = std::max(0, g->currentRow()), c = std::max(0, g->currentColumn());
    // The step count bounds the search and the end of the last row stops it, without a return to
    // the top. In a grid of 3 columns, cell (0, 2) is followed by (1, 0). If no editable cell
    // follows, the current one stays.
    for (int step = 0; step < rows * cols; ++step) {
        if (++c >= cols) {
            c = 0;
            if (++r >= rows) break;
        }
        if (g->isColumnHidden(c)) continue;
        const QTableWidgetItem* it = g->item(r, c);
        if (it && (it->flags() & Qt::ItemIsEditable)) {
            g->setCurrentCell(r, c);
            break;
        }
    }
    // Puts the keyboard back on the grid after its editor, whether or not the cell has changed.
    g->setFocus();
}

// Shows the field list of the current layer row. No current row and a row without a list both
// leave the grid empty.
void Tfrmexpms::fillFields() {
    filling_ = true;
    const int row = grid->currentRow();
    const auto* fields = row >= 0 && row < static_cast<int>(state_.Rows.size())
                             ? &state_.Rows[static_cast<std::size_t>(row)].Fields
                             : nullptr;
    // One row more than the entries, as the grid of the form has.
    const int n = fields && *fields ? static_cast<int>((*fields)->size()) : 0;
    // Three fields give four rows, and the last has no items. An empty list gives no rows, not
    // even the additional one.
    gridgeo->setRowCount(n ? n + 1 : 0);
    for (int r = 0; r < n; ++r) {
        const ExportFieldRow& f = (**fields)[static_cast<std::size_t>(r)];
        auto* sel = new QTableWidgetItem;
        // Here the mark can be switched by the user, so Qt changes it itself and the change
        // arrives through cellChanged, unlike in the grid of layers.
        sel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        sel->setCheckState(f.Selected ? Qt::Checked : Qt::Unchecked);
        gridgeo->setItem(r, 0, sel);
        auto* source = new QTableWidgetItem(q(f.SourceField));
        source->setFlags(Qt::ItemIsEnabled);
        gridgeo->setItem(r, 1, source);
        gridgeo->setItem(r, 2, new QTableWidgetItem(q(f.TargetField)));
    }
    filling_ = false;
}

void Tfrmexpms::loadEwmapaCodes() {
    if (env_.EwmapaCodeFile.empty()) return;
    // The loop below reads entries 0 to 98 without asking for the size, so the loaded table must
    // have at least 99 of them.
    ewmapaCodes_ = LoadEwmapaCodeTable(env_.EwmapaCodeFile);
    filling_ = true;
    gridkody_ew->setRowCount(99);
    for (int i = 0; i < 99; ++i) {
        gridkody_ew->setItem(i, 0, fixedItem(QString::number(i + 1)));
        gridkody_ew->setItem(i, 1, new QTableWidgetItem(q(ewmapaCodes_[static_cast<std::size_t>(i)].Code)));
        gridkody_ew->setItem(i, 2, new QTableWidgetItem(q(ewmapaCodes_[static_cast<std::size_t>(i)].Value)));
    }
    filling_ = false;
}

// Loads once for the life of the dialog. Later page changes end at the first line, so what the
// user has typed is not overwritten. Without a file name ms_ stays empty, which the other methods
// check.
void Tfrmexpms::loadMicroStationParameters() {
    if (ms_ || env_.MicroStationFile.empty()) return;
    std::vector<std::string> codes;
    if (tkodk* d = table_.Options.Codes) {
        // The index decides the order of the codes and so the order of the rows in the grid of
        // cells. The record count is tested as well as the end, so an empty code table adds
        // nothing.
        d->SetIndexfieldnames("kod_z");
        for (d->First(); d->GetRecordcount() > 0 && !d->Eof(); d->Next()) codes.push_back(d->Current.kod_z);
    }
    // The line code tables are sized by the style count from the constructor, which is also the
    // number of rows shown.
    ms_ = LoadMicroStationParameters(env_.MicroStationFile, env_.CellsFile, lineStyles_, codes);
    showMicroStationParameters();
}

// Used by both ways out, so a cancelled dialog keeps its settings too. If the MicroStation
// parameters were never loaded, their files are not touched.
void Tfrmexpms::saveSettings() {
    if (ms_) readMicroStationParameters();
    if (ms_) SaveMicroStationParameters(*ms_, env_.MicroStationFile, env_.CellsFile);
    if (state_.Mode == "ewi" && !env_.LandUseFile.empty()) SaveLandUseRecoding(landUse_, env_.LandUseFile);
    if (env_.SettingsFile.empty()) return;
    TBigIniFile ini(env_.SettingsFile);
    SaveExportSettings(state_, ini);
    // The folder is kept only when a DXF file was chosen; a cancelled file dialog leaves the
    // former one in place.
    if (!state_.OutputFile.empty() && state_.Mode == "dxf") StoreLastDxfFolder(ini, state_.OutputFile);
}

void Tfrmexpms::releaseLibraries() {
    // Can be reached from the action button, the cancel button and the destructor. The flag lets
    // only the first of them free the libraries, so each load is matched by one release.
    if (librariesLoaded_) FreeDrawingLibraries();
    librariesLoaded_ = false;
}

// Runs the export or import of the mode and then closes the dialog in every case, also when a file
// dialog was cancelled. None of the branches returns early, so the release and the saving at the
// end take place.
void Tfrmexpms::BitBtn1Click() {
    grid->setCurrentItem(nullptr);  // an open editor hands its text over
    readControls();
    if (state_.Mode == "dxf") {
        QFileDialog d(this);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setNameFilter(nameFilter(state_.Layout.FileFilter));
        d.setDefaultSuffix(q(state_.Layout.FileExtension));
        if (!env_.SettingsFile.empty()) {
            TBigIniFile ini(env_.SettingsFile);
            const std::string folder = LastDxfFolder(ini);
            if (!folder.empty()) d.setDirectory(q(folder));
        }
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) {
            state_.OutputFile = d.selectedFiles().front().toStdString();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            kavro::dxf::DxfExportEnvironment run;
            // Lets the windows repaint during the export but holds back keys and clicks, so the
            // button cannot start a second run inside the first.
            run.Pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
            kavro::dxf::ExportDxf(state_, table_, run);
            QApplication::restoreOverrideCursor();
        }
    } else if (state_.Mode == "ms") {
        exportMicroStation();
    } else if (state_.Mode == "mi") {
        QFileDialog d(this);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setNameFilter(nameFilter(state_.Layout.FileFilter));
        d.setDefaultSuffix(q(state_.Layout.FileExtension));
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) {
            state_.OutputFile = d.selectedFiles().front().toStdString();
            exportMif();
        }
    } else if (state_.Mode == "imi") {
        importMif();
    } else if (state_.Mode == "ew" || state_.Mode == "inroads") {
        exportEwmapa();
    } else if (state_.Mode == "ewi") {
        importEwmapa();
    } else if (state_.Mode == "nobel") {
        exportNobel();
    } else if (state_.Mode == "gi") {
        // Mode "gi" writes into the export folder and needs no file name, while "gi26" below asks
        // for one file.
        exportGeoInfo({});
    } else if (state_.Mode == "gi26") {
        QFileDialog d(this);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setNameFilters({"Pliki WSD (*.wsd)", "Pliki TXT (*.TXT)"});
        d.setDefaultSuffix(q(state_.Layout.FileExtension));
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) {
            state_.OutputFile = d.selectedFiles().front().toStdString();
            exportGeoInfo(state_.OutputFile);
        }
    } else if (state_.Mode == "innam") {
        CopyToOtherMap();
    } else if (state_.Mode == "etango") {
        QFileDialog d(this);
        d.setDirectory(q(tango::LastTangoFolder(table_, true)));
        d.setAcceptMode(QFileDialog::AcceptSave);
        // Qt's own question about replacing a file is switched off, because the question is asked
        // below with the program's own text.
        d.setOption(QFileDialog::DontConfirmOverwrite);
        d.setNameFilter(nameFilter(state_.Layout.FileFilter));
        d.setDefaultSuffix(q(state_.Layout.FileExtension));
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) {
            const std::string file = d.selectedFiles().front().toStdString();
            if (!std::filesystem::exists(file) ||
                kavro::ui::askYesNo("Plik już istnieje, czy zastąpić go nowym ?", "Potwierdzenie")) {
                // The folder is remembered and the export started only after the user has agreed
                // to replace the file, or when there is none yet.
                state_.OutputFile = file;
                tango::KeepTangoFolder(table_, true, file);
                exportTango();
            }
        }
    }
    // The libraries are released only now, after the writers are done with them.
    releaseLibraries();
    saveSettings();
    // Marks the end as settled, so that a later call of reject does not run the steps of
    // cancelling.
    closed_ = true;
    accept();
}

void Tfrmexpms::CopyProgressTick() {
    // The counter goes up on each call, but the bar is drawn only at every twentieth, as
    // repainting for each object would slow the copy. Ticks before the window exists are counted
    // as well.
    if (copyProgress_ && copyTicks_ % 20 == 0) {
        QProgressBar* m = copyProgress_->m;
        // When the count passes the end, the range moves on and the bar starts from empty again.
        // With a maximum of 100, tick 120 sets the range to 120 to 200, and tick 220 sets it to
        // 220 to 300.
        if (copyTicks_ > m->maximum()) {
            m->setMaximum(m->maximum() + 100);
            m->setMinimum(copyTicks_);
        }
        m->setValue(copyTicks_);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ++copyTicks_;
}

void Tfrmexpms::CopyToOtherMap() {
    hide();
    // Cleared along with the tick count, so that an earlier cancellation does not stop this run at
    // once.
    state_.Cancelled = false;
    copyTicks_ = 0;
    std::unique_ptr<Tfrmsigi> progress;
    OtherMapCopyEnvironment run;
    // Without a function to ask, the answer is the same as a cancelled choice, which ends the
    // command without a message. The question belongs to the parent window, as this dialog is
    // hidden by now.
    run.Choose = [this]() -> std::optional<OtherMapTarget> {
        if (!env_.ChooseTargetTable) return std::nullopt;
        return env_.ChooseTargetTable(parentWidget());
    };
    run.BaseOptions = env_.SessionOptions.get();
    run.Inform = [](const std::string& text) { kavro::ui::showInformation(text); };
    run.CloseDataSetFrame = env_.CloseDataSetFrame;
    // The progress window is made when the copying begins and not before, so a refused target
    // never shows it. The lambdas refer to local variables, which works because the copy ends
    // before this method does.
    run.Started = [&] {
        progress = std::make_unique<Tfrmsigi>(nullptr, parentWidget());
        progress->setWindowTitle(QString::fromUtf8("Eksportuje...."));
        progress->lt->setText(QString::fromUtf8("Eksportuje...."));
        progress->show();
        copyProgress_ = progress.get();
    };
    run.Stage = [&](const std::string& label) {
        if (progress) progress->lt->setText(QString::fromStdString(label));
    };
    run.Tick = [this] { CopyProgressTick(); };
    run.Stop = [this] { return state_.Cancelled; };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lastCopy_ = kavro::exchange::CopyToOtherMap(table_, state_, run);
    QApplication::restoreOverrideCursor();
    // CopyProgressTick uses this pointer, so it is cleared before the window it points to is
    // destroyed.
    copyProgress_ = nullptr;
    progress.reset();
    if (!lastCopy_.Error.empty()) kavro::ui::showError(lastCopy_.Error);
    if (env_.RefreshProjectTree) env_.RefreshProjectTree();
}

void Tfrmexpms::exportMif() {
    // Only layers are passed on, by name; the row of points is left out even when it is selected.
    mif::MifExportRequest request;
    for (const ExportLayerRow& row : state_.Rows)
        if (row.Selected && !row.IsPointsRow) request.Layers.push_back(row.Name);
    const bool whollyInside = state_.Options.WhollyInside;
    // The writer asks with the extent of an object. The choice about objects wholly inside is
    // copied here and so stays fixed for the run.
    request.InRange = [this, whollyInside](double minX, double minY, double maxX, double maxY) {
        return InExportRange(whollyInside, minX, minY, maxX, maxY);
    };
    request.Stop = [this] { return state_.Cancelled; };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const mif::MifExportResult r = mif::ExportMif(table_, state_.OutputFile, request);
    // The normal cursor comes back before the message. A run that ended without an error text, for
    // instance after being stopped, closes silently.
    QApplication::restoreOverrideCursor();
    if (!r.Done && !r.Error.empty()) kavro::ui::showError(r.Error);
}

void Tfrmexpms::exportTango() {
    tango::TangoExportRequest request;
    {
        // The rows name their layers; the writer takes their numbers.
        kavro::db::Table opis = table_.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        for (const ExportLayerRow& row : state_.Rows) {
            if (!row.Selected || row.IsPointsRow) continue;
            // Takes the first layer with the name of the row. A row whose layer is not found adds
            // nothing to the request.
            for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
                if (opis["Nazwa"].asString() == row.Name) {
                    request.Layers.push_back({static_cast<std::int32_t>(opis["Nr"].asInteger()), row.Code});
                    break;
                }
        }
    }
    request.OnlyMarked = state_.Options.MarkedOnly;
    request.Zone = env_.Zone1965;
    const bool whollyInside = state_.Options.WhollyInside;
    request.InRange = [this, whollyInside](double minX, double minY, double maxX, double maxY) {
        return InExportRange(whollyInside, minX, minY, maxX, maxY);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tango::TangoExportResult r = tango::ExportTangoFile(table_, state_.OutputFile, request);
    QApplication::restoreOverrideCursor();
    if (!r.Done && !r.Error.empty()) kavro::ui::showError(r.Error);
}

// Serves both GEO-INFO modes with one request. The file name counts only in the second of them;
// mode "gi" passes an empty one.
void Tfrmexpms::exportGeoInfo(const std::string& fileName) {
    geoinfo::GeoInfoExportRequest request;
    for (const ExportLayerRow& row : state_.Rows) {
        if (!row.Selected) continue;
        // The row of points goes along with its flag set, unlike in the MIF and TANGO exports,
        // which skip it.
        geoinfo::GeoInfoExportRow r{row.Name, row.IsPointsRow, row.Code, row.Target, {}};
        if (row.Fields)
            for (const ExportFieldRow& f : *row.Fields)
                if (f.Selected) r.Fields.push_back({f.SourceField, f.TargetField});
        request.Rows.push_back(std::move(r));
    }
    request.ExtraInfo = state_.Options.ExtraInfo;
    request.MarkedOnly = state_.Options.MarkedOnly;
    request.WhollyInside = state_.Options.WhollyInside;
    // Here the writer passes whollyInside itself, so it can ask with a value of its own for each
    // call.
    request.InRange = [this](bool whollyInside, double minX, double minY, double maxX, double maxY) {
        return InExportRange(whollyInside, minX, minY, maxX, maxY);
    };
    request.Stop = [this] { return state_.Cancelled; };
    // This pump lets clicks and keys through, so cancelling is noticed during the run through
    // Stop. For the same reason the action button is locked meanwhile; otherwise a click could
    // start the export again from inside itself.
    request.Pump = [] { QCoreApplication::processEvents(); };
    request.AreaDecimals = env_.AreaDecimals;
    request.AreaUnit = env_.AreaUnit;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BitBtn1->setEnabled(false);  // "&Anuluj" stays live while the rows are written
    const geoinfo::GeoInfoExportResult r = state_.Mode == "gi"
                                               ? geoinfo::ExportGeoInfoBatch(table_, env_.ExportFolder, request)
                                               : geoinfo::ExportGeoInfo26File(table_, fileName, request);
    BitBtn1->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!r.Done && !r.Error.empty()) kavro::ui::showError(r.Error);
}

void Tfrmexpms::importMif() {
    // The last selected layer row is the target; none: nothing is read.
    std::optional<std::int32_t> layer;
    char letter = 'z';
    if (table_.HasMapTables() && table_.Opis.isOpen()) {
        kavro::db::Table opis = table_.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        // The loop goes on after a hit, so a later selected row replaces the number and letter of
        // an earlier one.
        for (const ExportLayerRow& row : state_.Rows) {
            if (!row.Selected || row.IsPointsRow) continue;
            for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
                if (opis["Nazwa"].asString() == row.Name) {
                    layer = static_cast<std::int32_t>(opis["Nr"].asInteger());
                    // A layer table without the column Typ_w is treated like one with an empty
                    // kind.
                    letter = mif::LetterOfLayerKind(opis.hasField("Typ_w") ? opis["Typ_w"].asString() : std::string());
                    break;
                }
        }
    }
    if (!layer) return;
    const std::string filter = "Pliki MIF|*.mif";
    std::vector<std::string> files;
    // A function that was set replaces the file dialog. If it returns no files, the loop below has
    // nothing to do.
    if (MifOpenDialog()) {
        files = MifOpenDialog()(this, filter);
    } else {
        QFileDialog d(this);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFiles);
        d.setNameFilter("Pliki MIF (*.mif *.MIF)");
        if (d.exec() != QDialog::Accepted) return;
        for (const QString& f : d.selectedFiles()) files.push_back(f.toStdString());
    }
    for (const std::string& file : files) {
        // The cursor is set and restored for each file, so a message between two files appears
        // with the normal one. A file that cannot be read is reported and the next one still
        // follows.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const mif::MifImportResult r = mif::ImportMifFile(table_, file, *layer, letter);
        QApplication::restoreOverrideCursor();
        // Added before the result is checked, so objects that reached the map count for the return
        // value of CreateForMode even if the file ended in an error.
        imported_ += r.Objects;
        if (!r.Read) {
            kavro::ui::showError(r.Error);
        } else if (r.Skipped > 0) {
            // What the file had and the map did not get is said, not dropped.
            std::string text = "Plik " + file + ": wczytano obiektów " + std::to_string(r.Objects) +
                               ", pominięto obszarów " + std::to_string(r.Skipped) + ":";
            // The message names at most 10 areas to stay on the screen. With 12 skipped it lists
            // 10 and ends with a line of dots.
            const std::size_t shown = std::min<std::size_t>(r.SkippedWhat.size(), 10);
            for (std::size_t i = 0; i < shown; ++i) text += "\r\n" + r.SkippedWhat[i];
            if (shown < r.SkippedWhat.size()) text += "\r\n...";
            kavro::ui::showWarning(text);
        }
    }
}

void Tfrmexpms::exportEwmapa() {
    QFileDialog d(this, QString::fromUtf8("Wybierz katalog exportu"));
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    if (!env_.ExportFolder.empty()) d.setDirectory(q(env_.ExportFolder));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
    const std::string folder = d.selectedFiles().front().toStdString();
    // The folder is kept in the dialog's own copy of the environment, so the caller's environment
    // is unchanged.
    env_.ExportFolder = folder;
    ewmapa::EwmapaWriteOptions o;
    o.Simple = state_.Options.EwmapaSimple;
    o.UseCodeTable = state_.Options.EwmapaCodeFile;
    // The codes come from the list behind the grid, so edits made in this dialog count without
    // having been saved.
    o.Codes = ewmapaCodes_;
    o.MarkedOnly = state_.Options.MarkedOnly;
    const bool whollyInside = state_.Options.WhollyInside;
    o.InRange = [this, whollyInside](double minX, double minY, double maxX, double maxY) {
        return InExportRange(whollyInside, minX, minY, maxX, maxY);
    };
    // Besides answering, each call lets the windows repaint, while user input is held back.
    o.Stop = [this] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return state_.Cancelled;
    };
    std::vector<ewmapa::ExportRow> rows;
    for (const ExportLayerRow& r : state_.Rows)
        if (r.Selected) rows.push_back({r.IsPointsRow, r.Name, r.Target});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both modes share this writer; the last argument tells it which of them is running.
    const ewmapa::ExportResult r = ewmapa::ExportFiles(table_, rows, folder, o, state_.Mode == "inroads");
    QApplication::restoreOverrideCursor();
    if (!r.Done && !r.Error.empty()) kavro::ui::showError(r.Error);
}

void Tfrmexpms::exportNobel() {
    // Into the program's export folder, under each row's name.
    std::vector<nobel::ExportRow> rows;
    for (const ExportLayerRow& r : state_.Rows)
        if (r.Selected) rows.push_back({r.IsPointsRow, r.Name, r.Target});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const nobel::ExportResult r =
        nobel::ExportFiles(table_, rows, env_.ExportFolder, nobel::CodeTypesFrom(env_.NobelFile), [this] { return state_.Cancelled; });
    QApplication::restoreOverrideCursor();
    // A failed export shows its error only. The count of objects left out is reported after a run
    // that was completed.
    if (!r.Done) kavro::ui::showError(r.Error);
    else if (r.LeftOut > 0)
        kavro::ui::showWarning("Pominięto obiektów, których wierzchołki nie mają punktów: " + std::to_string(r.LeftOut));
}

// First settles where the data go, then asks for the files and reads them one after another. Which
// rows are needed depends on the kind of file chosen on the page.
void Tfrmexpms::importEwmapa() {
    // The selected row: the points, or a layer's number.
    bool points = false;
    std::optional<std::int32_t> layer;
    {
        // Point files need no map, so the layer table is opened only if there is one. Without it
        // layer rows are passed over and only the row of points can be found.
        std::optional<kavro::db::Table> opis;
        if (table_.HasMapTables() && table_.Opis.isOpen()) opis = table_.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        for (const ExportLayerRow& row : state_.Rows) {
            if (!row.Selected) continue;
            if (row.IsPointsRow) {
                points = true;
                continue;
            }
            if (!opis) continue;
            for (opis->first(); opis->hasCurrent() && !opis->eof(); opis->next())
                if (opis->field("Nazwa").asString() == row.Name) {
                    layer = static_cast<std::int32_t>(opis->field("Nr").asInteger());
                    break;
                }
        }
    }
    const int kind = state_.Options.EwmapaFileKind;
    // Vectors and texts need a layer; points only a point file.
    if (!(points && kind == 0) && !layer) {
        // Points selected with vectors or texts, or such a kind with no row at all, lead to the
        // message. Kind 0 with nothing usable selected ends without one.
        if (points || kind != 0) kavro::ui::showError("Wybierz warstwę, na którą mają trafić dane.");
        return;
    }
    QFileDialog d(this);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFiles);
    d.setNameFilters({"Pliki TXT (*.txt *.TXT)", "Wszystkie (*)"});
    if (d.exec() != QDialog::Accepted) return;
    ewmapa::ImportOptions o;
    o.UseCodeTable = state_.Options.EwmapaCodeFile;
    o.Codes = ewmapaCodes_;
    o.Register = state_.Options.ImportRegister;
    o.Recoding = state_.Options.LandUseRecoding;
    // The recoding pairs are taken as they stand in the grid, whether or not they have been saved
    // yet.
    o.LandUse = landUse_;
    o.TextFont = table_.Options.MapFontName;
    o.TextSize = table_.Options.MapFontSize;
    for (const QString& f : d.selectedFiles()) {
        const std::string file = f.toStdString();
        // Layer files show the progress window; its gauge starts again past the end.
        std::unique_ptr<Tfrmsigi> sigi;
        if (!(kind == 0 && points)) {
            sigi = std::make_unique<Tfrmsigi>(nullptr, this);
            sigi->BitBtn1->hide();  // these reads are not broken off
            sigi->show();
            // The bar is captured as a plain pointer, so this function may be called only as long
            // as the window exists.
            o.Step = [bar = sigi->m] {
                bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 1);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            };
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ewmapa::ImportResult r;
        // With kind 0 the points come first, even if a layer is selected too. All other branches
        // use the layer number, which the check above has made sure is there.
        if (kind == 0 && points) r = ewmapa::ImportPointFile(table_, file, o);
        else if (kind == 0) r = ewmapa::ImportParcelFile(table_, file, *layer, o);
        else if (kind == 1) r = ewmapa::ImportVectorFile(table_, file, *layer, o);
        else r = ewmapa::ImportTextFile(table_, file, *layer, o);
        QApplication::restoreOverrideCursor();
        // Cleared before the window goes, as it still holds the pointer to its bar.
        o.Step = nullptr;
        sigi.reset();
        imported_ += r.Points + r.Objects + r.Segments + r.Texts;
        if (!r.Error.empty()) {
            kavro::ui::showError(r.Error);
            // The first file with an error ends the whole import, unlike in importMif. What was
            // read up to then is already counted.
            break;
        }
        if (r.Dropped > 0) {
            // What the file had and the map did not get is said, not dropped.
            std::string text = "Plik " + file + ": wczytano obiektów " + std::to_string(r.Objects) +
                               ", pominięto obiektów " + std::to_string(r.Dropped) + ":";
            const std::size_t shown = std::min<std::size_t>(r.DroppedWhat.size(), 10);
            for (std::size_t i = 0; i < shown; ++i) text += "\r\n" + r.DroppedWhat[i];
            if (shown < r.DroppedWhat.size()) text += "\r\n...";
            kavro::ui::showWarning(text);
        }
    }
}

// Does nearly the same as a normal end, except that nothing is exported: the options are read and
// saved as well. Setting Cancelled also stops a writer that is still asking through Stop.
void Tfrmexpms::CancelBtnClick() {
    state_.Cancelled = true;
    readControls();
    releaseLibraries();
    saveSettings();
    closed_ = true;
    QDialog::reject();
}

// Escape and the closing of the window arrive here, and not at the button. They take the same way
// as the button, which then calls QDialog::reject directly and so does not come back to this
// method.
void Tfrmexpms::reject() {
    if (!closed_) CancelBtnClick();
    else QDialog::reject();
}


void Tfrmexpms::buildMicroStationPage(QWidget* page) {
    pms = new QGroupBox(page);
    pms->setObjectName("pms");
    auto* cols = new QHBoxLayout(pms);
    // Gives a grid the delegate that moves on to its next editable cell. The grid is captured by
    // value, as each delegate needs its own.
    const auto enter = [this](QTableWidget* g) {
        g->setItemDelegate(new kavro::ui::EnterDelegate(g, [this, g] { nextEditableCell(g); }));
    };

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QString::fromUtf8("Typy linii dla poszczególnych skal:"), pms));
    msScales = new QTabWidget(pms);
    msScales->setObjectName("msScales");
    // The order is that of LineCodes and of the index from MicroStationScaleTable, where 2000
    // gives 2.
    const char* scales[] = {"1:500", "1:1000", "1:2000", "1:5000"};
    for (int t = 0; t < 4; ++t) {
        msLineCodes[t] = new QTableWidget(0, 1, msScales);
        msLineCodes[t]->setObjectName(QString("msLineCodes%1").arg(t));
        msLineCodes[t]->setHorizontalHeaderLabels({"Microstation"});
        enter(msLineCodes[t]);
        msScales->addTab(msLineCodes[t], scales[t]);
    }
    left->addWidget(msScales);
    cols->addLayout(left);

    auto* middle = new QVBoxLayout;
    middle->addWidget(new QLabel(QString::fromUtf8("Grubości linii:"), pms));
    // The seven rows stand for the seven pens below. A longer list of weights keeps its further
    // entries unseen and unchanged.
    msWeights = new QTableWidget(7, 2, pms);
    msWeights->setObjectName("msWeights");
    msWeights->setHorizontalHeaderLabels({"Kavro", "Microstation"});
    msWeights->verticalHeader()->hide();
    const char* pens[] = {"0.13", "0.18", "0.25", "0.35", "0.5", "0.7", "1.0"};
    for (int r = 0; r < 7; ++r) {
        msWeights->setItem(r, 0, fixedItem(QString(pens[r]) + " mm"));
        // The empty item is needed, because showMicroStationParameters sets the text of an
        // existing item and creates none.
        msWeights->setItem(r, 1, new QTableWidgetItem);
    }
    enter(msWeights);
    middle->addWidget(msWeights);
    middle->addWidget(new QLabel("Symbole", pms));
    msCells = new QTableWidget(0, 3, pms);
    msCells->setObjectName("msCells");
    msCells->setHorizontalHeaderLabels({"Lp", "Kavro", "Celka Microstation"});
    msCells->verticalHeader()->hide();
    enter(msCells);
    middle->addWidget(msCells);
    cols->addLayout(middle);

    auto* right = new QVBoxLayout;
    auto* points = new QGroupBox(QString::fromUtf8("Eksport punktów"), pms);
    auto* pl = new QGridLayout(points);
    chkwsp = new QCheckBox("eksportuj punkty", points);
    chkwsp->setObjectName("chkwsp");
    grp = new QSpinBox(points);
    grp->setObjectName("grp");
    grp->setRange(0, 15);
    // Stepping up from 15 leads to 0 again, and down from 0 to 15.
    grp->setWrapping(true);
    pl->addWidget(chkwsp, 0, 0, 1, 2);
    pl->addWidget(new QLabel(QString::fromUtf8("Wielkość punktów :"), points), 1, 0);
    pl->addWidget(grp, 1, 1);
    right->addWidget(points);

    auto* symbols = new QGroupBox("Symbole", pms);
    auto* sl = new QVBoxLayout(symbols);
    rsym = new QRadioButton("Nie eksportuj symboli", symbols);
    rsym->setObjectName("rsym");
    rwek = new QRadioButton("Symbole jako wektory", symbols);
    rwek->setObjectName("rwek");
    rcel = new QRadioButton("Symbole jako celki", symbols);
    rcel->setObjectName("rcel");
    for (QRadioButton* b : {rsym, rwek, rcel}) sl->addWidget(b);
    right->addWidget(symbols);

    auto* fonts = new QGroupBox("Czcionka", pms);
    auto* fl = new QGridLayout(fonts);
    ff = new QSpinBox(fonts);
    ff->setObjectName("ff");
    fp = new QSpinBox(fonts);
    fp->setObjectName("fp");
    for (QSpinBox* b : {ff, fp}) b->setRange(0, 255);
    fl->addWidget(new QLabel("Normalna:", fonts), 0, 0);
    fl->addWidget(ff, 0, 1);
    fl->addWidget(new QLabel("Pochyła:", fonts), 1, 0);
    fl->addWidget(fp, 1, 1);
    right->addWidget(fonts);

    auto* origin = new QGroupBox("Global origin", pms);
    auto* ol = new QGridLayout(origin);
    chkgo = new QCheckBox(QString::fromUtf8("wł./wył."), origin);
    chkgo->setObjectName("chkgo");
    gx = new QLineEdit(origin);
    gx->setObjectName("gx");
    gy = new QLineEdit(origin);
    gy->setObjectName("gy");
    auto* lx = new QLabel("X", origin);
    auto* ly = new QLabel("Y", origin);
    ol->addWidget(chkgo, 0, 0, 1, 2);
    ol->addWidget(lx, 1, 0);
    ol->addWidget(gx, 1, 1);
    ol->addWidget(ly, 2, 0);
    ol->addWidget(gy, 2, 1);
    // The labels are local variables, so their pointers are copied into the slot, which runs long
    // after this method has ended.
    connect(chkgo, &QCheckBox::toggled, this, [=](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{lx, ly, gx, gy}) w->setEnabled(on);
    });
    right->addWidget(origin);

    auto* contours = new QGroupBox("Warstwice jako", pms);
    auto* cl = new QVBoxLayout(contours);
    rl = new QRadioButton("Łamana", contours);
    rl->setObjectName("rl");
    ri = new QRadioButton("Inna", contours);
    ri->setObjectName("ri");
    cwar = new QComboBox(contours);
    cwar->setObjectName("cwar");
    cwar->addItems({"Construct arcs interpolation", "Place curve"});
    // The way of drawing curves matters only for the choice "Inna", so the list is locked
    // otherwise.
    connect(ri, &QRadioButton::toggled, cwar, &QWidget::setEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{rl, ri, cwar}) cl->addWidget(w);
    right->addWidget(contours);
    chkcz = new QCheckBox("Działki i użytki jako czołówki", pms);
    chkcz->setObjectName("chkcz");
    right->addWidget(chkcz);
    right->addStretch();
    cols->addLayout(right);
}

// Carries the loaded parameters into the controls and is the counterpart of
// readMicroStationParameters. Both have to treat the same fields, or a value would be lost on the
// way through the dialog.
void Tfrmexpms::showMicroStationParameters() {
    if (!ms_ || !pms) return;
    const MicroStationParameters& p = *ms_;
    filling_ = true;
    for (int t = 0; t < 4; ++t) {
        const auto& codes = p.LineCodes[static_cast<std::size_t>(t)];
        // The list of codes is one longer than the style count, so its last entry is not shown: 3
        // styles give rows 1 to 3 for entries 0 to 2.
        const int rows = std::max(0, lineStyles_);
        msLineCodes[t]->setRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            msLineCodes[t]->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
            msLineCodes[t]->setItem(
                r, 0, new QTableWidgetItem(r < static_cast<int>(codes.size()) ? q(codes[static_cast<std::size_t>(r)]) : ""));
        }
    }
    for (int r = 0; r < 7; ++r)
        msWeights->item(r, 1)->setText(r < static_cast<int>(p.Weights.size()) ? q(p.Weights[static_cast<std::size_t>(r)]) : "");
    msCells->setRowCount(static_cast<int>(p.Cells.size()));
    for (int r = 0; r < msCells->rowCount(); ++r) {
        msCells->setItem(r, 0, fixedItem(QString::number(r + 1)));
        msCells->setItem(r, 1, fixedItem(q(p.Cells[static_cast<std::size_t>(r)].Code)));
        msCells->setItem(r, 2, new QTableWidgetItem(q(p.Cells[static_cast<std::size_t>(r)].Cell)));
    }
    chkwsp->setChecked(p.ExportPoints);
    grp->setValue(p.PointSize);
    (p.Symbols == MsSymbols::None ? rsym : p.Symbols == MsSymbols::Cells ? rcel : rwek)->setChecked(true);
    ff->setValue(p.Font);
    fp->setValue(p.SlantedFont);
    // Setting the opposite first makes sure that the box really changes. Otherwise a box already
    // in the right state would raise no signal, and the fields for X and Y would not be enabled or
    // locked.
    chkgo->setChecked(!p.GlobalOrigin);
    chkgo->setChecked(p.GlobalOrigin);
    gx->setText(q(p.OriginX));
    gy->setText(q(p.OriginY));
    (p.Contours == MsContours::Polyline ? rl : ri)->setChecked(true);
    // A stored number outside the two entries is drawn to the nearer one, so that something is
    // always chosen.
    cwar->setCurrentIndex(std::clamp(p.ArcMode, 0, 1));
    // Set directly, because the signal of the button stays silent if its state did not change
    // above.
    cwar->setEnabled(ri->isChecked());
    filling_ = false;
}

// Takes the values back from the controls. It relies on the grids having been filled by
// showMicroStationParameters, which happens as soon as the parameters are loaded.
void Tfrmexpms::readMicroStationParameters() {
    if (!ms_ || !pms) return;
    MicroStationParameters& p = *ms_;
    for (QTableWidget* g : msLineCodes) g->setCurrentItem(nullptr);  // an open editor hands its text over
    msWeights->setCurrentItem(nullptr);
    msCells->setCurrentItem(nullptr);
    for (int t = 0; t < 4; ++t) {
        auto& codes = p.LineCodes[static_cast<std::size_t>(t)];
        // Bounded by both the rows and the list, so entries without a row, such as the last code,
        // keep their loaded value.
        for (int r = 0; r < msLineCodes[t]->rowCount() && r < static_cast<int>(codes.size()); ++r)
            codes[static_cast<std::size_t>(r)] = msLineCodes[t]->item(r, 0)->text().trimmed().toStdString();
    }
    for (int r = 0; r < 7 && r < static_cast<int>(p.Weights.size()); ++r)
        p.Weights[static_cast<std::size_t>(r)] = msWeights->item(r, 1)->text().trimmed().toStdString();
    // Only the name of the cell is taken, cut to 10 characters; number and code are fixed columns.
    for (int r = 0; r < msCells->rowCount() && r < static_cast<int>(p.Cells.size()); ++r)
        p.Cells[static_cast<std::size_t>(r)].Cell = msCells->item(r, 2)->text().trimmed().left(10).toStdString();
    p.ExportPoints = chkwsp->isChecked();
    p.PointSize = grp->value();
    // Vectors are the remaining case here, just as they are when the buttons are set from the
    // parameters.
    p.Symbols = rsym->isChecked() ? MsSymbols::None : rcel->isChecked() ? MsSymbols::Cells : MsSymbols::Vectors;
    p.Font = ff->value();
    p.SlantedFont = fp->value();
    p.GlobalOrigin = chkgo->isChecked();
    // The origin stays text and is not checked for being a number at this point.
    p.OriginX = gx->text().trimmed().toStdString();
    p.OriginY = gy->text().trimmed().toStdString();
    p.Contours = rl->isChecked() ? MsContours::Polyline : MsContours::Other;
    p.ArcMode = cwar->currentIndex();
}

void Tfrmexpms::exportMicroStation() {
    // The page may never have been opened, so the parameters are loaded now if need be. Without a
    // parameter file ms_ stays empty and the export ends here.
    loadMicroStationParameters();
    if (!ms_) return;
    // Comes after the loading, which fills the controls, so a page never opened gives back the
    // loaded values.
    readMicroStationParameters();
    const bool design = state_.Options.FileType == 1;
    QFileDialog d(this);
    d.setAcceptMode(QFileDialog::AcceptSave);
    // A design that exists takes the new elements after its own.
    if (design) d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setNameFilter(design ? "Pliki DGN (*.DGN *.dgn)" : nameFilter(state_.Layout.FileFilter));
    d.setDefaultSuffix(design ? "dgn" : q(state_.Layout.FileExtension));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
    state_.OutputFile = d.selectedFiles().front().toStdString();

    MicroStationExportInput in;
    // The input holds pointers to the state and the parameters of this dialog, so both must stay
    // in place until the export returns.
    in.State = &state_;
    in.Parameters = &*ms_;
    // This comes from the box on the MicroStation page and not from the option Fronts, which
    // belongs to the DXF panel.
    in.Fronts = chkcz->isChecked();
    in.ProgramDir = env_.ProgramDir;
    in.SeedFile = env_.DgnSeedFile;
    in.XYDecimals = table_.Options.XYDecimals;
    in.Pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is kept in a member, so it can still be looked at after the export has ended.
    lastMs_ = std::make_shared<MicroStationExportResult>(ExportMicroStation(table_, in));
    QApplication::restoreOverrideCursor();
    const MicroStationExportResult& r = *lastMs_;
    // A file that was not written gives an error, with a general text if the writer supplied none.
    // The notes below apply only to a finished file.
    if (!r.Written) {
        kavro::ui::showError(r.Error.empty() ? "Błąd pliku" : r.Error);
        return;
    }
    std::string note;
    if (r.Refused > 0)
        note += "Poza obszarem projektu MicroStation leży elementów: " + std::to_string(r.Refused) +
                "; nie zapisano ich.\n";
    if (r.CellsAsVectors)
        note += "Plik DGN nie przyjmuje celek: symbole punktów zapisano jako wektory.\n";
    // Both notes may apply to one export, so they are gathered and shown in a single window.
    if (!note.empty()) kavro::ui::showInformation(note);
}

}  // namespace kavro::exchange
