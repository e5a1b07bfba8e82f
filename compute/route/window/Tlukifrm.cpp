/*
 * Builds the route calculation window: ten editable grids on eight pages, a grade line chart and a
 * few control fields, all working on the data of one RouteFrame. A grid model reads and writes
 * that data through per-column accessor functions, so no second copy of the cells is kept. A typed
 * value goes through setData into the record, then through onEdited to the controller, which may
 * ask for the row to be redrawn. Commands run the other way: open edits are committed, the
 * controller does the work, and Refresh shows the result. Because of the in-place access, the
 * controller has to outlive the grids.
 */
#include "compute/route/window/Tlukifrm.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPalette>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/route/window/curvedialog.h"
#include "compute/route/routemodel.h"
#include "platform/text/codepage.h"

using namespace kavro::route;

namespace kavro::route {

// One grid's columns over one table of the route data, in place: column 0 is
// the row number, the others fields of the row record. Rows past the end of
// a computed table read empty and are made when written.
class RouteGridModel : public QAbstractTableModel {
public:
    // Names the source of a number's display precision, not the precision itself, so a change in
    // the options shows at the next repaint. H1 gives one decimal more than H; Fixed takes the
    // column's own count.
    enum class Dec { XY, H, H1, DOK, Fixed };
    // One of number, text and type has to be set. data() and setData() test text first, then type,
    // and otherwise call number without a test, so a column with none of them would call an empty
    // std::function.
    struct Column {
        QString title;
        // With write false the pointer may lead to a shared placeholder row, so it is good for
        // reading at once and must be neither stored nor written through. With write true it leads
        // into the table, until the table next grows.
        std::function<double*(int row, bool write)> number;
        std::function<std::string*(int row, bool write)> text;
        std::function<CurveType*(int row, bool write)> type;
        Dec dec = Dec::XY;
        int fixed = 0;
        // Limit in characters handed to leftChars when text is stored. Fields::text sets it for
        // the columns built here.
        std::size_t length = 15;
        bool readOnly = false;
        // Counted in font pixel sizes, not characters: 8 at a 12 px font makes a column 96 px
        // wide.
        int width = 8;
    };

    // The number of rows is fixed for the model's life, whatever the size of the table behind it;
    // that is how blank rows for new entries come to be shown.
    RouteGridModel(RouteFrame& frame, int rows, std::vector<Column> columns, QObject* parent)
        : QAbstractTableModel(parent), frame_(frame), rows_(rows), columns_(std::move(columns)) {}

