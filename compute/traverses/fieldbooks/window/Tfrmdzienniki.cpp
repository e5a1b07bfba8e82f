/*
 * Shows the angle, side and direction books as three editable grids on the tabs of a shared
 * calculation frame. The controller owns the books; one table model per grid reads and writes them
 * in place, so there is no second copy to keep in step. Typed or dropped data goes through the
 * model into the books, whereas commands first commit the open editor, then act on the controller,
 * and finally reload the grids. Because models and frame refer to the controller, it is created
 * before them and must outlive them. The order of the tabs has to match the values of BookPage.
 */
#include "compute/traverses/fieldbooks/window/Tfrmdzienniki.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/tachydrag.h"
#include "compute/traverses/fieldbooks/window/Tszukajdfrm.h"
#include "compute/traverses/fieldbooks/window/bookreception.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"

namespace kavro::fieldbook {

// One book shown in place; the angle book takes two rows per station.
class BookModel : public QAbstractTableModel {
public:
    BookModel(FieldBookFrame& c, BookPage page, QObject* parent) : QAbstractTableModel(parent), c_(c), page_(page) {}

    // Called after an accepted edit or drop, and may be left empty. The window uses it to update
    // the status line.
    std::function<void()> onEdited;

    // Station k of the angle book takes rows 2k and 2k + 1, left target above right, so 100
    // stations make 200 rows. The count comes straight from the books, so a change in list size
    // has to be followed by reload().
    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        switch (page_) {
            case BookPage::Angles: return 2 * static_cast<int>(c_.Books.Angles.size());
            case BookPage::Sides: return static_cast<int>(c_.Books.Sides.size());
            case BookPage::Directions: break;
        }
        return kDirectionRows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(titles().size());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
        return QString::fromUtf8(titles()[static_cast<std::size_t>(section)]);
    }
    // Drops are enabled on locked cells too, because a drop is aimed at a row and not at a column.
    // Editing needs a cell that is unlocked and has a field behind it.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
        const Cell cell = cellAt(i.row(), i.column());
        if (!cell.readOnly && (cell.text || cell.value)) f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) return {};
        const Cell cell = cellAt(i.row(), i.column());
        if (role == Qt::BackgroundRole && (cell.readOnly || i.column() == 0)) return QColor(0xf0, 0xf0, 0xf0);
        if (role == Qt::TextAlignmentRole && (cell.value || i.column() == 0))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        if (i.column() == 0) {
            if (page_ != BookPage::Angles) return i.row() + 1;
            // The station number stands on the upper row of the pair: rows 0 and 1 show 1 and a
            // blank, rows 2 and 3 show 2 and a blank.
            return i.row() % 2 == 0 ? QVariant(i.row() / 2 + 1) : QVariant(QString());
        }
        if (cell.text) return QString::fromStdString(*cell.text);
        // An empty number is shown as blank text, so the NoValue marker does not reach the screen
        // or the editor.
        if (cell.value && Present(*cell.value)) return QString::fromStdString(FloatToText(cell.decimals, *cell.value));
        return QString();
    }
    // The flags test rejects locked cells and those without a field, so past it either the text or
    // the value pointer is set.
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
        const Cell cell = cellAt(i.row(), i.column());
        const std::string text = v.toString().toStdString();
        // Names lose their outer spaces before being cut to length, so the spaces do not use up
        // characters. Number text that cannot be read, including a cleared cell, stores NoValue.
        if (cell.text) *cell.text = kavro::text::leftChars(TrimSpaces(text), kNameLength);
        else *cell.value = ParseDziNumber(text);
        c_.MarkModified();
        emit dataChanged(i, i);
        if (onEdited) onEdited();
        return true;
    }
    QStringList mimeTypes() const override { return {QString::fromLatin1(kavro::tachy::kTachyDragMimeType)}; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    bool canDropMimeData(const QMimeData* d, Qt::DropAction, int, int, const QModelIndex&) const override {
        return d && d->hasFormat(QString::fromLatin1(kavro::tachy::kTachyDragMimeType));
    }
    bool dropMimeData(const QMimeData* d, Qt::DropAction a, int row, int column, const QModelIndex& parent) override {
        if (!canDropMimeData(d, a, row, column, parent)) return false;
        // A drop onto a cell arrives with that cell as parent, and one between rows with a row
        // number instead. A drop on the empty area gives -1 and is refused below.
        const int target = parent.isValid() ? parent.row() : row;
        if (target < 0 || target >= rowCount()) return false;  // outside the data rows
        const QByteArray bytes = d->data(QString::fromLatin1(kavro::tachy::kTachyDragMimeType));
        if (!c_.Drop(page_, target, bytes.toStdString())) return false;
        // The model is not told which cells the controller filled, so the whole table is reset.
        reload();
        if (onEdited) onEdited();
        return true;
    }
    // A reset makes the views ask for everything again, row count included, but it also clears
    // their current cell. commandDone() puts the cursor back for that reason.
    void reload() {
        beginResetModel();
        endResetModel();
    }

private:
    // Points straight at a field in the books and is therefore good just for the call that asked
    // for it: inserting or deleting records may move the lists. At most one of text and value is
    // set; with neither, the cell is blank.
    struct Cell {
        std::string* text = nullptr;
        double* value = nullptr;
        int decimals = 4;
        bool readOnly = false;
    };
    // The length of this list is also the column count. Its order must agree with the cases in
    // cellAt(), the widths in addGrid() and the meaning texts below.
    std::vector<const char*> titles() const {
        switch (page_) {
            case BookPage::Angles: return {"Lp", "Stanowisko", "L/P", "I", "II", "Kąt", "fk"};
            case BookPage::Sides:
                return {"Lp", "Początek", "Koniec", "Hz", "V", "D p", "D zred", "dH", "hi", "hc", "DH"};
            case BookPage::Directions: break;
        }
        return {"Lp", "Stanowisko", "Cel", "I poł.", "II poł.", "D zred  I", "D zred II", "fk I - II"};
    }
    // The single mapping from grid position to book field; display, editing and flags all go
    // through it. The method is const, yet it hands out writable pointers, since the books belong
    // to the controller and not to the model.
    Cell cellAt(int row, int column) const {
        Cell c;
        // Column 0 holds the running number, which data() works out from the row, so it has no
        // field here.
        if (row < 0 || row >= rowCount() || column <= 0) return c;
        const int xy = c_.Env.Options.XYDecimals, h = c_.Env.Options.HDecimals;
        auto text = [&](std::string& s, bool ro = false) { c.text = &s, c.readOnly = ro; };
        auto value = [&](double& v, int d, bool ro = false) { c.value = &v, c.decimals = d, c.readOnly = ro; };
        switch (page_) {
            case BookPage::Angles: {
                AngleStationRecord& r = c_.Books.Angles[static_cast<std::size_t>(row / 2)];
                const bool right = row % 2 == 1;
                switch (column) {
                    case 1:
                        // Station, angle and misclosure exist once per station. The lower row
                        // leaves them without a field but locked, which also gives them the grey
                        // background.
                        if (right) c.readOnly = true;
                        else text(r.Station);
                        break;
                    case 2: text(right ? r.RightTarget : r.LeftTarget); break;
                    case 3: value(right ? r.RightI : r.LeftI, 4); break;
                    case 4: value(right ? r.RightII : r.LeftII, 4); break;
                    case 5:
                        if (right) c.readOnly = true;
                        else value(r.Angle, 4, true);
                        break;
                    case 6:
                        if (right) c.readOnly = true;
                        else value(r.Misclosure, 4, true);
                        break;
                    default: break;
                }
                break;
            }
            case BookPage::Sides: {
                SideRecord& r = c_.Books.Sides[static_cast<std::size_t>(row)];
                switch (column) {
                    case 1: text(r.Start); break;
                    case 2: text(r.End); break;
                    case 3: value(r.Hz, 4); break;
                    case 4: value(r.V, 4); break;
                    case 5: value(r.Dp, xy); break;
                    // Dzred and dH stay editable because they may be typed in when no zenith angle
                    // was read. DH is always a result and is locked.
                    case 6: value(r.Dzred, xy); break;
                    case 7: value(r.dH, h); break;
                    case 8: value(r.Hi, h); break;
                    case 9: value(r.Hc, h); break;
                    case 10: value(r.DH, h, true); break;
                    default: break;
                }
                break;
            }
            case BookPage::Directions: {
                DirectionRow& r = c_.Books.Directions[static_cast<std::size_t>(row)];
                switch (column) {
                    case 1: text(r.Station); break;
                    case 2: text(r.Target); break;
                    case 3: value(r.K1, 4); break;
                    case 4: value(r.K2, 4); break;
                    case 5: value(r.O1, xy); break;
                    case 6: value(r.O2, xy); break;
                    case 7: value(r.Fk, 4, true); break;
                    default: break;
                }
                break;
            }
        }
        return c;
    }

    FieldBookFrame& c_;
    BookPage page_;
};

