/*
 * Builds the intersection window: five pages, each with a fixed-size grid whose cells are bound to
 * fields of the controller's task. A cell function per page maps row and column to a Cell pointing
 * at the field, and the model reads, writes and sets the flags through it. An accepted edit goes
 * straight into the task, then to onEdited, which may fetch a point by its number and arm a cursor
 * jump that the next cursor move carries out. Refresh resets the models and updates radius, status
 * and title. Page numbers index grids_, models_ and jumpAfterFetch_ alike.
 */
#include "compute/basic/window/Tprze_frm.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QAbstractItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "compute/basic/window/Tobliczfrm.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::calc {

namespace {

// Reads a typed number; on failure out keeps its value. Blank input succeeds with 1e20, the mark
// of an empty value, and a decimal comma counts as a point, so "12,5" gives 12.5.
bool parseValue(const QString& text, double& out) {
    std::string s = text.trimmed().toStdString();
    if (s.empty()) {
        out = 1e20;
        return true;
    }
    for (char& c : s)
        if (c == ',') c = '.';
    const char* b = s.data();
    // from_chars does not accept a leading plus, so it is stepped over.
    if (*b == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    // The whole text must be used up, which refuses "12m". The finite check is needed because
    // from_chars also reads "inf" and "nan".
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// What a cell of a grid is bound to.
struct Cell {
    // The kind decides which pointer is set: text for Number and Code, value for Value, neither
    // for None and Title. Code that follows a pointer has to test the kind first.
    enum Kind { None, Number, Code, Value, Title } kind = None;
    // The pointers lead into the controller's task and own nothing. A Cell is meant to be built,
    // used and dropped within one access.
    std::string* text = nullptr;
    double* value = nullptr;
    std::size_t width = 15;  // characters of a text
    int decimals = 2;
    bool readOnly = false;
    QString title;
};

// One page's grid over the controller's task: cells are looked up for every
// access, so a task read or cleared shows at once.
class IntersectionGridModel : public QAbstractTableModel {
public:
    // The cell function is called for any row and column inside the given size, so it must answer
    // for the whole rectangle, with an empty Cell where nothing is bound.
    IntersectionGridModel(int rows, QStringList headings, std::function<Cell(int, int)> cell, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows), headings_(std::move(headings)), cell_(std::move(cell)) {}

    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(headings_.size()); }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < headings_.size()) return headings_[section];
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        const Cell c = cell_(i.row(), i.column());
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Code cells also need the codes switch; titles and unbound cells can be selected but not
        // edited. The cursor jump relies on this flag to reject a target.
        if (c.kind == Cell::Number || c.kind == Cell::Value || (c.kind == Cell::Code && codesEditable))
            if (!c.readOnly) f |= Qt::ItemIsEditable;
        return f;
    }
    // Display and editor get the same text, so editing starts from what the cell shows.
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const Cell c = cell_(i.row(), i.column());
        switch (c.kind) {
            case Cell::Number:
            case Cell::Code: return QString::fromStdString(*c.text);
            // The limit of 1e19 lies below the 1e20 that parseValue stores for blank input, so a
            // cleared cell is shown empty rather than as a huge number.
            case Cell::Value: return *c.value < 1e19 ? QString::fromStdString(FloatToText(c.decimals, *c.value)) : QString();
            case Cell::Title: return c.title;
            default: return {};
        }
    }
    // Stores first, then calls onEdited, then announces the change. A fetch made in onEdited may
    // fill neighbouring cells, while dataChanged names just the edited one; the others are redrawn
    // by the Refresh that follows when the editor closes.
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        if (role != Qt::EditRole) return false;
        const Cell c = cell_(i.row(), i.column());
        if (c.kind == Cell::Number || c.kind == Cell::Code) {
            *c.text = kavro::text::leftChars(v.toString().toStdString(), c.width);
        } else if (c.kind == Cell::Value) {
            double d = 0;
            // A text that is no number is refused before anything is written, so the task keeps
            // its old value and onEdited is not called.
            if (!parseValue(v.toString(), d)) return false;
            *c.value = d;
        } else {
            return false;
        }
        if (onEdited) onEdited(i.row(), i.column(), c.kind == Cell::Number);
        emit dataChanged(i, i);
        return true;
    }
    // A reset also makes the attached view forget its current cell, which is why Refresh saves and
    // restores it.
    void reset() {
        beginResetModel();
        endResetModel();
    }

    // Set for the five models together by the codes action; it starts off, in step with the hidden
    // code columns of the line page.
    bool codesEditable = false;
    std::function<void(int row, int column, bool number)> onEdited;

