/*
 * Lets the user pick a data set, a point table or a map of the project and hands the choice to the
 * caller through hooks. Each page is refilled from the project folder when it is shown, and on the
 * first page the chosen map decides which sets are listed. Names read back from the list widgets
 * are the selection state; an empty name stands for no selection. Actions that change a set
 * acquire the map's table from the shared list and release it when done.
 */
#include "project/database/Tfrmzbop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datasets/datasetfiles.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "project/database/Tfrmgrop.h"
#include "project/database/Tfrmliwa.h"
#include "project/database/Tfrmstzb.h"
#include "project/database/qtext.h"

namespace kavro::database {

namespace {
// A null item, as currentItem() gives for a list without a current row, becomes an empty string,
// so callers need just one test for "nothing chosen".
std::string text(const QListWidgetItem* i) { return i ? i->text().toStdString() : std::string(); }
}  // namespace

// The table list is held by reference and must outlive the window. The project folder is copied
// once here, and the later lookups build their paths from that copy.
Tfrmzbop::Tfrmzbop(Tlisttabele& list, const std::string& projectName, int page, const std::string& activeMap,
                   DataSetsWindowHooks hooks, QWidget* parent)
    : QDialog(parent), list_(list), folder_(list.ProjectFolder()), activeMap_(activeMap), hooks_(std::move(hooks)) {
    setObjectName("frmzbop");
    setWindowTitle(q("Zbiory opisów w projekcie : " + projectName));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("tabnot");
    auto* data = new QWidget(pages_);
    auto* dl = new QHBoxLayout(data);
    auto* mapCol = new QVBoxLayout;
    mapCol->addWidget(new QLabel(q("Mapy:"), data));
    maps_ = new QListWidget(data);
    maps_->setObjectName("listmap");
    mapCol->addWidget(maps_);
    auto* setCol = new QVBoxLayout;
    setCol->addWidget(new QLabel(q("Zbiory danych:"), data));
    sets_ = new QListWidget(data);
    sets_->setObjectName("listzbior");
    setCol->addWidget(sets_);
    auto* setButtons = new QVBoxLayout;
    auto* structure = new QPushButton(q("&Struktura zbioru"), data);
    auto* add = new QPushButton(q("&Nowy zbiór"), data);
    auto* remove = new QPushButton(q("&Usuń zbiór"), data);
    setButtons->addWidget(structure);
    setButtons->addWidget(add);
    setButtons->addWidget(remove);
    setButtons->addStretch(1);
    dl->addLayout(mapCol);
    dl->addLayout(setCol);
    dl->addLayout(setButtons);
    pages_->addTab(data, q("Okno &danych"));
    tables_ = new QListWidget(pages_);
    tables_->setObjectName("listtab");
    pages_->addTab(tables_, q("Okno &tabeli"));
    mapsPage_ = new QListWidget(pages_);
    mapsPage_->setObjectName("listmapm");
    pages_->addTab(mapsPage_, q("Okno &mapy"));
    layout->addWidget(pages_);
    auto* buttons = new QHBoxLayout;
    open_ = new QPushButton(q("&Otwórz"), this);
    open_->setDefault(true);
    auto* close = new QPushButton(q("&Zamknij"), this);
    buttons->addStretch(1);
    buttons->addWidget(open_);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Clicking a row that is already current does not emit currentRowChanged, so itemClicked is
    // connected as well; keyboard moves come through currentRowChanged.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int p) { fillPage(p); });
    connect(maps_, &QListWidget::itemClicked, this, [this] { fillSets(); });
    connect(maps_, &QListWidget::currentRowChanged, this, [this] { fillSets(); });
    for (QListWidget* l : {sets_, tables_, mapsPage_}) {
        connect(l, &QListWidget::itemClicked, this, [this] {
            // After a click the focus moves to the open button, so the keyboard can confirm the
            // choice. A disabled button is left alone.
            if (open_->isEnabled()) open_->setFocus();
        });
        connect(l, &QListWidget::itemDoubleClicked, this, [this] { OKClick(); });
    }
    connect(open_, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(structure, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(add, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(remove, &QPushButton::clicked, this, [this] { Button2Click(); });

    // Selecting page 0 on a fresh tab widget emits no currentChanged, while selecting page 1 or 2
    // does. With the signal blocked and fillPage() called by hand, the starting page is filled
    // exactly once in either case. A page outside 0 to 2, such as 3, becomes 0.
    pages_->blockSignals(true);
    pages_->setCurrentIndex(page >= 0 && page <= 2 ? page : 0);
    pages_->blockSignals(false);
    fillPage(pages_->currentIndex());
}

// Rebuilds one page from the disk contents and sets the open button to match. The button is shared
// by the three pages, so its state has to be recomputed on each page change.
void Tfrmzbop::fillPage(int page) {
    if (page == 0) {
        // Without the block, clearing the list and setting its row would each run fillSets() on a
        // half-built list. It runs once below, when the row is final.
        maps_->blockSignals(true);
        maps_->clear();
        // Row 0 stays chosen when the active map is empty or is not among the listed maps; with
        // maps A, B, C and active map B, row 1 is chosen.
        int select = 0;
        const std::vector<std::string> maps = kavro::datasets::ListMaps(folder_);
        for (std::size_t i = 0; i < maps.size(); ++i) {
            maps_->addItem(q(maps[i]));
            if (maps[i] == activeMap_) select = static_cast<int>(i);
        }
        if (!maps.empty()) maps_->setCurrentRow(select);
        maps_->blockSignals(false);
        fillSets();
    } else if (page == 1) {
        tables_->clear();
        for (const std::string& t : kavro::datasets::ListPointTables(folder_)) tables_->addItem(q(t));
        if (tables_->count() > 0) tables_->setCurrentRow(0);
        open_->setEnabled(tables_->count() > 0);
    } else {
        mapsPage_->clear();
        for (const std::string& m : kavro::datasets::ListMaps(folder_)) mapsPage_->addItem(q(m));
        if (mapsPage_->count() > 0) mapsPage_->setCurrentRow(0);
        open_->setEnabled(mapsPage_->count() > 0);
    }
}

std::string Tfrmzbop::selectedMap() const { return text(maps_->currentItem()); }

// Lists the sets of the current map, choosing the first. With no map chosen the list stays empty
// and the open button is disabled. Any earlier choice of set is lost, as the list is cleared
// first.
void Tfrmzbop::fillSets() {
    sets_->clear();
    const std::string map = selectedMap();
    if (!map.empty())
        for (const std::string& s : kavro::datasets::ListDataSets(folder_ + "/" + map + ".map")) sets_->addItem(q(s));
    if (sets_->count() > 0) sets_->setCurrentRow(0);
    open_->setEnabled(sets_->count() > 0);
}

// Opens whatever the current page has chosen. A double click gets here without passing the open
// button, so an empty choice is checked again and leaves the window open.
void Tfrmzbop::OKClick() {
    const int page = pages_->currentIndex();
    if (page == 0) {
        const std::string map = selectedMap(), set = text(sets_->currentItem());
        if (map.empty() || set.empty()) return;
        // The hook wants a layer number, not a set name. The set is looked up afresh on disk, and
        // a negative result ends the call with the window still open.
        const std::int32_t nr = kavro::datasets::FindDataSetLayer(folder_ + "/" + map + ".map", set);
        if (nr < 0) return;
        // The dialog is accepted before the hook runs, so the opened window does not appear under
        // a modal one. The map name and number are local copies and do not depend on the lists any
        // more. An unset hook just closes the dialog.
        accept();
        if (hooks_.OpenDataSet) hooks_.OpenDataSet(map, nr);
    } else if (page == 1) {
        const std::string table = text(tables_->currentItem());
        if (table.empty()) return;
        accept();
        if (hooks_.OpenTable) hooks_.OpenTable(table);
    } else {
        const std::string map = text(mapsPage_->currentItem());
        if (map.empty()) return;
        // The list may be older than the folder, so the map directory is checked before the dialog
        // closes; if it is gone, the user can choose another map.
        if (!kavro::fs::isDirectory(folder_ + "/" + map + ".map")) {
            kavro::ui::showInformation("Mapa nie istnieje");
            return;
        }
        accept();
        if (hooks_.OpenMap) hooks_.OpenMap(map);
    }
}

// Edits the structure of the chosen set. If the data window is showing that same set, it is closed
// for the time of the edit and reopened afterwards, whether or not the editor was shown or its
// change accepted.
void Tfrmzbop::Button1Click() {
    const std::string map = selectedMap(), set = text(sets_->currentItem());
    if (map.empty() || set.empty()) return;
    const std::int32_t nr = kavro::datasets::FindDataSetLayer(folder_ + "/" + map + ".map", set);
    if (nr < 0) return;
    std::shared_ptr<Ttabele> table = list_.AcquireTable(map);
    if (!table) return;
    auto* frame = dynamic_cast<Tfrmgrop*>(DataSetFrame);
    // Both the table object and the layer number must match: another layer of the same map does
    // not need to be closed.
    const bool shown = frame && frame->Table() == table.get() && frame->LayerNumber() == nr;
    if (shown) frame->CloseSet();
    {
        // The inner block destroys the editor before the data window reopens the set. A set that
        // could not be read, or a read-only table, skips the editor but still reaches the reopen
        // and release below.
        Tfrmstzb editor(*table, nr, this);
        if (editor.Valid() && !table->Points.isReadOnly()) editor.exec();
    }
    // The set is reopened before the table is released, so this method still holds its table while
    // the frame works with it.
    if (shown) frame->ReopenSet();
    list_.ReleaseTable(table.get());
}

// Creates a set for the chosen map, either through the caller's chooser or through the built-in
// window, then refreshes the list.
void Tfrmzbop::Button3Click() {
    const std::string map = selectedMap();
    if (map.empty()) return;
    if (hooks_.ChooseNewSet) {
        // Starting at -1 makes a chooser that returns true without setting a layer count as
        // cancelled. The kind stays 1 unless the chooser changes it.
        std::int32_t nr = -1;
        int kind = 1;
        if (!hooks_.ChooseNewSet(map, nr, kind) || nr < 0) return;
        std::shared_ptr<Ttabele> table = list_.AcquireTable(map);
        if (!table) return;
        CreateLayerDataSet(*table, nr, kind);
        list_.ReleaseTable(table.get());
    } else {
        // "Zbiory" in data-set mode makes the set itself.
        Tfrmliwa::Create(this, list_, false, map);
    }
    fillSets();
}

// The question comes before the table is acquired, so answering no leaves nothing to release. The
// refill afterwards drops the deleted name and moves the choice to the first remaining set.
void Tfrmzbop::Button2Click() {
    const std::string map = selectedMap(), set = text(sets_->currentItem());
    if (map.empty() || set.empty()) return;
    if (!kavro::ui::askYesNo("Czy jesteś pewien, że chcesz usunąć zbiór danych?")) return;
    std::shared_ptr<Ttabele> table = list_.AcquireTable(map);
    if (!table) return;
    kavro::datasets::DeleteDataSet(*table, set);
    list_.ReleaseTable(table.get());
    fillSets();
}

}  // namespace kavro::database
