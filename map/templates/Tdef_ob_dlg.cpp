/*
 * Builds a toolbar and two grids, templates above and the current template's elements below, and
 * turns clicks into calls on model_, which holds both lists and the current rows. A typical
 * command runs a record dialog, posts its result to the model and redraws from the model, so the
 * grids are just a copy of it. showTemplates ends in showElements, while a change to an element
 * redraws the lower grid alone. filling_ mutes the grids' selection handlers during a redraw, and
 * guarded turns an exception from a toolbar command into a message and a reload.
 */
#include "map/templates/Tdef_ob_dlg.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "map/templates/Tdef_sym1_dlg.h"
#include "map/templates/Tdod_el_otw_dlg.h"
#include "map/templates/Tdod_el_txt_dlg.h"
#include "map/templates/Tdod_ob_dlg.h"
#include "map/templates/Tmerge_war_dlg.h"
#include "map/templates/Tmove_ob_dlg.h"
#include "map/templates/dialogsupport.h"
#include "map/templates/dobfile.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

namespace tp = kavro::templates;

namespace {

// The item starts without an owner; setItem hands it to the table, which then deletes it. Leaving
// out ItemIsEditable keeps the cell selectable but read-only.
QTableWidgetItem* cell(const std::string& text) {
    auto* i = new QTableWidgetItem(QString::fromStdString(text));
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return i;
}

// Indexed by the column number of GridObjects, so the order must match its header labels: a click
// on column 2, "Nazwa", sorts by opis.
const char* const kOrderFields[4] = {"kod_z", "kod_l", "opis", "warstwa"};

}  // namespace

