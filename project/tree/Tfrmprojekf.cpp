/*
 * Builds the project tree's frame, the dialogs around it and the dialogs that tree commands ask
 * for. The frame adds its own widgets to the caller's status and progress callbacks, hands the
 * context to a ProjectTree and shows that tree through a TTreeViewProject. When the view reports
 * FocusChanged, RefreshPanes fills the description and inspector for the focused node, and edits
 * go straight back to that node; filling_ keeps the two directions apart. QtTreeDialogs answers
 * the tree's questions, an empty optional meaning no answer, and its find window stays open beside
 * the tree.
 */
#include "project/tree/Tfrmprojekf.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmsearchpoint.h"
#include "project/tree/projectnodes.h"
#include "settings/paths.h"

using namespace kavro::project;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Makes an empty two-column table, caption and value. divider is the width of the caption column;
// the value column takes the rest.
QTableWidget* makeInspector(QWidget* parent, const char* name, int divider) {
    auto* t = new QTableWidget(0, 2, parent);
    t->setObjectName(name);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setColumnWidth(0, divider);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setFrameShape(QFrame::NoFrame);
    return t;
}

// Setting items raises cellChanged, so callers keep filling_ set meanwhile; otherwise a
// half-filled table would be stored into the node.
void fill(QTableWidget* t, const std::vector<InspectorRow>& rows) {
    t->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const InspectorRow& r = rows[static_cast<std::size_t>(i)];
        auto* c = new QTableWidgetItem(q(r.Caption));
        // Captions can be neither edited nor selected; a value can be edited if its row says so.
        c->setFlags(Qt::ItemIsEnabled);
        t->setItem(i, 0, c);
        auto* v = new QTableWidgetItem(q(r.Value));
        v->setFlags(r.Editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
        t->setItem(i, 1, v);
    }
}

// Returns the value column in row order, without captions, so the receiver can tell values apart
// by position alone. A cell without an item gives an empty string, which keeps the later positions
// right.
std::vector<std::string> values(QTableWidget* t) {
    std::vector<std::string> v;
    for (int i = 0; i < t->rowCount(); ++i) v.push_back(t->item(i, 1) ? t->item(i, 1)->text().toStdString() : "");
    return v;
}

}  // namespace

