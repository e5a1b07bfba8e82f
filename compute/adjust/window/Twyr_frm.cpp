/*
 * Builds the window for adjusting a survey network around one AdjustFrame, the controller that
 * holds the engine's tables and carries out the commands. Each page is a table view whose
 * AdjustGridModel reads and writes the engine's rows in place through the columns bound in
 * columnsOf(), so there is no copy to keep in step, but the models have to be reset when a command
 * changes the rows. Commands that change data commit the open cell edit, let the controller work
 * on the engine and then call Refresh(). A typed value goes through setData() and onEdited to the
 * controller. Since the grids point into the engine, they must be destroyed before the controller.
 */
#include "compute/adjust/window/Twyr_frm.h"

#include <QAbstractTableModel>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <vector>

#include "compute/adjust/window/adjustdialogs.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/tachydrag.h"
#include "core/reports/markup.h"
#include "platform/text/codepage.h"

using namespace kavro::adjust;

namespace kavro::adjust {

// One grid's columns over one table of the engine, in place: column 0 is the
// row number, the others fields of the row record.
class AdjustGridModel : public QAbstractTableModel {
public:
    // Picks the option that sets the displayed decimals; Four means 4 places whatever the options
    // say.
    enum class Dec { XY, H, Angle, Four };
    // A column sets either text or number. data() and setData() test text first and otherwise call
    // number, so a column with neither would throw std::bad_function_call. Both functions return
    // the address of the field in the engine's row, and the same pointer serves for reading and
    // for writing.
    struct Column {
        QString title;
        std::function<std::string*(int row)> text;  // text columns
        std::function<double*(int row)> number;     // number columns
        Dec dec = Dec::XY;
        bool readOnly = false;
        // In units of the font's pixel size: 8 with a 12 pixel font makes a column of 96 pixels.
        int width = 8;
    };

    // The frame is held by reference, so the model must not outlive it.
    AdjustGridModel(AdjustFrame& frame, int page, std::vector<Column> columns, QObject* parent)
        : QAbstractTableModel(parent), frame_(frame), page_(page), columns_(std::move(columns)) {}

    // Runs after a value has really changed. The column is the view's, so the first field is 1 and
    // not 0.
    std::function<void(int row, int column)> onEdited;
    // Tells whether the row number cell is highlighted. It may stay unset, and is set for points
    // and heights only.
    std::function<bool(int row)> marked;