Tdef_ob_dlg::Tdef_ob_dlg(QWidget* parent, std::string bin, tkodk* dictionary)
    : QDialog(parent), bin_(std::move(bin)), dictionary_(dictionary) {
    setObjectName("def_ob_dlg");
    setWindowTitle(QString::fromUtf8(tp::TemplateEditor::Caption));
    // Uses bin_, because bin has been moved from. The model is built over *store_, and store_ is
    // declared before model_, so the model is destroyed first.
    store_ = std::make_unique<tp::TemplateStore>(bin_);
    model_ = std::make_unique<tp::TemplateEditor>(*store_);
    // The default chooser; a caller may replace it to run the file commands without a window.
    // Opening demands an existing file, saving takes a new name too, and both cancelling and an
    // empty selection give nullopt.
    ChooseFile = [this](bool save) -> std::optional<std::string> {
        QFileDialog d(this);
        d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        d.setNameFilter(QStringLiteral("Definicje obiektów (*.dob)"));
        d.setDefaultSuffix(QStringLiteral("dob"));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
        return d.selectedFiles().front().toStdString();
    };

    Toolbar = new QToolBar(this);
    // The hint serves as text and tooltip, and Command finds an action by its tooltip, so each
    // hint should stay unique. The handler is copied into the connection and runs through guarded.
    const auto command = [this](const char* name, const char* hint, auto&& run) {
        QAction* a = Toolbar->addAction(QString::fromUtf8(hint));
        a->setObjectName(name);
        a->setToolTip(QString::fromUtf8(hint));
        connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
        return a;
    };
    command("itm_nowa", "Nowa definicja obiektów", [this] { NewDefinition(); });
    command("itm_otworz", "Otwórz plik z definicją obiektów", [this] { OpenFile(); });
    command("itm_zapisz", "Zapisz definicję obiektów", [this] { SaveFile(); });
    Toolbar->addSeparator();
    command("itm_dod_ob", "Dodaj obiekt", [this] { AddTemplate(); });
    command("itm_edyt_ob", "Edytuj obiekt", [this] { EditTemplate(); });
    command("itm_usun_ob", "Usuń obiekt", [this] { DeleteTemplate(); });
    Toolbar->addSeparator();
    auto* addMenu = new QMenu(this);
    const std::pair<const char*, tp::ElementKind> kinds[] = {{"Symbol", tp::ElementKind::Symbol},
                                                             {"Tekst", tp::ElementKind::Text},
                                                             {"Obiekt otwarty", tp::ElementKind::Open},
                                                             {"Obiekt zamknięty", tp::ElementKind::Closed}};
    for (const auto& [caption, kind] : kinds) {
        QAction* a = addMenu->addAction(QString::fromUtf8(caption));
        a->setToolTip(QString::fromUtf8(caption));
        // A plain copy for the handlers: a structured binding cannot be captured by a lambda
        // before C++20, and the array it refers to is gone once the constructor returns.
        const tp::ElementKind k = kind;
        connect(a, &QAction::triggered, this, [this, k] { guarded([this, k] { AddElement(k); }); });
    }
    QAction* addElement = Toolbar->addAction(QStringLiteral("Dodaj element obiektu"));
    addElement->setObjectName("itm_dod_el");
    addElement->setToolTip(QStringLiteral("Dodaj element obiektu"));
    addElement->setMenu(addMenu);
    // The action has no handler of its own, so one press on its button must open the menu of
    // element kinds.
    if (auto* b = qobject_cast<QToolButton*>(Toolbar->widgetForAction(addElement)))
        b->setPopupMode(QToolButton::InstantPopup);
    command("itm_edyt_el", "Edytuj element obiektu", [this] { EditElement(); });
    command("itm_usun_el", "Usuń element obiektu", [this] { DeleteElement(); });
    Toolbar->addSeparator();
    FindBox = new QLineEdit(this);
    FindBox->setObjectName("itm_szukaj");
    FindBox->setToolTip(QStringLiteral("Szukaj kodu znakowego (po wprowadzeniu zatwierdzić ENTER)"));
    FindBox->setFixedWidth(80);
    Toolbar->addWidget(FindBox);
    connect(FindBox, &QLineEdit::returnPressed, this, [this] { guarded([this] { Find(); }); });
    Toolbar->addSeparator();
    command("itm_merge", "Łączenie warstw", [this] { MergeLayers(); });
    command("itm_move", "Przenieś obiekt na inną warstwę", [this] { MoveTemplate(); });
    Toolbar->addSeparator();
    // Closing has nothing left to store from this window: each record dialog's result went to the
    // model when that dialog was accepted.
    command("itm_zamknij", "Zamknij", [this] { accept(); });

    GridObjects = new QTableWidget(this);
    GridObjects->setObjectName("grid_ob");
    GridObjects->setColumnCount(4);
    GridObjects->setHorizontalHeaderLabels(
        {QStringLiteral("Kod znakowy"), QStringLiteral("Kod liczbowy"), QStringLiteral("Nazwa"), QStringLiteral("Warstwa")});
    GridObjects->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridObjects->setSelectionMode(QAbstractItemView::SingleSelection);
    GridObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridObjects->verticalHeader()->setVisible(false);
    GridObjects->horizontalHeader()->setStretchLastSection(true);
    GridObjects->horizontalHeader()->setSectionsClickable(true);
    connect(GridObjects->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Keeps the index inside the four entries of kOrderFields.
        if (column < 0 || column > 3) return;
        guarded([this, column] {
            model_->SortBy(kOrderFields[column]);
            showTemplates();
        });
    });
    connect(GridObjects, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Qt reports row -1 when the grid loses its current cell, and filling_ marks moves made by
        // a redraw. Neither is a choice by the user, so the model keeps its current template.
        if (filling_ || row < 0) return;
        guarded([this, row] {
            model_->SelectTemplate(row);
            // Only the lower grid is refilled; showTemplates here would rebuild the upper grid
            // from within its own selection signal.
            showElements();
        });
    });

    GridElements = new QTableWidget(this);
    GridElements->setObjectName("grid_el");
    GridElements->setColumnCount(2);
    GridElements->setHorizontalHeaderLabels({QStringLiteral("Typ"), QStringLiteral("Nazwa")});
    GridElements->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridElements->setSelectionMode(QAbstractItemView::SingleSelection);
    GridElements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridElements->verticalHeader()->setVisible(false);
    GridElements->horizontalHeader()->setStretchLastSection(true);
    connect(GridElements, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!filling_ && row >= 0) model_->SelectElement(row);
    });
    connect(GridElements, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Selects first, because EditElement takes its record from the model's current element and
        // not from the clicked row.
        model_->SelectElement(row);
        guarded([this] { EditElement(); });
    });

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(GridObjects);
    split->addWidget(GridElements);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Toolbar);
    layout->addWidget(split, 1);
    resize(640, 480);
    // Comes after both grids exist, since the first fill touches each of them.
    showTemplates();
}