Tfrmprojekf::Tfrmprojekf(TreeContext context, QWidget* parent) : QWidget(parent) {
    setObjectName("frmprojekf");
    // Made before the context is used, so that a caller who passes no dialogs gets these.
    // SetDialogs falls back on the same object.
    ownDialogs_ = std::make_unique<QtTreeDialogs>(this);
    if (!context.Dialogs) context.Dialogs = ownDialogs_.get();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter_, 1);
    // The two status panels one above the other: a path longer than a
    // narrow panel goes on in the next line (it may break after each "/")
    // rather than widening the frame or being cut.
    auto* sb = new QWidget(this);
    sb->setObjectName("sb");
    auto* sbl = new QVBoxLayout(sb);
    sbl->setContentsMargins(3, 1, 3, 1);
    sbl->setSpacing(0);
    // The loop variable is a reference to the pointer, so the new labels land in status_ itself.
    for (QLabel*& l : status_) {
        l = new QLabel(sb);
        l->setWordWrap(true);
        // With Ignored the label's text width does not count in the layout, so a long path cannot
        // force the frame wider.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Text such as "<b>" in a file name is shown as it is instead of being read as markup.
        l->setTextFormat(Qt::PlainText);
        sbl->addWidget(l);
    }
    layout->addWidget(sb);

    panel1_ = new QWidget(splitter_);
    panel1_->setObjectName("Panel1");
    auto* left = new QVBoxLayout(panel1_);
    left->setContentsMargins(0, 0, 0, 0);
    gau_ = new QProgressBar(panel1_);
    gau_->setObjectName("gau");
    gau_->setRange(0, 100);
    gau_->hide();

    dp_ = new QWidget(splitter_);
    dp_->setObjectName("dp");
    // A wider panel widens the description, not the tree.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    auto* right = new QVBoxLayout(dp_);
    auto* opis = new QGroupBox("Opis:", dp_);
    auto* opisLayout = new QVBoxLayout(opis);
    memop_ = new QPlainTextEdit(opis);
    memop_->setObjectName("memop");
    memop_->setFixedHeight(101);
    opisLayout->addWidget(memop_);
    right->addWidget(opis);
    ptabela_ = new QWidget(dp_);
    ptabela_->setObjectName("ptabela");
    auto* tl = new QVBoxLayout(ptabela_);
    auto* pg = new QGroupBox("Podgląd mapy:", ptabela_);
    auto* pgl = new QVBoxLayout(pg);
    preview_ = new QLabel(pg);
    preview_->setObjectName("Image1");
    preview_->setFixedSize(245, 142);
    preview_->setScaledContents(true);
    pgl->addWidget(preview_);
    tl->addWidget(pg);
    tableInspector_ = makeInspector(ptabela_, "dxDBInspector2", 100);
    tl->addWidget(tableInspector_, 1);
    right->addWidget(ptabela_, 1);
    pprojekt_ = new QWidget(dp_);
    pprojekt_->setObjectName("pprojekt");
    auto* pl = new QVBoxLayout(pprojekt_);
    auto* locate = new QPushButton("Wybierz położenie", pprojekt_);
    locate->setObjectName("Button1");
    pl->addWidget(locate);
    projectInspector_ = makeInspector(pprojekt_, "dxDBInspector1", 100);
    pl->addWidget(projectInspector_, 1);
    right->addWidget(pprojekt_, 1);
    prepozytorium_ = new QWidget(dp_);
    prepozytorium_->setObjectName("prepozytorium");
    auto* rl = new QVBoxLayout(prepozytorium_);
    repositoryInspector_ = makeInspector(prepozytorium_, "dxDBInspector3", 100);
    rl->addWidget(repositoryInspector_, 1);
    right->addWidget(prepozytorium_, 1);
    ptabela_->hide();
    pprojekt_->hide();
    prepozytorium_->hide();
    // The description side starts hidden and stays so until ShowDescription(true). RefreshPanes
    // fills its panels all the same, so they are up to date when it appears.
    dp_->hide();

    // The caller's callback is copied before the member is replaced, and the new one calls it at
    // the end. A panel number other than 0 or 1 goes to the caller alone.
    auto userStatus = context.Status;
    context.Status = [this, userStatus](int panel, const std::string& text) {
        if (panel >= 0 && panel < 2) {
            // A break may follow each folder separator of a path.
            QString shown = q(text);
            // A zero-width space after a slash is invisible but lets the label wrap there. The
            // tooltip gets the text without it.
            shown.replace('/', QStringLiteral("/\u200B"));
            status_[panel]->setText(shown);
            status_[panel]->setToolTip(q(text));
            // An empty text hides its label, so an unused panel takes up no line.
            status_[panel]->setVisible(!text.empty());
        }
        if (userStatus) userStatus(panel, text);
    };
    auto userProgress = context.Progress;
    context.Progress = [this, userProgress](int percent) {
        gau_->setValue(percent);
        // A command runs without returning to the event loop; this lets the bar repaint meanwhile.
        QCoreApplication::processEvents();
        // The caller's answer is passed through; without a callback the answer is true.
        return userProgress ? userProgress(percent) : true;
    };
    auto userShow = context.ShowProgress;
    context.ShowProgress = [this, userShow](bool visible) {
        gau_->setVisible(visible);
        if (userShow) userShow(visible);
    };
    // The context is moved away here, so the callbacks above have to be in place before, along
    // with the labels and the bar they use.
    tree_ = std::make_unique<ProjectTree>(std::move(context));
    view_ = new TTreeViewProject(*tree_, panel1_);
    left->addWidget(view_, 1);
    left->addWidget(gau_);
    tree_->CreateRoot();
    tree_->Model.ClearSelection();
    tree_->RootRow->Expanded = true;
    // The first Sync comes before FocusChanged is connected, so it does not fill the panes. The
    // second one, after SelectCurrentProject, does.
    view_->Sync();
    connect(view_, &TTreeViewProject::FocusChanged, this, [this] { RefreshPanes(); });
    connect(locate, &QPushButton::clicked, view_, &TTreeViewProject::EditTeryt);
    // With two panels, the handle's position is the width of the left one. It is remembered for
    // the time when the description is hidden.
    connect(splitter_, &QSplitter::splitterMoved, this, [this](int pos, int) { treeWidth_ = pos; });
    connect(memop_, &QPlainTextEdit::textChanged, this, [this] {
        // RefreshPanes clears and refills the memo, which raises textChanged as well. Without the
        // test, moving the focus would store an empty description in the newly focused node.
        if (!filling_) storeDescription();
    });
    connect(projectInspector_, &QTableWidget::cellChanged, this, [this](int, int) {
        if (!filling_) storeInspector(projectInspector_);
    });
    connect(tableInspector_, &QTableWidget::cellChanged, this, [this](int, int) {
        if (!filling_) storeInspector(tableInspector_);
    });
    tree_->SelectCurrentProject();
    view_->Sync();
    LoadLayout();
}

