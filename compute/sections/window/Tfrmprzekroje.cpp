/*
 * Shows and edits one section task in a notebook with a parameters page, a grid page for each
 * layer and an export page. The task lives in the SectionFrame held by controller_, and the grid
 * models read and write it directly without a copy of their own. A typical command commits open
 * edits, changes the task through the frame or a section tool, marks it modified and calls
 * Refresh(), which fills the widgets again. Page numbers double as layer numbers, so the order in
 * which pages are added matters.
 */
#include "compute/sections/window/Tfrmprzekroje.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/sections/sectioncalc.h"
#include "compute/sections/sectiongrid.h"
#include "compute/sections/window/sectionpages.h"
#include "compute/sections/sectiontools.h"
#include "compute/sections/window/sectiondialogs.h"
#include "compute/sections/window/sectionearthworks.h"
#include "core/services/textformat.h"
#include "settings/paths.h"

using namespace kavro::sections;

namespace kavro::sections {

// One layer's points as grid rows: a row more than the counted points, 15
// at least.
class LayerGridModel : public QAbstractTableModel {
public:
    // Keeps a reference to the frame and a layer number counted from 1. As the points are not
    // copied, a change made outside setData reaches the view through reset() or rowsChanged().
    LayerGridModel(SectionFrame& c, int layer, QObject* parent) : QAbstractTableModel(parent), c_(c), L_(layer) {}
    int rowCount(const QModelIndex& = {}) const override {
        const SectionLayer& l = c_.Task.layer(L_);
        // Stored points can outnumber the counted ones, and they need rows too. With 20 points
        // stored and counted there are 21 rows.
        return std::max<int>({static_cast<int>(l.points.size()), l.count + 1, 15});
    }
    int columnCount(const QModelIndex& = {}) const override { return 12; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Vertical) {
            if (role == Qt::DisplayRole) return section + 1;
            if (role == Qt::BackgroundRole) {
                const SectionLayer& l = c_.Task.layer(L_);
                // osiowy counts points from 1 and `section` from 0. The axis is tested first, so
                // an axis point that is also passed over shows yellow and not red.
                if (l.osiowy == section + 1) return QColor(Qt::yellow);
                if (section < static_cast<int>(l.points.size()) && l.points[static_cast<std::size_t>(section)].t)
                    return QColor(Qt::red);
            }
            return {};
        }
        if (role != Qt::DisplayRole) return {};
        const bool xyh = c_.Task.coordinates;
        static const char* const tail[] = {"H", "Kąt zał.", "Spadek", "Opis na przek.", "Opis 1", "Opis 2", "Opis 3",
                                           "Opis 4", "Opis 5"};
        switch (section) {
        case 0: return QStringLiteral("Numer");
        case 1: return xyh ? QStringLiteral("X") : c_.Task.typOdl == 2 ? QStringLiteral("D skumulow.") : QStringLiteral("D sąsiednie");
        case 2: return xyh ? QStringLiteral("Y") : QString();
        // Columns 3 to 11 map to the nine texts of `tail`, so columnCount() and this list have to
        // change together.
        default: return QString::fromUtf8(tail[section - 3]);
        }
    }
    // A column switched off in the settings: read-only on grey.
    bool lockedColumn(int column) const {
        // The settings number the columns from 1, hence the shift by one; the clamp keeps the
        // index within 0 to 15.
        return !c_.ColumnEditable[static_cast<std::size_t>(std::clamp(column + 1, 0, 15))];
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role == Qt::BackgroundRole && lockedColumn(i.column())) return QColor(128, 128, 128);
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const SectionLayer& l = c_.Task.layer(L_);
        // Rows beyond the stored points read as empty, and showing them creates no points.
        if (i.row() >= static_cast<int>(l.points.size())) return QString();
        const SectionPoint& p = l.points[static_cast<std::size_t>(i.row())];
        const int xy = c_.Env.Options.XYDecimals, hd = c_.Env.Options.HDecimals;
        auto n = [](int d, double v) { return QString::fromStdString(FloatToText(d, v)); };
        switch (i.column()) {
        case 0: return QString::fromStdString(p.nr);
        // One column serves three kinds of data: x, the cumulative distance dk when typOdl is 2,
        // or otherwise the adjacent distance ds. setData makes the same choice.
        case 1: return c_.Task.coordinates ? n(xy, p.x) : n(xy, c_.Task.typOdl == 2 ? p.dk : p.ds);
        case 2: return c_.Task.coordinates ? n(xy, p.y) : QString();
        case 3: return n(hd, p.h);
        case 4: return n(4, p.katy);
        case 5: return n(xy, p.sp);
        case 6: return QString::fromStdString(p.op);
        default: return QString::fromStdString(p.o[static_cast<std::size_t>(i.column() - 7)]);
        }
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // Column 4 is shown but not typed in, and column 2 has a meaning only with coordinates.
        if (i.column() == 4 || (i.column() == 2 && !c_.Task.coordinates) || lockedColumn(i.column())) return f;
        return f | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        // The flags are tested here as well because the switch below has no case for column 4: it
        // would fall to the default and index p.o with -3.
        if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
        // Taken before the row is fetched and the points are counted again, since either may
        // change what rowCount() returns.
        const int rowsBefore = rowCount();
        SectionPoint& p = c_.Row(L_, i.row());
        const std::string text = v.toString().trimmed().toStdString();
        // An emptied cell becomes NoValue and not 0, so a missing value stays distinct from a real
        // zero.
        auto number = [&] { return text.empty() ? NoValue : ParseTaskNumber(text, NoValue); };
        switch (i.column()) {
        case 0:
            p.nr = text.substr(0, 12);
            // The number is stored first, because the fetch is given just the layer and the row
            // and has to find it there.
            if (c_.Task.coordinates) c_.FetchLayerPoint(L_, i.row());
            break;
        case 1:
            if (c_.Task.coordinates) p.x = number();
            else (c_.Task.typOdl == 2 ? p.dk : p.ds) = number();
            break;
        case 2: p.y = number(); break;
        case 3: p.h = number(); break;
        case 5: p.sp = number(); break;
        case 6: p.op = text.substr(0, 20); break;
        default: p.o[static_cast<std::size_t>(i.column() - 7)] = text.substr(0, 20); break;
        }
        c_.MarkModified();
        // When the count gives no result, the former one is kept.
        if (auto n = CountLayerPoints(c_.Task, L_)) c_.Task.layer(L_).count = *n;
        // Rows change in place: a reset would take the cursor off the cell.
        rowsChanged(rowsBefore);
        return true;
    }
    void appendRow() {
        AppendLayerPoint(c_.Task, L_, rowCount());
        c_.MarkModified();
        reset();
    }
    // The flag shows as a red row number, which is why the header has to be repainted through
    // rowsChanged().
    void toggleSkip(int row) {
        const int rowsBefore = rowCount();
        SectionPoint& p = c_.Row(L_, row);
        p.t = !p.t;
        c_.MarkModified();
        rowsChanged(rowsBefore);
    }
    // A reset makes the view drop its current cell, so callers that want to keep it have to read
    // it beforehand and set it again.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // Call it after the data has changed, with the row count from before. Example: filling row 15
    // of a 15-row grid raises the count to 15 and rowCount() to 16, so one row is announced at
    // index 15. The cells and row numbers are then repainted as a whole, as one edit can affect
    // other rows.
    void rowsChanged(int rowsBefore) {
        const int rows = rowCount();
        if (rows > rowsBefore) {
            beginInsertRows({}, rowsBefore, rows - 1);
            endInsertRows();
        } else if (rows < rowsBefore) {
            beginRemoveRows({}, rows, rowsBefore - 1);
            endRemoveRows();
        }
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rows - 1);
    }

