/*
 * Shows and edits the per-layer settings of a section task: table rows, comparison levels,
 * colours, the description switch and the export ticks. The table models keep no copy of the data;
 * they read and write the task in the SectionFrame directly, and the row and level models ask the
 * page for the chosen layer at each access. A change of layer or task therefore needs Refresh,
 * which resets the models and reloads the other controls. Edits on the parameters page pass
 * through changed(), which marks the task modified and then tells the owner through OnModified.
 */
#include "compute/sections/window/sectionpages.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "core/services/textformat.h"

using namespace kavro::sections;

namespace {

// Indexed from 0, while layers are numbered from 1, so layer L has its numeral at L - 1.
const char* const kPageRoman[LayerCount] = {"I",  "II", "III", "IV",   "V",   "VI", "VII", "VIII",
                                            "IX", "X",  "XI",  "XII", "XIII", "XIV", "XV"};

// The stored colour has red in the lowest byte, then green, then blue, the reverse of the usual
// RRGGBB notation. For example 0xFF8000 gives red 0, green 128 and blue 255.
QColor colourOfLayer(std::uint32_t kol) {
    return QColor(static_cast<int>(kol & 0xFF), static_cast<int>((kol >> 8) & 0xFF), static_cast<int>((kol >> 16) & 0xFF));
}

// Exact inverse of colourOfLayer for the three colour bytes; the alpha of a picked colour is not
// kept.
std::uint32_t layerColourOf(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

// An empty cell gives NoValue, which is also the fallback of the parse. Callers take a result
// below NoValue as a real number.
double typedNumber(const QVariant& v) {
    const std::string t = v.toString().trimmed().toStdString();
    return t.empty() ? NoValue : ParseTaskNumber(t, NoValue);
}

// The twelve table rows of the chosen layer (grd_wci).
class TableRowsModel : public QAbstractTableModel {
public:
    // The layer comes as a callback, not a number, so the model follows the radio buttons without
    // being told. The callback must return a valid layer number at any time, because painting
    // calls it too.
    TableRowsModel(SectionFrame& c, std::function<int()> layer, std::function<void()> changed, QObject* parent)
        : QAbstractTableModel(parent), c_(c), layer_(std::move(layer)), changed_(std::move(changed)) {}
    int rowCount(const QModelIndex& = {}) const override { return TableRowCount; }
    int columnCount(const QModelIndex& = {}) const override { return 7; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return s + 1;
        static const char* const h[] = {"Opis", "", "Wiersz", "H liter", "Kąt", "Centr.", "H wie."};
        return QString::fromUtf8(h[s]);
    }
    // Tells which grid positions hold a value; data, flags and setData all ask it, so the three
    // agree. Column 1 is an empty gap, and row index 4, the fifth row, lacks letter height and
    // angle.
    bool hasCell(int row, int column) const {
        if (column == 1) return false;
        return row != 4 || (column != 3 && column != 4);  // "Hektometraż" has no letters of its own
    }
    // The tick column answers only the check role and therefore shows no text. For the others the
    // edit role returns the same value as the display role, so an editor opens with what the cell
    // shows.
    QVariant data(const QModelIndex& i, int role) const override {
        if (!hasCell(i.row(), i.column())) return {};
        const TableRowSetting& r = row(i.row());
        if (i.column() == 5) {
            if (role == Qt::CheckStateRole) return r.wSrodku ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        switch (i.column()) {
        case 0: return QString::fromStdString(r.t);
        case 2: return r.numer;
        case 3: return QString::fromStdString(FloatToText(2, r.hLiter));
        case 4: return r.kat;
        default: return QString::fromStdString(FloatToText(2, r.szer));
        }
    }
    // Positions without a value stay enabled but cannot be selected or edited. The tick column is
    // checkable instead of editable, so a click toggles it and no editor opens.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (!hasCell(i.row(), i.column())) return f & ~Qt::ItemIsSelectable;
        if (i.column() == 5) return f | Qt::ItemIsUserCheckable;
        return f | Qt::ItemIsEditable;
    }
    // Writes straight into the task. Returning false leaves it untouched; a value that cannot be
    // read is not refused but stored as 0 in the number columns.
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        if (!hasCell(i.row(), i.column())) return false;
        TableRowSetting& r = row(i.row());
        if (i.column() == 5) {
            if (role != Qt::CheckStateRole) return false;
            r.wSrodku = v.toInt() == Qt::Checked;
        } else {
            if (role != Qt::EditRole) return false;
            const double n = typedNumber(v);
            switch (i.column()) {
            // The limit counts bytes of UTF-8, in which a Polish letter such as "ą" takes two.
            case 0: r.t = v.toString().toStdString().substr(0, 35); break;
            // Cuts off the fraction and keeps the row number within 0 to TableRowCount: with
            // twelve rows 3.7 gives 3, 14 gives 12 and -2 gives 0. An empty cell gives 0.
            case 2: r.numer = n < NoValue ? std::clamp(static_cast<int>(n), 0, TableRowCount) : 0; break;
            case 3: r.hLiter = n < NoValue ? n : 0; break;
            // The bound keeps the conversion to int within range. 45.9 is stored as 45, and
            // 2000000 as 0.
            case 4: r.kat = n < NoValue && std::abs(n) < 1e6 ? static_cast<int>(n) : 0; break;
            default: r.szer = n < NoValue ? n : 0; break;
            }
        }
        emit dataChanged(i, i);
        // Runs after the value is stored, so whoever is told of the change already finds the new
        // one.
        changed_();
        return true;
    }
    // Needed when the layer or the task changes underneath: the views then drop what they hold and
    // ask for the cells again.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    // Const, yet it returns a writable reference: the data belongs to the task, not to the model.
    // Looking the row up at each call avoids keeping a reference to a layer that is no longer
    // chosen.
    TableRowSetting& row(int r) const {
        return c_.Task.layer(layer_()).rows[static_cast<std::size_t>(r)];
    }
    SectionFrame& c_;
    std::function<int()> layer_;
    std::function<void()> changed_;
};

// The twelve comparison levels of the chosen layer (grid_wci2).
class LevelsModel : public QAbstractTableModel {
public:
    // Works like the row model, with the chosen layer asked for at each access, but every cell
    // exists and can be edited.
    LevelsModel(SectionFrame& c, std::function<int()> layer, std::function<void()> changed, QObject* parent)
        : QAbstractTableModel(parent), c_(c), layer_(std::move(layer)), changed_(std::move(changed)) {}
    int rowCount(const QModelIndex& = {}) const override { return TableRowCount; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return s + 1;
        return s == 0 ? QStringLiteral("Numer poziomu") : QStringLiteral("Poziom porównawczy");
    }
    // The level is shown with the number of height decimals from the options, and editing starts
    // from that rounded text.
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const LevelEntry& e = entry(i.row());
        if (i.column() == 0) return QString::fromStdString(e.nrPoz);
        return QString::fromStdString(FloatToText(c_.Env.Options.HDecimals, e.poziom));
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override { return QAbstractTableModel::flags(i) | Qt::ItemIsEditable; }
    // An emptied level is stored as NoValue, not as 0 as in the row table, so a missing level
    // stays distinct from a level at height 0. The level number is text, trimmed and limited to 12
    // bytes.
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        if (role != Qt::EditRole) return false;
        LevelEntry& e = entry(i.row());
        if (i.column() == 0) e.nrPoz = v.toString().trimmed().toStdString().substr(0, 12);
        else e.poziom = typedNumber(v);
        emit dataChanged(i, i);
        changed_();
        return true;
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    LevelEntry& entry(int r) const { return c_.Task.layer(layer_()).levels[static_cast<std::size_t>(r)]; }
    SectionFrame& c_;
    std::function<int()> layer_;
    std::function<void()> changed_;
};

// The layers with their names and export ticks (grd_eks).
class ExportListModel : public QAbstractTableModel {
public:
    // Lists all layers at once, so it needs no chosen layer: row index 0 is layer 1.
    ExportListModel(SectionFrame& c, QObject* parent) : QAbstractTableModel(parent), c_(c) {}
    int rowCount(const QModelIndex& = {}) const override { return LayerCount; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return QString::fromUtf8(kPageRoman[s]);
        return s == 0 ? QStringLiteral("Nazwa warstwy") : QStringLiteral("Eksport");
    }
    QVariant data(const QModelIndex& i, int role) const override {
        const SectionLayer& l = c_.Task.layer(i.row() + 1);
        // Names answer the display role only and are read-only in this list.
        if (i.column() == 0) return role == Qt::DisplayRole ? QString::fromStdString(l.n) : QVariant();
        if (role == Qt::CheckStateRole) return l.exportTick ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        return i.column() == 1 ? f | Qt::ItemIsUserCheckable : f;
    }
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        if (i.column() != 1 || role != Qt::CheckStateRole) return false;
        c_.Task.layer(i.row() + 1).exportTick = v.toInt() == Qt::Checked;
        emit dataChanged(i, i);
        return true;
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    SectionFrame& c_;
};

}  // namespace