Tfrmprojekf::~Tfrmprojekf() {
    // The view goes before the rows it shows.
    delete view_;
    // The tree goes after the view, whose destructor still resets a callback in the model. Both go
    // before the labels, the bar and the own dialogs that the tree's context refers to.
    view_ = nullptr;
    tree_.reset();
}

// Passing nullptr brings back the frame's own dialogs, so the context is not left without any.
void Tfrmprojekf::SetDialogs(TreeDialogs* dialogs) {
    tree_->Context.Dialogs = dialogs ? dialogs : ownDialogs_.get();
}

// Reads the saved widths, with 250 for the tree and 100 for the caption columns as defaults.
// Nothing is written back here.
void Tfrmprojekf::LoadLayout() {
    kavro::registry::Registry reg;
    const std::string key = "software\\Dravinel\\ufrmprojectf";
    const int width = static_cast<int>(reg.readInteger(kavro::registry::Hive::CurrentUser, key, "spliter", 250));
    // A negative stored width counts as 0: -20 gives 0, 300 stays 300.
    treeWidth_ = std::max(0, width);
    panel1_->resize(treeWidth_, panel1_->height());
    placeSplitter();
    projectInspector_->setColumnWidth(
        0, static_cast<int>(reg.readInteger(kavro::registry::Hive::CurrentUser, key, "dxopis", 100)));
    tableInspector_->setColumnWidth(
        0, static_cast<int>(reg.readInteger(kavro::registry::Hive::CurrentUser, key, "dxtableopis", 100)));
    repositoryInspector_->setColumnWidth(
        0, static_cast<int>(reg.readInteger(kavro::registry::Hive::CurrentUser, key, "dxopisrep", 100)));
}

void Tfrmprojekf::ShowDescription(bool shown) {
    // isVisibleTo(this) looks at the panel's own state, so the test also works while the frame
    // itself is not on screen yet.
    if (dp_->isVisibleTo(this) == shown) return;
    // The width must be taken before the panel is hidden; afterwards the tree fills the whole
    // splitter and its own width can no longer be measured.
    if (!shown) treeWidth_ = TreeWidth();
    dp_->setVisible(shown);
    if (shown) placeSplitter();
}

// Gives the tree treeWidth_ and the description what is left: 800 wide with a 5 wide handle and a
// tree of 250 leaves 545. If the splitter is too narrow, as with 200 - 5 - 250 = -55, the
// description gets 1, because a size of 0 would collapse it.
void Tfrmprojekf::placeSplitter() {
    const int rest = splitter_->width() - splitter_->handleWidth() - treeWidth_;
    splitter_->setSizes({treeWidth_, std::max(1, rest)});
}

int Tfrmprojekf::TreeWidth() const {
    // Alone in the splitter the tree takes all of it: its own width is the
    // one it had beside the description.
    if (!dp_->isVisibleTo(this)) return treeWidth_;
    const QList<int> sizes = splitter_->sizes();
    // A first size of 0, as for a collapsed tree, is not taken as the width; the remembered one is
    // returned instead.
    return sizes.isEmpty() || sizes.front() <= 0 ? treeWidth_ : sizes.front();
}

