/*
 * Lets the user edit a map's texts in a grid and change or export several of them at once.
 * Ted_nap_dlg fills the grid from the table; an in-place edit goes through EditMapTextCell and a
 * bulk change through ChangeMapTexts, and both are followed by Reload, so the grid shows what the
 * table holds rather than what was typed. Tednap_dlg writes nothing to the table: it only turns
 * its controls into a TextChangeChoice. Grid rows, ids_ and selectionOrder_ depend on one another,
 * so Reload rebuilds them together.
 */
#include "map/window/texteditorswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/store/Ttabele.h"
#include "map/graphics/graphics.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Goes through the current kavro::ui object instead of opening a QMessageBox here, so whatever is
// installed there decides how the error appears.
void reportError(const std::string& text) {
    kavro::ui::Message m;
    m.caption = "Błąd";
    m.text = text;
    m.icon = kavro::ui::Icon::Error;
    kavro::ui::current().message(m);
}

}  // namespace

// ------------------------------------------------------------------ Tednap_dlg

Tednap_dlg::Tednap_dlg(const std::vector<LayerEntry>& layers, QWidget* parent)
    : QDialog(parent), layerEntries_(layers) {
    setObjectName("ednap_dlg");
    setWindowTitle(QString::fromUtf8("Zmiana napisów"));
    auto* l = new QGridLayout(this);
    // Radio buttons with the same parent exclude each other. These four belong to the dialog and
    // the three line styles below to the group box, so the two choices stay independent. None of
    // the four starts checked, so the dialog can be accepted without choosing an edit of the
    // string.
    newText_ = new QRadioButton("wstaw nowy tekst", this);
    newTextBox_ = new QLineEdit(this);
    append_ = new QRadioButton(QString::fromUtf8("dołącz do istniejącego tekstu"), this);
    appendWhere_ = new QComboBox(this);
    appendWhere_->addItems({QString::fromUtf8("na początku"), QString::fromUtf8("na końcu")});
    appendBox_ = new QLineEdit(this);
    delete_ = new QRadioButton(QString::fromUtf8("usuń z tekstu"), this);
    deleteWhere_ = new QComboBox(this);
    deleteWhere_->addItems({QString::fromUtf8("od początku"), QString::fromUtf8("od końca")});
    count_ = new QSpinBox(this);
    count_->setRange(0, 100000);
    count_->setValue(0);
    replace_ = new QRadioButton(QString::fromUtf8("zamień"), this);
    find_ = new QLineEdit(this);
    with_ = new QLineEdit(this);
    int r = 0;
    l->addWidget(newText_, r, 0);
    l->addWidget(newTextBox_, r++, 1, 1, 3);
    l->addWidget(append_, r, 0);
    l->addWidget(appendWhere_, r, 1);
    l->addWidget(appendBox_, r++, 2, 1, 2);
    l->addWidget(delete_, r, 0);
    l->addWidget(deleteWhere_, r, 1);
    l->addWidget(new QLabel(QString::fromUtf8("ilość znaków:")), r, 2);
    l->addWidget(count_, r++, 3);
    l->addWidget(replace_, r, 0);
    l->addWidget(new QLabel(QString::fromUtf8("ciąg znaków:")), r, 1);
    l->addWidget(find_, r++, 2, 1, 2);
    l->addWidget(new QLabel(QString::fromUtf8("na ciąg znaków:")), r, 1);
    l->addWidget(with_, r++, 2, 1, 2);

    height_ = new QCheckBox(QString::fromUtf8("zmień wysokość na [mm]:"), this);
    heightValue_ = new QDoubleSpinBox(this);
    heightValue_->setDecimals(1);
    heightValue_->setRange(0, 1000);
    l->addWidget(height_, r, 0);
    l->addWidget(heightValue_, r++, 1);
    style_ = new QCheckBox(QString::fromUtf8("zmień atrybuty:"), this);
    auto* attrs = new QGroupBox("Atrybuty:", this);
    auto* al = new QGridLayout(attrs);
    // Each attribute box starts grey, which Choice() reports as TriState::Grey unless the user
    // sets or clears it.
    const auto tri = [&](const char* caption, int row) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), attrs);
        b->setTristate(true);
        b->setCheckState(Qt::PartiallyChecked);
        al->addWidget(b, row, 0);
        return b;
    };
    italic_ = tri("Kursywa", 0);
    bold_ = tri("Pogrubienie", 1);
    underline_ = tri("Podkreślenie", 2);
    masking_ = tri("Przesłanianie", 3);
    keepLine_ = new QRadioButton("?????", attrs);
    single_ = new QRadioButton("---------", attrs);
    double_ = new QRadioButton("=====", attrs);
    keepLine_->setChecked(true);
    al->addWidget(keepLine_, 0, 1);
    al->addWidget(single_, 1, 1);
    al->addWidget(double_, 2, 1);
    l->addWidget(style_, r, 0);
    l->addWidget(attrs, r++, 1, 1, 3);
    layer_ = new QCheckBox(QString::fromUtf8("przenieś na warstwę:"), this);
    layers_ = new QComboBox(this);
    // The layer's number travels as item data, so Choice() reads it without looking the name up
    // again.
    for (const LayerEntry& e : layerEntries_) layers_->addItem(q(e.Name), e.Nr);
    // Adding the first item to an empty combo box selects it; this undoes that, so no layer is
    // preselected.
    layers_->setCurrentIndex(-1);
    l->addWidget(layer_, r, 0);
    l->addWidget(layers_, r++, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    auto* cancel = new QPushButton("Anuluj", this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    l->addLayout(buttons, r, 0, 1, 4);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Typing in either string box chooses "zamień".
    for (QLineEdit* e : {find_, with_})
        connect(e, &QLineEdit::textEdited, this, [this] { replace_->setChecked(true); });
}

// Every box is read whichever option is chosen; Kind and the Change and Move flags tell which
// values count. With "zamień" chosen and 3 left in the counter, DeleteCount is still "3". With no
// option checked, Kind keeps its default.
TextChangeChoice Tednap_dlg::Choice() const {
    TextChangeChoice c;
    if (newText_->isChecked()) c.Kind = TextChangeChoice::Edit::NewText;
    else if (append_->isChecked()) c.Kind = TextChangeChoice::Edit::Append;
    else if (delete_->isChecked()) c.Kind = TextChangeChoice::Edit::Delete;
    else if (replace_->isChecked()) c.Kind = TextChangeChoice::Edit::Replace;
    c.NewText = newTextBox_->text().toStdString();
    // Relies on the order of the items added in the constructor: index 0 is the start, and the
    // same holds for deleteWhere_ below.
    c.AppendAtStart = appendWhere_->currentIndex() == 0;
    c.AppendText = appendBox_->text().toStdString();
    c.DeleteFromStart = deleteWhere_->currentIndex() == 0;
    c.DeleteCount = std::to_string(count_->value());
    c.Find = find_->text().toStdString();
    c.ReplaceWith = with_->text().toStdString();
    c.ChangeHeight = height_->isChecked();
    c.Height = heightValue_->value();
    c.ChangeStyle = style_->isChecked();
    const auto state = [](const QCheckBox* b) {
        switch (b->checkState()) {
        case Qt::Checked: return TriState::Checked;
        case Qt::Unchecked: return TriState::Cleared;
        default: return TriState::Grey;
        }
    };
    c.Italic = state(italic_);
    c.Bold = state(bold_);
    c.Underline = state(underline_);
    c.Masking = state(masking_);
    c.LineChoice = double_->isChecked() ? 2 : (single_->isChecked() ? 1 : 0);
    c.MoveToLayer = layer_->isChecked();
    // With no layer picked currentData() would be invalid and toInt() would give 0, so Layer keeps
    // its default instead.
    if (layers_->currentIndex() >= 0) c.Layer = layers_->currentData().toInt();
    return c;
}

// ------------------------------------------------------------------ Ted_nap_dlg

Ted_nap_dlg::Ted_nap_dlg(Ttabele& table, QWidget* parent) : QDialog(parent), table_(table) {
    setObjectName("ed_nap_dlg");
    setWindowTitle(QString::fromUtf8("Edytor napisów"));
    resize(640, 420);
    auto* l = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    QAction* change = bar->addAction(QString::fromUtf8("Zmień treść napisu dla zaznaczonych rekordów"));
    change->setObjectName("change");
    auto* exportMenu = new QMenu(this);
    QAction* plain = exportMenu->addAction(QString::fromUtf8("Eksport zaznaczonych napisów do pliku tekstowego"));
    QAction* withXY = exportMenu->addAction(QString::fromUtf8("Eksport zaznaczonych napisów + wpółrzędne X Y"));
    auto* exportButton = new QToolButton(bar);
    exportButton->setText("Eksport");
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    QAction* close = bar->addAction("Zamknij");
    l->addWidget(bar);
    grid_ = new QTableWidget(0, 3, this);
    grid_->setHorizontalHeaderLabels({"Warstwa", "Napis", "Wys."});
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->addWidget(grid_);
    // Must come before Reload(), which takes the layer names from this list. It is read once, so
    // layers added while the dialog is open don't appear.
    layers_ = ListLayers(table_);
    Reload();
    connect(change, &QAction::triggered, this, &Ted_nap_dlg::ChangeSelected);
    connect(plain, &QAction::triggered, this, [this] { ExportSelected(false); });
    connect(withXY, &QAction::triggered, this, [this] { ExportSelected(true); });
    connect(close, &QAction::triggered, this, &QDialog::accept);
    connect(grid_, &QTableWidget::cellChanged, this, &Ted_nap_dlg::cellEdited);
    // The selection model reports which rows changed but not the order they were picked in, so
    // that order is kept here.
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                for (const QModelIndex& i : deselected.indexes())
                    std::erase(selectionOrder_, i.row());
                // The signal lists cells, not rows: selecting row 4 brings three indexes with row
                // 4, and the search lets it in once.
                for (const QModelIndex& i : selected.indexes())
                    if (std::find(selectionOrder_.begin(), selectionOrder_.end(), i.row()) == selectionOrder_.end())
                        selectionOrder_.push_back(i.row());
            });
    // A public member, so a caller can replace the save dialog after construction. An empty result
    // means the user cancelled.
    ChoosePath = [this]() -> std::optional<std::string> {
        QFileDialog d(this, "Eksport");
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix("txt");
        d.setNameFilters({"Pliki tekstowe (*.txt)", "Wszystkie pliki (*)"});
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
        return d.selectedFiles().front().toStdString();
    };
}