    int rowCount(const QModelIndex& = {}) const override { return frame_.Capacity(page_) - 1; }
    // One more than the fields, because of the row number. View column k is therefore columns_[k -
    // 1] throughout the model.
    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(columns_.size()) + 1; }
    const std::vector<Column>& columns() const { return columns_; }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section == 0 ? QString("Lp") : columns_[static_cast<std::size_t>(section - 1)].title;
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() > 0 && !columns_[static_cast<std::size_t>(i.column() - 1)].readOnly) f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) return {};
        const int row = i.row();
        if (i.column() == 0) {
            if (role == Qt::DisplayRole) return row + 1;
            // The function itself is tested first, since calling an empty std::function throws.
            if (role == Qt::BackgroundRole && marked && marked(row))
                return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
            if (role == Qt::ForegroundRole && marked && marked(row))
                return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
            return {};
        }
        const Column& c = columns_[static_cast<std::size_t>(i.column() - 1)];
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::BackgroundRole && c.readOnly) return QApplication::palette().color(QPalette::Button);
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        if (c.text) return QString::fromStdString(*c.text(row));
        const double v = *c.number(row);
        // An absent value is stored as the large number NoValue; the cell and its editor show it
        // as empty text.
        if (!Present(v)) return QString();
        // Editing starts from the exact value; the cell shows it rounded.
        if (role == Qt::EditRole) return QString::number(v, 'g', 17);
        QString shown = QString::number(v, 'f', decimals(c.dec));
        // Drops the sign when rounding leaves only zeros. -0.0004 at two places gives "-0.00": 5
        // characters less the sign and the point are 3, and all 3 are zeros. "-0.05" has only 2
        // zeros and keeps its minus.
        if (shown.startsWith('-') && shown.count('0') == shown.size() - 1 - shown.count('.')) shown.remove(0, 1);
        return shown;
    }

    bool setData(const QModelIndex& i, const QVariant& value, int role) override {
        if (role != Qt::EditRole || i.column() == 0) return false;
        const Column& c = columns_[static_cast<std::size_t>(i.column() - 1)];
        if (c.readOnly) return false;
        const QString s = value.toString().trimmed();
        if (c.text) {
            // Text is cut to kNumberLength but not trimmed, since blanks can belong to a point
            // number; the trimmed s is for number columns.
            const std::string t = text::leftChars(value.toString().toStdString(), kNumberLength);
            // The same text again is a success without a signal, so the controller is not told of
            // an edit that changed nothing.
            if (*c.text(i.row()) == t) return true;
            *c.text(i.row()) = t;
        } else {
            // An emptied cell stores NoValue, which is how a user removes a value.
            double v = NoValue;
            if (!s.isEmpty()) {
                bool ok = false;
                QString d = s;
                // A decimal comma is accepted: "12,5" reads as 12.5. "1,234.5" turns into
                // "1.234.5", fails to parse and is refused.
                d.replace(',', '.');
                v = d.toDouble(&ok);
                // A number as large as NoValue could not be told from an absent one, so it is
                // refused like an infinity or a NaN, and the field keeps its old value.
                if (!ok || !std::isfinite(v) || std::fabs(v) >= NoValue) return false;
            }
            if (*c.number(i.row()) == v) return true;
            *c.number(i.row()) = v;
        }
        // Goes out before onEdited, whose handler may change other fields of the row and then has
        // to announce the row again with rowChanged().
        emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
        if (onEdited) onEdited(i.row(), i.column());
        return true;
    }

    // For changes made to the engine behind the model's back. A reset makes the view drop its
    // cursor and selection, which is why refreshKeepingCursor() exists.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

private:
    int decimals(Dec d) const {
        // The options are read at each call, so changed decimals show at the next repaint without
        // rebuilding the columns.
        const Topcja& o = frame_.Env.Options;
        switch (d) {
            case Dec::XY: return o.XYDecimals;
            case Dec::H: return o.HDecimals;
            case Dec::Angle: return o.AngleDecimals;
            default: return 4;
        }
    }

    AdjustFrame& frame_;
    int page_;
    std::vector<Column> columns_;
};

}  // namespace kavro::adjust