    // Called last in setData, with the value already stored and the views told. Refused input and
    // an unchanged value do not reach it.
    std::function<void(int row, int column)> onEdited;
    // Cells that take no typing beyond the read-only columns.
    std::function<bool(int row, int column)> locked;

    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(columns_.size()) + 1; }
    const std::vector<Column>& columns() const { return columns_; }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section == 0) return QString("Lp");
        // Section 2 is columns_[1], since the row number takes section 0. The title test keeps the
        // replacement away from grids whose second column is something else.
        if (section == 2 && stationTitle && columns_[1].title == "Metr") return *stationTitle;
        return columns_[static_cast<std::size_t>(section - 1)].title;
    }
    // The heading of column 2 in the station form ("Metr" or "Hektometr").
    std::optional<QString> stationTitle;

    // Takes view columns, in which 0 is the row number; hence the shift by one before columns_ is
    // read. flags(), the background and setData() share this test, so a locked cell looks locked
    // and also refuses a value.
    bool readOnlyCell(int row, int column) const {
        if (column <= 0) return true;
        return columns_[static_cast<std::size_t>(column - 1)].readOnly || (locked && locked(row, column));
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!readOnlyCell(i.row(), i.column())) f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) return {};
        const int row = i.row();
        if (i.column() == 0) return role == Qt::DisplayRole ? QVariant(row + 1) : QVariant();
        const Column& c = columns_[static_cast<std::size_t>(i.column() - 1)];
        if (role == Qt::TextAlignmentRole)
            return c.number ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role == Qt::BackgroundRole && readOnlyCell(row, i.column()))
            return QApplication::palette().color(QPalette::Button);
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        if (c.text) return QString::fromStdString(*c.text(row, false));
        if (c.type) {
            const CurveType t = *c.type(row, false);
            // The editor gets the bare digit, which is the form setData reads back, while the cell
            // shows the caption.
            if (role == Qt::EditRole) return t == CurveType::NotSet ? QString() : QString::number(static_cast<int>(t));
            return QString::fromStdString(CurveTypeCaption(t));
        }
        const double v = *c.number(row, false);
        // A value that is not given shows as blank, which keeps it apart from a real zero. Blank
        // input stores NoValue again.
        if (!IsGiven(v)) return QString();
        // Editing starts from the exact value; the cell shows it rounded.
        if (role == Qt::EditRole) return QString::number(v, 'g', 17);
        QString shown = QString::number(v, 'f', decimals(c));
        // Drops the sign of a value that rounds to zero. For -0.001 at two decimals the text is
        // "-0.00": 5 characters less the sign and the point leave 3, equal to its 3 zeros, so the
        // sign goes. "-0.10" has only 2 zeros and keeps it.
        if (shown.startsWith('-') && shown.count('0') == shown.size() - 1 - shown.count('.')) shown.remove(0, 1);
        return shown;
    }

    // Compares through the reading accessor before it asks for the writing one. Confirming an
    // unchanged blank cell past the end of a table thus adds no row, and does not call onEdited.
    // False means the input was refused and the old value stands.
    bool setData(const QModelIndex& i, const QVariant& value, int role) override {
        if (role != Qt::EditRole || readOnlyCell(i.row(), i.column())) return false;
        const Column& c = columns_[static_cast<std::size_t>(i.column() - 1)];
        const QString s = value.toString().trimmed();
        if (c.text) {
            // Works on the untrimmed value, so spaces around a text are kept; s serves only the
            // type and number branches.
            const std::string t = text::leftChars(value.toString().toStdString(), c.length);
            if (*c.text(i.row(), false) == t) return true;
            *c.text(i.row(), true) = t;
            frame_.NumberEdited = true;
        } else if (c.type) {
            CurveType t = CurveType::NotSet;
            if (!s.isEmpty()) {
                bool ok = false;
                // Only the first character is read: "2" and "2 x" both give type 2, while "7" and
                // "x" are refused. Blank input skips this and stores NotSet.
                const int n = s.left(1).toInt(&ok);
                if (!ok || n < 0 || n > 3) return false;
                t = static_cast<CurveType>(n);
            }
            if (*c.type(i.row(), false) == t) return true;
            *c.type(i.row(), true) = t;
        } else {
            double v = NoValue;
            if (!s.isEmpty()) {
                bool ok = false;
                QString d = s;
                d.replace(',', '.');
                v = d.toDouble(&ok);
                if (!ok || !std::isfinite(v) || std::fabs(v) > EmptyLimit) return false;
            }
            if (*c.number(i.row(), false) == v) return true;
            *c.number(i.row(), true) = v;
        }
        // Announces the whole row, not just the cell, before onEdited gives the controller its
        // turn.
        emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
        if (onEdited) onEdited(i.row(), i.column());
        return true;
    }

    // A reset makes attached views drop their current cell and any open editor. Edits worth
    // keeping therefore have to be committed before this is called.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    // For changes made to the record without setData, such as those of the controller or the curve
    // dialog.
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

private:
    int decimals(const Column& c) const {
        const Topcja& o = frame_.Env.Options;
        switch (c.dec) {
            case Dec::XY: return o.XYDecimals;
            case Dec::H: return o.HDecimals;
            case Dec::H1: return o.HDecimals + 1;
            // DOK comes with the route's own data rather than the environment's options, and is
            // held to 0 to 9 before it is used as a precision.
            case Dec::DOK: return std::clamp(frame_.Data.options.DOK, 0, 9);
            default: return c.fixed;
        }
    }

    RouteFrame& frame_;
    int rows_;
    std::vector<Column> columns_;
};

}  // namespace kavro::route

namespace {

using Column = RouteGridModel::Column;
using Dec = RouteGridModel::Dec;

// Columns over the rows of one table. A computed table's vector holds its
// rows in use: a row past its end reads empty and is made when written.
template <typename Row>
struct Fields {
    // Points at the vector object, not at its elements. The vector may reallocate freely, but the
    // object itself must stay where it is as long as the columns are in use.
    std::vector<Row>* rows;