// Builds the controls, then connects them and calls Refresh last, since Refresh uses both models,
// the label, the switch and all colour panels.
SectionParametersPage::SectionParametersPage(SectionFrame& c, QWidget* parent) : QWidget(parent), c_(c) {
    auto* box = new QHBoxLayout(this);
    auto* layers = new QGroupBox(QStringLiteral("Warstwa"), this);
    auto* grid = new QGridLayout(layers);
    rg = new QButtonGroup(this);
    for (int L = 1; L <= LayerCount; ++L) {
        auto* b = new QRadioButton(QString::fromUtf8(kPageRoman[L - 1]), layers);
        // The button's id is the layer number itself, which lets ChosenLayer and ChooseLayer work
        // without a lookup table.
        rg->addButton(b, L);
        // Two columns of layers, so that the page fits a low screen.
        const int row = (L - 1) % 8, column = (L - 1) / 8 * 2;
        // Each layer takes a button cell and a colour cell beside it. Layer 8 lands in row 7,
        // column 0; layer 9 gives 8 % 8 = 0 and 8 / 8 * 2 = 2, so it opens the second pair at the
        // top.
        grid->addWidget(b, row, column);
        auto* panel = new QPushButton(layers);
        panel->setObjectName(QStringLiteral("Panel%1").arg(L + 2));
        panel->setToolTip(QStringLiteral("Kolor przekroju %1").arg(QString::fromUtf8(kPageRoman[L - 1])));
        panel->setFixedWidth(40);
        grid->addWidget(panel, row, column + 1);
        Panel[static_cast<std::size_t>(L - 1)] = panel;
        // The panel changes the colour of its own layer L, captured by value, whichever layer is
        // chosen in the radio buttons.
        connect(panel, &QPushButton::clicked, this, [this, L] {
            SectionLayer& l = c_.Task.layer(L);
            const QColor now = colourOfLayer(l.kol);
            std::optional<QColor> chosen;
            // When set, this hook replaces the colour dialog. An empty result, like a cancelled
            // dialog, leaves the task unchanged and unmarked.
            if (ChooseColour) {
                chosen = ChooseColour(now);
            } else {
                const QColor q = QColorDialog::getColor(now, this);
                if (q.isValid()) chosen = q;
            }
            if (!chosen || !chosen->isValid()) return;
            l.kol = layerColourOf(*chosen);
            changed();
            Refresh();
        });
    }
    // Done before the models are made, so they find a chosen layer from the first access.
    rg->button(1)->setChecked(true);
    box->addWidget(layers);
    auto* right = new QVBoxLayout;
    p_nr = new QLabel(this);
    p_nr->setObjectName("p_nr");
    right->addWidget(p_nr);
    auto* rowsBox = new QHBoxLayout;
    grd_wci = new QTableView(this);
    grd_wci->setObjectName("grd_wci");
    // The view does not take ownership in setModel; naming it as the parent is what frees the
    // model together with it.
    rows_ = new TableRowsModel(c_, [this] { return ChosenLayer(); }, [this] { changed(); }, grd_wci);
    grd_wci->setModel(rows_);
    // Widths in digits of the grid's font, and never narrower than a heading
    // or the texts of a column.
    const auto fitColumns = [](QTableView* g, std::initializer_list<int> digits) {
        // Each column takes the largest of three widths: the given count of digits, its heading
        // and its contents. With digits 8 pixels wide, a count of 16 asks for at least 128. The
        // contents have to be measured first, because columnWidth then returns that measure.
        const int digit = g->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        int col = 0;
        for (int n : digits) {
            g->resizeColumnToContents(col);
            g->setColumnWidth(col, std::max({n * digit, g->horizontalHeader()->sectionSizeHint(col), g->columnWidth(col)}));
            ++col;
        }
        g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    };
    fitColumns(grd_wci, {16, 4, 5, 7, 4, 4, 5});
    rowsBox->addWidget(grd_wci, 3);
    grid_wci2 = new QTableView(this);
    grid_wci2->setObjectName("grid_wci2");
    levels_ = new LevelsModel(c_, [this] { return ChosenLayer(); }, [this] { changed(); }, grid_wci2);
    grid_wci2->setModel(levels_);
    fitColumns(grid_wci2, {12, 11});
    rowsBox->addWidget(grid_wci2, 2);
    right->addLayout(rowsBox, 1);
    sb1 = new QToolButton(this);
    sb1->setObjectName("sb1");
    sb1->setText(QStringLiteral("Opis na przekroju"));
    sb1->setToolTip(QStringLiteral("Opis na przekroju przy odnośniku"));
    sb1->setCheckable(true);
    right->addWidget(sb1);
    box->addLayout(right, 1);

    // idClicked follows clicks, including those ChooseLayer makes, but not setChecked. The current
    // cell is cleared before the models switch to the new layer.
    connect(rg, &QButtonGroup::idClicked, this, [this](int) {
        grd_wci->setCurrentIndex({});
        Refresh();
    });
    // Uses clicked and not toggled: Refresh sets the button from the task, and toggled would then
    // mark the task modified merely for showing another layer.
    connect(sb1, &QToolButton::clicked, this, [this](bool on) {
        c_.Task.layer(ChosenLayer()).opis = on;
        changed();
    });
    Refresh();
}

