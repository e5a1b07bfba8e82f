/*
 * Collects the settings of a chart over one layer's data set and turns them into a request, which
 * is either drawn in a chart window or written as a report. Columns move between an available and
 * a chosen list, and the order of the chosen list is the order passed on. The data set is opened
 * read-only for short periods: once to fill the lists and again for each report. Settings are
 * restored from MAPA.INI after the lists are filled and saved back when the dialog finishes.
 */
#include "project/database/Twyk2_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/datasets/layerdatasets.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/store/Ttabele.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "project/database/Twykres2_dlg.h"
#include "project/database/qtext.h"

namespace kavro::database {

namespace {

// Holds this dialog's own keys; the label column's index is kept apart, in the section "wykres".
constexpr const char* kStateSection = "Twyk2_dlg";

// Returns the texts from top to bottom as shown, so the result carries the user's column order.
std::vector<std::string> ItemsOf(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

}  // namespace

// The table is kept by reference and must outlive the dialog. The set's path and the ini path,
// found in the map folder regardless of letter case, are worked out once here.
Twyk2_dlg::Twyk2_dlg(Ttabele& table, std::int32_t layer, ChartHooks hooks, QWidget* parent)
    : QDialog(parent),
      table_(table),
      setPath_(kavro::datasets::DataSetPath(table, layer)),
      iniPath_(kavro::fs::resolveNoCase(table.MapFolder(), "MAPA.INI")),
      hooks_(std::move(hooks)) {
    setObjectName("wyk2_dlg");
    setWindowTitle(q("Parametry wykresu"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(q("Dostępne kolumny"), this), 0, 0);
    lists->addWidget(new QLabel(q("Kolumny do wykresu"), this), 0, 2);
    SrcList = new QListWidget(this);
    SrcList->setObjectName("SrcList");
    // Sorting applies to the available columns alone, so a returned column falls back into its
    // alphabetical place. The chosen list must stay unsorted, because its order goes into the
    // request.
    SrcList->setSortingEnabled(true);
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DstList = new QListWidget(this);
    DstList->setObjectName("DstList");
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lists->addWidget(SrcList, 1, 0);
    lists->addWidget(DstList, 1, 2);
    auto* moves = new QVBoxLayout;
    IncludeBtn = new QPushButton(q(">"), this);
    IncAllBtn = new QPushButton(q(">>"), this);
    ExcludeBtn = new QPushButton(q("<"), this);
    ExAllBtn = new QPushButton(q("<<"), this);
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) {
        b->setFixedWidth(40);
        // An auto-default button becomes the default when focused, and Enter would then move
        // columns instead of pressing OK.
        b->setAutoDefault(false);
        moves->addWidget(b);
    }
    moves->addStretch(1);
    lists->addLayout(moves, 1, 1);
    layout->addLayout(lists, 1);

    auto* form = new QFormLayout;
    cbosx = new QComboBox(this);
    cbosx->setObjectName("cbosx");
    form->addRow(q("Wartości (oś poz.):"), cbosx);
    cb_obiekt = new QComboBox(this);
    cb_obiekt->setObjectName("cb_obiekt");
    // The blank first entry stands for no particular object; Request() passes it on as an empty
    // name.
    cb_obiekt->addItem(QString());
    form->addRow(q("Obiekt:"), cb_obiekt);
    ed_tytul = new QLineEdit(this);
    ed_tytul->setObjectName("ed_tytul");
    form->addRow(q("Tytuł:"), ed_tytul);
    ed_pion = new QLineEdit(this);
    ed_pion->setObjectName("ed_pion");
    form->addRow(q("Tytuł (oś pionowa):"), ed_pion);
    ed_poz = new QLineEdit(this);
    ed_poz->setObjectName("ed_poz");
    form->addRow(q("Tytuł (oś pozioma):"), ed_poz);
    se_wiersze = new QSpinBox(this);
    se_wiersze->setObjectName("se_wiersze");
    // restoreState() clamps the stored value to these same bounds, so a change here needs one
    // there.
    se_wiersze->setRange(1, 32);
    se_wiersze->setValue(10);
    form->addRow(q("Liczba wierszy danych umieszczana na 1 wykresie:"), se_wiersze);
    layout->addLayout(form);

    auto* kind = new QGroupBox(this);
    auto* kindLayout = new QHBoxLayout(kind);
    rb_slupkowy = new QRadioButton(q("wykres słupkowy"), kind);
    rb_liniowy = new QRadioButton(q("wykres liniowy"), kind);
    rb_slupkowy->setChecked(true);
    kindLayout->addWidget(rb_slupkowy);
    kindLayout->addWidget(rb_liniowy);
    layout->addWidget(kind);
    cb_opisy = new QCheckBox(q("umieszczaj opisy na słupkach"), this);
    cb_opisy->setObjectName("cb_opisy");
    cb_roznice = new QCheckBox(q("wartości = róznice względem pierwszej kolumny"), this);
    cb_roznice->setObjectName("cb_roznice");
    layout->addWidget(cb_opisy);
    layout->addWidget(cb_roznice);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(q("OK"), this);
    BitBtn1->setDefault(true);
    druk_btn = new QPushButton(q("Drukuj"), this);
    druk_btn->setToolTip(q("Drukuj wyniki wpasowania rastra"));
    rap_btn = new QPushButton(q("Raport"), this);
    rap_btn->setToolTip(q("Raport z wpasowania rastra"));
    BitBtn2 = new QPushButton(q("&Zamknij"), this);
    for (QPushButton* b : {druk_btn, rap_btn, BitBtn2}) b->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(druk_btn);
    buttons->addWidget(rap_btn);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    // The lists from the set, which is closed again.
    try {
        // The table is local to the try block, so it is closed before the dialog is shown. An
        // exception is reported and the dialog still opens, with whatever the lists held by then.
        kavro::db::Table set = kavro::db::Table::open(setPath_, kavro::db::OpenMode::ReadOnly);
        // "BRAK" takes index 0, so the first field has index 1 and the third index 3. Request()
        // relies on this to tell a real field from no label column.
        cbosx->addItem(q("BRAK"));
        for (const kavro::db::FieldDef& f : set.fields()) cbosx->addItem(q(f.name));
        for (const std::string& c : kavro::datasets::FloatColumns(set)) SrcList->addItem(q(c));
        for (const std::string& o : kavro::datasets::ObjectNames(set)) cb_obiekt->addItem(q(o));
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    // Must follow the filling of the lists, as it looks up fields and columns in them, and must
    // precede SetButtons() below, which reads the resulting counts.
    restoreState();

    connect(IncludeBtn, &QPushButton::clicked, this, [this] { MoveSelected(SrcList, DstList, false); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { MoveSelected(SrcList, DstList, true); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { MoveSelected(DstList, SrcList, false); });
    connect(ExAllBtn, &QPushButton::clicked, this, [this] { MoveSelected(DstList, SrcList, true); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Runs in three stages: write the temporary report, convert it to RTF, open the editor. A
    // failed stage has already shown its message and stops the rest, so the editor is not opened
    // on an old or partial result.
    connect(druk_btn, &QPushButton::clicked, this, [this] {
        if (!drukuj(ReportTempFile())) return;
        try {
            ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), table_.ProjectFolder());
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
            return;
        }
        if (hooks_.OpenReportEditor) hooks_.OpenReportEditor();
    });
    // The hook runs only after a successful write; the short-circuit also covers an unset hook, in
    // which case the report file is still written.
    connect(rap_btn, &QPushButton::clicked, this, [this] {
        if (drukuj(ReportTempFile()) && hooks_.FileReport) hooks_.FileReport();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    SetButtons();
}

Twyk2_dlg::~Twyk2_dlg() = default;

// QDialog's accept() and reject() both end in done(), so saving here covers either way out.
// saveState() handles its standard exceptions itself, and a failed save does not keep the dialog
// from closing.
void Twyk2_dlg::done(int r) {
    saveState();
    QDialog::done(r);
}

// Takes a fresh snapshot of the controls on each call, so a chart or report reflects the settings
// at that moment.
kavro::datasets::ChartRequest Twyk2_dlg::Request() const {
    kavro::datasets::ChartRequest r;
    r.Line = rb_liniowy->isChecked();
    r.Object = cb_obiekt->currentText().toStdString();
    r.Differences = cb_roznice->isChecked();
    r.RowsPerPage = se_wiersze->value();
    r.Columns = ItemsOf(DstList);
    r.Title = ed_tytul->text().toStdString();
    // Index 0 is "BRAK" and -1 is an empty box after a failed read; both leave the label column at
    // its default.
    if (cbosx->currentIndex() >= 1) r.LabelColumn = cbosx->currentText().toStdString();
    r.VerticalTitle = ed_pion->text().toStdString();
    r.HorizontalTitle = ed_poz->text().toStdString();
    return r;
}

// Writes the report for the current settings to the given path and returns whether it succeeded.
// Errors are shown here, so callers need no message of their own.
bool Twyk2_dlg::drukuj(const std::string& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool written = false;
    try {
        kavro::db::Table set = kavro::db::Table::open(setPath_, kavro::db::OpenMode::ReadOnly);
        kavro::datasets::WriteChartReport(set, Request(), path);
        written = true;
    } catch (const std::exception& e) {
        // Override cursors are stacked, so each path must restore exactly once. Here it happens
        // before the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        kavro::ui::showError(e.what());
        return false;
    }
    QApplication::restoreOverrideCursor();
    return written;
}

// Moves the selected rows, or the whole list, in either direction. The row numbers are gathered
// first because taking an item shifts those after it; going from the highest down keeps the
// remaining numbers valid. With rows 1 and 3, taking 3 first leaves 1 where it was.
void Twyk2_dlg::MoveSelected(QListWidget* from, QListWidget* to, bool all) {
    std::vector<int> rows;
    for (int i = 0; i < from->count(); ++i)
        if (all || from->item(i)->isSelected()) rows.push_back(i);
    // The limit holds for the chosen list alone and is tested before anything moves, so a group
    // that does not fit is refused whole. With one place left and two rows selected, neither
    // moves.
    if (to == DstList && DstList->count() + static_cast<int>(rows.size()) > kavro::datasets::ChartMaxColumns) {
        kavro::ui::showWarning(TooManyChartColumnsText);
        return;
    }
    // Remembers the topmost moved row for the new selection; -1 means nothing was selected. In the
    // loop below takeItem() gives up ownership of the item and addItem() hands it to the other
    // list, so nothing has to be deleted.
    const int first = rows.empty() ? -1 : rows.front();
    // From the last to the first: a group arrives in reverse order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) to->addItem(from->takeItem(*it));
    // The focus goes back to the list before SetButtons() can disable the button just pressed.
    from->setFocus();
    from->clearSelection();
    if (from->count() > 0) {
        // Selects the row that slid into the gap, or the last one if the gap was at the end.
        // Taking rows 3 and 4 of five leaves three, and min(3, 2) selects row 2. Repeated presses
        // thus walk through the list.
        const int row = first < 0 ? 0 : std::min(first, from->count() - 1);
        from->setCurrentRow(row);
        from->item(row)->setSelected(true);
    }
    SetButtons();
}

// Depends on the two counts alone, so it has to be called after every change of either list.
void Twyk2_dlg::SetButtons() {
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

// OK does not accept the dialog: the chart opens modally on top, and closing it returns here with
// the settings intact for another try.
void Twyk2_dlg::BitBtn1Click() {
    Twykres2_dlg chart(Request(), setPath_, this);
    chart.exec();
}

// Puts back the settings of the previous use. Missing keys fall back to the defaults given in each
// read.
void Twyk2_dlg::restoreState() {
    try {
        const TIniFile ini(iniPath_);
        // The stored index is applied first and the stored name after it, so the name wins when
        // fields have changed places: with index 2 stored and the field now at 4, 4 is chosen. If
        // the name is no longer found, the index stands.
        const int index = ini.ReadInteger("wykres", "cbosx", -1);
        if (index >= 0 && index < cbosx->count()) cbosx->setCurrentIndex(index);
        const QString label = q(ini.ReadString(kStateSection, "cbosx", ""));
        if (!label.isEmpty() && cbosx->findText(label) >= 0) cbosx->setCurrentIndex(cbosx->findText(label));
        ed_tytul->setText(q(ini.ReadString(kStateSection, "tytul", "")));
        ed_pion->setText(q(ini.ReadString(kStateSection, "tytul_pion", "")));
        ed_poz->setText(q(ini.ReadString(kStateSection, "tytul_poz", "")));
        // A hand-edited value is pulled into range: 0 becomes 1 and 50 becomes 32.
        se_wiersze->setValue(std::clamp(ini.ReadInteger(kStateSection, "wiersze", 10), 1, 32));
        cb_opisy->setChecked(ini.ReadBool(kStateSection, "opisy", false));
        cb_roznice->setChecked(ini.ReadBool(kStateSection, "roznice", false));
        // The clamp bounds the loop and keeps the restored list within the limit that
        // MoveSelected() enforces.
        const int n = std::clamp(ini.ReadInteger(kStateSection, "kolumny", 0), 0, kavro::datasets::ChartMaxColumns);
        for (int i = 1; i <= n; ++i) {
            const QString name = q(ini.ReadString(kStateSection, "kolumna" + std::to_string(i), ""));
            // A column the set no longer has is left out.
            const QList<QListWidgetItem*> found = SrcList->findItems(name, Qt::MatchExactly);
            // The item is moved, not copied, so a column does not end up in both lists. A name
            // stored twice finds no match the second time if the set has it once.
            if (!found.isEmpty()) DstList->addItem(SrcList->takeItem(SrcList->row(found.front())));
        }
    } catch (const std::exception&) {
        // An unreadable MAPA.INI leaves the defaults.
    }
}

// Writes the settings that restoreState() reads, under the same keys. The chosen object is not
// stored, so the dialog opens with the blank entry.
void Twyk2_dlg::saveState() {
    try {
        TIniFile ini(iniPath_);
        // The index may be -1 when the box is empty; restoreState() ignores negative values.
        ini.WriteInteger("wykres", "cbosx", cbosx->currentIndex());
        ini.WriteString(kStateSection, "cbosx", cbosx->currentText().toStdString());
        ini.WriteString(kStateSection, "tytul", ed_tytul->text().toStdString());
        ini.WriteString(kStateSection, "tytul_pion", ed_pion->text().toStdString());
        ini.WriteString(kStateSection, "tytul_poz", ed_poz->text().toStdString());
        ini.WriteInteger(kStateSection, "wiersze", se_wiersze->value());
        ini.WriteBool(kStateSection, "opisy", cb_opisy->isChecked());
        ini.WriteBool(kStateSection, "roznice", cb_roznice->isChecked());
        const std::vector<std::string> columns = ItemsOf(DstList);
        // The count limits what is read back. Saving two columns after five leaves the keys
        // kolumna3 to kolumna5 untouched here, but they are no longer read. Keys are numbered from
        // 1 in both methods.
        ini.WriteInteger(kStateSection, "kolumny", static_cast<int>(columns.size()));
        for (std::size_t i = 0; i < columns.size(); ++i)
            ini.WriteString(kStateSection, "kolumna" + std::to_string(i + 1), columns[i]);
    } catch (const std::exception& e) {
        kavro::ui::showWarning(e.what());
    }
}

}  // namespace kavro::database
