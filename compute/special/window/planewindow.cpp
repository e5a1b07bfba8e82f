/*
 * Shows plane-distance controllers as editable grids with a sketch beside them. Each grid model
 * asks a callback which controller field lies behind a cell and reads or writes that field
 * directly, so the controller holds the only copy of the data. The base window builds the frame,
 * menus and tool buttons; each derived window then adds its grids and ends its constructor with
 * Refresh. User commands follow one path: the controller changes, then Refresh resets the models,
 * restores the current cells and redraws the sketch. The frame works on the controller by
 * reference, so it has to be destroyed first.
 */
#include "compute/special/window/planewindow.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "compute/basic/window/Tobliczfrm.h"
#include "core/services/textformat.h"
#include "devices/window/Tterminal_dlg.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"

namespace kavro::special {

// What a cell is bound to.
struct PlaneCell {
    // Lp shows the row number and None an empty cell. For the other kinds exactly one pointer
    // below is set, and the model dereferences it without a test, so kind and pointer have to
    // agree; the helpers lp, number, mark and value see to that.
    enum Kind { None, Lp, Number, Mark, Value } kind = None;
    std::string* text = nullptr;
    bool* mark = nullptr;
    double* value = nullptr;
    // Set for computed results: the cell is shown and selectable but neither opens an editor nor
    // accepts a typed value.
    bool readOnly = false;
};

// Holds no cell data of its own: each query calls cell_ again, so a repaint shows the controller's
// present state. The row count is fixed at construction, and the column count is the number of
// headings.
class PlaneGridModel : public QAbstractTableModel {
public:
    PlaneGridModel(int rows, QStringList headings, std::function<PlaneCell(int, int)> cell,
                   std::function<int()> decimals, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows), headings_(std::move(headings)), cell_(std::move(cell)),
          decimals_(std::move(decimals)) {}

    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(headings_.size()); }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < headings_.size()) return headings_[section];
        return {};
    }
    // The new list needs as many entries as the old one: columnCount is taken from it, and only a
    // change of heading texts is announced to the view, not a change of columns.
    void setHeadings(QStringList h) {
        headings_ = std::move(h);
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    // A mark is toggled through its check box and so is checkable rather than editable. Lp and
    // empty cells can still be selected, which lets the cursor pass over them.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        const PlaneCell c = cell_(i.row(), i.column());
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (c.kind == PlaneCell::Mark) f |= Qt::ItemIsUserCheckable;
        if ((c.kind == PlaneCell::Number || c.kind == PlaneCell::Value) && !c.readOnly) f |= Qt::ItemIsEditable;
        return f;
    }
    // Display and editing get the same text, so an editor opens with what the cell showed. A value
    // for which PlanePresent is false appears as an empty cell, not as a number.
    QVariant data(const QModelIndex& i, int role) const override {
        const PlaneCell c = cell_(i.row(), i.column());
        // The check state has its own role; a mark cell has no text, so it falls to the default
        // case below for display.
        if (c.kind == PlaneCell::Mark && role == Qt::CheckStateRole) return *c.mark ? Qt::Checked : Qt::Unchecked;
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        switch (c.kind) {
            case PlaneCell::Lp: return i.row() + 1;
            case PlaneCell::Number: return QString::fromStdString(*c.text);
            case PlaneCell::Value:
                return PlanePresent(*c.value) ? QString::fromStdString(FloatToText(decimals_(), *c.value)) : QString();
            default: return {};
        }
    }
    // Writes straight into the controller's field. Returning false leaves the field as it was and
    // skips both onEdited and the repaint.
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        const PlaneCell c = cell_(i.row(), i.column());
        if (c.kind == PlaneCell::Mark && role == Qt::CheckStateRole) {
            *c.mark = v.toInt() == Qt::Checked;
        } else if (role != Qt::EditRole) {
            return false;
        } else if (c.kind == PlaneCell::Number) {
            *c.text = kavro::text::leftChars(v.toString().trimmed().toStdString(), 12);
        } else if (c.kind == PlaneCell::Value && !c.readOnly) {
            // Parsed into a local first, so that text ParseCell refuses can't disturb the stored
            // value.
            double d = 0;
            if (!PlaneFrameBase::ParseCell(v.toString().toStdString(), d)) return false;
            *c.value = d;
        } else {
            return false;
        }
        // The callback runs before the repaint signal because a typed number makes the window
        // fetch data for that row. The signal then spans the whole row, not just the edited cell.
        if (onEdited) onEdited(i.row(), c.kind == PlaneCell::Number);
        emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
        return true;
    }
    // Nothing happens between the two calls because the rows are read live; the pair only makes
    // the views ask again. A reset also drops the view's current cell, which is why Refresh saves
    // and restores it.
    void reset() {
        beginResetModel();
        endResetModel();
    }

    // Called after a successful edit; `number` is true for a point number and false for a mark or
    // a value. The windows use it to mark the task modified and to look the number up.
    std::function<void(int row, bool number)> onEdited;

