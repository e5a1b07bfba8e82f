/*
 * Lets the user mark parcels of a layer, distributes an area difference among them and writes the
 * adjusted areas back to the table. Loading builds the rows, marking changes them, and the
 * calculation works on those same rows and keeps its outcome for the labels and the report. Grid
 * row i always stands for row i of the data, so the grid must be redrawn after each change. Areas
 * are stored by the calculation itself, not on closing the window.
 */
#include "cadastre/window/Tfrmwyrownanie.h"
#include "cadastre/window/markmenu.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/edits/parcelring.h"
#include "core/store/Ttabele.h"
#include "platform/ui/ui.h"

using kavro::cadastre::NoValue;

namespace {
// NoValue is the marker for an absent number: anything not below it becomes an empty cell instead
// of a huge figure.
QString adjustCell(double v, int d) {
    return v < NoValue ? QString::fromStdString(kavro::cadastre::FormatFixed(v, d)) : QString();
}
}  // namespace

Tfrmwyrownanie::Tfrmwyrownanie(QWidget* owner, Ttabele& table, const kavro::cadastre::ParcelLayer& layer,
                               const kavro::cadastre::ParcelEditorSettings& s, const kavro::cadastre::CadastreEnv& env)
    : QDialog(owner), table_(table), layer_(layer), options_(s.Options), env_(env) {
    setObjectName("frmwyrownanie");
    setWindowTitle(QStringLiteral("Wyrównanie powierzchni"));
    // Only these four settings reach the calculation; the editor's options are kept separately in
    // options_ for the report.
    settings_.XYDecimals = s.XYDecimals;
    settings_.AreaDecimals = s.AreaDecimals;
    settings_.AreaUnit = s.AreaUnit;
    settings_.Real = s.Real;
    grid = new QTableWidget(this);
    grid->setObjectName("grid");
    grid->setColumnCount(6);
    grid->setHorizontalHeaderLabels({"Lp", "Numer", "Powierzchnia", "Poprawka", "Pow. wyr.", ""});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(grid, &QTableWidget::cellClicked, this, [this](int r, int c) {
        // Column 5 holds the "X"; clicks in the other columns only move the current row, which can
        // serve as the target area.
        if (c == 5) ToggleMark(r);
    });
    kavro::cadastre::InstallMarkMenu(this, grid, [this](int r) { ToggleMark(r); }, [this](int how) { SetAllMarks(how); });

    ewyr = new QLineEdit(this);
    ewyr->setObjectName("ewyr");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    lspow = new QLabel(this);
    lspop = new QLabel(this);
    ltys = new QLabel(this);
    ldp = new QLabel(this);
    ldp2 = new QLabel(this);
    lspow->setObjectName("lspow");
    lspop->setObjectName("lspop");
    ltys->setObjectName("ltys");
    ldp->setObjectName("ldp");
    ldp2->setObjectName("ldp2");
    rb1 = new QRadioButton(QStringLiteral("dp = 2(0.002P+0.2*SQR(P)):"), this);
    rb2 = new QRadioButton(QStringLiteral("dp = 0,001P+0,2*SQR(P):"), this);
    // The choice between the two formulas goes only into the report settings; the calculation
    // fills in both results whichever button is checked.
    rb2->setChecked(true);
    chkcowyr = new QCheckBox(QStringLiteral("wyrównaj do pow. podświetlonej w tabeli"), this);
    chkcowyr->setObjectName("chkcowyr");
    CheckBox1 = new QCheckBox(QStringLiteral("powierzchnie zredukowane (65/2000/92)"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2 = new QCheckBox(QStringLiteral("wyrównuj do powierzchni ewidencyjnych"), this);
    CheckBox2->setObjectName("CheckBox2");
    auto* diff = new QPushButton(QStringLiteral("P.ew. - P.geod."), this);
    diff->setObjectName("SpeedButton1");
    diff->setToolTip(QStringLiteral("Raport - różnice między powierzchnią ewidencyjną a obliczoną ze współrzędnych"));
    // Reloading rebuilds the rows from the table, so marks set by hand and corrections shown so
    // far are replaced.
    connect(CheckBox1, &QCheckBox::clicked, this, [this, diff](bool on) {
        load(on, false);
        diff->setText(on ? QStringLiteral("P.ew. - P.rzecz.") : QStringLiteral("P.ew. - P.geod."));
    });
    connect(CheckBox2, &QCheckBox::clicked, this, [this](bool on) {
        load(false, on);
        // setChecked() does not emit clicked, so the handler of CheckBox1 stays silent here.
        // Connected to toggled instead, it would load again with both flags false and undo the
        // choice just made.
        if (on) CheckBox1->setChecked(false);
    });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Wyrównanie do powierzchni:"), ewyr);
    form->addRow(QStringLiteral("Suma powierzchni:"), lspow);
    form->addRow(QStringLiteral("Odchyłka:"), lspop);
    form->addRow(QStringLiteral("1/1000 pow. ogólnej:"), ltys);
    form->addRow(rb1, ldp);
    form->addRow(rb2, ldp2);
    form->addRow(chkcowyr);
    form->addRow(CheckBox1);
    form->addRow(CheckBox2);
    form->addRow(QStringLiteral("Dodatkowy opis\nw tytule wydruku/raportu:"), Edit1);
    auto* oblicz = new QPushButton(QStringLiteral("&Oblicz"), this);
    oblicz->setObjectName("BitBtn1");
    oblicz->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName("BitBtn2");
    auto* print = new QPushButton(QStringLiteral("Drukuj"), this);
    print->setObjectName("SpeedButton4");
    auto* rap = new QPushButton(QStringLiteral("Raport"), this);
    rap->setObjectName("rap_btn");
    connect(oblicz, &QPushButton::clicked, this, &Tfrmwyrownanie::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Printing closes the dialog with accept(), while the two report buttons leave it open for
    // further work.
    connect(print, &QPushButton::clicked, this, [this] {
        Report(0, false);
        accept();
    });
    connect(rap, &QPushButton::clicked, this, [this] { Report(0, true); });
    connect(diff, &QPushButton::clicked, this, [this] { Report(1, true); });
    auto* b = new QHBoxLayout;
    for (QPushButton* p : {oblicz, cancel, print, rap, diff}) b->addWidget(p);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grid, 1);
    l->addLayout(form);
    l->addLayout(b);
    resize(620, 560);
    // Loading comes last because it fills the grid and the sum label, which must exist by then.
    load(false, false);
}

// Reads the layer afresh and replaces the rows. With an empty layer it shows a message and returns
// before loaded_ is set, so a window that never had rows is not opened by ShowAreaAdjustment.
void Tfrmwyrownanie::load(bool reduced, bool registered) {
    const std::vector<kavro::cadastre::LayerParcel> parcels =
        kavro::cadastre::ReadLayerParcels(table_, layer_, settings_.XYDecimals);
    table_.VertexCount = 0;
    // Set before the empty check, so the count is 0 for an empty layer; the calculation receives
    // it with each request.
    dataSetRows_ = static_cast<std::int64_t>(parcels.size());
    if (parcels.empty()) {
        kavro::ui::showInformation("Brak obiektów");
        return;
    }
    rows_ = kavro::cadastre::BuildAdjustmentRows(parcels, settings_, reduced, registered);
    loaded_ = true;
    showRows();
}

void Tfrmwyrownanie::showRows() {
    grid->setRowCount(static_cast<int>(rows_.size()));
    const int d = settings_.AreaDecimals;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const kavro::cadastre::AreaAdjustmentRow& r = rows_[static_cast<std::size_t>(i)];
        const QString cells[6] = {QString::number(i + 1),  QString::fromStdString(r.Number), adjustCell(r.Area, d),
                                  adjustCell(r.Correction, d), adjustCell(r.Adjusted, d),
                                  r.Mark ? QStringLiteral("X") : QString()};
        // setItem() takes ownership and deletes the item it replaces. Since the grid is not
        // cleared, the current row survives a redraw, and the calculation and the report both read
        // it.
        for (int c = 0; c < 6; ++c) grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // Every redraw ends with a new sum, so a changed mark shows in the total at once.
    showSum();
}

void Tfrmwyrownanie::showSum() {
    const double sum = kavro::cadastre::SumMarkedAreas(rows_);
    lspow->setText(QString::fromStdString(kavro::cadastre::FormatFixed(sum, settings_.AreaDecimals) + " " +
                                          settings_.AreaUnit));
}

void Tfrmwyrownanie::ToggleMark(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    kavro::cadastre::AreaAdjustmentRow& r = rows_[static_cast<std::size_t>(row)];
    // A mark can always be removed but is set only on a row with an area. An unmarked row whose
    // Area is NoValue evaluates to true && false and stays unmarked.
    r.Mark = !r.Mark && r.Area < NoValue;
    showRows();
}

void Tfrmwyrownanie::SetAllMarks(int how) {
    // A negative value inverts the marks, 1 sets them and any other value clears them; rows
    // without an area end up unmarked in each case. With marks X, none, none and no area in the
    // third row, -1 gives none, X, none.
    for (kavro::cadastre::AreaAdjustmentRow& r : rows_) r.Mark = (how < 0 ? !r.Mark : how == 1) && r.Area < NoValue;
    showRows();
}

void Tfrmwyrownanie::BitBtn1Click() {
    kavro::cadastre::AdjustmentRequest req;
    req.ToHighlighted = chkcowyr->isChecked();
    // This is -1 when no row is current; it is passed on unchecked, and the calculation reports
    // problems through Error.
    req.Highlighted = grid->currentRow();
    req.TypedTarget = ewyr->text().toStdString();
    req.DataSetRows = dataSetRows_;
    outcome_ = kavro::cadastre::AdjustAreas(rows_, req, settings_);
    if (!outcome_.Error.empty()) {
        if (outcome_.ErrorIsWarning)
            kavro::ui::showInformation(outcome_.Error);
        else
            kavro::ui::showError(outcome_.Error);
        // The focus goes to the typed target only when that is where the target came from.
        if (!req.ToHighlighted) ewyr->setFocus();
        // Leaving here keeps the labels as they were and stores nothing in the table.
        return;
    }
    const int d = settings_.AreaDecimals;
    const std::string unit = " " + settings_.AreaUnit;
    // Writing the target back into the field matters for the report too, which takes its target
    // text from there.
    if (req.ToHighlighted) ewyr->setText(QString::fromStdString(kavro::cadastre::FormatFixed(outcome_.Target, d)));
    showRows();
    lspop->setText(QString::fromStdString(kavro::cadastre::FormatFixed(outcome_.Misclosure, d) + unit));
    // This must follow showRows(), which writes its own sum into the same label; the value from
    // the outcome is the one that remains.
    lspow->setText(QString::fromStdString(kavro::cadastre::FormatFixed(outcome_.Sum, d) + unit));
    ltys->setText(QString::fromStdString(kavro::cadastre::FormatFixed(outcome_.Thousandth, d) + unit));
    ldp->setText(QString::fromStdString(kavro::cadastre::FormatFixed(outcome_.Dp1, d) + unit));
    ldp2->setText(QString::fromStdString(kavro::cadastre::FormatFixed(outcome_.Dp2, d) + unit));
    try {
        // The areas go into the table as soon as the calculation succeeds, so "Anuluj" does not
        // take them back. If storing throws, the message appears but the computed figures stay on
        // screen.
        kavro::edits::StoreAdjustedAreas(table_, layer_.Nr, kavro::cadastre::AdjustedAreasToStore(rows_, outcome_, settings_));
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

// Collects the report settings from the widgets as they stand at the moment of the report, not as
// they were at the last calculation.
kavro::cadastre::AdjustmentReport Tfrmwyrownanie::reportSettings() const {
    kavro::cadastre::AdjustmentReport r;
    // Without program options the two text heights keep the defaults of AdjustmentReport.
    if (env_.Options) {
        const kavro::cadastre::ParcelEditorSettings s = kavro::cadastre::EditorSettingsFrom(*env_.Options, 'd', options_);
        r.TitleHeight = s.TitleHeight;
        r.BodyHeight = s.BodyHeight;
    }
    r.Description = Edit1->text().toStdString();
    r.ToHighlighted = chkcowyr->isChecked();
    const int h = grid->currentRow();
    // With no current row the number is left at its default, since index -1 must not reach rows_.
    if (h >= 0 && h < static_cast<int>(rows_.size())) r.HighlightedNumber = rows_[static_cast<std::size_t>(h)].Number;
    r.TargetText = ewyr->text().toStdString();
    r.Odch = options_.Odch;
    r.Tolerance1 = rb1->isChecked();
    r.Reduced = CheckBox1->isChecked();
    return r;
}

// Kind 0 gives the adjustment report, which needs the stored outcome; any other kind gives the
// area differences, built from the rows alone. The file flag is passed on to the delivery: false
// from "Drukuj", true from the report buttons.
void Tfrmwyrownanie::Report(int kind, bool file) {
    const std::vector<kavro::cadastre::ReportLine> lines =
        kind == 0 ? kavro::cadastre::AdjustmentReportLines(rows_, outcome_, settings_, reportSettings())
                  : kavro::cadastre::AreaDifferenceReportLines(rows_, settings_, reportSettings());
    kavro::cadastre::DeliverCadastreReport(env_, lines, file, table_.TableName());
}

void ShowAreaAdjustment(QWidget* owner, Ttabele& table, const kavro::cadastre::ParcelLayer& layer,
                        const kavro::cadastre::ParcelEditorSettings& settings, const kavro::cadastre::CadastreEnv& env) {
    Tfrmwyrownanie w(owner, table, layer, settings, env);
    // The constructor has already loaded the layer and told the user if it was empty, so in that
    // case nothing more is shown. Otherwise exec() blocks until the dialog closes, which keeps the
    // table reference valid throughout.
    if (w.Loaded()) w.exec();
}