private:
    SectionFrame& c_;
    int L_;
};

}  // namespace kavro::sections

namespace {

// Wide enough to show `chars` characters of the edit's own font: digits, or
// letters of average width.
void widenFor(QLineEdit* e, int chars, bool digits) {
    // The style adds the frame to the text size and takes its width from lineWidth, which
    // initFrom() does not set.
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    const QFontMetrics fm(e->font());
    const int text = digits ? fm.horizontalAdvance(QString(chars, QLatin1Char('0'))) : chars * fm.averageCharWidth();
    const QMargins m = e->textMargins();
    // Two pixels of the edit's own margin at each side.
    const QSize size(text + m.left() + m.right() + 4, fm.height());
    // This is a minimum, so a layout may still make the field wider.
    e->setMinimumWidth(e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, size, e).width());
}

const char* const kRoman[LayerCount] = {"I",  "II",  "III",  "IV", "V",  "VI",  "VII", "VIII",
                                        "IX", "X",   "XI",   "XII", "XIII", "XIV", "XV"};

// F5 toggles the passed-over flag of the active row; Down on the last row
// appends an empty point.
class SkipKeyFilter : public QObject {
public:
    // The grid is the parent, so the filter is destroyed along with it.
    SkipKeyFilter(QTableView* grid, LayerGridModel* model) : QObject(grid), grid_(grid), model_(model) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Without a current cell there is no row to act on, and the key goes on to the grid.
        if (e->type() != QEvent::KeyPress || !grid_->currentIndex().isValid()) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F5) {
            model_->toggleSkip(grid_->currentIndex().row());
            return true;
        }
        if (key == Qt::Key_Down && grid_->currentIndex().row() == model_->rowCount() - 1) {
            // Saved before appendRow(), whose reset clears the current cell; the row and column
            // numbers in the saved index remain readable.
            const QModelIndex at = grid_->currentIndex();
            model_->appendRow();
            grid_->setCurrentIndex(model_->index(at.row() + 1, at.column()));
            return true;
        }
        return false;
    }