namespace {

// Indexed by grid column. The empty first entry stands for the number column, which the caller
// skips.
const char* const kAngleMeanings[] = {"",
                                      "Numer stanowiska",
                                      "Cel lewy/ cel prawy",
                                      "Pierwsze położenie",
                                      "Drugie położenie",
                                      "Kąt",
                                      "Odchyłka kątowa"};
const char* const kSideMeanings[] = {"",
                                     "Początek boku",
                                     "Koniec boku",
                                     "Kierunek",
                                     "Kąt pionowy",
                                     "Odległość przestrzenna",
                                     "Odległość zredukowana",
                                     "Przwyższenie",
                                     "Wys. stanowiska (pkt P)",
                                     "Wys. celu (pkt K)",
                                     "Przewyższenie z uwzględnieniem hi i hc"};

}  // namespace

}  // namespace kavro::fieldbook

using kavro::fieldbook::BookModel;
using kavro::fieldbook::BookPage;

// The controller is built first because the frame takes a reference to it, and its environment is
// set before the frame is created.
Tfrmdzienniki::Tfrmdzienniki(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<kavro::fieldbook::FieldBookFrame>()) {
    controller_->Env = std::move(env);
    frame_ = new Tobliczfrm(*controller_, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(frame_);
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);

    // The pages must be added in BookPage order: the tab handler below casts the tab index
    // straight to that type.
    grd1 = addGrid(frame_->AddPage("Pomiar &kątów"), BookPage::Angles);
    grd2 = addGrid(frame_->AddPage("Pomiar &boków"), BookPage::Sides);
    tabela3 = addGrid(frame_->AddPage("&Pomiar metodą kierunkową"), BookPage::Directions);
    grd1->setObjectName("grd1");
    grd2->setObjectName("grd2");
    tabela3->setObjectName("tabela3");

    // What the books do not use of the frame.
    for (QAction* a : {frame_->PasteAction, frame_->SketchAction, frame_->CodesAction}) a->setVisible(false);
    frame_->co_druk->setVisible(false);
    frame_->PopupMenu1->removeAction(frame_->SketchAction);
    // The direction book is reduced straight into its report.
    QObject::disconnect(frame_->ComputeAction, &QAction::triggered, frame_, nullptr);
    // Takes the place of the frame's own handler, which was disconnected above; otherwise both
    // would run on one click. The open editor is committed first so that the value being typed
    // takes part in the computation.
    connect(frame_->ComputeAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        if (controller_->Page == BookPage::Directions) controller_->PrintCommand();
        else controller_->ComputeCommand();
        commandDone();
    });
    // The frame's own row handlers are dropped as well, because here a command has to act on the
    // record of the visible book.
    QObject::disconnect(frame_->InsertRowAction, &QAction::triggered, frame_, nullptr);
    QObject::disconnect(frame_->DeleteRowAction, &QAction::triggered, frame_, nullptr);
    connect(frame_->InsertRowAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->InsertRecord(controller_->Page, currentRow());
        commandDone();
    });
    connect(frame_->DeleteRowAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->DeleteRecord(controller_->Page, currentRow());
        commandDone();
    });
    // Set after the three grids exist, since Refresh() goes through all their models.
    frame_->OnDataChanged = [this] { Refresh(); };

    SpeedButton1 = new QAction("Stwórz dziennik z zadań tachimetrycznych", this);
    SpeedButton1->setToolTip(SpeedButton1->text());
    // A RunBuilder set from outside replaces the dialog, so the command can run without opening a
    // modal window.
    connect(SpeedButton1, &QAction::triggered, this, [this] {
        if (RunBuilder) {
            RunBuilder();
            return;
        }
        Tszukajdfrm dlg(controller_->Env, this);
        dlg.exec();
    });
    transm = new QAction("Transmisja z Psion XP/LZ", this);
    transm->setToolTip(transm->text());
    // The transfer environment is built anew on each click, so it carries the port, folder and
    // angle format in force at that moment.
    connect(transm, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        kavro::transfer::ShowCoordinateTransfer(3, nullptr, TransferEnvironment(), this);
    });
    frame_->AddToolButton(SpeedButton1);
    frame_->AddToolButton(transm);
    koniecbtn = frame_->CloseAction;

    // Keeps the controller's page in step with the tab, as compute, insert and delete all go by
    // it. Printing is switched off for directions because the compute command already produces
    // their report.
    connect(frame_->TabSet1, &QTabBar::currentChanged, this, [this](int i) {
        controller_->Page = static_cast<BookPage>(i);
        frame_->PrintAction->setEnabled(controller_->Page != BookPage::Directions);
    });
    setWindowTitle(QString::fromStdString(controller_->Caption()));
    SetPage(BookPage::Angles);
}