Tdef_ob_dlg::~Tdef_ob_dlg() = default;

// Searches all descendants, so it also finds the entries of the element menu, whose parent is the
// menu and not the toolbar. With equal tooltips the first match wins; no match gives null.
QAction* Tdef_ob_dlg::Command(const QString& hint) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->toolTip() == hint) return a;
    return nullptr;
}

// Keeps exceptions derived from std::exception from escaping into Qt's event loop. The public
// commands don't call it themselves, so a direct call such as SaveFile() passes its exception on
// to the caller.
void Tdef_ob_dlg::guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        // The failed call may have stopped halfway, so the lists are read again before they are
        // shown.
        model_->Reload();
        showTemplates();
    }
}

// Rebuilds the upper grid in the model's order, with row r showing Templates[r]. The handlers
// depend on that match, as they pass the row number back to the model as an index.
void Tdef_ob_dlg::showTemplates() {
    filling_ = true;
    GridObjects->setRowCount(static_cast<int>(model_->Templates.size()));
    for (int r = 0; r < GridObjects->rowCount(); ++r) {
        const tp::TemplateRecord& t = model_->Templates[static_cast<std::size_t>(r)];
        GridObjects->setItem(r, 0, cell(t.Kod_z));
        GridObjects->setItem(r, 1, cell(std::to_string(t.Kod_l)));
        GridObjects->setItem(r, 2, cell(t.Opis));
        GridObjects->setItem(r, 3, cell(t.Warstwa));
    }
    // Still under filling_: selectRow raises currentCellChanged, which would otherwise select the
    // same template in the model again.
    if (model_->Current >= 0) GridObjects->selectRow(model_->Current);
    // Cleared before showElements, which sets and clears the same flag for its own fill; the flag
    // doesn't nest.
    filling_ = false;
    showElements();
}

// Row r shows Elements[r], the index that SelectElement receives back. An empty list leaves a grid
// without rows.
void Tdef_ob_dlg::showElements() {
    filling_ = true;
    GridElements->setRowCount(static_cast<int>(model_->Elements.size()));
    for (int r = 0; r < GridElements->rowCount(); ++r) {
        const tp::ElementRecord& e = model_->Elements[static_cast<std::size_t>(r)];
        GridElements->setItem(r, 0, cell(e.Typ));
        GridElements->setItem(r, 1, cell(e.Nazwa));
    }
    if (model_->CurrentElement >= 0) GridElements->selectRow(model_->CurrentElement);
    filling_ = false;
}

void Tdef_ob_dlg::NewDefinition() {
    // A false result means there is nothing new to show, so the grids and their selection stay as
    // they are.
    if (model_->NewDefinition()) showTemplates();
}

void Tdef_ob_dlg::OpenFile() {
    // An empty ChooseFile counts as a cancelled dialog.
    const std::optional<std::string> path = ChooseFile ? ChooseFile(false) : std::nullopt;
    if (!path) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model_->OpenFile(*path);
    QApplication::restoreOverrideCursor();
    showTemplates();
}

void Tdef_ob_dlg::SaveFile() {
    std::optional<std::string> path = ChooseFile ? ChooseFile(true) : std::nullopt;
    if (!path) return;
    // A replaced ChooseFile may return a bare name. A path like "dir/a" gets DobExtension
    // appended, while "dir/a.x" already has an extension and is kept.
    if (std::filesystem::path(*path).extension().empty()) *path += tp::DobExtension;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model_->SaveFile(*path);
    QApplication::restoreOverrideCursor();
    showTemplates();
}