private:
    QTableView* grid_;
    LayerGridModel* model_;
};

}  // namespace

// Settings and point tables are loaded before any page is built, so the widgets start from a
// prepared frame. The table list is taken from c.Env because `env` has been moved from by then.
Tfrmprzekroje::Tfrmprzekroje(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<SectionFrame>()) {
    SectionFrame& c = *controller_;
    c.Env = std::move(env);
    c.ReadWindowSettings(ProgramBinFile("init.INI"));
    c.AttachPointTables(c.Env.Tables);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(c, this);
    box->addWidget(frame_);
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);

    // This page has to come first. buildLayerPages() takes it as page 0, and the layers added next
    // get pages 1 to LayerCount, which ShownLayer() returns as layer numbers.
    const int params = frame_->AddPage("Parametry");
    QWidget* page = frame_->Notebook1->widget(params);
    auto* form = new QFormLayout;
    sf_hp = new QLineEdit(page);
    sf_hp->setObjectName("sf_hp");
    form->addRow(QStringLiteral("Hektometraż pierwszego punktu przekroju"), sf_hp);
    auto* kinds = new QHBoxLayout;
    btn_xyh = new QToolButton(page);
    btn_xyh->setObjectName("btn_xyh");
    btn_xyh->setText(QStringLiteral("Dane współrzędne XYH"));
    btn_xyh->setCheckable(true);
    btn_dh = new QToolButton(page);
    btn_dh->setObjectName("btn_dh");
    btn_dh->setText(QStringLiteral("Dane odległości i wysokości DH"));
    btn_dh->setCheckable(true);
    kinds->addWidget(btn_xyh);
    kinds->addWidget(btn_dh);
    form->addRow(kinds);
    static_cast<QBoxLayout*>(page->layout())->addLayout(form);
    connect(sf_hp, &QLineEdit::editingFinished, this, [this] {
        const double v = ParseTaskNumber(sf_hp->text().trimmed().toStdString(), 0);
        // The signal also comes when the field is merely left, so the number is compared before
        // the task is marked modified.
        if (v != controller_->Task.hektPocz) {
            controller_->Task.hektPocz = v;
            controller_->MarkModified();
            frame_->UpdateStatus();
        }
    });
    connect(btn_xyh, &QToolButton::clicked, this, [this] { switchToCoordinates(); });
    connect(btn_dh, &QToolButton::clicked, this, [this] { switchToDistances(); });

    for (int L = 1; L <= LayerCount; ++L) {
        const int p = frame_->AddPage(kRoman[L - 1]);
        auto* grid = new QTableView(frame_->Notebook1->widget(p));
        grid->setObjectName(QStringLiteral("grd_p%1").arg(L));
        // The grid owns its model; models_ keeps a plain pointer so that Refresh() can reset them
        // all.
        auto* model = new LayerGridModel(c, L, grid);
        grid->setModel(model);
        grid->installEventFilter(new SkipKeyFilter(grid, model));
        frame_->Notebook1->widget(p)->layout()->addWidget(grid);
        frame_->AddKeyGrid(grid);
        grd_p[static_cast<std::size_t>(L - 1)] = grid;
        models_[static_cast<std::size_t>(L - 1)] = model;
    }
    frame_->SetPasteGrid(nullptr, -1, -1, -1);

    CopyBtn = new QAction(QStringLiteral("Wklej punkty z tabeli"), this);
    CopyBtn->setObjectName("CopyBtn");
    connect(CopyBtn, &QAction::triggered, this, [this] {
        const int L = ShownLayer();
        if (L == 0) return;
        frame_->CommitEdits();
        const QModelIndex at = grd_p[static_cast<std::size_t>(L - 1)]->currentIndex();
        // The frame counts rows from 1; without a current cell the paste starts at the first row.
        if (controller_->PastePointClipboard(L, at.isValid() ? at.row() + 1 : 1)) Refresh();
    });
    frame_->AddToolButton(CopyBtn);
    KopiujWarstwe = new QAction(QStringLiteral("Kopiuj warstwę"), this);
    connect(KopiujWarstwe, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        if (const int L = ShownLayer()) controller_->CopyLayer(L);
    });
    WklejWarstwe = new QAction(QStringLiteral("Wklej warstwę"), this);
    connect(WklejWarstwe, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        // On a page without a layer L is 0, and nothing is pasted or refreshed.
        if (const int L = ShownLayer(); L && controller_->PasteLayer(L)) Refresh();
    });
    if (frame_->PopupMenu1) {
        frame_->PopupMenu1->addAction(KopiujWarstwe);
        frame_->PopupMenu1->addAction(WklejWarstwe);
    }
    for (QTableView* g : grd_p) {
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
        g->addAction(KopiujWarstwe);
        g->addAction(WklejWarstwe);
    }
    Przeciecia = new QAction(QStringLiteral("Dodaj punkty przecięcia z inną warstwą"), this);
    connect(Przeciecia, &QAction::triggered, this, [this] {
        const int L = ShownLayer();
        if (L == 0) return;
        frame_->CommitEdits();
        std::optional<int> other;
        // When set, this hook supplies the layer number in place of the input dialog.
        if (AskIntersectLayer) {
            other = AskIntersectLayer();
        } else {
            bool ok = false;
            const QString t = QInputDialog::getText(this, QStringLiteral("Numer warstwy do przecięcia"),
                                                    QStringLiteral("Numer"), QLineEdit::Normal, QString(), &ok);
            // toInt() overwrites `ok`. A cancelled dialog returns an empty string, which fails to
            // convert, so the one test below covers both cancelling and text that is not a number.
            const int n = t.trimmed().toInt(&ok);
            if (ok) other = n;
        }
        if (!other || *other < 1 || *other > LayerCount || *other == L) return;
        // The call returns how many points were added, and the task counts as modified when there
        // is at least one.
        if (AddIntersectionPoints(controller_->Task, L, *other) > 0) controller_->MarkModified();
        Refresh();
    });
    Osiowy = new QAction(QStringLiteral("Oznacz jako punkt osiowy"), this);
    connect(Osiowy, &QAction::triggered, this, [this] {
        const int L = ShownLayer();
        if (L == 0) return;
        const QModelIndex at = grd_p[static_cast<std::size_t>(L - 1)]->currentIndex();
        if (!at.isValid()) return;
        MarkAxisPoint(controller_->Task, L, at.row() + 1);
        controller_->MarkModified();
        Refresh();
    });
    SpeedButton7 = new QAction(QStringLiteral("Zrzutuj punkty przekroju na prostą"), this);
    connect(SpeedButton7, &QAction::triggered, this, [this] {
        SectionFrame& c = *controller_;
        if (!c.Task.coordinates) return;
        frame_->CommitEdits();
        // The dialog opens with the line used last and looks up points through the frame, so `c`
        // is captured by reference.
        Tprze4_dlg d(c.ProjectionLine, [&c](PointRecord& p) { return c.FetchPoint(p); }, c.Env.Options.XYDecimals,
                     c.Env.Options.HDecimals, this);
        // Only "OK" confirms: the close box and "Anuluj" leave the points.
        if (d.exec() != QDialog::Accepted) return;
        // The line and the choice of layers are kept before the layer is checked, so they are
        // remembered even when no layer page is shown.
        c.ProjectionLine = d.Line();
        c.ProjectAllLayers = d.AllLayers();
        const int L = c.ProjectAllLayers ? 0 : ShownLayer();
        // For the projection 0 means all layers, while for ShownLayer() it means none. Without
        // this test, running the command from the parameters page would move the points of every
        // layer.
        if (!c.ProjectAllLayers && L == 0) return;
        const auto& a = c.ProjectionLine[0];
        const auto& b = c.ProjectionLine[1];
        // A line without length returns false and leaves the task unmarked.
        if (ProjectLayerPointsOnLine(c.Task, L, a.X, a.Y, b.X, b.Y)) c.MarkModified();
        Refresh();
    });
    sb_miaz = new QAction(QStringLiteral("Zwiększ miąższość"), this);
    connect(sb_miaz, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        Tprze5_dlg d(ShownLayer(), this);
        if (d.exec() != QDialog::Accepted) return;
        // List positions count from 0 and layers from 1, hence the added ones.
        controller_->ThicknessCommand(d.cb_w->currentIndex() + 1, d.cb_d->currentIndex() + 1, d.ovc_m->value(),
                                      d.ed_nr->text().toStdString());
        Refresh();
    });
    // The same two actions hang on all the grids; their handlers find the layer through
    // ShownLayer() when triggered.
    for (QAction* a : {Przeciecia, Osiowy}) {
        if (frame_->PopupMenu1) frame_->PopupMenu1->addAction(a);
        for (QTableView* g : grd_p) g->addAction(a);
    }
    frame_->AddToolButton(SpeedButton7);
    frame_->AddToolButton(sb_miaz);
    auto* importMenu = new QMenu(this);
    ImportCardI = importMenu->addAction(QStringLiteral("Format Card/I"));
    ImportGsi = importMenu->addAction(QStringLiteral("Leica GSI"));
    connect(ImportCardI, &QAction::triggered, this, [this] { importText(ImportFormat::CardI); });
    connect(ImportGsi, &QAction::triggered, this, [this] { importText(ImportFormat::Gsi); });
    auto* importAction = new QAction(QStringLiteral("Import"), this);
    importAction->setMenu(importMenu);
    QToolButton* importButton = frame_->AddToolButton(importAction);
    importButton->setObjectName("ImportBtn");
    // A plain click opens the menu, as the Import action has no handler of its own.
    importButton->setPopupMode(QToolButton::InstantPopup);
    // Volumes first: "Objętość" comes before "Eksport".
    Earthworks = new SectionEarthworks(*this);
    buildLayerPages();
    // Needs Eksport and EksportPage, which buildLayerPages() has just set.
    Earthworks->AttachExportPage(*Eksport, EksportPage);
    Earthworks->ExportLoadedTask = [this] { exportText(); };
    OptionsDialog = [this] { Earthworks->OptionsCommand(); };
    frame_->OnDataChanged = [this] { Refresh(); };
    Refresh();
}