// Members are destroyed before the QWidget base deletes its children. Left to Qt, the frame and
// its grids would outlive the controller they refer to, so the frame is deleted here by hand.
Tfrmdzienniki::~Tfrmdzienniki() {
    delete frame_;  // the grids show the controller's books
    frame_ = nullptr;
}

// The page must already have a layout, because the view is added to it at the end. View and model
// are owned through their Qt parents, so models_ holds plain pointers.
QTableView* Tfrmdzienniki::addGrid(int page, BookPage book) {
    QWidget* p = frame_->Notebook1->widget(page);
    auto* view = new QTableView(p);
    auto* model = new BookModel(*controller_, book, view);
    models_[static_cast<std::size_t>(book)] = model;
    view->setModel(model);
    model->onEdited = [this] { frame_->UpdateStatus(); };
    view->verticalHeader()->hide();
    // Row height and column widths scale with the font. At 12 pixels, which is also the fallback,
    // rows are 26 high and the number column 4 * 12 = 48 wide.
    const int font = view->fontInfo().pixelSize() > 0 ? view->fontInfo().pixelSize() : 12;
    view->verticalHeader()->setDefaultSectionSize(static_cast<int>(std::lround(font * 2.2)));
    // One list per book in BookPage order, with 7, 11 and 8 entries to match titles().
    static const std::vector<int> widths[] = {
        {4, 12, 12, 9, 9, 9, 7}, {4, 12, 12, 9, 9, 8, 8, 7, 5, 5, 7}, {4, 12, 12, 9, 9, 8, 8, 7}};
    const std::vector<int>& w = widths[static_cast<int>(book)];
    for (std::size_t c = 0; c < w.size(); ++c) view->setColumnWidth(static_cast<int>(c), w[c] * font);
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    view->setDragDropMode(QAbstractItemView::DropOnly);
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { frame_->PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
    // The selection model comes into being with setModel(), so this connection has to follow it.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, book](const QModelIndex& cur, const QModelIndex&) {
                if (!cur.isValid()) return;
                const int c = cur.column();
                // The limits keep the index inside the meaning tables. The direction book has no
                // such table and leaves the header text as it was.
                if (book == BookPage::Angles && c > 0 && c < 7)
                    frame_->header1->setText(QString::fromUtf8(kavro::fieldbook::kAngleMeanings[c]));
                else if (book == BookPage::Sides && c > 0 && c < 11)
                    frame_->header1->setText(QString::fromUtf8(kavro::fieldbook::kSideMeanings[c]));
            });
    p->layout()->addWidget(view);
    frame_->AddKeyGrid(view);
    return view;
}