// Serves both adding and editing. Editing needs a current template and otherwise does nothing;
// adding works on an empty list too, because current is then never dereferenced.
void Tdef_ob_dlg::editTemplate(bool isNew) {
    const tp::TemplateRecord* current = model_->CurrentTemplate();
    if (!isNew && !current) return;
    // Mode 0 is a new record and 1 an existing one, as in the element dialogs. The result reaches
    // the model only after OK.
    Tdod_ob_dlg d(this, isNew ? 0 : 1, isNew ? tp::NewTemplateRecord() : *current, model_->Layers());
    if (tp::RunModal(d) != QDialog::Accepted) return;
    model_->PostTemplate(d.Record(), isNew);
    showTemplates();
}

void Tdef_ob_dlg::DeleteTemplate() {
    if (model_->DeleteTemplate()) showTemplates();
}

bool Tdef_ob_dlg::runElementDialog(tp::ElementKind kind, const tp::ElementRecord& record, bool isNew) {
    const int mode = isNew ? 0 : 1;
    // Filled only on OK, and outlives the dialog, which is destroyed at the end of its case.
    // Posting and redrawing can then be written once for all kinds.
    std::optional<tp::ElementRecord> posted;
    switch (kind) {
        case tp::ElementKind::Text: {
            Tdod_el_txt_dlg d(this, mode, record);
            if (tp::RunModal(d) == QDialog::Accepted) posted = d.Record();
            break;
        }
        case tp::ElementKind::Open:
        case tp::ElementKind::Closed: {
            // One dialog serves both kinds: 1 stands for an open object and 0 for a closed one. It
            // gets the folder above bin_, so for "maps/bin" it receives "maps".
            Tdod_el_otw_dlg d(this, mode, kind == tp::ElementKind::Open ? 1 : 0, record, kavro::fs::parentPath(bin_));
            if (tp::RunModal(d) == QDialog::Accepted) posted = d.Record();
            break;
        }
        case tp::ElementKind::Symbol: {
            Tdef_sym1_dlg d(this, mode, record, dictionary_);
            if (tp::RunModal(d) == QDialog::Accepted) posted = d.Record();
            break;
        }
    }
    if (!posted) return false;
    model_->PostElement(*posted, isNew);
    showElements();
    return true;
}

void Tdef_ob_dlg::AddElement(tp::ElementKind kind) {
    // A new element belongs to the current template (id -1 with none).
    const tp::TemplateRecord* t = model_->CurrentTemplate();
    runElementDialog(kind, tp::NewElementRecord(kind, t ? t->Id : -1), true);
}

void Tdef_ob_dlg::EditElement() {
    const tp::ElementRecord* e = model_->CurrentElementRecord();
    if (!e) return;
    // The stored type text decides which dialog runs. A text that matches no kind gives nullopt,
    // and the command does nothing.
    const std::optional<tp::ElementKind> kind = tp::KindOfType(e->Typ);
    if (kind) runElementDialog(*kind, *e, false);
}

void Tdef_ob_dlg::DeleteElement() {
    if (model_->DeleteElement()) showElements();
}

void Tdef_ob_dlg::Find() {
    // On a hit the redraw selects the model's current row and shows its elements; on a miss the
    // selection stays put.
    if (model_->Find(FindBox->text().toStdString())) showTemplates();
}

void Tdef_ob_dlg::MergeLayers() {
    const tp::TemplateRecord* t = model_->CurrentTemplate();
    // The current template's layer is passed as the starting value, or an empty text when there is
    // no template, so merging doesn't depend on a selection.
    Tmerge_war_dlg d(this, model_->Layers(), t ? t->Warstwa : std::string());
    if (tp::RunModal(d) != QDialog::Accepted) return;
    model_->MergeLayers(d.From(), d.To());
    showTemplates();
}

void Tdef_ob_dlg::MoveTemplate() {
    const tp::TemplateRecord* t = model_->CurrentTemplate();
    // Unlike merging, a move concerns one template, so without a current one no dialog opens.
    if (!t) return;
    Tmove_ob_dlg d(this, model_->Layers(), *t);
    if (tp::RunModal(d) != QDialog::Accepted) return;
    model_->MoveCurrent(d.To());
    showTemplates();
}