// The layer settings, the export page, the chainage fields, the row
// commands of the layer grids and "Opcje".
void Tfrmprzekroje::buildLayerPages() {
    SectionFrame& c = *controller_;
    Parametry = new SectionParametersPage(c, frame_->Notebook1->widget(0));
    frame_->Notebook1->widget(0)->layout()->addWidget(Parametry);
    Parametry->OnModified = [this] { frame_->UpdateStatus(); };
    EksportPage = frame_->AddPage("Eksport");
    Eksport = new SectionExportPage(c, frame_->Notebook1->widget(EksportPage));
    frame_->Notebook1->widget(EksportPage)->layout()->addWidget(Eksport);
    connect(Eksport->SpeedButton3, &QPushButton::clicked, this, [this] { exportText(); });

    auto* bottom = new QHBoxLayout;
    hekt_sf = new QLineEdit(this);
    hekt_sf->setObjectName("hekt_sf");
    hekt_sf->setMaxLength(8);
    metr_sf = new QLineEdit(this);
    metr_sf->setObjectName("metr_sf");
    bottom->addWidget(new QLabel(QStringLiteral("Hektometr:"), this));
    bottom->addWidget(hekt_sf);
    bottom->addWidget(new QLabel(QStringLiteral("metr:"), this));
    bottom->addWidget(metr_sf);
    nw = new QLineEdit(this);
    nw->setObjectName("nw");
    nw->setMaxLength(30);
    sf_pocz_d = new QLineEdit(this);
    sf_pocz_d->setObjectName("sf_pocz_d");
    sf_pocz_d->setMaxLength(14);
    widenFor(hekt_sf, hekt_sf->maxLength(), true);
    widenFor(metr_sf, 10, true);
    widenFor(nw, nw->maxLength(), false);
    widenFor(sf_pocz_d, sf_pocz_d->maxLength(), true);
    warstwa = new QLabel(this);
    warstwa->setObjectName("warstwa");
    bottom->addWidget(new QLabel(QStringLiteral("Nazwa warstwy:"), this));
    bottom->addWidget(nw, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Przesunięcie D:"), this));
    bottom->addWidget(sf_pocz_d);
    bottom->addWidget(warstwa);
    bottom->addStretch(1);
    static_cast<QBoxLayout*>(layout())->addLayout(bottom);
    // Typing goes straight into the task (a tool button takes no focus, so
    // a save may follow without the field being left). The name and the
    // distance shift belong to the shown layer.
    connect(nw, &QLineEdit::textEdited, this, [this] {
        const int L = ShownLayer();
        const std::string name = nw->text().toStdString();
        if (L == 0 || controller_->Task.layer(L).n == name) return;
        controller_->Task.layer(L).n = name;
        controller_->MarkModified();
        frame_->UpdateStatus();
    });
    connect(sf_pocz_d, &QLineEdit::textEdited, this, [this] {
        const int L = ShownLayer();
        if (L == 0) return;
        const double v = ParseTaskNumber(sf_pocz_d->text().trimmed().toStdString(), 0);
        // A shift of 1e15 or more in size is stored as 0; showLayerFields() applies the same limit
        // when showing it.
        const double dod = std::abs(v) < 1e15 ? v : 0;
        if (controller_->Task.layer(L).dod == dod) return;
        controller_->Task.layer(L).dod = dod;
        controller_->MarkModified();
        frame_->UpdateStatus();
    });
    connect(frame_->Notebook1, &QStackedWidget::currentChanged, this, [this] { showLayerFields(); });
    // Both fields are read on every edit, so one handler serves them both.
    auto chainageTyped = [this] {
        TaskInfo& info = controller_->Task.info;
        const double h = ParseTaskNumber(hekt_sf->text().trimmed().toStdString(), 0);
        const double m = ParseTaskNumber(metr_sf->text().trimmed().toStdString(), 0);
        // The limit of 1e8 keeps the cast within the range of int. The fraction is dropped: 12.7
        // becomes 12.
        const int hekt = h < NoValue && std::abs(h) < 1e8 ? static_cast<int>(h) : 0;
        const double metr = m < NoValue ? m : 0;
        if (hekt != info.Hekt2 || metr != info.Metr) {
            info.Hekt2 = hekt;
            info.Metr = metr;
            controller_->MarkModified();
            frame_->UpdateStatus();
        }
    };
    connect(hekt_sf, &QLineEdit::textEdited, this, chainageTyped);
    connect(metr_sf, &QLineEdit::textEdited, this, chainageTyped);

    // header1 says what the active column holds.
    auto hint = [this](SectionGrid grid, int column) {
        const SectionTask& t = controller_->Task;
        // A column without a hint leaves the previous text standing.
        if (auto h = ColumnHint(grid, column, t.coordinates, t.typOdl)) frame_->header1->setText(QString::fromStdString(*h));
    };
    // These connections belong to the selection model created by setModel(), so a grid must have
    // its model by now and keep it. Layer columns are passed counting from 1, as in the column
    // settings, while the two grids below pass theirs from 0.
    for (QTableView* g : grd_p)
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [hint](const QModelIndex& i) { hint(SectionGrid::Layer, i.column() + 1); });
    connect(Parametry->grd_wci->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [hint](const QModelIndex& i) { hint(SectionGrid::TableRows, i.column()); });
    connect(Parametry->grid_wci2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [hint](const QModelIndex& i) { hint(SectionGrid::Levels, i.column()); });

    connect(frame_->InsertRowAction, &QAction::triggered, this, [this] { layerRowCommand(true); });
    connect(frame_->DeleteRowAction, &QAction::triggered, this, [this] { layerRowCommand(false); });
    for (QTableView* g : grd_p) g->addActions({frame_->InsertRowAction, frame_->DeleteRowAction});

    SpeedButton1 = new QAction(QStringLiteral("Opcje"), this);
    SpeedButton1->setObjectName("SpeedButton1");
    connect(SpeedButton1, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        if (OptionsDialog) OptionsDialog();
        SectionTask& t = controller_->Task;
        // Looked up before ApplyIncrements(), which clears an increment once it is added;
        // afterwards there would be nothing left to tell that points had moved. A value below
        // NoValue is a pending increment.
        const bool any = std::any_of(t.layers.begin(), t.layers.end(),
                                     [](const SectionLayer& l) { return l.incH < NoValue || l.incD < NoValue; });
        ApplyIncrements(t);
        if (any) controller_->MarkModified();
        Refresh();
    });
    frame_->AddToolButton(SpeedButton1);
}