    // For a table of 3 rows, reading row 5 gives the placeholder and leaves the size at 3; writing
    // row 5 grows it to 6, with rows 3 and 4 default-made in between.
    Row& at(int i, bool write) const {
        static Row empty;
        const auto n = static_cast<std::size_t>(i);
        if (n >= rows->size()) {
            // The placeholder is one per Row type and is cleared at each such read, so nothing
            // left in it can show up as data in another cell.
            if (!write) return empty = Row{};
            rows->resize(n + 1);
        }
        return (*rows)[n];
    }
    template <typename F>
    Column number(const char* title, F get, Dec dec, int width, bool readOnly = false, int fixed = 0) const {
        Column c;
        c.title = QString::fromUtf8(title);
        // The accessor keeps its own copy of this small object, so it stays usable after the
        // column function's local f is gone.
        const Fields self = *this;
        c.number = [self, get](int i, bool w) { return &get(self.at(i, w)); };
        c.dec = dec;
        c.fixed = fixed;
        c.width = width;
        c.readOnly = readOnly;
        return c;
    }
    template <typename F>
    Column text(const char* title, F get, std::size_t length, int width, bool readOnly = false) const {
        Column c;
        c.title = QString::fromUtf8(title);
        const Fields self = *this;
        c.text = [self, get](int i, bool w) { return &get(self.at(i, w)); };
        c.length = length;
        c.width = width;
        c.readOnly = readOnly;
        return c;
    }
};

// Lets the compiler find the Row type from the vector, so the column functions need not name it.
template <typename Row>
Fields<Row> fieldsOf(std::vector<Row>& rows) {
    return {&rows};
}

// The explicit reference return type matters: the accessors take the address of the result, and a
// lambda returning by value would give a temporary. A nested field such as point.X works as well.
#define NUM(field) [](auto& r) -> double& { return r.field; }
#define TXT(field) [](auto& r) -> std::string& { return r.field; }

// The order of these columns is tied to the constants ColHekt, ColMetr, ColK1, ColLuk and ColK2,
// which count from 1 because of the row number. A column inserted here shifts the cells that are
// locked, hidden or resized through them.
std::vector<Column> vertexColumns(RouteData& d) {
    auto f = fieldsOf(d.vertices);
    std::vector<Column> c = {f.number("Hekt.", NUM(hekt), Dec::Fixed, 5),
                             f.number("Metr", NUM(metr), Dec::XY, 6),
                             f.text("Nr", TXT(point.number), PointRecord::NumberLength, 9),
                             f.number("X", NUM(point.X), Dec::XY, 10),
                             f.number("Y", NUM(point.Y), Dec::XY, 10),
                             f.number("H", NUM(point.H), Dec::H, 8),
                             f.number("R", NUM(r), Dec::Fixed, 8, false, 2),
                             f.number("K1", NUM(k1), Dec::DOK, 7),
                             f.number("Ł", NUM(luk), Dec::DOK, 7),
                             f.number("K2", NUM(k2), Dec::DOK, 7),
                             f.number("Gamma", NUM(gamma), Dec::Fixed, 7, false, 4),
                             f.text("Uwagi", TXT(uwagi), 7, 7)};
    // Made by hand, since Fields has helpers for numbers and texts only.
    Column typ;
    typ.title = "TYP";
    typ.type = [f](int i, bool w) { return &f.at(i, w).typ; };
    typ.width = 9;
    c.push_back(typ);
    return c;
}

// Serves both the main and the intermediate points, whose records share these field names. The
// flag closes the remarks to typing, as is done for the intermediate points.
template <typename Row>
std::vector<Column> pointColumns(std::vector<Row>& rows, bool remarksReadOnly) {
    auto f = fieldsOf(rows);
    return {f.number("Hekt.", NUM(hekt), Dec::Fixed, 5),
            f.number("Metr", NUM(metr), Dec::XY, 6),
            f.text("Numer", TXT(point.number), PointRecord::NumberLength, 12),
            f.number("X ", NUM(point.X), Dec::XY, 10),
            f.number("Y", NUM(point.Y), Dec::XY, 10),
            f.number("H", NUM(point.H), Dec::H, 8),
            f.text("Uwagi", TXT(uwagi), 30, 17, remarksReadOnly)};
}

// The point's number can be typed but its X, Y and H cannot; station, offset, slope and height
// offset are the input.
std::vector<Column> additionalColumns(RouteData& d) {
    auto f = fieldsOf(d.additional);
    return {f.number("Hekt.", NUM(hekt), Dec::Fixed, 5),
            f.number("Metr", NUM(metr), Dec::XY, 6),
            f.number("Przes.", NUM(przes), Dec::XY, 7),
            f.number("Spadek%", NUM(spadek), Dec::H, 7),
            f.number("Przes. H", NUM(przesH), Dec::H, 7),
            f.text("Nr", TXT(point.number), PointRecord::NumberLength, 9),
            f.number("X", NUM(point.X), Dec::XY, 10, true),
            f.number("Y", NUM(point.Y), Dec::XY, 10, true),
            f.number("H", NUM(point.H), Dec::H, 8, true),
            f.text("Uwagi", TXT(uwagi), 30, 17)};
}

// Starts with Hekt. and Metr, as applyStationForm needs for this grid. Only the last column is
// read-only.
std::vector<Column> verticalColumns(RouteData& d) {
    auto f = fieldsOf(d.vertical);
    return {f.number("Hekt.", NUM(hekt), Dec::Fixed, 5),
            f.number("Metr", NUM(metr), Dec::XY, 6),
            f.text("Nr", TXT(point.number), PointRecord::NumberLength, 9),
            f.number("X", NUM(point.X), Dec::XY, 9),
            f.number("Y", NUM(point.Y), Dec::XY, 9),
            f.number("H", NUM(point.H), Dec::H, 7),
            f.number("R", NUM(r), Dec::XY, 9),
            f.number("Hekt. obl.", NUM(hektObl), Dec::XY, 9, true)};
}

// Slope and height offset show one decimal more here than the heights elsewhere, through Dec::H1.
std::vector<Column> edgeColumns(RouteData& d) {
    auto f = fieldsOf(d.edgeDefinitions);
    return {f.number("Hekt.", NUM(hekt), Dec::Fixed, 5),
            f.number("Metr", NUM(metr), Dec::XY, 6),
            f.number("Przes.", NUM(przes), Dec::XY, 7),
            f.number("Spadek%", NUM(spadek), Dec::H1, 7),
            f.number("Przes. H", NUM(przesH), Dec::H1, 7)};
}

std::vector<Column> edgePointColumns(RouteData& d) {
    auto f = fieldsOf(d.edgePoints);
    return {f.text("Numer", TXT(point.number), PointRecord::NumberLength, 9),
            f.number("X", NUM(point.X), Dec::XY, 10),
            f.number("Y", NUM(point.Y), Dec::XY, 10),
            f.number("H", NUM(point.H), Dec::H, 8),
            f.number("Przes.", NUM(przes), Dec::XY, 7),
            f.number("Spadek", NUM(spadek), Dec::H, 7),
            f.number("Przes. H", NUM(przesH), Dec::H, 7),
            f.text("Uwagi", TXT(uwagi), 23, 14)};
}

// Number, X and Y are typed; the station and the distance from the axis are read-only.
std::vector<Column> queryColumns(RouteData& d) {
    auto f = fieldsOf(d.stationQueries);
    return {f.text("Nr", TXT(point.number), PointRecord::NumberLength, 9),
            f.number("X", NUM(point.X), Dec::XY, 10),
            f.number("Y", NUM(point.Y), Dec::XY, 10),
            f.number("Hekt. obl.", NUM(hektObl), Dec::XY, 9, true),
            f.number("Odsunięcie od osi", NUM(odsuniecie), Dec::XY, 11, true)};
}

// Holds two station pairs, left and right, so the switch to a single station column in
// applyStationForm leaves this grid alone.
std::vector<Column> sectionColumns(RouteData& d) {
    auto f = fieldsOf(d.controlSections);
    return {f.number("Hekt. lewa", NUM(hektL), Dec::Fixed, 6),
            f.number("Metr lewa", NUM(metrL), Dec::XY, 7),
            f.number("Spadek lewa [%]", NUM(spadekL), Dec::H1, 10),
            f.number("Hekt prawa", NUM(hektR), Dec::Fixed, 6),
            f.number("Metr prawa ", NUM(metrR), Dec::XY, 7),
            f.number("Spadek prawa [%]", NUM(spadekR), Dec::H1, 10)};
}

// The first four columns are input, the other five are read-only.
std::vector<Column> controlColumns(RouteData& d) {
    auto f = fieldsOf(d.controlPoints);
    return {f.text("Numer", TXT(point.number), PointRecord::NumberLength, 9),
            f.number("X", NUM(point.X), Dec::XY, 10),
            f.number("Y", NUM(point.Y), Dec::XY, 10),
            f.number("H pom.", NUM(point.H), Dec::H, 8),
            f.number("Hekt.", NUM(hekt), Dec::Fixed, 5, true),
            f.number("Metr ", NUM(metr), Dec::XY, 6, true),
            f.number("Domiar", NUM(domiar), Dec::XY, 7, true),
            f.number("H teoret.", NUM(hTeor), Dec::H, 8, true),
            f.number("Odchyłka", NUM(odch), Dec::H, 7, true)};
}

#undef NUM
#undef TXT

// Pages are added in this order and later found by index, so the captions have to follow the Page
// constants. An ampersand marks the shortcut letter.
const char* const PageCaptions[RoutePageCount] = {"&Trasa",       "Punkty &główne", "Punkty &pośrednie",
                                                  "Punkty &dodatkowe", "Ł&uki pionowe", "&Krawędź",
                                                  "X,Y -> hekt.", "Punkty kontrolowane"};

// Gives the page that holds a grid, for g from 0 to GridCount - 1. PageEdge and PageControl hold
// two grids each, so a page number alone does not identify a grid there.
int gridPage(int g) {
    static const int pages[Tlukifrm::GridCount] = {PageRoute,    PageMainPoints, PageIntermediate, PageAdditional,
                                                    PageVertical, PageEdge,       PageEdge,         PageQueries,
                                                    PageControl,  PageControl};
    return pages[g];
}

// The edge points' entry has 1 added because the common subtraction below takes it off again: that
// grid shows exactly EdgePointLimit rows.
int gridRows(int g) {
    static const int rows[Tlukifrm::GridCount] = {VertexCapacity,         MainPointCapacity,     IntermediateCapacity,
                                                   AdditionalCapacity,     VerticalCurveCapacity, EdgeDefinitionCapacity,
                                                   EdgePointLimit + 1,      StationQueryCapacity,  ControlSectionCapacity,
                                                   ControlPointCapacity};
    // One row of each is the header's: the grids show rows 1 to capacity - 1.
    return rows[g] - 1;
}

// A value not given becomes empty text, while 0 at three decimals is "0.000".
QString numberText(double v, int decimals) { return IsGiven(v) ? QString::number(v, 'f', decimals) : QString(); }

}  // namespace