private:
    int rows_;
    QStringList headings_;
    std::function<PlaneCell(int, int)> cell_;
    std::function<int()> decimals_;
};

}  // namespace kavro::special

using kavro::special::PlaneCell;
using kavro::special::PlaneGridModel;

namespace {

PlaneCell lp() { return {PlaneCell::Lp}; }
PlaneCell number(std::string& t) { return {PlaneCell::Number, &t}; }
PlaneCell mark(bool& b) { return {PlaneCell::Mark, nullptr, &b}; }
// Takes the field by reference and keeps its address, so the argument must be a controller field
// and not a temporary.
PlaneCell value(double& v, bool readOnly = false) { return {PlaneCell::Value, nullptr, nullptr, &v, readOnly}; }

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

PlaneWindowBase::PlaneWindowBase(QWidget* parent) : QWidget(parent) {}

// The derived destructors have already deleted the frame and set the pointer to null, and deleting
// null does nothing.
PlaneWindowBase::~PlaneWindowBase() { delete frame_; }

// Called from the derived constructors once the controller's Env is filled, since the point tables
// are taken from it here. It has to precede addGrid, which needs frame_, and any use of page_ or
// left_. It doesn't call Refresh, because the grids don't exist yet.
void PlaneWindowBase::build(kavro::special::PlaneFrameBase& c) {
    base_ = &c;
    // A dialog that is already set stays in place. The port is read when the dialog is opened, so
    // a later change of the option takes effect.
    if (!c.RunTerminalDialog)
        c.RunTerminalDialog = [this] {
            kavro::devices::TerminalInputs t;
            t.portName = base_->Env.Options.RecorderPort;
            t.comIniPath = ProgramBinFile("com.INI");
            t.logPath = ProgramBinFile("transm.log");
            return kavro::devices::RunTerminal(t, this);
        };
    c.AttachPointTables(c.Env.Tables);
    frame_ = new Tobliczfrm(c, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(frame_);
    frame_->TabSet1->hide();
    page_ = frame_->Notebook1->widget(frame_->AddPage(u("Punkty Obliczane")));
    auto* body = new QWidget(page_);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    left_ = new QVBoxLayout;
    row->addLayout(left_, 1);
    auto* group = new QGroupBox(u("Rysunek"), body);
    group->setFixedWidth(320);
    auto* gl = new QVBoxLayout(group);
    rysunek = new QLabel(group);
    rysunek->setObjectName("rysunek");
    rysunek->setMinimumSize(200, 200);
    rysunek->setContextMenuPolicy(Qt::CustomContextMenu);
    gl->addWidget(rysunek);
    row->addWidget(group);
    page_->layout()->addWidget(body);
    etykiety = new QMenu(this);
    etykiety->addAction(u("Wyświetlaj"))->setEnabled(false);
    etykiety->addSeparator();
    // One bit for each label, in menu order: Numer 1, W 2, H 4, G 8. With LabelBits 5, Numer and H
    // start checked; switching G on gives 5 | 8 = 13, and switching H off again gives 9. Each
    // handler captures its own bit by value.
    int bit = 1;
    for (const char* name : {"Numer", "W", "H", "G"}) {
        QAction* a = etykiety->addAction(u(name));
        a->setCheckable(true);
        // Set before the connection is made, so the initial state doesn't trigger a drawing.
        a->setChecked(c.LabelBits & bit);
        connect(a, &QAction::toggled, this, [this, bit](bool on) {
            base_->LabelBits = on ? (base_->LabelBits | bit) : (base_->LabelBits & ~bit);
            drawSketch();
        });
        bit <<= 1;
    }
    connect(rysunek, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { etykiety->popup(rysunek->mapToGlobal(at)); });
    frame_->SketchAction->setVisible(false);
    frame_->CodesAction->setVisible(false);
    frame_->co_druk->hide();
    frame_->InsertRowAction->setEnabled(false);

    // Removes whatever was connected to the action's triggered signal, so the command below runs
    // instead of it and not in addition. Edits are committed before the command so that it works
    // on the current rows, and Refresh then shows what it changed.
    auto rewire = [this](QAction* a, std::function<void()> run) {
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, [this, run] {
            frame_->CommitEdits();
            run();
            Refresh();
        });
    };
    rewire(frame_->ReportAction, [this] { base_->PlaneReportCommand(); });
    rewire(frame_->PrintAction, [this] { base_->PlanePrintCommand(); });

    kolumny = new QMenu(this);
    kolumny->setObjectName("kolumny");
    kolumny->addAction(u("Do raportu"))->setEnabled(false);
    kolumny->addSeparator();
    const char* groups[] = {"Numer", "W", "H", "G"};
    for (std::size_t g = 0; g < 4; ++g) {
        QMenu* sub = kolumny->addMenu(u(groups[g]));
        sub->menuAction()->setCheckable(true);
        sub->menuAction()->setChecked(c.ReportColumns[g].on);
        // The text names what a click will do, so it is the opposite of the present state; the
        // check mark on the submenu shows the state itself.
        QAction* onOff = sub->addAction(u(c.ReportColumns[g].on ? "wyłącz" : "włącz"));
        sub->addAction(u("szerokość"))->setEnabled(false);
        sub->addSeparator();
        std::vector<QAction*> widths;
        // Fourteen entries, from 17 down to 4. The position k in `widths` stands for width 17 - k,
        // so this order and the formula in the handler below must change together.
        for (int width = 17; width >= 4; --width) {
            QAction* a = sub->addAction(QString::number(width) + u(" znaków"));
            a->setCheckable(true);
            a->setChecked(width == c.ReportColumns[g].width);
            a->setEnabled(c.ReportColumns[g].on);
            widths.push_back(a);
        }
        // The handler captures copies of the action pointers and the group index g, and looks the
        // column up through base_ at each click.
        connect(onOff, &QAction::triggered, this, [this, g, onOff, sub, widths] {
            kavro::special::PlaneReportColumn& col = base_->ReportColumns[g];
            col.on = !col.on;
            onOff->setText(u(col.on ? "wyłącz" : "włącz"));
            sub->menuAction()->setChecked(col.on);
            for (QAction* a : widths) a->setEnabled(col.on);
        });
        for (std::size_t k = 0; k < widths.size(); ++k)
            connect(widths[k], &QAction::triggered, this, [this, g, k, widths] {
                // The entries aren't in an exclusive action group, so this loop unchecks the
                // others. It also checks the clicked entry again, as a click on the entry already
                // chosen has just unchecked it.
                for (QAction* a : widths) a->setChecked(a == widths[k]);
                // For example, the sixth entry has k = 5 and sets the width to 12.
                base_->ReportColumns[g].width = 17 - static_cast<int>(k);
            });
    }
    // The report and print buttons share one menu. MenuButtonPopup keeps the button's own click
    // for the command and opens the menu from the arrow.
    for (QToolButton* b : frame_->Panel1->findChildren<QToolButton*>())
        if (b->defaultAction() == frame_->ReportAction || b->defaultAction() == frame_->PrintAction) {
            b->setMenu(kolumny);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }

    jednostka = new QComboBox(frame_->Panel1);
    jednostka->setObjectName("jednostka");
    // The entries follow the order of PlaneUnits, so the combo index is the value of Unit.
    for (const auto& unit : kavro::special::PlaneUnits) jednostka->addItem(QString::fromUtf8(unit.name));
    jednostka->setCurrentIndex(c.Unit);
    // `activated` comes only from a user's choice, so the index Refresh sets from code doesn't
    // lead back here.
    connect(jednostka, &QComboBox::activated, this, [this](int i) {
        frame_->CommitEdits();
        base_->SetUnit(i);
        Refresh();
    });
    transm = new QAction(u("Transmisje z rejestratorów"), this);
    transm->setObjectName("transm");
    connect(transm, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        base_->TransferCommand();
        Refresh();
    });
    frame_->AddToolButton(transm);
    frame_->PanelLayout->addWidget(new QLabel(u("Jednostka długości"), frame_->Panel1));
    frame_->PanelLayout->addWidget(jednostka);
    frame_->OnDataChanged = [this] { Refresh(); };
    frame_->OnCloseRequest = [this] {
        // When the widget is embedded in another window, the request goes to that top-level
        // window; otherwise the widget closes itself.
        if (QWidget* w = window(); w && w != this) w->close();
        else close();
    };
}