void Tfrmprzekroje::showLayerFields() {
    if (!nw) return;
    const int L = ShownLayer();
    // The parameters and export pages have no layer, so the fields are emptied to keep from
    // showing the values of the layer seen before.
    if (L == 0) {
        nw->clear();
        sf_pocz_d->setText("0");
        warstwa->clear();
        return;
    }
    const SectionLayer& l = controller_->Task.layer(L);
    nw->setText(QString::fromStdString(l.n));
    sf_pocz_d->setText(QString::fromStdString(FloatToText(3, std::abs(l.dod) < 1e15 ? l.dod : 0)));
    warstwa->setText(QStringLiteral("WARSTWA: %1").arg(L));
}

void Tfrmprzekroje::layerRowCommand(bool insert) {
    const int L = ShownLayer();
    if (L == 0) return;
    frame_->CommitEdits();
    QTableView* grid = grd_p[static_cast<std::size_t>(L - 1)];
    // Read before Refresh(), which resets the model and loses the current cell. At the end the
    // cursor returns to the same row and column, or to the first cell if there was none.
    const QModelIndex at = grid->currentIndex();
    const int row = at.isValid() ? at.row() : 0;
    if (insert) InsertLayerRow(controller_->Task, L, row);
    else if (!DeleteLayerRow(controller_->Task, L, row)) return;
    controller_->MarkModified();
    Refresh();
    grid->setCurrentIndex(grid->model()->index(row, at.isValid() ? at.column() : 0));
}