private:
    int rows_;
    QStringList headings_;
    std::function<Cell(int, int)> cell_;
};

}  // namespace kavro::calc

using kavro::calc::Cell;
using kavro::calc::IntersectionCalc;
using kavro::calc::IntersectionGridModel;

namespace {

// Keeps the address of t, so the argument has to be a field that outlives the Cell, not a
// temporary. The width is the number of characters setData keeps.
Cell textCell(Cell::Kind kind, std::string& t, std::size_t width) {
    Cell c;
    c.kind = kind;
    c.text = &t;
    c.width = width;
    return c;
}
Cell number(std::string& t, std::size_t width = 15) { return textCell(Cell::Number, t, width); }
Cell code(std::string& t, std::size_t width = 10) { return textCell(Cell::Code, t, width); }
Cell value(double& v, int decimals, bool readOnly = false) {
    Cell c;
    c.kind = Cell::Value;
    c.value = &v;
    c.decimals = decimals;
    c.readOnly = readOnly;
    return c;
}
Cell title(const char* t) {
    Cell c;
    c.kind = Cell::Title;
    // fromUtf8 copies the characters, so callers may pass the c_str() of a temporary string.
    c.title = QString::fromUtf8(t);
    return c;
}

// The four cells (number, code, X, Y) of a point.
Cell pointCell(PointRecord& p, int column, int xy, bool resultXY) {
    // With resultXY the coordinates become read-only while number and code stay open for typing.
    // Column 0 and columns above 4 are unbound here; the page functions deal with titles and radii
    // before they call this.
    switch (column) {
        case 1: return number(p.number);
        case 2: return code(p.code);
        case 3: return value(p.X, xy, resultXY);
        case 4: return value(p.Y, xy, resultXY);
        default: return {};
    }
}

// The meaning of a cell for header1; empty: none.
QString cellMeaning(int page, int row, int col) {
    auto u = [](const char* t) { return QString::fromUtf8(t); };
    if (page == kavro::calc::kLinesPage) {
        // Three rows make one pair of lines: the first line, the second line and their
        // intersection. Row 4 is the second line of the second pair.
        const int line = row % 3;
        if (line == 2) return col == 1 ? u("Numer punktu na przecięciu") : col == 2 ? u("Kod punktu na przecięciu") : QString();
        static const char* first[] = {"Numer punktu początkowego", "Kod punktu początkowego",
                                      "Wsp. X punktu początkowego", "Wsp. Y punktu początkowego",
                                      "Numer punktu końcowego", "Kod punktu końcowego", "Wsp. X punktu końcowego",
                                      "Wsp. Y punktu końcowego", "Przesunięcie równoległe"};
        if (col == 10) return u("Kąt obrotu (względem środka odcinka)");
        // Guards the table lookup below, which has nine entries for columns 1 to 9.
        if (col < 1 || col > 9) return {};
        // The text is joined from the column's part and the line's part: row 4, column 3 gives
        // "Wsp. X punktu początkowego drugiej prostej".
        return u(first[col - 1]) + u(line == 0 ? " pierwszej prostej" : " drugiej prostej");
    }
    const char* centre[] = {"Numer środka okręgu", "Kod środka okręgu", "Wsp. X środka okręgu", "Wsp. Y środka okręgu",
                            "Promień okręgu"};
    const char* crossing[] = {"Numer punktu na przecięciu", "Kod punktu na przecięciu", "Wsp. X punktu na przecięciu",
                              "Wsp. Y punktu na przecięciu"};
    // The tables are read at col - 1, so the title column has to leave before any of them is used.
    if (col < 1) return {};
    if (page == kavro::calc::kLineCirclePage) {
        if (row < 2) return col <= 4 ? u(row == 0 ? "Punkt początkowy prostej" : "Punkt końcowy prostej")
                                     : u("Przesunięcie równoległe prostej");
        if (row == 2) return col <= 5 ? u(centre[col - 1]) : QString();
        return col <= 4 ? u(crossing[col - 1]) : QString();
    }
    if (page == kavro::calc::kCirclesPage) {
        if (row < 2) return col <= 5 ? u(centre[col - 1]) : QString();
        return col <= 4 ? u(crossing[col - 1]) : QString();
    }
    if (page == kavro::calc::kThreePointPage) {
        const char* through[] = {"Numer punktu przez który przechodzi okrąg", "Kod punktu", "Wsp. X punktu",
                                 "Wsp. Y punktu"};
        const char* middle[] = {"Numer punktu środka okręgu", "Kod punktu środka okręgu", "Wsp. X punktu środka okręgu",
                                "Wsp. Y punktu środka okręgu"};
        if (col > 4) return {};
        return u(row < 3 ? through[col - 1] : middle[col - 1]);
    }
    // The sheet frame page ends here with an empty text, and the caller then clears header1.
    return {};
}

// Where a move into (row, column) goes after a fetched number; none: the
// move stays.
std::optional<std::pair<int, int>> jumpAfterFetch(int page, int row, int column) {
    using P = std::pair<int, int>;
    // Both columns count as the way out of the number cell, because the code column may be hidden
    // or locked and the cursor then arrives at X directly.
    const bool codeOrX = column == 2 || column == 3;
    switch (page) {
        // A fetched start point leads on to the number of the end point in column 5, and a fetched
        // end point to the offset in column 9; its coordinates are already filled in.
        case kavro::calc::kLinesPage:
            if (codeOrX) return P{row, 5};
            if (column == 6 || column == 7) return P{row, 9};
            break;
        case kavro::calc::kSheetFramePage:
            if (column == 3) return P{row + 1, 1};
            break;
        case kavro::calc::kLineCirclePage:
            // Row 2 is the centre of the circle, whose radius in column 5 still has to be typed;
            // other rows lead to the next number.
            if (codeOrX) return row == 2 ? P{2, 5} : P{row + 1, 1};
            break;
        case kavro::calc::kCirclesPage:
            if (codeOrX) return P{row, 5};
            break;
        case kavro::calc::kThreePointPage:
            // From the last row this names a row that does not exist. The caller drops such a
            // target because its model index is invalid.
            if (codeOrX) return P{row + 1, 1};
            break;
        default: break;
    }
    return std::nullopt;
}

}  // namespace