namespace {

using Column = AdjustGridModel::Column;
using Dec = AdjustGridModel::Dec;

// Turns pointers to members into the accessors of a Column, for one table of the engine.
template <typename Row>
struct Fields {
    std::vector<Row>& rows;
    Column text(const char* title, std::string Row::*f, int width = 12) const {
        Column c;
        c.title = title;
        // The lambda takes the address of the vector and not this, because the Fields object is
        // gone once columnsOf() returns. The vector itself must stay where it is as long as the
        // model lives; its storage may move, as each call indexes it anew.
        auto* r = &rows;
        c.text = [r, f](int i) { return &((*r)[static_cast<std::size_t>(i)].*f); };
        c.width = width;
        return c;
    }
    Column number(const char* title, double Row::*f, Dec dec, bool readOnly, int width) const {
        Column c;
        c.title = title;
        auto* r = &rows;
        c.number = [r, f](int i) { return &((*r)[static_cast<std::size_t>(i)].*f); };
        c.dec = dec;
        c.readOnly = readOnly;
        c.width = width;
        return c;
    }
};

// The order of the fields fixes the view's column numbers: on the points page X is 2, Y 3 and mx
// 4, on the heights page H is 2 and mH 3. The cursor jump in the constructor uses these numbers,
// so a column inserted before them breaks it. Fields passed with true are results and cannot be
// typed in.
std::vector<Column> columnsOf(Twyrownania& e, int page) {
    switch (page) {
        case PagePoints: {
            Fields<TAdjPoint> f{e.Points};
            return {f.text("Numer", &TAdjPoint::Number),
                    f.number("X", &TAdjPoint::X, Dec::XY, false, 11),
                    f.number("Y", &TAdjPoint::Y, Dec::XY, false, 11),
                    f.number("mx", &TAdjPoint::MX, Dec::XY, false, 5),
                    f.number("my", &TAdjPoint::MY, Dec::XY, false, 5),
                    f.number("mp", &TAdjPoint::MP, Dec::XY, false, 5),
                    f.number("X w", &TAdjPoint::XAdj, Dec::XY, true, 11),
                    f.number("Y w", &TAdjPoint::YAdj, Dec::XY, true, 11),
                    f.number("mx w", &TAdjPoint::MXAdj, Dec::XY, true, 5),
                    f.number("my w", &TAdjPoint::MYAdj, Dec::XY, true, 5),
                    f.number("mp w", &TAdjPoint::MPAdj, Dec::XY, true, 5),
                    f.number("A", &TAdjPoint::EllipseA, Dec::XY, true, 5),
                    f.number("B", &TAdjPoint::EllipseB, Dec::XY, true, 5),
                    f.number("Az (A)", &TAdjPoint::EllipseAz, Dec::Four, true, 8)};
        }
        case PageAngles: {
            Fields<TAdjAngle> f{e.Angles};
            return {f.text("Cel lewy", &TAdjAngle::LeftTarget),
                    f.text("Stanowisko", &TAdjAngle::Station),
                    f.text("Cel prawy", &TAdjAngle::RightTarget),
                    f.number("Kąt", &TAdjAngle::Value, Dec::Angle, false, 8),
                    f.number("mk", &TAdjAngle::M, Dec::Angle, false, 6),
                    f.number("popr.", &TAdjAngle::Correction, Dec::Angle, true, 6),
                    f.number("Kąt w", &TAdjAngle::ValueAdj, Dec::Angle, true, 8),
                    f.number("mk w", &TAdjAngle::MAdj, Dec::Angle, true, 6)};
        }
        case PageDirections: {
            Fields<TAdjDirection> f{e.Directions};
            return {f.text("Stanowisko", &TAdjDirection::Station),
                    f.text("Cel", &TAdjDirection::Target),
                    f.number("Kierunek", &TAdjDirection::Value, Dec::Angle, false, 8),
                    f.number("mk", &TAdjDirection::M, Dec::Angle, false, 6),
                    f.number("popr.", &TAdjDirection::Correction, Dec::Angle, true, 6),
                    f.number("Kierunek w", &TAdjDirection::ValueAdj, Dec::Angle, true, 9),
                    f.number("mk w", &TAdjDirection::MAdj, Dec::Angle, true, 6)};
        }
        case PageDistances: {
            Fields<TAdjDistance> f{e.Distances};
            return {f.text("P", &TAdjDistance::FromPoint),
                    f.text("K", &TAdjDistance::ToPoint),
                    f.number("Odległ. D", &TAdjDistance::Value, Dec::XY, false, 8),
                    f.number("md", &TAdjDistance::M, Dec::XY, false, 5),
                    f.number("D zred.", &TAdjDistance::Reduced, Dec::XY, true, 8),
                    f.number("popr.", &TAdjDistance::Correction, Dec::XY, true, 5),
                    f.number("Odległ. w", &TAdjDistance::ValueAdj, Dec::XY, true, 8),
                    f.number("md w", &TAdjDistance::MAdj, Dec::XY, true, 5)};
        }
        case PageHeights: {
            Fields<TAdjHeight> f{e.Heights};
            return {f.text("Numer", &TAdjHeight::Number),
                    f.number("H", &TAdjHeight::H, Dec::H, false, 9),
                    f.number("mH", &TAdjHeight::MH, Dec::H, false, 6),
                    f.number("popr.", &TAdjHeight::Correction, Dec::H, true, 6),
                    f.number("H w", &TAdjHeight::HAdj, Dec::H, true, 9),
                    f.number("mH w", &TAdjHeight::MHAdj, Dec::H, true, 6)};
        }
        // Height differences are the default branch, so any page value gets a set of columns.
        default: {
            Fields<TAdjHeightDiff> f{e.HeightDiffs};
            return {f.text("Numer P", &TAdjHeightDiff::FromPoint),
                    f.text("Numer K", &TAdjHeightDiff::ToPoint),
                    f.number("Dh", &TAdjHeightDiff::Value, Dec::H, false, 8),
                    f.number("mDh", &TAdjHeightDiff::M, Dec::H, false, 6),
                    f.number("popr.", &TAdjHeightDiff::Correction, Dec::H, true, 6),
                    f.number("Dh w", &TAdjHeightDiff::ValueAdj, Dec::H, true, 8),
                    f.number("mDh w", &TAdjHeightDiff::MAdj, Dec::H, true, 6)};
        }
    }
}

// Indexed by page, so the order must match the Page constants that columnsOf() switches on. The &
// marks are removed before the text reaches a tab.
const char* const kPageCaptions[kPages] = {"&Współrzędne", "&Kąty", "K&ierunki", "&Odległości", "W&ysokości",
                                           "&Przewyższenia"};

}  // namespace