void Tfrmprzekroje::exportText() {
    frame_->CommitEdits();
    kavro::calc::FileDialogRequest r;
    r.save = true;
    r.caption = "Eksport";
    r.folder = controller_->TaskFolder();
    r.filter = "Przekroje tekstowe|*.txt";
    r.defaultExt = "txt";
    auto& dialog = kavro::calc::TaskFileDialog();
    // A missing dialog hook is treated like a cancelled dialog: there is no path and nothing is
    // written.
    const std::optional<std::string> path = dialog ? dialog(r) : std::nullopt;
    if (!path || path->empty()) return;
    controller_->ExportText(*path, Eksport->Options());
    Refresh();
}

// Writes to the file that the constructor read. The frame still exists here, since members are
// destroyed after the destructor body.
Tfrmprzekroje::~Tfrmprzekroje() { controller_->WriteWindowSettings(ProgramBinFile("init.INI")); }

void Tfrmprzekroje::OpenTask(const std::string& path) {
    controller_->OpenTask(path);
    Refresh();
}

void Tfrmprzekroje::AttachPointTables(Tlisttabele* list) { controller_->AttachPointTables(list); }

// Brings every widget in line with the task. Setting texts and check marks from code emits neither
// textEdited nor clicked, so the handlers stay quiet. The grids lose their current cells.
void Tfrmprzekroje::Refresh() {
    for (LayerGridModel* m : models_) m->reset();
    const SectionTask& t = controller_->Task;
    sf_hp->setText(QString::fromStdString(FloatToText(3, t.hektPocz)));
    btn_xyh->setChecked(t.coordinates);
    btn_dh->setChecked(!t.coordinates);
    if (Parametry) Parametry->Refresh();
    if (Eksport) Eksport->Refresh();
    if (hekt_sf) hekt_sf->setText(QString::number(t.info.Hekt2));
    if (metr_sf) metr_sf->setText(QString::fromStdString(FloatToText(3, t.info.Metr)));
    showLayerFields();
    frame_->RefreshAll();
    setWindowTitle(QString::fromStdString(controller_->Caption()));
}