// With no button checked the id is -1, and layer 1 is returned, so callers can index the task
// without a test of their own.
int SectionParametersPage::ChosenLayer() const {
    const int id = rg->checkedId();
    return id >= 1 && id <= LayerCount ? id : 1;
}

// Goes through click() so that the same handler runs as for the user. A number without a button is
// ignored.
void SectionParametersPage::ChooseLayer(int L) {
    if (QAbstractButton* b = rg->button(L)) b->click();
}

// The task is marked before OnModified runs, so the owner sees the new state when it is called.
// The callback may be empty.
void SectionParametersPage::changed() {
    c_.MarkModified();
    if (OnModified) OnModified();
}

// Brings the whole page in line with the task and changes nothing in it, so it may be called at
// any time after construction. The colours of all layers are renewed, not just that of the chosen
// one, because a newly loaded task can differ in each.
void SectionParametersPage::Refresh() {
    const int L = ChosenLayer();
    p_nr->setText(QStringLiteral("Parametry dla warstwy: %1").arg(L));
    static_cast<TableRowsModel*>(rows_)->reset();
    static_cast<LevelsModel*>(levels_)->reset();
    sb1->setChecked(c_.Task.layer(L).opis);
    for (int k = 1; k <= LayerCount; ++k)
        Panel[static_cast<std::size_t>(k - 1)]->setStyleSheet(
            QStringLiteral("background-color: %1").arg(colourOfLayer(c_.Task.layer(k).kol).name()));
}