// The order of the steps counts. The controller comes first because the frame and the models refer
// to it, the pages come before the actions that ask for their cursors, and the first page is
// selected last, when everything pageChanged() touches exists.
Twyr_frm::Twyr_frm(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<AdjustFrame>()) {
    AdjustFrame& c = *controller_;
    c.Env = std::move(env);
    // env has been moved from by now, so the tables are taken from c.Env.
    c.AttachPointTables(c.Env.Tables);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(c, this);
    box->addWidget(frame_);
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    // The frame set its title before the connection above was made, so the first one is copied by
    // hand.
    setWindowTitle(frame_->windowTitle());

    for (int p = 0; p < kPages; ++p) {
        // pageChanged() takes the tab index for a Page constant, so the pages must be added in the
        // order of p, with no other tab before them.
        const int page = frame_->AddPage(QString::fromUtf8(kPageCaptions[p]).remove('&'));
        QWidget* pageWidget = frame_->Notebook1->widget(page);
        auto* view = new QTableView(pageWidget);
        view->setObjectName(QStringLiteral("grid%1").arg(p));
        // The view is the parent of the model, so deleting the frame deletes pages, views and
        // models together.
        auto* model = new AdjustGridModel(c, p, columnsOf(c.Engine, p), view);
        if (p == PagePoints)
            model->marked = [this](int row) { return controller_->Engine.Points[static_cast<std::size_t>(row)].IsControl != 0; };
        if (p == PageHeights)
            model->marked = [this](int row) { return controller_->Engine.Heights[static_cast<std::size_t>(row)].IsBenchmark != 0; };
        // setData() has already announced the row when this runs. When CellEdited() returns true
        // the row is announced once more, to show what the controller changed in it.
        model->onEdited = [this, p](int row, int column) {
            if (controller_->CellEdited(p, row, column)) models_[p]->rowChanged(row);
            frame_->UpdateStatus();
        };
        view->setModel(model);
        view->verticalHeader()->hide();
        // Falls back to 12 when no usable pixel size is reported. With 12, rows are 26 pixels high
        // (26.4 rounded) and the row number column is 48 wide.
        const int s = view->fontInfo().pixelSize() > 0 ? view->fontInfo().pixelSize() : 12;
        view->verticalHeader()->setDefaultSectionSize(static_cast<int>(std::lround(s * 2.2)));
        view->setColumnWidth(0, 4 * s);
        for (int k = 0; k < static_cast<int>(model->columns().size()); ++k)
            view->setColumnWidth(k + 1, model->columns()[static_cast<std::size_t>(k)].width * s);
        view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports this position in the coordinates of its viewport, so the viewport
        // and not the view does the mapping; otherwise the menu would be off by the height of the
        // header.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { frame_->PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
        if (p == PagePoints || p == PageHeights)
            // After a fetch the cursor passes the fetched values: X, Y to "mx", H to "mH".
            connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this, view, p](const QModelIndex& cur, const QModelIndex&) {
                        Twyrownania& e = controller_->Engine;
                        // Column 2 holds X or H, the first cell after the number. Only a move into
                        // it right after a fetch is carried on, to column 4 or 3.
                        const bool jump = e.PointFetched && cur.isValid() && cur.column() == 2;
                        // Cleared at every move, so an old fetch cannot throw the cursor ahead
                        // later, and cleared before the jump, because setCurrentIndex() enters
                        // this handler again.
                        e.PointFetched = false;
                        if (jump) view->setCurrentIndex(view->model()->index(cur.row(), p == PagePoints ? 4 : 3));
                    });
        pageWidget->layout()->addWidget(view);
        frame_->AddKeyGrid(view);
        grids_[p] = view;
        models_[p] = model;
    }
    frame_->OnDataChanged = [this] { Refresh(); };
    // Connected after the pages are added: a QTabBar emits currentChanged for its first tab, and
    // pageChanged() needs naw1, which is created further down.
    connect(frame_->TabSet1, &QTabBar::currentChanged, this, [this](int i) { pageChanged(i); });

    // The codes of points are not this window's.
    frame_->CodesAction->setVisible(false);
    // Hiding the action does not hide a plain QToolButton that has it as default action, so the
    // button is hidden separately.
    for (QToolButton* b : frame_->Panel1->findChildren<QToolButton*>())
        if (b->defaultAction() == frame_->CodesAction) b->hide();
    frame_->ComputeAction->setText("&Oblicz");

    // The frame's commands, with this window's open cell edit committed
    // first; opening reads a task or imports text into the current page.
    auto rewire = [this](QAction* a, std::function<void()> command) {
        // A null receiver removes every connection of the signal, the frame's own handler
        // included; without this both handlers would run on one click.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, [this, command] {
            CommitEdits();
            command();
            Refresh();
        });
    };
    rewire(frame_->OpenAction, [this] { controller_->OpenTaskCommand(); });
    rewire(frame_->NewAction, [this] { controller_->ClearCommand(true); });
    rewire(frame_->SaveAction, [this] { controller_->SaveCommand(); });
    rewire(frame_->ComputeAction, [this] { controller_->ComputeCommand(); });
    rewire(frame_->ReportAction, [this] { controller_->MakeReport(); });
    rewire(frame_->PrintAction, [this] { controller_->PrintReportCommand(); });
    rewire(frame_->SketchAction, [this] { controller_->NetworkSketchCommand(); });
    rewire(frame_->PasteAction, [this] { controller_->PasteClipboardCommand(); });
    // Here the button opens a dialog, so it gives up its menu and goes back to the mode in which a
    // click arrives as clicked.
    frame_->co_druk->setMenu(nullptr);
    frame_->co_druk->setPopupMode(QToolButton::DelayedPopup);
    frame_->co_druk->setText("Co drukować?");
    frame_->co_druk->setToolTip("Co drukować?");
    connect(frame_->co_druk, &QToolButton::clicked, this,
            [this] { ShowReportContentsDialog(SharedAdjustSettings().Report, this); });
    // Rows are this window's: the frame's handlers find no grid of theirs.
    connect(frame_->InsertRowAction, &QAction::triggered, this, [this] {
        CommitEdits();
        const int p = controller_->CurrentPage;
        controller_->InsertTableRow(p, currentRow(p));
        // Keeps the cursor at the same row number, so repeated inserts or deletes go on at the
        // same place.
        refreshKeepingCursor();
    });
    connect(frame_->DeleteRowAction, &QAction::triggered, this, [this] {
        CommitEdits();
        const int p = controller_->CurrentPage;
        controller_->DeleteTableRow(p, currentRow(p));
        refreshKeepingCursor();
    });

    // Hands back the new menu through the reference, ready for the addAction() calls that follow.
    // Every button goes in at position 3, so a later one stands before the earlier ones: "Sieć
    // poz." ends up ahead of "Sieć niw.".
    auto menuButton = [this](const QString& text, QMenu*& menu) {
        auto* b = new QToolButton(frame_->Panel1);
        b->setText(text);
        b->setToolTip(text);
        b->setPopupMode(QToolButton::InstantPopup);
        menu = new QMenu(b);
        b->setMenu(menu);
        frame_->PanelLayout->insertWidget(3, b);
        return b;
    };
    SpeedButton5 = menuButton("Sieć niw.", niw_pop);
    SpeedButton4 = menuButton("Sieć poz.", pop_poz);
    Kontoladanych1 = pop_poz->addAction("Kontrola danych ");
    Wyrwnanie1 = pop_poz->addAction("Wyrównanie sieci poziomej");
    Ocenadokadnociprojektusieci1 = pop_poz->addAction("Ocena dokładności projektu sieci");
    MenuItem1 = niw_pop->addAction("Kontrola danych ");
    MenuItem2 = niw_pop->addAction("Wyrównanie sieci niwelacyjnej");
    MenuItem3 = niw_pop->addAction("Ocena dokładności projektu sieci");
    Przemieszczenia1 = niw_pop->addAction("Przemieszczenia");
    connect(Przemieszczenia1, &QAction::triggered, this, [this] {
        CommitEdits();
        Twyr_przefrm d(*controller_, this);
        d.exec();
    });
    connect(Kontoladanych1, &QAction::triggered, this, [this] { run(&AdjustFrame::CheckHorizontalCommand); });
    // The two adjustments of the menus ask whether to file the report.
    auto thenAsk = [this] {
        // This lambda is copied into the two slots and holds nothing but this, so it stays valid
        // after the constructor has returned.
        if (AskSaveReport("Obliczenia", "Pyt_rap", false)) controller_->MakeReport();
    };
    connect(Wyrwnanie1, &QAction::triggered, this, [this, thenAsk] {
        // run() has restored the normal cursor and refreshed the grids when it returns, so the
        // question appears over the new results.
        run(&AdjustFrame::AdjustHorizontalCommand);
        thenAsk();
    });
    connect(Ocenadokadnociprojektusieci1, &QAction::triggered, this,
            [this] { run(&AdjustFrame::DesignHorizontalCommand); });
    connect(MenuItem1, &QAction::triggered, this, [this] { run(&AdjustFrame::CheckLevellingCommand); });
    connect(MenuItem2, &QAction::triggered, this, [this, thenAsk] {
        run(&AdjustFrame::AdjustLevellingCommand);
        thenAsk();
    });
    connect(MenuItem3, &QAction::triggered, this, [this] { run(&AdjustFrame::DesignLevellingCommand); });

    SpeedButton7 = new QAction("Kolejna iteracja", this);
    connect(SpeedButton7, &QAction::triggered, this, [this] {
        CommitEdits();
        controller_->NextIterationCommand();
        Refresh();
    });
    // Both actions share one handler: nawiazanie is for the tool panel, naw1 for the popup menu
    // and the F5 key.
    nawiazanie = new QAction("Oznacz jako nawiązanie", this);
    naw1 = new QAction("N&awiązanie", this);
    naw1->setShortcut(QKeySequence(Qt::Key_F5));
    // Together with addAction() this lets F5 work while a grid inside the window has the focus,
    // without claiming the key in other windows.
    naw1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(naw1);
    for (QAction* a : {nawiazanie, naw1})
        connect(a, &QAction::triggered, this, [this] {
            CommitEdits();
            const int p = controller_->CurrentPage;
            controller_->ToggleControl(p, currentRow(PagePoints), currentRow(PageHeights));
            Refresh();
        });
    SpeedButton6 = menuButton("Do tabeli", do_tabeli_pop);
    Siepozioma1 = do_tabeli_pop->addAction("Zapisz do tabeli współrzędne wyrównane - sieć pozioma");
    Sieniwelacyjna1 = do_tabeli_pop->addAction("Zapisz do tabeli współrzędne wyrównane - sieć niwelacyjna");
    for (QAction* a : {Siepozioma1, Sieniwelacyjna1}) {
        // Decided while connecting and captured by value, so the slot does not have to ask which
        // action fired.
        const bool horizontal = a == Siepozioma1;
        connect(a, &QAction::triggered, this, [this, horizontal] {
            CommitEdits();
            controller_->StoreAdjustedCommand(horizontal);
            Refresh();
        });
    }
    wpisz_m_btn = new QAction("Wpisz błędy", this);
    connect(wpisz_m_btn, &QAction::triggered, this, [this] {
        CommitEdits();
        AdjustShared& shared = SharedAdjustSettings();
        // The current page gives the kind the dialog starts with. The result is passed on as it
        // is; whether anything gets filled is up to FillErrorsCommand().
        int kind = ErrorKindOfPage(controller_->CurrentPage);
        const Topcja& o = controller_->Env.Options;
        const int result = ShowErrorDialog(shared.Errors, kind, o.XYDecimals, o.HDecimals, this);
        controller_->FillErrorsCommand(result, kind);
        Refresh();
    });
    for (QAction* a : {SpeedButton7, nawiazanie, wpisz_m_btn}) frame_->AddToolButton(a);
    SpeedButton8 = new QToolButton(frame_->Panel1);
    SpeedButton8->setText("Import");
    SpeedButton8->setToolTip("Import danych z zadań obliczeniowych");
    SpeedButton8->setPopupMode(QToolButton::InstantPopup);
    pop_imp = new QMenu(SpeedButton8);
    SpeedButton8->setMenu(pop_imp);
    frame_->PanelLayout->insertWidget(3, SpeedButton8);
    Importzcigwpoligonowych1 = pop_imp->addAction("Import z ciągów poligonowych");
    Importztachimetrii1 = pop_imp->addAction("Import z tachimetrii");
    Importzdziennikwktwibokw1 = pop_imp->addAction("Import z dzienników kątów i boków");
    connect(Importzcigwpoligonowych1, &QAction::triggered, this, [this] { import(Tszukaj_frm::Traverses); });
    connect(Importztachimetrii1, &QAction::triggered, this, [this] { import(Tszukaj_frm::Tachymetry); });
    connect(Importzdziennikwktwibokw1, &QAction::triggered, this, [this] { import(Tszukaj_frm::Books); });
    // Tachymetric observations are dropped on the directions and distances.
    for (int p : {PageDirections, PageDistances}) {
        grids_[p]->setAcceptDrops(true);
        grids_[p]->viewport()->setAcceptDrops(true);
        grids_[p]->setDragDropMode(QAbstractItemView::DropOnly);
        // Drag events arrive at the viewport, not at the view. Filters installed last run first,
        // so eventFilter() sees the events before the view does.
        grids_[p]->viewport()->installEventFilter(this);
        dropViewports_[p] = grids_[p]->viewport();
    }
    // value(0) gives a null pointer for an empty menu, and insertAction() then appends, so the
    // line works with or without existing entries.
    frame_->PopupMenu1->insertAction(frame_->PopupMenu1->actions().value(0), naw1);

    frame_->SetPage(0);
    // Called directly because SetPage(0) need not emit a signal when page 0 is already current.
    // pageChanged() only assigns states, so running it twice does no harm.
    pageChanged(0);
    resize(900, 520);
}