int Tfrmprzekroje::ShownLayer() const {
    const int page = frame_->CurrentPage();
    // Page 3 is layer 3; page 0 and the pages after the last layer give 0, which callers treat as
    // no layer.
    return page >= 1 && page <= LayerCount ? page : 0;
}

void Tfrmprzekroje::importText(ImportFormat format) {
    kavro::calc::FileDialogRequest r;
    r.caption = "Import";
    r.folder = controller_->TaskFolder();
    r.filter = "Przekroje tekstowe (*.*)|*.*";
    r.defaultExt = "*.*";
    auto& dialog = kavro::calc::TaskFileDialog();
    const std::optional<std::string> path = dialog ? dialog(r) : std::nullopt;
    if (!path || path->empty()) return;
    // Edits are committed after a path has been chosen, so cancelling the dialog leaves an open
    // cell editor alone.
    frame_->CommitEdits();
    controller_->ImportSectionText(*path, format);
    Refresh();
}

bool Tfrmprzekroje::CanClose() { return frame_->CanClose(); }

void Tfrmprzekroje::switchToCoordinates() {
    frame_->CommitEdits();
    controller_->SwitchToCoordinates();
    // The click has already toggled the button, so the check marks are set again from the data
    // kind the task really has.
    Refresh();
}

void Tfrmprzekroje::switchToDistances() {
    frame_->CommitEdits();
    QMenu menu(this);
    QAction* adjacent = menu.addAction(QStringLiteral("Odległości sąsiednie"));
    QAction* cumulative = menu.addAction(QStringLiteral("Odległości skumulowane"));
    QAction* chosen = menu.exec(btn_dh->mapToGlobal(QPoint(0, btn_dh->height())));
    // Type 2 is cumulative and 1 adjacent. Closing the menu without a choice returns null and
    // keeps the task as it is; Refresh() then restores the check mark that the click changed.
    if (chosen) controller_->SwitchToDistances(chosen == cumulative ? 2 : 1);
    (void)adjacent;
    Refresh();
}