Tlukifrm::Tlukifrm(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<RouteFrame>()) {
    RouteFrame& c = *controller_;
    // The environment must be in place first: the next call takes the point tables from it.
    c.Env = std::move(env);
    c.AttachPointTables(c.Env.Tables);
    c.ResetOptions();

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(c, this);
    box->addWidget(frame_);
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    // The connection above reports later changes only, so the title the frame already has is
    // copied once.
    setWindowTitle(frame_->windowTitle());

    // The pages have to exist before buildGrids, which puts its widgets into their layouts.
    for (const char* caption : PageCaptions) frame_->AddPage(QString::fromUtf8(caption));
    buildGrids();

    frame_->OnDataChanged = [this] { Refresh(); };
    connect(frame_->TabSet1, &QTabBar::currentChanged, this, [this](int i) { pageChanged(i); });

    // Codes, sketch and paste are not this window's commands.
    for (QAction* a : {frame_->CodesAction, frame_->SketchAction, frame_->PasteAction}) a->setVisible(false);
    for (QToolButton* b : frame_->Panel1->findChildren<QToolButton*>())
        if (b->defaultAction() == frame_->CodesAction || b->defaultAction() == frame_->SketchAction ||
            b->defaultAction() == frame_->PasteAction)
            b->hide();
    frame_->ComputeAction->setText("&Oblicz");
    frame_->ComputeAction->setToolTip("Wykonaj obliczenia");
    // The frame's commands, with this window's open cell edit committed
    // first.
    auto rewire = [this](QAction* a, std::function<void()> command) {
        // Removes all receivers of triggered, the frame's own included; otherwise the command
        // would run twice. Anything else connected to these actions has to be connected after
        // this.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        // Commit, command and Refresh must keep this order: the command needs the value still in
        // the editor, and the reset in Refresh would throw an open editor away.
        connect(a, &QAction::triggered, this, [this, command] {
            CommitEdits();
            command();
            Refresh();
        });
    };
    rewire(frame_->OpenAction, [this] { controller_->OpenCommand(); });
    rewire(frame_->NewAction, [this] { controller_->ClearCommand(false); });
    rewire(frame_->SaveAction, [this] { controller_->SaveCommand(); });
    rewire(frame_->ComputeAction, [this] {
        // Override cursors stack, so this call is paired with the restore after the computation.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        controller_->ComputeCommand();
        QApplication::restoreOverrideCursor();
    });
    rewire(frame_->ReportAction, [this] { controller_->ReportCommand(); });
    rewire(frame_->PrintAction, [this] { controller_->PrintCommand(); });
    buildOutputCommands();

    frame_->SetPage(PageEdge);
    // Called directly so that CurrentPage is set even if SetPage causes no change of tab.
    pageChanged(PageEdge);
    Refresh();
    frame_->header1->clear();
}