// Hides the three panels, empties the memo and then shows at most one panel, chosen by the type of
// the focused node. With no focused node all of it stays empty. filling_ must be set before the
// first change to a widget and cleared after the last.
void Tfrmprojekf::RefreshPanes() {
    filling_ = true;
    ptabela_->hide();
    pprojekt_->hide();
    prepozytorium_->hide();
    memop_->clear();
    TreeRow* row = tree_->Model.Focused();
    TNodeClass* node = row ? row->Node() : nullptr;
    auto join = [](const std::vector<std::string>& lines) {
        QStringList l;
        for (const std::string& s : lines) l << q(s);
        return l.join('\n');
    };
    if (auto* folder = dynamic_cast<TProjectFolderNodeClass*>(node)) {
        memop_->setPlainText(join(folder->GetDescription()));
    } else if (auto* v = dynamic_cast<TRepertoriumNodeClass*>(node)) {
        // Comments are loaded just when the repository gives its info; otherwise both the panel
        // and the memo stay empty.
        if (auto rows = v->ShowInfo()) {
            prepozytorium_->show();
            fill(repositoryInspector_, *rows);
            if (auto lines = v->LoadComments()) memop_->setPlainText(join(*lines));
        }
    } else if (auto* p = dynamic_cast<TProjectNodeClass*>(node); p && p->Meta.State == 0) {
        // A project whose State is not 0 matches no branch, so it shows no inspector and an empty
        // memo.
        pprojekt_->show();
        memop_->setPlainText(join(p->LoadDescription()));
        fill(projectInspector_, ProjectInspectorRows(*p));
    } else if (auto* t = dynamic_cast<TProjectTableNodeClass*>(node)) {
        ptabela_->show();
        fill(tableInspector_, TableInspectorRows(*t));
        memop_->setPlainText(join(t->LoadDescription()));
        // For the table "ulice" in "/dane/p1" this is "/dane/p1/ulice.map/podglad.bmp".
        const QString bmp = q(t->GetProjectFolder() + "/" + t->TableName + ".map/podglad.bmp");
        if (QFile::exists(bmp)) {
            // A preview file that exists but cannot be loaded as an image is deleted from disk.
            QPixmap pm;
            if (pm.load(bmp)) preview_->setPixmap(pm);
            else QFile::remove(bmp);
        }
    }
    filling_ = false;
}

// Runs on each change of the memo's text, so the node is written while the user types. The target
// is whatever node the model has focused at that moment.
void Tfrmprojekf::storeDescription() {
    TreeRow* row = tree_->Model.Focused();
    TNodeClass* node = row ? row->Node() : nullptr;
    std::vector<std::string> lines;
    // Empty lines are kept: "a", a blank line and "b" give three strings. An empty memo gives one
    // empty string, not an empty list.
    for (const QString& l : memop_->toPlainText().split('\n')) lines.push_back(l.toStdString());
    try {
        if (auto* folder = dynamic_cast<TProjectFolderNodeClass*>(node)) folder->StoreDescription(lines);
        else if (auto* p = dynamic_cast<TProjectNodeClass*>(node)) p->SaveDescription(lines);
        else if (auto* v = dynamic_cast<TRepertoriumNodeClass*>(node)) v->SaveComments(lines);
        else if (auto* t = dynamic_cast<TProjectTableNodeClass*>(node)) t->SaveDescription(lines);
    } catch (const std::exception& e) {
        // This runs inside a Qt signal, and an exception must not pass through the event loop; a
        // failed save is reported and the typed text stays in the memo.
        kavro::ui::showError(e.what());
    }
}

// Stores the whole table even if one cell has changed. The focused node's type must fit the
// inspector that sent the signal; otherwise nothing is stored.
void Tfrmprojekf::storeInspector(QTableWidget* inspector) {
    TreeRow* row = tree_->Model.Focused();
    TNodeClass* node = row ? row->Node() : nullptr;
    if (auto* p = dynamic_cast<TProjectNodeClass*>(node); p && inspector == projectInspector_)
        StoreProjectInspector(*p, values(inspector));
    else if (auto* t = dynamic_cast<TProjectTableNodeClass*>(node); t && inspector == tableInspector_)
        StoreTableInspector(*t, values(inspector));
}

void Tfrmprojekf::GetSelectedProjectFolder(std::string& folder) const { tree_->GetSelectedProjectFolder(folder); }
void Tfrmprojekf::GetSelectedTableName(std::string& name) const { tree_->GetSelectedTableName(name); }

// ---- Tfrmproject2 -----------------------------------------------------------------