// Returns a grid row, not a record index: station 3 of the angle book is row 4 or 5. Without a
// current cell it falls back to row 0.
int Tfrmdzienniki::currentRow() const {
    const QTableView* v = controller_->Page == BookPage::Angles ? grd1 : controller_->Page == BookPage::Sides ? grd2 : tabela3;
    return v->currentIndex().isValid() ? v->currentIndex().row() : 0;
}

void Tfrmdzienniki::commandDone() {
    // The grids reload with the cursor where it was.
    QTableView* const grids[] = {grd1, grd2, tabela3};
    QModelIndex at[3];
    // Refresh() resets the models and with them the cursors. Just the row and column of the saved
    // indexes are used afterwards, to ask the model for new ones.
    for (int i = 0; i < 3; ++i) at[i] = grids[i]->currentIndex();
    Refresh();
    // After a deletion the old row may lie past the end, so it is held to the last one: with 200
    // angle rows cut to 198, row 199 becomes 197.
    for (int i = 0; i < 3; ++i) {
        const QAbstractItemModel* m = grids[i]->model();
        if (at[i].isValid() && m->rowCount() > 0)
            grids[i]->setCurrentIndex(m->index(std::min(at[i].row(), m->rowCount() - 1), at[i].column()));
    }
}

// Reloads all three books whichever page is showing, since a command or a newly opened task may
// have changed any of them. The cursors are lost here; commandDone() is the variant that keeps
// them.
void Tfrmdzienniki::Refresh() {
    for (BookModel* m : models_) m->reload();
    frame_->UpdateStatus();
}