// Members are destroyed after this body, but QWidget deletes its children only later, in its own
// destructor. Left to that, the grids would outlive controller_ and the data they point into.
Tlukifrm::~Tlukifrm() {
    // The grids read the route data in place: they go first.
    delete frame_;
    frame_ = nullptr;
}

// The column sets, the names, gridPage and gridRows are parallel tables indexed by Grid, so a new
// grid needs an entry in each at the same position.
void Tlukifrm::buildGrids() {
    RouteData& d = controller_->Data;
    std::vector<Column> cols[GridCount] = {vertexColumns(d),      pointColumns(d.mainPoints, false),
                                           pointColumns(d.intermediate, true), additionalColumns(d),
                                           verticalColumns(d),    edgeColumns(d),
                                           edgePointColumns(d),   queryColumns(d),
                                           sectionColumns(d),     controlColumns(d)};
    static const char* const names[GridCount] = {"tabela2", "tabela",  "tabela3", "tabela4", "tabela5",
                                                 "tabela6", "tabela7", "tabela8", "tabela9", "tabela91"};
    for (int g = 0; g < GridCount; ++g) {
        auto* view = new QTableView;
        view->setObjectName(names[g]);
        // Owned by its view, so deleting the view removes the model too. The column set is moved
        // out of cols and is not used again.
        auto* model = new RouteGridModel(*controller_, gridRows(g), std::move(cols[g]), view);
        if (g == tabela2) {
            // Stations from row 2 on are the computation's; "K1" is set in the
            // curve dialog.
            model->locked = [](int row, int column) {
                // Rows count from 0 here: the first vertex keeps a typed station, the later ones
                // do not.
                return column == ColK1 || ((column == ColHekt || column == ColMetr) && row > 0);
            };
        }
        const int page = gridPage(g);
        model->onEdited = [this, g, page](int row, int column) {
            // A true result asks for the row to be shown again. The model is looked up at call
            // time, because models_[g] is filled only at the end of this loop pass.
            if (controller_->CellEdited(page, row, column)) models_[g]->rowChanged(row);
            if (g == tabela5) updateChart();
            frame_->UpdateStatus();
        };
        view->setModel(model);
        view->verticalHeader()->hide();
        // Falls back to 12 where the font reports no pixel size. At 12 the rows become 26 px high
        // (26.4 rounded).
        const int s = view->fontInfo().pixelSize() > 0 ? view->fontInfo().pixelSize() : 12;
        view->verticalHeader()->setDefaultSectionSize(static_cast<int>(std::lround(s * 2.2)));
        view->setColumnWidth(0, (g == tabela3 ? 5 : 4) * s);
        for (int k = 0; k < static_cast<int>(model->columns().size()); ++k)
            view->setColumnWidth(k + 1, model->columns()[static_cast<std::size_t>(k)].width * s);
        view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { frame_->PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
        // Has to come after setModel, which gives the view a new selection model; a connection to
        // an earlier one would stay silent.
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, g](const QModelIndex& cur, const QModelIndex&) {
                    // The current index is invalid when a reset clears it, and then there is no
                    // cell to report.
                    if (cur.isValid()) cursorMoved(static_cast<Grid>(g), cur.row(), cur.column());
                });
        frame_->AddKeyGrid(view);
        grids_[g] = view;
        models_[g] = model;
    }

    auto pageLayout = [this](int p) { return frame_->Notebook1->widget(p)->layout(); };
    // Pages with a single grid and nothing beside it; the remaining five grids go into splitters
    // below.
    for (int g : {tabela2, tabela, tabela3, tabela4, tabela8}) pageLayout(gridPage(g))->addWidget(grids_[g]);

    // The grade line: its grid above its chart.
    auto* vertical = new QSplitter(Qt::Vertical);
    vertical->addWidget(grids_[tabela5]);
    buildChart(vertical);
    pageLayout(PageVertical)->addWidget(vertical);

    auto* edge = new QSplitter(Qt::Horizontal);
    edge->addWidget(grids_[tabela6]);
    edge->addWidget(grids_[tabela7]);
    // The breaks' grid as wide as its columns, the edge points the rest.
    int left = grids_[tabela6]->verticalScrollBar()->sizeHint().width() + 4;
    for (int k = 0; k < models_[tabela6]->columnCount(); ++k) left += grids_[tabela6]->columnWidth(k);
    // At a 12 px font the columns take 48 + 384 = 432 px, to which the scroll bar and frame are
    // added. At 16 px they would take 576, so the cap of 520 applies and the grid may scroll
    // sideways.
    grids_[tabela6]->setMinimumWidth(std::min(left, 520));
    edge->setStretchFactor(0, 0);
    edge->setStretchFactor(1, 1);
    pageLayout(PageEdge)->addWidget(edge);
    auto* edgePanel = new QWidget;
    auto* edgeBox = new QHBoxLayout(edgePanel);
    edgeBox->setContentsMargins(4, 2, 4, 2);
    edgeBox->addWidget(new QLabel("Przedrostek dla numerów wyliczanych punktów:", edgePanel));
    // Filled before the signal is connected, so the initial text is not written back. The prefix
    // is kept in the controller beside Data, and loadFields does not touch it.
    prefix_k = new QLineEdit(QString::fromStdString(controller_->EdgePrefix), edgePanel);
    prefix_k->setObjectName("prefix_k");
    prefix_k->setMaxLength(10);
    prefix_k->setMaximumWidth(100);
    edgeBox->addWidget(prefix_k);
    edgeBox->addStretch(1);
    pageLayout(PageEdge)->addWidget(edgePanel);
    connect(prefix_k, &QLineEdit::textChanged, this,
            [this](const QString& t) { controller_->EdgePrefix = t.toStdString(); });

    auto* control = new QSplitter(Qt::Vertical);
    auto* upper = new QWidget;
    auto* upperBox = new QHBoxLayout(upper);
    upperBox->setContentsMargins(2, 2, 2, 2);
    // Adds its widget to the layout of upper, so upperBox must already exist; being first, the
    // fields stand left of the grid.
    buildControlFields(upper);
    upperBox->addWidget(grids_[tabela9], 1);
    control->addWidget(upper);
    control->addWidget(grids_[tabela91]);
    control->setStretchFactor(1, 2);
    pageLayout(PageControl)->addWidget(control);
}