Tfrmproject2::Tfrmproject2(TreeContext context, QWidget* parent) : QDialog(parent) {
    setObjectName("frmproject2");
    setWindowTitle("Projekty");
    resize(517, 480);
    // Must be set before the context is moved into the frame, which passes it on to its tree.
    context.Mode = 1;
    auto* l = new QVBoxLayout(this);
    frame_ = new Tfrmprojekf(std::move(context), this);
    l->addWidget(frame_, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    // OK and Anuluj just end the dialog; what was chosen is the focus in the frame's tree.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
    frame_->Tree().SelectCurrentProject();
    frame_->View()->Sync();
    frame_->LoadLayout();
}

// ---- Tfrmwypp --------------------------------------------------------------------

Tfrmwypp::Tfrmwypp(const std::vector<std::string>& names, QWidget* parent) : QDialog(parent) {
    setObjectName("frmwypp");
    setWindowTitle("Wybór projektów");
    auto* l = new QVBoxLayout(this);
    lista_ = new QListWidget(this);
    lista_->setObjectName("lista");
    for (const std::string& n : names) {
        auto* i = new QListWidgetItem(q(n), lista_);
        // Without ItemIsSelectable a click cannot select a row, so the tick is the one mark a name
        // can have.
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Names start ticked, so OK straight away takes the whole list. The check state also has
        // to be set for Qt to draw a check box at all.
        i->setCheckState(Qt::Checked);
    }
    lista_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lista_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu m;
        m.addAction("Zaznacz wszystkie", this, [this] { SetAllChecked(true); });
        m.addAction("Odznacz wszystkie", this, [this] { SetAllChecked(false); });
        m.exec(lista_->viewport()->mapToGlobal(pos));
    });
    l->addWidget(lista_, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
}

// Returns the ticked names in list order; with nothing ticked the vector is empty.
std::vector<std::string> Tfrmwypp::Checked() const {
    std::vector<std::string> out;
    for (int i = 0; i < lista_->count(); ++i)
        if (lista_->item(i)->checkState() == Qt::Checked) out.push_back(lista_->item(i)->text().toStdString());
    return out;
}