// The page only offers the choices; the owner connects SpeedButton3 and reads the ticks through
// Options().
SectionExportPage::SectionExportPage(SectionFrame& c, QWidget* parent) : QWidget(parent), c_(c) {
    auto* box = new QHBoxLayout(this);
    grd_eks = new QTableView(this);
    grd_eks->setObjectName("grd_eks");
    list_ = new ExportListModel(c_, grd_eks);
    grd_eks->setModel(list_);
    grd_eks->setColumnWidth(0, 180);
    box->addWidget(grd_eks, 1);
    auto* group = new QGroupBox(QStringLiteral("Eksport do pliku tekstowego"), this);
    auto* g = new QVBoxLayout(group);
    cb1 = new QCheckBox(QStringLiteral("Nazwa warstwy"), group);
    cb2 = new QCheckBox(QStringLiteral("Kilometr"), group);
    cb3 = new QCheckBox(QStringLiteral("Numer punktu"), group);
    cb4 = new QCheckBox(QStringLiteral("D/H"), group);
    for (QCheckBox* b : {cb1, cb2, cb3, cb4}) g->addWidget(b);
    SpeedButton3 = new QPushButton(QStringLiteral("Eksportuj"), group);
    SpeedButton3->setObjectName("SpeedButton3");
    g->addWidget(SpeedButton3);
    g->addStretch(1);
    box->addWidget(group);
}

// Returns a copy of the ticks as they are now, so later clicks do not affect an export already
// given its options.
TextExportOptions SectionExportPage::Options() const {
    TextExportOptions o;
    o.LayerName = cb1->isChecked();
    o.Kilometre = cb2->isChecked();
    o.PointNumber = cb3->isChecked();
    o.DistanceHeight = cb4->isChecked();
    return o;
}

// Only the layer list is read again; the four format ticks belong to the page, not the task, and
// keep their state.
void SectionExportPage::Refresh() { static_cast<ExportListModel*>(list_)->reset(); }