void Ted_nap_dlg::Reload() {
    // setItem() emits cellChanged, which would send each filled cell to cellEdited as if the user
    // had typed it, and that would call Reload() again. The flag makes cellEdited ignore these
    // signals.
    filling_ = true;
    const std::vector<MapTextListRow> rows = ListMapTexts(table_);
    // Remembered row numbers would point to other texts after refilling. The list is also cleared
    // by hand because the constructor's first call runs before the selection signal is connected.
    grid_->clearSelection();
    selectionOrder_.clear();
    grid_->setRowCount(static_cast<int>(rows.size()));
    // ids_[i] is the Id_n of the text in grid row i. This holds only while the grid keeps the
    // order of ListMapTexts; sorting the grid itself would break it.
    ids_.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MapTextListRow& r = rows[i];
        ids_.push_back(r.IdN);
        // The bare number stays in the cell when no known layer has it.
        QString layer = QString::number(r.Layer);
        for (const LayerEntry& e : layers_)
            if (e.Nr == r.Layer) layer = q(e.Name);
        const int row = static_cast<int>(i);
        grid_->setItem(row, 0, new QTableWidgetItem(layer));
        grid_->setItem(row, 1, new QTableWidgetItem(q(r.Text)));
        grid_->setItem(row, 2, new QTableWidgetItem(q(FloatToStrDot(r.W))));
    }
    filling_ = false;
}