// The view becomes the model's parent and deletes it. The view, the model and the fetched flag
// take the same index in their three vectors, and callers rely on the order of the calls: the
// first grid is 0, the second 1.
QTableView* PlaneWindowBase::addGrid(PlaneGridModel* model, QWidget* host, int numberColumn, int from, int to) {
    auto* view = new QTableView(host);
    model->setParent(view);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { frame_->PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
    frame_->AddKeyGrid(view);
    connect(view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { frame_->UpdateStatus(); });
    const std::size_t index = grids_.size();
    // Connected after setModel, because that call gives the view a new selection model. The index
    // was taken before the push_back calls below and is the place this grid is about to get.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, index, view, model, numberColumn, from, to](const QModelIndex& cur, const QModelIndex&) {
                if (!cur.isValid() || !fetched_[index]) return;
                // Cleared before anything else, so the jump happens once at most: the
                // setCurrentIndex below re-enters this handler and then stops at the test above. A
                // move to a column outside the range uses the flag up without a jump.
                fetched_[index] = false;
                if (cur.column() < from || cur.column() > to) return;
                // With a number found in row index 4 and a move to the next column, the target is
                // row index 5. In the last row the minimum keeps the cursor on that row.
                const int target = std::min(cur.row() + 1, model->rowCount() - 1);
                view->setCurrentIndex(model->index(target, numberColumn));
            });
    grids_.push_back(view);
    models_.push_back(model);
    fetched_.push_back(false);
    return view;
}