Tprze_frm::Tprze_frm(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<IntersectionCalc>()) {
    setObjectName("prze_frm");
    controller_->Env = std::move(env);
    frame_ = new Tobliczfrm(*controller_, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(frame_);
    IntersectionCalc& c = *controller_;
    // The cell functions below keep this reference, so the controller and its Task object have to
    // outlive the models. New data must be put into the same object.
    kavro::calc::IntersectionTask& t = c.Task;
    // Copied into the cell functions, so the number of decimals is the one in force when the
    // window was built.
    const int xy = c.Env.Options.XYDecimals;

    using CellFn = std::function<Cell(int, int)>;
    // Page 0: three grid rows per pair of lines.
    CellFn lines = [&t, xy](int row, int col) -> Cell {
        // Row 7 gives 7 / 3 = 2 and 7 % 3 = 1: the second line of the third pair.
        kavro::calc::LineRow& r = t.LineRows[static_cast<std::size_t>(row / 3)];
        const int line = row % 3;
        // The pair's number stands in the first of its three rows; row 3 shows 2.
        if (col == 0) return line == 0 ? title(std::to_string(row / 3 + 1).c_str()) : Cell{};
        // In the intersection row the user may name the point, while its X and Y are results and
        // read-only.
        if (line == 2) {
            switch (col) {
                case 1: return number(r.ResultNumber, 12);
                case 2: return code(r.ResultCode, 5);
                case 3: return value(r.ResultX, xy, true);
                case 4: return value(r.ResultY, xy, true);
                default: return {};
            }
        }
        const bool first = line == 0;
        switch (col) {
            case 1: return number(first ? r.StartNumber1 : r.StartNumber2, 12);
            case 2: return code(first ? r.StartCode1 : r.StartCode2, 5);
            case 3: return value(first ? r.StartX1 : r.StartX2, xy);
            case 4: return value(first ? r.StartY1 : r.StartY2, xy);
            case 5: return number(first ? r.EndNumber1 : r.EndNumber2, 12);
            case 6: return code(first ? r.EndCode1 : r.EndCode2, 5);
            case 7: return value(first ? r.EndX1 : r.EndX2, xy);
            case 8: return value(first ? r.EndY1 : r.EndY2, xy);
            case 9: return value(first ? r.Offset1 : r.Offset2, xy);
            case 10: return value(first ? r.Angle1 : r.Angle2, 4);
            default: return {};
        }
    };
    CellFn frameCells = [&t, xy](int row, int col) -> Cell {
        static const char* titles[7] = {"Punkt początkowy prostej", "Punkt końcowy prostej", "Punkt na przecięciu 1",
                                        "Punkt na przecięciu 2", "Godło mapy", "Wsp. lewego górnego rogu ramki",
                                        "Wsp. prawego dolnego rogu ramki"};
        if (col == 0) return title(titles[row]);
        kavro::calc::SheetFrameTask& f = t.Frame;
        // The order must follow the first four titles. Rows 0 and 1 are input; rows 2 and 3 hold
        // computed points, so their coordinates are locked.
        PointRecord* points[4] = {&f.LineStart, &f.LineEnd, &f.Intersection1, &f.Intersection2};
        if (row < 4) return pointCell(*points[row], col, xy, row >= 2);
        // The sheet designation is bound as a Number cell, so its edit arrives in onEdited as a
        // number edit, and row 4 has to be told apart there from a point number.
        if (row == 4) return col == 1 ? number(f.SheetDesignation, 10) : Cell{};
        if (row == 5) return col == 3 ? value(f.FrameUpperLeftX, xy) : col == 4 ? value(f.FrameUpperLeftY, xy) : Cell{};
        return col == 3 ? value(f.FrameLowerRightX, xy) : col == 4 ? value(f.FrameLowerRightY, xy) : Cell{};
    };
    CellFn lineCircle = [&t, xy](int row, int col) -> Cell {
        if (col == 0) return title(std::to_string(row + 1).c_str());
        PointRecord& p = t.LineCircleRows[static_cast<std::size_t>(row)];
        // The field H serves as the extra number of the row: the parallel offset of the line in
        // row 1, the radius of the circle in row 2.
        if (col == 5) return row == 1 || row == 2 ? value(p.H, xy) : Cell{};
        return pointCell(p, col, xy, row >= 3);
    };
    CellFn circles = [&t, xy](int row, int col) -> Cell {
        if (col == 0) return title(std::to_string(row + 1).c_str());
        PointRecord& p = t.CircleRows[static_cast<std::size_t>(row)];
        // Rows 0 and 1 are the centres, with the radius kept in H; rows 2 and 3 are the crossing
        // points and have none.
        if (col == 5) return row < 2 ? value(p.H, xy) : Cell{};
        return pointCell(p, col, xy, row >= 2);
    };
    CellFn threePoints = [&t, xy](int row, int col) -> Cell {
        if (col == 0) return title(std::to_string(row + 1).c_str());
        // Rows 0 to 2 are the given points and row 3 the computed centre, with its coordinates
        // locked.
        return pointCell(t.ThreePointRows[static_cast<std::size_t>(row)], col, xy, row == 3);
    };

    struct PageDef {
        const char* tab;
        int rows;
        QStringList headings;
        CellFn cells;
    };
    // The order must match the page constants, since the loop index below is compared with them.
    // The row counts must fit the arrays behind the cell functions, which index them without a
    // check, and the number of headings sets the number of columns.
    const PageDef pages[5] = {
        {"&Przecięcie prostych", 3 * kavro::calc::kLineRowCount,
         {"Lp", "Numer", "Kod", "X", "Y", "Numer", "Kod", "X", "Y", "L", QString::fromUtf8("Kąt")}, lines},
        {"Przecięcie z &ramką sekcyjną", 7, {"", "Numer", "Kod", "X", "Y"}, frameCells},
        {"Przecięcie z &okręgiem", 5, {"Lp", "Numer", "Kod", "X", "Y", "R"}, lineCircle},
        {"Przecięcie &dwóch okręgów", 4, {"Lp", "Numer", "Kod", "X", "Y", ""}, circles},
        {"Okrąg przez 3 pkt.", 4, {"", "Numer", "Kod", "X", "Y"}, threePoints},
    };
    for (int page = 0; page < 5; ++page) {
        const PageDef& d = pages[page];
        const int index = frame_->AddPage(QString::fromUtf8(d.tab));
        QWidget* host = frame_->Notebook1->widget(index);
        auto* view = new QTableView(host);
        // The view is the model's parent and deletes it. The model takes its own copies of
        // headings and cell function, so the local table may go after the constructor.
        auto* model = new IntersectionGridModel(d.rows, d.headings, d.cells, view);
        view->setModel(model);
        view->verticalHeader()->hide();
        view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { frame_->PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
        // Tab and Enter as in the frame's grids. A typed text reaches the task
        // at once, so that every command sees it.
        frame_->AddKeyGrid(view);
        // The delegate is asked for after AddKeyGrid, which installs its own; connecting earlier
        // would listen to one no longer in use. The Refresh shows values that a fetch put into
        // other cells.
        connect(view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { Refresh(); });
        model->onEdited = [this, page](int row, int column, bool numberCell) {
            IntersectionCalc& ctl = *controller_;
            ctl.CellEdited(numberCell);
            // Any edit cancels a pending jump, and a number arms it again only when a point was
            // really fetched. The sheet designation fetches none, so it leaves the flag off.
            jumpAfterFetch_[static_cast<std::size_t>(page)] = false;
            if (numberCell) {
                bool fetched = false;
                if (page == kavro::calc::kLinesPage) fetched = ctl.FetchLinePoint(row, column);
                else if (page == kavro::calc::kSheetFramePage && row == 4) ctl.SheetDesignationEdited();
                else fetched = ctl.FetchPagePoint(row);
                jumpAfterFetch_[static_cast<std::size_t>(page)] = fetched;
            }
            frame_->UpdateStatus();
        };
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, page, view, model](const QModelIndex& cur, const QModelIndex&) {
                    // Refresh moves the cursor back after a reset, and that must neither use up a
                    // jump nor change header1.
                    if (!cur.isValid() || reloading_) return;
                    // The move after a fetched number: the cells the page
                    // takes next, past the cells that take no typing.
                    if (jumpAfterFetch_[static_cast<std::size_t>(page)]) {
                        const auto to = jumpAfterFetch(page, cur.row(), cur.column());
                        const QModelIndex target = to ? model->index(to->first, to->second) : QModelIndex();
                        // A target outside the grid or in a locked cell is ignored, for instance
                        // the radius column beside a crossing point.
                        if (target.isValid() && (model->flags(target) & Qt::ItemIsEditable)) {
                            // Cleared before the move, because setCurrentIndex enters this slot
                            // again. That inner call sets header1 for the new cell, hence the
                            // return.
                            jumpAfterFetch_[static_cast<std::size_t>(page)] = false;
                            view->setCurrentIndex(target);
                            return;
                        }
                        // Landing on an editable cell ends the wait. A locked one keeps it: on the
                        // sheet frame page the cursor can pass a locked code cell and still jump
                        // to the next row on reaching X.
                        if (model->flags(cur) & Qt::ItemIsEditable) jumpAfterFetch_[static_cast<std::size_t>(page)] = false;
                    }
                    const QString meaning = cellMeaning(page, cur.row(), cur.column());
                    // On the line page a cell without a text leaves the one before.
                    if (!meaning.isEmpty() || page != kavro::calc::kLinesPage) frame_->header1->setText(meaning);
                });
        host->layout()->addWidget(view);
        if (page == kavro::calc::kThreePointPage) {
            auto* group = new QGroupBox(QString::fromUtf8("Promień:"), host);
            auto* gl = new QVBoxLayout(group);
            label_r = new QLabel(group);
            label_r->setObjectName("label_r");
            gl->addWidget(label_r);
            host->layout()->addWidget(group);
        }
        // Both lists grow in step, so the same index gives a page's grid and its model; Refresh
        // and TypeCell depend on it.
        grids_.push_back(view);
        models_.push_back(model);
    }

    katbtn = new QAction(QString::fromUtf8("Kąt obrotu liczony względem środka prostej lub początku prostej"), this);
    katbtn->setCheckable(true);
    frame_->AddToolButton(katbtn);
    // Uses toggled, so a change made by code reaches the controller as well as a click.
    connect(katbtn, &QAction::toggled, this, [this](bool down) {
        controller_->RotateAboutStart = down;
        katbtn->setToolTip(QString::fromUtf8(down ? "Kąt obrotu prostej liczony względem początku odcinka"
                                                  : "Kąt obrotu prostej liczony względem środka odcinka"));
    });
    connect(frame_->CodesAction, &QAction::toggled, this, [this](bool on) {
        // Typing of codes is switched on all pages, but only the line page hides its code columns,
        // 2 for the start point and 6 for the end point.
        for (IntersectionGridModel* m : models_) m->codesEditable = on;
        Grid(0)->setColumnHidden(2, !on);
        Grid(0)->setColumnHidden(6, !on);
    });
    Grid(0)->setColumnHidden(2, true);
    Grid(0)->setColumnHidden(6, true);
    // The grids have a fixed number of rows, so there is nothing to insert.
    frame_->InsertRowAction->setEnabled(false);
    // Drops the connections already on this signal, so that the command deletes a pair of lines
    // instead of running an earlier handler too.
    QObject::disconnect(frame_->DeleteRowAction, &QAction::triggered, nullptr, nullptr);
    connect(frame_->DeleteRowAction, &QAction::triggered, this, [this] {
        const QModelIndex i = Grid(0)->currentIndex();
        // The controller receives the grid row as it is, not divided by three, and row 0 when no
        // cell is current.
        controller_->DeleteLinePair(i.isValid() ? i.row() : 0);
        Refresh();
    });
    connect(frame_->TabSet1, &QTabBar::currentChanged, this, [this](int page) {
        // Has to come before Refresh, which reads Page to decide whether the radius is due.
        controller_->Page = page;
        Refresh();
    });
    frame_->OnDataChanged = [this] { Refresh(); };
    frame_->OnCloseRequest = [this] {
        // When this widget sits inside another window that window is closed; standing alone,
        // window() is the widget itself and it closes directly.
        if (QWidget* w = window(); w && w != this) w->close();
        else close();
    };
    // The tab strip is connected before this call, so a tab change it causes also reaches
    // controller_->Page.
    frame_->SetPage(kavro::calc::kSheetFramePage);
    setWindowTitle(QString::fromStdString(c.Caption()));
}