// Clicking row 4 and then, with Ctrl, row 1 gives ids_[4], ids_[1], not the order on screen.
std::vector<std::int32_t> Ted_nap_dlg::Selected() const {
    std::vector<std::int32_t> out;
    for (int row : selectionOrder_)
        if (row >= 0 && row < static_cast<int>(ids_.size())) out.push_back(ids_[static_cast<std::size_t>(row)]);
    return out;
}

void Ted_nap_dlg::cellEdited(int row, int column) {
    if (filling_ || row < 0 || row >= static_cast<int>(ids_.size())) return;
    std::string value = grid_->item(row, column)->text().toStdString();
    TextColumn c = column == 0 ? TextColumn::Layer : column == 1 ? TextColumn::Text : TextColumn::Height;
    // A matching name is replaced by the layer's number: a layer "Drogi" with Nr 7 turns the typed
    // name into "7". Text that matches no name is passed on as typed.
    if (c == TextColumn::Layer) {
        // The layer is chosen by its name.
        for (const LayerEntry& e : layers_)
            if (e.Name == value) value = std::to_string(e.Nr);
    }
    try {
        EditMapTextCell(table_, ids_[static_cast<std::size_t>(row)], c, value);
    } catch (const kavro::db::DbError& error) {
        reportError(error.message());
    }
    // Runs after a failed edit too, so a refused value doesn't stay in the cell. It also drops the
    // selection.
    Reload();
}

void Ted_nap_dlg::ChangeSelected() {
    Tednap_dlg d(layers_, this);
    if (!RunChange(d)) return;
    try {
        // The selection has to be read before Reload(), which empties it. Choice() can still be
        // read because the closed dialog lives until the end of this method.
        ChangeMapTexts(table_, Selected(), d.Choice());
    } catch (const kavro::db::DbError& error) {
        reportError(error.message());
    }
    Reload();
}

void Ted_nap_dlg::ExportSelected(bool withCoordinates) {
    // An empty ChoosePath counts as a cancelled dialog: nothing is written and no error is shown.
    const std::optional<std::string> path = ChoosePath ? ChoosePath() : std::nullopt;
    if (!path) return;
    const QString sep = QLocale::system().decimalPoint();
    // The export takes a single char. A system separator outside Latin-1 becomes 0 here, and the
    // call below then uses a dot; a Polish locale gives a comma.
    const char separator = sep.isEmpty() ? '.' : sep.at(0).toLatin1();
    if (!WriteMapTextExport(*path, ExportMapTexts(table_, Selected(), withCoordinates, separator ? separator : '.')))
        reportError("Błąd zapisu pliku " + *path + ".");
}

// Blocks until the dialog closes. Its result is ignored because edits have already gone to the
// table one by one, so there is nothing left to save or undo.
void ShowMapTextEditor(QWidget* owner, Ttabele& table) {
    Ted_nap_dlg d(table, owner);
    d.exec();
}

}  // namespace kavro::mapwindow