void Tlukifrm::buildChart(QWidget* host) {
    gradeSeries_ = new QLineSeries;
    gradeSeries_->setColor(Qt::red);
    auto* chart = new QChart;
    // The series must belong to the chart before setChartRange attaches axes to it. The chart then
    // owns the series, and the view owns the chart.
    chart->addSeries(gradeSeries_);
    chart->legend()->hide();
    chartView_ = new QChartView(chart, host);
    chartView_->setObjectName("wykres");
    chartView_->setMinimumHeight(200);
    if (auto* splitter = qobject_cast<QSplitter*>(host)) {
        splitter->addWidget(chartView_);
        splitter->setSizes({260, 240});
    }
    // Gives the empty chart its first axes. It reads chartView_ and gradeSeries_, so both have to
    // be set by now.
    setChartRange(0, 1, 0, 1);
}

void Tlukifrm::setChartRange(double x0, double x1, double y0, double y1) {
    // New axes for a new range: the room of the labels is laid out for the
    // range an axis comes with.
    QChart* chart = chartView_->chart();
    // axes() returns a list of its own, so axes can be removed while it is walked. removeAxis
    // hands ownership back to the caller, hence the delete.
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    auto* ax = new QValueAxis;
    auto* ay = new QValueAxis;
    ax->setLabelFormat("%.0f");
    ay->setLabelFormat("%.2f");
    ay->setTickCount(4);
    ax->setRange(x0, x1);
    ay->setRange(y0, y1);
    // An axis has to be in the chart before a series can be attached to it.
    chart->addAxis(ax, Qt::AlignBottom);
    chart->addAxis(ay, Qt::AlignLeft);
    gradeSeries_->attachAxis(ax);
    gradeSeries_->attachAxis(ay);
}