void Tfrmdzienniki::OpenTask(const std::string& path) {
    controller_->OpenTask(path);
    Refresh();
}

bool Tfrmdzienniki::CanClose() { return frame_->CanClose(); }

// Collects what the transfer dialog needs, with a second set of inputs for receiving whole books.
// Options and format are copied, so later changes to them do not reach an environment already
// handed out.
kavro::transfer::CoordinateTransferEnvironment Tfrmdzienniki::TransferEnvironment() {
    const Topcja& options = controller_->Env.Options;
    kavro::transfer::CoordinateTransferEnvironment env;
    env.Inputs.PortName = options.RecorderPort;
    env.Inputs.Baud = options.RecorderBaud;
    env.ChoicePath = ProgramBinFile("transm2.cfg");
    env.BinFolder = ProgramBinFile("");
    env.ProjectFolder = controller_->TaskFolder();
    kavro::fieldbook::BookReceptionInputs books;
    books.PortName = options.RecorderPort;
    books.ProjectFolder = env.ProjectFolder;
    books.Format = controller_->Format();
    // Both callbacks hold this window, so it must outlive the dialog that uses them. MayReplace
    // asks CanClose(), the same question as on closing, before received books take the place of
    // the present ones.
    books.MayReplace = [this] { return CanClose(); };
    books.OpenTask = [this](const std::string& path) { OpenTask(path); };
    // The inputs are captured by value because the local variable is gone by the time the dialog
    // calls this.
    env.ReceiveBooks = [books](kavro::transfer::Tfrmpsion& dialog) { kavro::fieldbook::StartBookReception(dialog, books); };
    return env;
}

// Sets the page and the print action itself as well, because the tab bar sends no change signal
// when the wanted tab is already current, as may be the case at start-up.
void Tfrmdzienniki::SetPage(BookPage page) {
    frame_->SetPage(static_cast<int>(page));
    controller_->Page = page;
    frame_->PrintAction->setEnabled(page != BookPage::Directions);
}