// Brings the whole window in line with the controller. Each current cell is read before the reset
// that clears it; its row and column are still valid afterwards because a model's dimensions stay
// the same.
void PlaneWindowBase::Refresh() {
    for (std::size_t i = 0; i < models_.size(); ++i) {
        const QModelIndex at = grids_[i]->currentIndex();
        models_[i]->reset();
        if (at.isValid()) grids_[i]->setCurrentIndex(models_[i]->index(at.row(), at.column()));
    }
    if (jednostka && jednostka->currentIndex() != base_->Unit) jednostka->setCurrentIndex(base_->Unit);
    // The derived window updates its own controls and columns here. Its constructor already
    // reaches its own override, since the base part is complete by then.
    afterRefresh();
    drawSketch();
    frame_->UpdateStatus();
    setWindowTitle(QString::fromStdString(base_->Caption()));
}

// Paints into a pixmap of the label's size, but at least 200 by 200. When the controller reports
// nothing drawn, the previous picture stays.
void PlaneWindowBase::drawSketch() {
    const QSize size = rysunek->size().expandedTo(QSize(200, 200));
    const kavro::special::PlaneSketch s = base_->DrawSketch(size.width(), size.height());
    if (!s.drawn) return;
    QPixmap pm(s.width, s.height);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // One less in each direction, because the outline is drawn one pixel beyond the given width
    // and height and would otherwise fall outside the pixmap.
    p.drawRect(0, 0, s.width - 1, s.height - 1);
    p.setPen(Qt::red);
    p.drawLine(0, s.originY, s.width, s.originY);
    p.drawLine(s.originX, 0, s.originX, s.height);
    p.setPen(Qt::blue);
    QFont font = p.font();
    font.setPointSize(10);
    p.setFont(font);
    for (const kavro::special::PlaneSketchItem& it : s.items) {
        // A square of 3 by 3 pixels centred on the point.
        p.fillRect(it.x - 1, it.y - 1, 3, 3, Qt::blue);
        int dy = 0;
        for (const std::string& l : it.labels) {
            // Labels are stacked downwards from the point, 14 pixels apart: the baselines lie at y
            // + 12, y + 26, y + 40 and so on.
            p.drawText(it.x, it.y + dy + 12, QString::fromStdString(l));
            dy += 14;
        }
    }
    // The painter has to finish before the pixmap is handed to the label.
    p.end();
    rysunek->setPixmap(pm);
}