void Tlukifrm::buildControlFields(QWidget* host) {
    auto* fields = new QWidget(host);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    auto field = [fields](const char* name) {
        auto* e = new QLineEdit(fields);
        e->setObjectName(name);
        e->setMaxLength(10);
        e->setMaximumWidth(110);
        return e;
    };
    kontr_nazwa_warstwy = field("kontr_nazwa_warstwy");
    kontr_tol1 = field("kontr_tol1");
    kontr_tol2 = field("kontr_tol2");
    kontr_obnizenie = field("kontr_obnizenie");
    form->addRow("Nazwa warstwy:", kontr_nazwa_warstwy);
    form->addRow(new QLabel("Tolerancja wykonania warstwy:", fields));
    form->addRow("dolna wartość odchyłki:", kontr_tol1);
    form->addRow("górna wartość odchyłki:", kontr_tol2);
    form->addRow("Obniżenie niwelety:", kontr_obnizenie);
    host->layout()->addWidget(fields);

    // textEdited is sent for typing only, so the setText in loadFields does not mark the task as
    // modified.
    connect(kontr_nazwa_warstwy, &QLineEdit::textEdited, this, [this](const QString& t) {
        controller_->Data.control.layerName = t.toStdString();
        controller_->MarkModified();
        frame_->UpdateStatus();
    });
    // Ties a line edit to one member of ControlFields. The last argument is what a blank field
    // stores: NoValue for the two tolerances, 0 for the lowering of the grade line.
    auto numberField = [this](QLineEdit* e, double ControlFields::*f, double empty) {
        connect(e, &QLineEdit::editingFinished, this, [this, e, f, empty] {
            QString s = e->text().trimmed();
            s.replace(',', '.');
            bool ok = false;
            double v = s.isEmpty() ? empty : s.toDouble(&ok);
            // ok stays false for a blank field, since no conversion is made; the first test keeps
            // that from counting as a refusal.
            if (!s.isEmpty() && (!ok || !std::isfinite(v) || std::fabs(v) > EmptyLimit)) {
                frame_->ValueRefused(e->text());
                // Puts the stored values back in place of the refused text.
                loadFields();
                return;
            }
            // editingFinished also comes when the focus just leaves the field, so an equal value
            // must not mark the task as modified.
            if (controller_->Data.control.*f == v) return;
            controller_->Data.control.*f = v;
            controller_->MarkModified();
            frame_->UpdateStatus();
        });
    };
    numberField(kontr_tol1, &ControlFields::tol1, NoValue);
    numberField(kontr_tol2, &ControlFields::tol2, NoValue);
    numberField(kontr_obnizenie, &ControlFields::obnizenie, 0);
}

void Tlukifrm::loadFields() {
    const ControlFields& c = controller_->Data.control;
    kontr_nazwa_warstwy->setText(QString::fromStdString(c.layerName));
    kontr_tol1->setText(numberText(c.tol1, 3));
    kontr_tol2->setText(numberText(c.tol2, 3));
    kontr_obnizenie->setText(numberText(c.obnizenie, 3));
}

void Tlukifrm::pageChanged(int page) {
    // QTabBar reports -1 when it has no current tab; such an index must not become CurrentPage.
    if (page < 0 || page >= RoutePageCount) return;
    controller_->CurrentPage = page;
    outputPageChanged(page);
}