// As a child widget the frame would otherwise be deleted by the base class destructor, after
// controller_ is already gone, leaving the models with pointers into a dead engine.
Twyr_frm::~Twyr_frm() {
    // The grids read the engine in place: they go first.
    delete frame_;
    frame_ = nullptr;
}

void Twyr_frm::pageChanged(int page) {
    // A QTabBar reports -1 when it has no current tab; that must not reach CurrentPage, which
    // serves as an index into grids_.
    if (page < 0 || page >= kPages) return;
    controller_->CurrentPage = page;
    // Only points and heights can be marked as control points or benchmarks, so naw1 is off
    // elsewhere.
    naw1->setEnabled(page == PagePoints || page == PageHeights);
    frame_->PasteAction->setEnabled(page == PagePoints || page == PageHeights);
}

// Without a cursor the answer is row 0, so a command given before any cell was selected works on
// the first row.
int Twyr_frm::currentRow(int page) const {
    const QModelIndex i = grids_[page]->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// Runs a controller command that takes no arguments. Committing first lets the calculation see the
// value still open in an editor. Override cursors form a stack in Qt, so each set needs its
// restore.
void Twyr_frm::run(void (AdjustFrame::*command)()) {
    CommitEdits();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    (controller_.get()->*command)();
    QApplication::restoreOverrideCursor();
    Refresh();
}

void Twyr_frm::OpenTask(const std::string& path) {
    controller_->OpenTaskFile(path);
    Refresh();
}

void Twyr_frm::AttachPointTables(Tlisttabele* list) { controller_->AttachPointTables(list); }

// Resets all pages and not just the visible one, since a command can change several tables. The
// cursors are lost on the way.
void Twyr_frm::Refresh() {
    for (AdjustGridModel* m : models_) m->reload();
    frame_->UpdateStatus();
}

void Twyr_frm::refreshKeepingCursor() {
    QModelIndex at[kPages];
    // The reset makes these indexes stale. Their row and column are plain numbers and can still be
    // read, but a fresh index has to be asked of the model before it goes to the view.
    for (int p = 0; p < kPages; ++p) at[p] = grids_[p]->currentIndex();
    Refresh();
    for (int p = 0; p < kPages; ++p)
        if (at[p].isValid()) grids_[p]->setCurrentIndex(grids_[p]->model()->index(at[p].row(), at[p].column()));
}

// The pages' grids are the frame's key grids: it ends their edits too.
void Twyr_frm::CommitEdits() { frame_->CommitEdits(); }

// A value still being typed is committed before the controller is asked, so it counts as part of
// the task. The status is updated whatever the answer.
bool Twyr_frm::CanClose() {
    CommitEdits();
    const bool ok = controller_->CanClose();
    frame_->UpdateStatus();
    return ok;
}

// The argument is one of the Kind values of Tszukaj_frm passed as int, hence the cast back.
void Twyr_frm::import(int kind) {
    CommitEdits();
    const ImportedRows rows = PickAndReadTasks(static_cast<Tszukaj_frm::Kind>(kind), controller_->TaskFolder(),
                                               controller_->ImportDefaults(), this);
    controller_->ImportRows(rows);
    Refresh();
}

// Takes over drags and drops on the two observation grids. Returning true ends the event here, so
// the view's own drop handling does not see it; everything else goes on to the base class.
bool Twyr_frm::eventFilter(QObject* watched, QEvent* event) {
    int page = -1;
    // Compared with the viewports kept at install: a grid being destroyed
    // still sends events, and asking it for its viewport then is undefined.
    for (int p : {PageDirections, PageDistances})
        if (watched == dropViewports_[p]) page = p;
    if (page < 0) return QWidget::eventFilter(watched, event);
    const auto type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* e = static_cast<QDragMoveEvent*>(event);
        // Only the offered format is looked at while the drag moves; the content is decoded at the
        // drop.
        if (e->mimeData()->hasFormat(kavro::tachy::kTachyDragMimeType)) e->acceptProposedAction();
        else e->ignore();
        return true;
    }
    if (type == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        const QMimeData* m = e->mimeData();
        if (!m->hasFormat(kavro::tachy::kTachyDragMimeType)) {
            e->ignore();
            return true;
        }
        // Has to be a named variable: the string_view below points into its bytes and must not
        // outlive them.
        const QByteArray bytes = m->data(kavro::tachy::kTachyDragMimeType);
        const std::optional<kavro::tachy::TachyDrag> drag =
            kavro::tachy::DecodeTachyDrag(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        // The event was sent to the viewport, so its position is already in the coordinates
        // rowAt() expects. With rows of 26 pixels and no scrolling, y = 60 is row 2. Below the
        // last row the result is -1 and the drop is refused.
        const int row = grids_[page]->rowAt(e->position().toPoint().y());
        if (drag && row >= 0) {
            // An open edit is committed before the observation is stored, as the reset in
            // Refresh() would otherwise come upon a value not yet written.
            CommitEdits();
            controller_->DropObservation(page, row, *drag);
            Refresh();
            e->acceptProposedAction();
        } else {
            e->ignore();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