// Refreshes whatever the answer is, so that a window that stays open shows the controller's state
// after the frame's closing steps.
bool PlaneWindowBase::CanClose() {
    const bool ok = frame_->CanClose();
    Refresh();
    return ok;
}

void PlaneWindowBase::OpenTask(const std::string& path) {
    base_->OpenTask(path);
    Refresh();
}

// --- the spatial-transformation window ---

Tstatki_v2::Tstatki_v2(kavro::calc::CalcEnvironment env, QWidget* parent)
    : PlaneWindowBase(parent), c_(std::make_unique<kavro::special::Statki2Controller>()) {
    setObjectName("statki_v2");
    c_->Env = std::move(env);
    build(*c_);
    // The callbacks below hold this reference. It stays valid as long as c_ keeps its object, so
    // c_ must not be replaced while the grid exists.
    kavro::special::Statki2Controller& c = *c_;
    // Rows has to hold an entry for each of the PlaneShownRows rows. The column numbers are also
    // used by addGrid below and by showView, so moving a column means changing all of them and the
    // headings.
    auto cells = [&c](int row, int col) -> PlaneCell {
        kavro::special::SpatialPointRow& r = c.Rows[static_cast<std::size_t>(row)];
        switch (col) {
            case 0: return lp();
            case 1: return mark(r.Wyb);
            case 2: return number(r.Numer);
            case 3: return value(r.Wwz);
            case 4: return value(r.Hwz);
            case 5: return value(r.Gwz);
            case 6: return value(r.X);
            case 7: return value(r.Y);
            case 8: return value(r.Z);
            case 9: return value(r.W, true);
            case 10: return value(r.H, true);
            case 11: return value(r.G, true);
            case 12: return value(r.dW, true);
            case 13: return value(r.dH, true);
            case 14: return value(r.dG, true);
            default: return {};
        }
    };
    auto* model = new PlaneGridModel(kavro::special::PlaneShownRows,
                                     {"Lp", "", "Numer", "W wz.", "H wz.", "G wz", "X", "Y", "Z", "W", "H", "G", "dW",
                                      "dH", "dG"},
                                     cells, [&c] { return c.Decimals(); }, nullptr);
    model->onEdited = [this](int row, bool numberCell) {
        c_->MarkModified();
        // A number that was found arms the jump in addGrid; one that wasn't found disarms it, and
        // the cursor then moves normally.
        if (numberCell) fetched_[0] = c_->FetchRow(row);
        frame_->UpdateStatus();
    };
    // The number is in column 2, and columns 3 to 5, the W, H and G of the plane point, set off
    // the jump.
    QTableView* grid = addGrid(model, page_, 2, 3, 5);
    grid->setObjectName("tabela");
    left_->addWidget(grid);

    wyniki = new QComboBox(frame_->Panel1);
    wyniki->setObjectName("wyniki");
    wyniki->addItems({u("Współrzędne z instrumentu "), u("Odległości po transformacji"), u("Różnice odległości")});
    connect(wyniki, &QComboBox::activated, this, [this](int i) {
        c_->SetResultView(i);
        Refresh();
    });
    przyrostek = new QLineEdit(QString::fromStdString(c.Suffix), frame_->Panel1);
    przyrostek->setObjectName("przyrostek");
    przyrostek->setMaximumWidth(40);
    przyrostek->setToolTip(u("Przyrostek dodawany do numeru punktu\nobliczanego (W,G,H) przy zapisie do bazy"));
    connect(przyrostek, &QLineEdit::textChanged, this,
            [this](const QString& t) { c_->Suffix = kavro::text::leftChars(t.toStdString(), 15); });
    frame_->PanelLayout->addWidget(wyniki);
    frame_->PanelLayout->addWidget(przyrostek);

    QObject::disconnect(frame_->PasteAction, &QAction::triggered, nullptr, nullptr);
    connect(frame_->PasteAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        c_->Paste();
        Refresh();
    });
    frame_->PageTakesPaste = [](int) { return true; };
    frame_->SetPage(0);
    QObject::disconnect(frame_->DeleteRowAction, &QAction::triggered, nullptr, nullptr);
    connect(frame_->DeleteRowAction, &QAction::triggered, this, [this] {
        const QModelIndex i = tabela()->currentIndex();
        c_->DeleteLine(i.isValid() ? i.row() : 0);
        Refresh();
    });
    Refresh();
}