// Runs whenever a grid's current cell changes, by key, mouse or code. It may move the cursor on,
// show a hint for the column or open the curve dialog.
void Tlukifrm::cursorMoved(Grid g, int row, int column) {
    const int page = gridPage(g);
    outputCursorMoved(g, row, column);
    if (g == tabela2 || g == tabela5) {
        if (const std::optional<int> to = controller_->CursorMoved(page, column)) {
            // Setting the index sends currentChanged again, so this method runs for the new cell
            // before the call returns. The return then keeps the old column's hint from replacing
            // the new one.
            grids_[g]->setCurrentIndex(grids_[g]->model()->index(row, *to));
            return;
        }
    }
    // Where a column has no hint, the text shown before stays.
    if (g == tabela2 || g == tabela || g == tabela3 || g == tabela5)
        if (const std::optional<std::string> hint = RouteFrame::ColumnHint(page, column))
            frame_->header1->setText(QString::fromStdString(*hint));
    if (g == tabela2 && column == ColK1) {
        // Once the cursor rests there: Tab passes over "K1".
        QTimer::singleShot(0, this, [this, row] {
            const QModelIndex at = grids_[tabela2]->currentIndex();
            // The cursor may have moved on before the timer fires, so the cell is checked again.
            // K1Entered is asked only when the cursor is still on that cell.
            if (at.row() != row || at.column() != ColK1 || !controller_->K1Entered(row)) return;
            // The dialog works on the vertex itself, going round setData, so the modified mark,
            // the redraw and the status have to follow here. A false result skips them.
            if (!ShowCurveDialog(controller_->Data.vertices[static_cast<std::size_t>(row)], this)) return;
            controller_->MarkModified();
            models_[tabela2]->rowChanged(row);
            frame_->UpdateStatus();
        });
    }
}

void Tlukifrm::applyStationForm() {
    const bool hm = controller_->Data.options.hekt_metr;
    // In these four grids the first two data columns are Hekt. and Metr. With hekt_metr off, Hekt.
    // is hidden and Metr, under its other heading, is widened for the full station: at a 12 px
    // font from 72 to 132 px.
    for (int g : {tabela2, tabela4, tabela5, tabela6}) {
        grids_[g]->setColumnHidden(ColHekt, !hm);
        models_[g]->stationTitle = hm ? QString("Metr") : QString("Hektometr");
        const int s = grids_[g]->fontInfo().pixelSize() > 0 ? grids_[g]->fontInfo().pixelSize() : 12;
        grids_[g]->setColumnWidth(ColMetr, (hm ? 6 : 11) * s);
    }
    const int s = grids_[tabela2]->fontInfo().pixelSize() > 0 ? grids_[tabela2]->fontInfo().pixelSize() : 12;
    // Replaces the widths set in buildGrids by ones that follow the precision: DOK 4 at a 12 px
    // font gives (4 + 5) * 12 = 108 px.
    for (int col : {ColK1, ColLuk, ColK2})
        grids_[tabela2]->setColumnWidth(col, (std::clamp(controller_->Data.options.DOK, 0, 9) + 5) * s);
}

void Tlukifrm::updateChart() {
    QList<QPointF> points;
    for (const auto& [station, h] : controller_->GradeLine()) points.append(QPointF(station, h));
    gradeSeries_->replace(points);
    // With no points the line is cleared but the axes keep their last range.
    if (points.isEmpty()) return;
    // The x range is taken from the first and last points, so it relies on GradeLine giving
    // stations in ascending order. Heights may rise and fall and are searched below.
    double x0 = points.front().x(), x1 = points.back().x(), y0 = points.front().y(), y1 = y0;
    for (const QPointF& p : points) {
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    if (x1 <= x0) x1 = x0 + 1;
    // Level heights would give an axis of no length. At 100 throughout, the range becomes 99.5 to
    // 100.5, and with the margin 99.45 to 100.55.
    if (y1 <= y0) {
        y0 -= 0.5;
        y1 += 0.5;
    }
    const double margin = (y1 - y0) * 0.05;
    setChartRange(x0, x1, y0 - margin, y1 + margin);
}

// The models do not notice data replaced by the controller, so a full Refresh has to follow.
void Tlukifrm::OpenTask(const std::string& path) {
    controller_->OpenTask(path);
    Refresh();
}

void Tlukifrm::AttachPointTables(Tlisttabele* list) { controller_->AttachPointTables(list); }

// Brings the window in line with the controller's data after a change made outside the cells. It
// resets the grids, so callers with an open cell edit commit it first.
void Tlukifrm::Refresh() {
    for (RouteGridModel* m : models_) m->reload();
    applyStationForm();
    updateChart();
    loadFields();
    frame_->UpdateStatus();
}

void Tlukifrm::CommitEdits() {
    frame_->CommitEdits();
    // These fields store their value on editingFinished, which a menu or toolbar command need not
    // cause, as the focus may stay in the field. The signal is therefore sent by hand. The layer
    // name and the prefix are stored as they are typed and need no commit.
    for (QLineEdit* e : {kontr_tol1, kontr_tol2, kontr_obnizenie})
        if (e->hasFocus()) emit e->editingFinished();
}

bool Tlukifrm::CanClose() {
    // Committed first, so that a value still in an editor counts when the controller decides
    // whether the window may close.
    CommitEdits();
    const bool ok = controller_->CanCloseWindow();
    frame_->UpdateStatus();
    return ok;
}