// The models refer to the controller's task. The frame is deleted by hand because otherwise
// controller_, a member, would be destroyed before the base class removes the child widgets.
Tprze_frm::~Tprze_frm() {
    delete frame_;
    frame_ = nullptr;
}

void Tprze_frm::Refresh() {
    // The grids reload with the cursor where it was; that is no move of the
    // cursor.
    reloading_ = true;
    for (std::size_t i = 0; i < models_.size(); ++i) {
        // The row and column are read from this index after the reset to build a new one, as the
        // old index no longer belongs to the model's state.
        const QModelIndex at = grids_[i]->currentIndex();
        models_[i]->reset();
        if (at.isValid()) grids_[i]->setCurrentIndex(models_[i]->index(at.row(), at.column()));
    }
    reloading_ = false;
    // The radius text is asked for only while its page is current; at other times the label keeps
    // what it had.
    if (label_r && controller_->Page == kavro::calc::kThreePointPage)
        label_r->setText(QString::fromStdString(controller_->RadiusText()));
    frame_->UpdateStatus();
    setWindowTitle(QString::fromStdString(controller_->Caption()));
}

// Stores a text as the cell editor would, including the fetch and the jump flag. It returns false
// for a text that is no number in a value cell or for a cell that holds nothing to type; an
// unknown page makes at() throw.
bool Tprze_frm::TypeCell(int page, int row, int column, const QString& text) {
    IntersectionGridModel* m = models_.at(static_cast<std::size_t>(page));
    const bool ok = m->setData(m->index(row, column), text, Qt::EditRole);
    Refresh();
    return ok;
}

// Refreshes whatever the answer is, so that grids, status and title agree with the controller
// after it was asked.
bool Tprze_frm::CanClose() {
    const bool ok = controller_->CanClose();
    Refresh();
    return ok;
}

// The grids look their cells up in the task, so a Refresh is enough to show what was read.
void Tprze_frm::OpenTask(const std::string& path) {
    controller_->OpenTask(path);
    Refresh();
}