// Members of this class, c_ among them, are destroyed before the base destructor runs. The frame
// and the grids inside it refer to the controller, so they must go here, while it still exists.
// The null keeps the base from deleting the frame twice.
Tstatki_v2::~Tstatki_v2() {
    delete frame_;
    frame_ = nullptr;
}

void Tstatki_v2::showView() {
    QTableView* g = tabela();
    const int view = c_->ResultView;
    // Columns 6 to 14 form three groups of three, and only the group numbered like the view stays
    // visible. Column 10 gives (10 - 6) / 3 = 1, so it shows in view 1 with the other computed
    // distances; view 0 is X, Y, Z and view 2 the differences.
    for (int col = 6; col <= 14; ++col) g->setColumnHidden(col, (col - 6) / 3 != view);
}

void Tstatki_v2::afterRefresh() {
    if (wyniki && wyniki->currentIndex() != c_->ResultView) wyniki->setCurrentIndex(c_->ResultView);
    showView();
}

// --- the three-point window ---

Tstatki::Tstatki(kavro::calc::CalcEnvironment env, QWidget* parent)
    : PlaneWindowBase(parent), c_(std::make_unique<kavro::special::StatkiController>()) {
    setObjectName("statki");
    c_->Env = std::move(env);
    build(*c_);
    kavro::special::StatkiController& c = *c_;
    auto planeCells = [&c](int row, int col) -> PlaneCell {
        kavro::special::PlanePointRow& p = c.Plane[static_cast<std::size_t>(row)];
        switch (col) {
            case 0: return lp();
            case 1: return number(p.Numer);
            case 2: return value(p.W);
            case 3: return value(p.H);
            case 4: return value(p.G);
            default: return {};
        }
    };
    auto dataCells = [&c](int row, int col) -> PlaneCell {
        kavro::special::DataPointRow& d = c.Rows[static_cast<std::size_t>(row)];
        switch (col) {
            case 0: return lp();
            case 1: return number(d.Numer);
            // Columns 2 to 4 serve two views: the instrument coordinates, which can be typed, or
            // the computed distances, which are read-only. The headings are switched to match in
            // afterRefresh.
            case 2: return c.ShowDistances ? value(d.W, true) : value(d.X);
            case 3: return c.ShowDistances ? value(d.H, true) : value(d.Y);
            case 4: return c.ShowDistances ? value(d.G, true) : value(d.Z);
            default: return {};
        }
    };
    auto decimals = [&c] { return c.Decimals(); };
    // Three rows, one for each point that defines the plane. This grid is added first and so has
    // index 0 in fetched_ and models_; the measured points have index 1.
    auto* plane = new PlaneGridModel(3, {"Lp", "Numer", "W", "H", "G"}, planeCells, decimals, nullptr);
    plane->onEdited = [this](int row, bool numberCell) {
        c_->MarkModified();
        if (numberCell) fetched_[0] = c_->FetchPlaneRow(row);
    };
    auto* data = new PlaneGridModel(kavro::special::PlaneShownRows, {"Lp", "Numer", "X", "Y", "Z"}, dataCells,
                                    decimals, nullptr);
    data->onEdited = [this](int row, bool numberCell) {
        c_->MarkModified();
        if (numberCell) fetched_[1] = c_->FetchDataRow(row);
    };
    left_->addWidget(new QLabel(u("Punkty Płaszczyzny"), page_));
    QTableView* g1 = addGrid(plane, page_, 1, 2, 4);
    g1->setObjectName("tabela1");
    g1->setMaximumHeight(130);
    left_->addWidget(g1);
    left_->addWidget(new QLabel(u("Punkty Obliczane"), page_));
    QTableView* g2 = addGrid(data, page_, 1, 2, 4);
    g2->setObjectName("tabela2");
    left_->addWidget(g2);

    odleglosci = new QAction(u("[ ] Współrzędne / [v] Odległości"), this);
    odleglosci->setCheckable(true);
    odleglosci->setToolTip(u("[  ] Współrzędne z instrumentu \n[v] Odległości po transformacji"));
    connect(odleglosci, &QAction::toggled, this, [this](bool on) {
        // afterRefresh sets the check mark from the controller, which raises this signal too. The
        // values are then equal, and returning here keeps Refresh from calling itself.
        if (c_->ShowDistances == on) return;
        c_->ShowDistances = on;
        Refresh();
    });
    frame_->AddToolButton(odleglosci);

    QObject::disconnect(frame_->PasteAction, &QAction::triggered, nullptr, nullptr);
    connect(frame_->PasteAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        c_->Paste();
        Refresh();
    });
    frame_->PageTakesPaste = [](int) { return true; };
    frame_->SetPage(0);
    frame_->DeleteRowAction->setEnabled(false);
    Refresh();
}

// As in Tstatki_v2, the frame has to go before c_ does, and the null turns the base's delete into
// a no-op.
Tstatki::~Tstatki() {
    delete frame_;
    frame_ = nullptr;
}

void Tstatki::afterRefresh() {
    if (odleglosci && odleglosci->isChecked() != c_->ShowDistances) odleglosci->setChecked(c_->ShowDistances);
    // Index 1 is the grid of measured points, so both grids must have been added before the first
    // Refresh.
    auto* m = models_.at(1);
    m->setHeadings(c_->ShowDistances ? QStringList{"Lp", "Numer", "W", "H", "G"}
                                     : QStringList{"Lp", "Numer", "X", "Y", "Z"});
}