void Tfrmwypp::SetAllChecked(bool checked) {
    for (int i = 0; i < lista_->count(); ++i) lista_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// ---- Tfrmnewproject -----------------------------------------------------------------

struct Tfrmnewproject::Controls {
    // The pointers own nothing: the widgets are children of the dialog or of its group boxes, and
    // Qt deletes them.
    QLineEdit* enazwa;
    QSpinBox *xy, *h, *dp, *dk;
    QRadioButton* rb[5];  // by the projection number 0..4
    QComboBox *strefa, *poludnik, *cb_katy, *cb_pow, *comins;
    QLineEdit* sf_wsp_odwz;
};

// Shows the given settings as starting values, except for the name, which starts empty whatever
// s.Name holds.
Tfrmnewproject::Tfrmnewproject(const NewProjectSettings& s, QWidget* parent)
    : QDialog(parent), c_(std::make_unique<Controls>()) {
    setObjectName("frmnewproject");
    setWindowTitle("Zakładanie nowego projektu");
    auto* form = new QFormLayout(this);
    c_->enazwa = new QLineEdit(this);
    c_->enazwa->setObjectName("enazwa");
    form->addRow("Nazwa projektu:", c_->enazwa);
    auto spin = [this](int v, const char* name) {
        auto* b = new QSpinBox(this);
        b->setObjectName(name);
        // The range is set before the value, so a value outside it is clamped: 12 becomes 9.
        b->setRange(0, 9);
        b->setValue(v);
        return b;
    };
    auto* dok = new QGroupBox("Dokładności:", this);
    auto* dl = new QFormLayout(dok);
    dl->addRow("Współrzędne X, Y", c_->xy = spin(s.XY, "xy"));
    dl->addRow("Współrzędna H", c_->h = spin(s.H, "h"));
    dl->addRow("Powierzchnie", c_->dp = spin(s.Area, "dp"));
    dl->addRow("Kąty poziome", c_->dk = spin(s.HorizontalAngles, "dk"));
    form->addRow(dok);
    auto* od = new QGroupBox("Odwzorowanie:", this);
    auto* ol = new QVBoxLayout(od);
    // Labels and object names are indexed by projection number, while the loop below sets the
    // order on screen: 1, 3, 4, 2, 0. So rb[3] is "układ 2000", is named "rb_od4" and stands
    // second.
    const char* labels[5] = {"brak", "układ 65", "współczynnik", "układ 2000", "układ 1992"};
    const char* names[5] = {"rb_od3", "rb_od1", "rb_od2", "rb_od4", "rb_od5"};
    for (int i : {1, 3, 4, 2, 0}) {
        c_->rb[i] = new QRadioButton(labels[i], od);
        c_->rb[i]->setObjectName(names[i]);
        ol->addWidget(c_->rb[i]);
    }
    // A projection number outside 0 to 4 selects button 0, "brak".
    c_->rb[s.Projection >= 0 && s.Projection < 5 ? s.Projection : 0]->setChecked(true);
    auto combo = [this](const QStringList& items, int index, const char* name) {
        auto* b = new QComboBox(this);
        b->setObjectName(name);
        b->addItems(items);
        // An index outside the list falls back to the first entry: with 5 meridians, 4 is kept and
        // 5 becomes 0.
        b->setCurrentIndex(index >= 0 && index < items.size() ? index : 0);
        return b;
    };
    c_->strefa = combo({"0", "1", "2", "3", "4", "5"}, s.Zone1965, "strefa");
    // The setting is the position in this list, not the meridian: 2 stands for "21". The same goes
    // for the other lists, so reordering or inserting entries would change the meaning of stored
    // settings.
    c_->poludnik = combo({"15", "18", "21", "24", "27"}, s.Meridian2000, "poludnik");
    ol->addWidget(c_->strefa);
    ol->addWidget(c_->poludnik);
    c_->sf_wsp_odwz = new QLineEdit(q(s.ScaleFactor), od);
    c_->sf_wsp_odwz->setObjectName("sf_wsp_odwz");
    ol->addWidget(c_->sf_wsp_odwz);
    form->addRow(od);
    c_->cb_katy = combo({"grady", "stopnie", "stopnie dziesiętnie "}, s.AngleUnit, "cb_katy");
    c_->cb_pow = combo({"hektary", "ary", "m2"}, s.AreaUnit, "cb_pow");
    form->addRow("Kąty:", c_->cb_katy);
    form->addRow("Pow.:", c_->cb_pow);
    c_->comins = combo({"K-1", "Geo-Info 2.0", "Geo-Info 2.6", "K-1 1998", "Geo-Info 2000", "Geo-Info V",
                        "Codeliste DE"},
                       s.CodeSet, "comins");
    form->addRow("Zestaw kodów", c_->comins);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    c_->enazwa->setFocus();
}

// Controls is defined in this source file, and unique_ptr needs the complete type to delete it, so
// the destructor cannot be defaulted in the header.
Tfrmnewproject::~Tfrmnewproject() = default;

// Reads the controls as they stand, without checking them: an empty name comes back empty. Zone,
// meridian and scale factor are returned whichever projection is chosen.
NewProjectSettings Tfrmnewproject::Values() const {
    NewProjectSettings s;
    s.Name = c_->enazwa->text().toStdString();
    s.XY = c_->xy->value();
    s.H = c_->h->value();
    s.Area = c_->dp->value();
    s.HorizontalAngles = c_->dk->value();
    // The buttons share one parent, so Qt lets just one be checked, and its index is the
    // projection number.
    for (int i = 0; i < 5; ++i)
        if (c_->rb[i]->isChecked()) s.Projection = i;
    s.Zone1965 = c_->strefa->currentIndex();
    s.Meridian2000 = c_->poludnik->currentIndex();
    s.ScaleFactor = c_->sf_wsp_odwz->text().toStdString();
    s.AngleUnit = c_->cb_katy->currentIndex();
    s.AreaUnit = c_->cb_pow->currentIndex();
    s.CodeSet = c_->comins->currentIndex();
    return s;
}

// ---- QtTreeDialogs ------------------------------------------------------------------

std::optional<NewProjectSettings> QtTreeDialogs::NewProject(const NewProjectSettings& initial) {
    Tfrmnewproject d(initial, parent_);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // The values have to be read while the dialog still exists, as they live in its widgets.
    return d.Values();
}

// "Nowa tabela": the name and a template (*.sz of a folder, the program's bin
// folder at first); the last template chosen is kept in the project's opcje.ini.
std::optional<NewTableChoice> QtTreeDialogs::NewTable(const std::string& projectFolder) {
    QDialog d(parent_);
    d.setWindowTitle("Nowa tabela");
    auto* form = new QFormLayout(&d);
    auto* name = new QLineEdit(&d);
    name->setObjectName("edit");
    form->addRow("Nazwa:", name);
    auto* templates = new QComboBox(&d);
    templates->setObjectName("cb1");
    auto* change = new QPushButton("...", &d);
    change->setToolTip("Zmień katalog");
    auto* row = new QHBoxLayout;
    row->addWidget(templates, 1);
    row->addWidget(change);
    form->addRow("Szablon : ", row);
    auto* buttons = new QDialogButtonBox(&d);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(buttons);

    const std::string options = projectFolder + "/opcje.ini";
    // Both lambdas below hold this variable by reference, so a folder chosen with the "..." button
    // is the one fillList reads next.
    QString folder = q(ProgramDir + "/bin");
    std::string saved;
    try {
        // If the ini file raises an error, the dialog still opens, with no saved template.
        saved = TIniFile(options).ReadString("mapa", "szablon", "");
    } catch (const kavro::IniError&) {
    }
    // The saved template sets the folder just while its file exists: "/wz/a.sz" gives "/wz", and
    // after the file is gone the bin folder is used.
    if (!saved.empty() && QFileInfo(q(saved)).isFile()) folder = QFileInfo(q(saved)).absolutePath();
    // Refills the list from the current folder and selects wanted if it is there.
    auto fillList = [&](const QString& wanted) {
        templates->clear();
        // Entry 0 carries no data, so choosing it later gives an empty template path.
        templates->addItem("Brak szablonu");
        // The text is lower case for display and search, while the data keeps the path with the
        // file name as spelled on disk, which matters where file names are case-sensitive.
        for (const QString& f : QDir(folder).entryList({"*.sz"}, QDir::Files))
            templates->addItem(f.toLower(), folder + "/" + f);
        // findText compares with case, hence the toLower here too: a saved "Mapa.SZ" finds
        // "mapa.sz". A name not found gives -1, which becomes entry 0.
        const int i = templates->findText(wanted.toLower());
        templates->setCurrentIndex(i > 0 ? i : 0);
    };
    fillList(saved.empty() ? QString() : QFileInfo(q(saved)).fileName());
    QObject::connect(change, &QPushButton::clicked, &d, [&] {
        const QString chosen = QFileDialog::getExistingDirectory(&d, "Katalog szablonów", folder);
        // An empty answer means the folder dialog was cancelled; folder and list stay as they
        // were.
        if (chosen.isEmpty()) return;
        folder = chosen;
        fillList(QString());
    });
    name->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    const std::string chosen = templates->currentData().toString().toStdString();
    try {
        // The choice is saved even when it is empty, so "Brak szablonu" replaces an earlier
        // template. A failed write is ignored, and the table's name and template are still
        // returned.
        TIniFile(options).WriteString("mapa", "szablon", chosen);
    } catch (const kavro::IniError&) {
    }
    return NewTableChoice{name->text().toStdString(), chosen};
}

std::optional<std::string> QtTreeDialogs::OpenFile(const std::string& caption, const std::string& filter) {
    const QString f = QFileDialog::getOpenFileName(parent_, q(caption), QString(), q(filter));
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

std::optional<std::string> QtTreeDialogs::SaveFile(const std::string& caption, const std::string& filter,
                                                   const std::string& initialName, const std::string& suffix) {
    QFileDialog d(parent_, q(caption), QString(), q(filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the user types a name without a suffix: "raport" with the suffix "txt" becomes
    // "raport.txt".
    d.setDefaultSuffix(q(suffix));
    d.selectFile(q(initialName));
    // The question about an existing file is the tree's own.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().front().toStdString();
}

std::optional<std::string> QtTreeDialogs::ChooseFolder(const std::string& caption, const std::string& start) {
    const QString f = QFileDialog::getExistingDirectory(parent_, q(caption), q(start));
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

// Cancel gives no value, while OK with nothing ticked gives an empty list; a caller has to tell
// the two apart.
std::optional<std::vector<std::string>> QtTreeDialogs::ChooseProjects(const std::vector<std::string>& names) {
    Tfrmwypp d(names, parent_);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.Checked();
}

// Returns the folder last listed and the table selected in it. OK without a selected table, as in
// a folder that has none, counts as no answer.
std::optional<std::pair<std::string, std::string>> QtTreeDialogs::ChooseBaseTable(const std::string& start) {
    // "Tabela podstawowa": folders on the left, the folder's tables on the right.
    QDialog d(parent_);
    d.setObjectName("frmptp");
    d.setWindowTitle("Tabela podstawowa");
    d.resize(356, 327);
    auto* l = new QVBoxLayout(&d);
    auto* current = new QLabel(q(start), &d);
    l->addWidget(current);
    auto* row = new QHBoxLayout;
    auto* model = new QFileSystemModel(&d);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model->setRootPath("/");
    auto* folders = new QTreeView(&d);
    folders->setModel(model);
    // Leaves just the name column of the file system model.
    for (int c = 1; c < model->columnCount(); ++c) folders->hideColumn(c);
    // Set before the signal is connected, so it lists nothing; the list(start) call below fills
    // the tables the first time.
    folders->setCurrentIndex(model->index(q(start)));
    row->addWidget(folders, 1);
    auto* box = new QGroupBox("Tabele:", &d);
    auto* bl = new QVBoxLayout(box);
    auto* tables = new QListWidget(box);
    bl->addWidget(tables);
    row->addWidget(box, 1);
    l->addLayout(row, 1);
    std::string folder = start;
    // Keeps the folder, the label above and the table list in step; the value returned at the end
    // relies on folder being the one whose tables are shown.
    auto list = [&](const std::string& f) {
        folder = f;
        current->setText(q(f));
        tables->clear();
        for (const std::string& t : BaseTableCandidates(f)) tables->addItem(q(t));
        // The first table is selected at once, so OK has an answer without another click.
        if (tables->count() > 0) tables->setCurrentRow(0);
    };
    list(start);
    // The selection model is fetched after setModel, which gives the view a new one; a connection
    // to an earlier one would never fire.
    QObject::connect(folders->selectionModel(), &QItemSelectionModel::currentChanged, &d,
                     [&](const QModelIndex& i) { list(model->filePath(i).toStdString()); });
    auto* buttons = new QDialogButtonBox(&d);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(buttons);
    if (d.exec() != QDialog::Accepted || !tables->currentItem()) return std::nullopt;
    return std::make_pair(folder, tables->currentItem()->text().toStdString());
}

// ---- TProjectFindDialog -------------------------------------------------------------

TProjectFindDialog::TProjectFindDialog(std::function<bool(const std::string&)> findNext, QWidget* parent)
    : QDialog(parent), findNext_(std::move(findNext)) {
    setObjectName("FindDialog");
    setWindowTitle("Znajdź");
    // The window does not block the others, so the user can go on working in the tree between two
    // searches.
    setModal(false);
    auto* l = new QHBoxLayout(this);
    auto* label = new QLabel("Znajdź:", this);
    text_ = new QLineEdit(this);
    text_->setObjectName("FindText");
    label->setBuddy(text_);
    l->addWidget(label);
    l->addWidget(text_, 1);
    auto* buttons = new QVBoxLayout;
    next_ = new QPushButton("Znajdź następny", this);
    next_->setObjectName("FindNext");
    next_->setDefault(true);
    // The field starts empty, so the button starts disabled; the textChanged handler below enables
    // it as soon as there is text.
    next_->setEnabled(false);
    auto* cancel = new QPushButton("Anuluj", this);
    cancel->setObjectName("Cancel");
    buttons->addWidget(next_);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    l->addLayout(buttons);
    connect(text_, &QLineEdit::textChanged, this, [this](const QString& t) { next_->setEnabled(!t.isEmpty()); });
    connect(next_, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    text_->setFocus();
}

// Passes the text to the callback and returns its answer. The dialog keeps no search position, so
// going on from the last hit is up to the callback. Without text or a callback nothing is searched
// and the result is false.
bool TProjectFindDialog::FindNext() {
    const std::string text = text_->text().toStdString();
    if (text.empty() || !findNext_) return false;
    return findNext_(text);
}

// The window is a child of parent_, which may live longer than this object, so it is deleted here.
QtTreeDialogs::~QtTreeDialogs() { delete find_.data(); }

void QtTreeDialogs::SearchPoints(ProjectTree& tree) {
    Tfrmsearchpoint window(tree, parent_);
    window.exec();
}

void QtTreeDialogs::ShowFind(std::function<bool(const std::string&)> findNext) {
    // One find window at a time: the old one goes with its callback before the new one is made.
    delete find_.data();
    // The callback captures this local copy rather than the dialogs object. The window is a child
    // of the same widget, so the pointer stays valid as long as the window does.
    QWidget* owner = parent_;
    find_ = new TProjectFindDialog(
        [owner, findNext = std::move(findNext)](const std::string& text) {
            // After a hit the keyboard focus moves to the tree view found under the owner; after a
            // miss it stays in the find window, ready for another text.
            const bool found = findNext(text);
            // The found project is worked on in the tree.
            if (TTreeViewProject* view = found && owner ? owner->findChild<TTreeViewProject*>() : nullptr) {
                view->activateWindow();
                view->setFocus();
            }
            return found;
        },
        parent_);
    // Anuluj is connected to close, so with this attribute closing the window also frees it.
    find_->setAttribute(Qt::WA_DeleteOnClose);
    // show returns at once, unlike exec, so the command that opened the window ends while the
    // window stays.
    find_->show();
    find_->raise();
}
