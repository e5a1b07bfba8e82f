/*
 * Shows the available rasters in a list and the chosen ones in a tree of folders, and lets the
 * user move entries between the two. The data lives in form_; the widgets are a copy of it that
 * carries indexes, not entries. A transfer button turns the selection into indexes, lets form_
 * make the change and calls fill(), which rebuilds both sides. InstallRasterListDialog() hooks the
 * dialog into the store, and the chosen lines are taken from the form after OK.
 */
#include "raster/window/rasterlistwindow.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "core/store/Ttabele.h"
#include "core/store/neighbours.h"
#include "platform/ui/ui.h"

namespace kavro::rasterwindow {

namespace {

using kavro::raster::RasterListForm;

// Two numbers that place a tree item: the index of its folder in form_->Tree() and of the raster
// inside that folder, or -1 for the folder itself. selectedPlace() reads both back, so an item
// added without them would pass for folder 0, raster 0.
constexpr int kFolderRole = Qt::UserRole, kRasterRole = Qt::UserRole + 1;

QString rasterText(const std::string& s) { return QString::fromStdString(s); }

// Matches the callback that StoreCorners() and EditGeoreference() take, so the form can ask for
// text through the current user interface without knowing this dialog.
std::optional<std::string> askUser(const std::string& caption, const std::string& prompt, const std::string& initial) {
    return kavro::ui::current().inputText(caption, prompt, initial);
}

}  // namespace

TLista_plikow_rastrow::TLista_plikow_rastrow(Ttabele& table, const std::vector<RasterListLine>& lines,
                                             kavro::raster::RasterListInputs inputs, QWidget* parent)
    : QDialog(parent) {
    setObjectName("TLista_plikow_rastrow");
    setWindowTitle("Raster");
    setSizeGripEnabled(true);
    // Has to exist before fill() at the end of the constructor, which reads both lists from it.
    form_ = std::make_unique<RasterListForm>(table, lines, std::move(inputs));

    auto* layout = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QString::fromUtf8("Dostępne pliki rastrowe"), this), 0, 0);
    lists->addWidget(new QLabel(QString::fromUtf8("Rastry na mapie"), this), 0, 2);
    src_ = new QListWidget(this);
    src_->setObjectName("SrcList");
    src_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lists->addWidget(src_, 1, 0);
    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    include_ = button("IncludeBtn", ">");
    includeAll_ = button("IncAllBtn", ">>");
    exclude_ = button("ExcludeBtn", "<");
    excludeAll_ = button("ExcAllBtn", "<<");
    buttons->addStretch(1);
    lists->addLayout(buttons, 1, 1);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("DstTree");
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->installEventFilter(this);
    lists->addWidget(tree_, 1, 2);
    lists->setRowStretch(1, 3);
    layout->addLayout(lists, 3);

    auto* panes = new QHBoxLayout;
    left_ = new QLabel(this);
    left_->setObjectName("L_opis1");
    left_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    left_->setFrameShape(QFrame::Panel);
    left_->installEventFilter(this);
    right_ = new QLabel(this);
    right_->setObjectName("L_opis2");
    right_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    right_->setFrameShape(QFrame::Panel);
    right_->setWordWrap(true);
    panes->addWidget(left_, 1);
    panes->addWidget(right_, 1);
    layout->addLayout(panes, 1);

    auto* bottom = new QHBoxLayout;
    auto* report = new QPushButton(QString::fromUtf8("Raport (zakres rastra)"), this);
    report->setObjectName("rap_btn");
    auto* toTable = new QToolButton(this);
    toTable->setObjectName("sb_do_tab");
    toTable->setText(QString::fromUtf8("Do tabeli"));
    toTable->setToolTip(QString::fromUtf8("Zapisz punkty tworzące zakres do tabeli: ") + rasterText(table.TableName()));
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("Anuluj"), this);
    cancel->setObjectName("CancelBtn");
    bottom->addWidget(report);
    bottom->addWidget(toTable);
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    connect(include_, &QPushButton::clicked, this, [this] {
        std::vector<int> selected;
        // Rows serve as indexes into form_->Available(), because fill() adds one line per entry in
        // the same order. Sorting the list widget would break this.
        for (QListWidgetItem* i : src_->selectedItems()) selected.push_back(src_->row(i));
        form_->Include(selected, selectedPlace());
        fill();
    });
    connect(includeAll_, &QPushButton::clicked, this, [this] {
        form_->IncludeAll(selectedPlace());
        fill();
    });
    connect(exclude_, &QPushButton::clicked, this, [this] {
        // The button is enabled even when nothing is selected, so a missing place has to be caught
        // here.
        if (const auto place = selectedPlace()) form_->Exclude(*place);
        fill();
    });
    connect(excludeAll_, &QPushButton::clicked, this, [this] {
        form_->ExcludeAll();
        fill();
    });
    connect(src_, &QListWidget::itemClicked, this, [this] { describeAvailable(); });
    connect(tree_, &QTreeWidget::itemClicked, this, [this] { describeTree(); });
    connect(report, &QPushButton::clicked, this, [this] { form_->Report(); });
    connect(toTable, &QToolButton::clicked, this, [this] { form_->StoreCorners(askUser); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    fill();
    resize(620, 440);
}

TLista_plikow_rastrow::~TLista_plikow_rastrow() = default;

// Clearing the widgets loses the selection, so a handler must read selectedItems() or
// selectedPlace() before it calls this.
void TLista_plikow_rastrow::fill() {
    src_->clear();
    for (const auto& e : form_->Available()) src_->addItem(rasterText(e.DisplayName()));
    tree_->clear();
    const auto& tree = form_->Tree();
    // Node 0 is the root and is read without a test, so the form must supply at least that one.
    auto* root = new QTreeWidgetItem(tree_, QStringList(rasterText(tree[0].Caption)));
    root->setData(0, kFolderRole, 0);
    root->setData(0, kRasterRole, -1);
    const auto rasters = [](QTreeWidgetItem* parent, const kavro::raster::RasterFolderNode& n, int folder) {
        for (std::size_t r = 0; r < n.Rasters.size(); ++r) {
            auto* item = new QTreeWidgetItem(parent, QStringList(rasterText(n.Rasters[r].DisplayName())));
            item->setData(0, kFolderRole, folder);
            item->setData(0, kRasterRole, int(r));
        }
    };
    for (std::size_t f = 1; f < tree.size(); ++f) {
        auto* layer = new QTreeWidgetItem(root, QStringList(rasterText(tree[f].Caption)));
        layer->setData(0, kFolderRole, int(f));
        layer->setData(0, kRasterRole, -1);
        rasters(layer, tree[f], int(f));
    }
    // The root's own rasters come after its folders. With one raster in folder 1 and two in the
    // root, the raster items are marked (1, 0), (0, 0) and (0, 1), folder first.
    rasters(root, tree[0], 0);
    tree_->expandAll();
    setButtons();
}

void TLista_plikow_rastrow::setButtons() {
    include_->setEnabled(form_->CanInclude());
    includeAll_->setEnabled(form_->CanInclude());
    exclude_->setEnabled(tree_->topLevelItemCount() > 0);
    excludeAll_->setEnabled(tree_->topLevelItemCount() > 0);
}

std::optional<RasterListForm::TreePlace> TLista_plikow_rastrow::selectedPlace() const {
    const QList<QTreeWidgetItem*> s = tree_->selectedItems();
    // The tree allows a single selection, so the first item is the whole of it. Having none is not
    // the same as the root, which gives folder 0, raster -1.
    if (s.isEmpty()) return std::nullopt;
    return RasterListForm::TreePlace{s[0]->data(0, kFolderRole).toInt(), s[0]->data(0, kRasterRole).toInt()};
}

void TLista_plikow_rastrow::describeAvailable() {
    const int row = src_->currentRow();
    const auto& a = form_->Available();
    // The row is -1 when the list has no current item; the form then gets null in place of an
    // entry.
    form_->Describe(row >= 0 && std::size_t(row) < a.size() ? &a[std::size_t(row)] : nullptr);
    left_->setText(rasterText(form_->Description().Left));
    right_->setText(rasterText(form_->Description().Right));
}

void TLista_plikow_rastrow::describeTree() {
    const auto place = selectedPlace();
    const kavro::raster::RasterListEntry* entry = nullptr;
    // A folder has raster -1 and leaves entry null, like an empty selection. The test comes before
    // the cast, which would turn -1 into a huge index.
    if (place && place->Raster >= 0) {
        const auto& n = form_->Tree()[std::size_t(place->Folder)];
        if (std::size_t(place->Raster) < n.Rasters.size()) entry = &n.Rasters[std::size_t(place->Raster)];
    }
    form_->Describe(entry);
    left_->setText(rasterText(form_->Description().Left));
    right_->setText(rasterText(form_->Description().Right));
}

bool TLista_plikow_rastrow::eventFilter(QObject* watched, QEvent* event) {
    // Shows the selected raster when the tree is reached by keyboard as well. The event still goes
    // on to the base class, so focus is handled as usual.
    if (watched == tree_ && event->type() == QEvent::FocusIn) describeTree();
    if (watched == left_ && event->type() == QEvent::MouseButtonDblClick) {
        // A double click on the left pane edits the georeference. The labels change just when the
        // form reports success, but the event is consumed either way.
        if (form_->EditGeoreference(askUser)) {
            left_->setText(rasterText(form_->Description().Left));
            right_->setText(rasterText(form_->Description().Right));
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void InstallRasterListDialog(std::function<kavro::raster::RasterListInputs()> inputs) {
    // inputs is kept in the hook and called anew for each dialog, so the form starts from current
    // values; an empty function gives default ones. Installing again replaces the former hook.
    kavro::store::Hooks().ShowRasterList = [inputs = std::move(inputs)](std::vector<RasterListLine>& lines,
                                                                       Ttabele& table) {
        TLista_plikow_rastrow d(table, lines, inputs ? inputs() : kavro::raster::RasterListInputs{},
                                QApplication::activeWindow());
        if (d.exec() != QDialog::Accepted) {
            // Cancelling does not keep the caller's lines: it returns false with an empty vector.
            lines.clear();
            return false;
        }
        lines = d.Form().Result();
        return true;
    };
}

}  // namespace kavro::rasterwindow
