/*
 * Builds the modal window for arranging toolbars and turns clicks, double clicks and drags into
 * calls on the ToolDialogModel that holds the state. The icon lists are only a view: after a
 * change they are cleared and filled again from the model, so a row number in a list is also an
 * index into the model's rows. Drops, double clicks and the add and remove buttons meet in
 * IconDropped, while the up and down buttons go through move. filling_ is raised while code
 * changes a list, so that the bar list's handlers do not take it for the user's doing.
 */
#include "shell/mainwindow/tooldialog.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/icons.h"

namespace kavro::mainwindow {

// An icon list that takes rows dragged from either list; the dialog decides
// what a drop does.
class IconListWidget : public QListWidget {
public:
    // dropEvent reports one row, the current row of the source, so no more than one may be
    // selectable at a time.
    IconListWidget(Ttool_dlg& dialog, QWidget* parent) : QListWidget(parent), dialog_(dialog) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setIconSize(QSize(16, 16));
    }

protected:
    // source() is null for a drag that comes from another program, and the cast then gives null
    // too, so such a drag is not accepted.
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (qobject_cast<QListWidget*>(e->source())) e->acceptProposedAction();
    }
    // Accepts over the whole widget, empty space included; this is what lets a drop below the last
    // row reach dropEvent.
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (qobject_cast<QListWidget*>(e->source())) e->acceptProposedAction();
    }
    // The target is the row under the pointer: a drop on row 2 passes 2 and the model inserts
    // before it. Below the rows indexAt gives an invalid index, passed on as -1, which appends.
    void dropEvent(QDropEvent* e) override {
        auto* from = qobject_cast<QListWidget*>(e->source());
        if (!from) return;
        const QModelIndex at = indexAt(e->position().toPoint());
        // The rows are filled anew from the dialog: the list removes nothing itself.
        e->setDropAction(Qt::CopyAction);
        // Not acceptProposedAction(), which would set the action back to the proposed one,
        // possibly a move.
        e->accept();
        // The row numbers are taken before the call, because the dialog clears both lists in it
        // and a model index would no longer be valid afterwards.
        dialog_.IconDropped(from, from->currentRow(), this, at.isValid() ? at.row() : -1);
    }

private:
    Ttool_dlg& dialog_;
};

namespace {

QIcon separatorGlyph() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(Qt::black);
    painter.drawLine(8, 2, 8, 13);
    return QIcon(p);
}

// A row whose command is not found, or whose icon name is empty, gets an empty icon and shows just
// its caption. The icon pointer is dereferenced here, so a command entry needs at least an empty
// string there.
QIcon rowIcon(const IconRow& row) {
    if (row.Separator) return separatorGlyph();
    if (const CommandEntry* e = FindCommand(row.Command); e && *e->icon) return CommandIcon(e->icon);
    return {};
}

// Passing the list to the item's constructor appends the item and makes the list its owner. The
// order of `rows` must be kept, since the handlers use list rows as model indexes. Clearing also
// drops the current row, so callers that want a selection set it again afterwards.
void fillIconList(QListWidget& list, const std::vector<IconRow>& rows) {
    list.clear();
    for (const IconRow& r : rows) {
        auto* item = new QListWidgetItem(rowIcon(r), QString::fromStdString(r.Caption), &list);
        if (!r.Hint.empty()) item->setToolTip(QString::fromStdString(r.Hint));
    }
}

}  // namespace

Ttool_dlg::Ttool_dlg(ToolbarLayout& layout, std::vector<std::string> sourceBars, registry::Registry& reg,
                     std::string windowKey, std::string opcjeIni,
                     const std::function<bool(const std::string&)>& barShown, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint),
      model_(std::make_unique<ToolDialogModel>(layout, std::move(sourceBars), reg, std::move(windowKey), barShown)),
      opcjeIni_(std::move(opcjeIni)) {
    setObjectName("tool_dlg");
    setWindowTitle(QString::fromUtf8("Ustawienia pasków narzędzi"));
    setModal(true);

    auto* barsBox = new QGroupBox(QString::fromUtf8("Dostępne paski:"), this);
    bars_ = new QListWidget(barsBox);
    bars_->setObjectName("CheckListBox1");
    (new QVBoxLayout(barsBox))->addWidget(bars_);

    auto* iconsBox = new QGroupBox(QString::fromUtf8("Ikony:"), this);
    selected_ = new IconListWidget(*this, iconsBox);
    selected_->setObjectName("lstSelected");
    available_ = new IconListWidget(*this, iconsBox);
    available_->setObjectName("lstAvailable");
    // These buttons carry an icon and no text, so the hint doubles as the name for screen readers.
    // With autoDefault off, a click or focus on them does not move the Enter key away from the
    // dialog's default button.
    auto button = [&](const char* name, QStyle::StandardPixmap pixmap, const char* hint) {
        auto* b = new QPushButton(iconsBox);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(pixmap));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAccessibleName(QString::fromUtf8(hint));
        b->setAutoDefault(false);
        return b;
    };
    up_ = button("BtnMoveUp", QStyle::SP_ArrowUp, "Move button up");
    down_ = button("BtnMoveDn", QStyle::SP_ArrowDown, "Move button down");
    select_ = button("btnSelect", QStyle::SP_ArrowLeft, "Dodaj ikonę z listy dostępnych do aktualnego paska");
    deselect_ = button("btnDeselect", QStyle::SP_ArrowRight, "Usuń ikonę z paska");
    auto* selectedColumn = new QVBoxLayout;
    selectedColumn->addWidget(new QLabel(QString::fromUtf8("Ikony na pasku:"), iconsBox));
    selectedColumn->addWidget(selected_);
    auto* availableColumn = new QVBoxLayout;
    availableColumn->addWidget(new QLabel(QString::fromUtf8("Dostępne ikony:"), iconsBox));
    availableColumn->addWidget(available_);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {up_, down_, select_, deselect_}) buttons->addWidget(b);
    buttons->addStretch();
    auto* iconsLayout = new QHBoxLayout(iconsBox);
    iconsLayout->addLayout(selectedColumn, 1);
    iconsLayout->addLayout(buttons);
    iconsLayout->addLayout(availableColumn, 1);

    auto* optionsBox = new QGroupBox(QString::fromUtf8("Opcje: "), this);
    cbTab_ = new QCheckBox(QString::fromUtf8("ukrywaj pasek tabeli jeśli tabela nie jest aktywna"), optionsBox);
    cbTab_->setObjectName("cb_tab");
    cbMap_ = new QCheckBox(QString::fromUtf8("ukrywaj paski mapy jeśli mapa nie jest aktywna"), optionsBox);
    cbMap_->setObjectName("cb_map");
    auto* optionsLayout = new QVBoxLayout(optionsBox);
    optionsLayout->addWidget(cbTab_);
    optionsLayout->addWidget(cbMap_);
    const ToolDialogSwitches switches = ReadToolDialogSwitches(opcjeIni_);
    cbTab_->setChecked(switches.HideTableBar);
    cbMap_->setChecked(switches.HideMapBars);

    reset_ = new QPushButton(QString::fromUtf8("Przywróć"), this);
    reset_->setObjectName("Button2");
    apply_ = new QPushButton(QString::fromUtf8("Zastosuj"), this);
    apply_->setObjectName("btnApply");
    close_ = new QPushButton(QString::fromUtf8("Zamknij"), this);
    close_->setObjectName("Button1");
    // Enter closes the dialog until there is something to apply; markChanged then makes Apply the
    // default, and the Apply handler hands it back.
    close_->setDefault(true);
    for (QPushButton* b : {reset_, apply_}) b->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(reset_);
    bottom->addStretch();
    bottom->addWidget(apply_);
    bottom->addWidget(close_);

    auto* top = new QHBoxLayout;
    top->addWidget(barsBox, 1);
    top->addWidget(iconsBox, 3);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(optionsBox);
    main->addLayout(bottom);
    resize(760, 480);

    // Filled before any signal is connected, so no handler runs for it. The list of the bar's own
    // icons stays empty until showEvent picks the first bar.
    fillBars();
    fillIconList(*available_, model_->Available());
    apply_->setEnabled(false);

    connect(bars_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { barClicked(bars_->row(item)); });
    // Covers changes of row made with the keyboard, which send no itemClicked. A row the model
    // already has is skipped.
    connect(bars_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0 && row != model_->CurrentRow()) barClicked(row);
    });
    // itemChanged is sent for check marks set by code as well as by the user; the flag keeps the
    // first kind from reaching the model.
    connect(bars_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_) return;
        model_->SetBarChecked(bars_->row(item), item->checkState() == Qt::Checked);
    });
    // These two do not look at filling_, so updateButtons can run while a list is being refilled.
    // The refilling methods therefore call it once more at their end.
    connect(selected_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(available_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(available_, &QListWidget::itemDoubleClicked, this, [this] { addSelected(); });
    connect(selected_, &QListWidget::itemDoubleClicked, this, [this] { removeSelected(); });
    connect(select_, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(deselect_, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(up_, &QPushButton::clicked, this, [this] { move(true); });
    connect(down_, &QPushButton::clicked, this, [this] { move(false); });
    // The model reads the bar's rows back from the rebuilt layout, where item names may differ
    // from those sent, so the lists must be filled again before the next edit.
    connect(apply_, &QPushButton::clicked, this, [this] {
        model_->Apply();
        fillIcons();
        apply_->setEnabled(false);
        close_->setDefault(true);
    });
    connect(reset_, &QPushButton::clicked, this, [this] {
        model_->RequestReset();
        reject();
    });
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });
    updateButtons();
}

// Writes the switches however the dialog was closed, without Apply. The check boxes still exist
// here: child widgets are deleted by the base class destructor, which runs after this body.
Ttool_dlg::~Ttool_dlg() {
    WriteToolDialogSwitches(opcjeIni_, {cbTab_->isChecked(), cbMap_->isChecked()});
}

void Ttool_dlg::fillBars() {
    filling_ = true;
    bars_->clear();
    for (const BarRow& r : model_->BarRows()) {
        auto* item = new QListWidgetItem(QString::fromStdString(r.Caption), bars_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(r.Checked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void Ttool_dlg::fillIcons() {
    filling_ = true;
    fillIconList(*selected_, model_->BarIcons());
    fillIconList(*available_, model_->Available());
    selected_->setCurrentRow(-1);
    available_->setCurrentRow(-1);
    filling_ = false;
    updateButtons();
}

// Selects the first bar on the first show. Spontaneous events come from the window system, such as
// a restore after minimising, and must not change the selection; neither must a later show once a
// bar is chosen.
void Ttool_dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && model_->CurrentRow() < 0 && bars_->count() > 0) {
        barClicked(0);
        bars_->setFocus();
    }
}

// The model may refuse the switch, so the highlight follows its CurrentRow() and not `row`. With
// unapplied changes in bar 0, choosing row 2 and answering No leaves the model at 0: the highlight
// goes back to 0 and the edited icons stay as they are. Without filling_, setting the row could
// call this method again.
void Ttool_dlg::barClicked(int row) {
    const bool switched = model_->SelectBar(row);
    filling_ = true;
    bars_->setCurrentRow(model_->CurrentRow());
    filling_ = false;
    if (!switched) return;
    apply_->setEnabled(false);
    fillIcons();
}

// With three rows, row 0 can only go down and row 2 only up, as 2 + 1 < 3 fails. Adding needs a
// chosen bar as well as a chosen icon.
void Ttool_dlg::updateButtons() {
    const int sel = selected_->currentRow();
    const bool rowChosen = sel >= 0 && sel < static_cast<int>(model_->BarIcons().size());
    up_->setEnabled(rowChosen && sel > 0);
    down_->setEnabled(rowChosen && sel + 1 < selected_->count());
    deselect_->setEnabled(rowChosen);
    select_->setEnabled(available_->currentRow() >= 0 && model_->CurrentBar() != nullptr);
}

void Ttool_dlg::markChanged() {
    apply_->setEnabled(model_->ApplyEnabled());
    if (model_->ApplyEnabled()) apply_->setDefault(true);
}

// Also serves the add and remove buttons, which pass -1 as the target row. The model changes first
// and both lists are then drawn from it.
void Ttool_dlg::IconDropped(QListWidget* from, int fromRow, QListWidget* to, int atRow) {
    auto listOf = [this](QListWidget* w) {
        return w == selected_ ? ToolDialogModel::List::Bar : ToolDialogModel::List::Available;
    };
    // listOf takes whatever is not selected_ for the available list, so other lists have to be
    // turned away before it is called.
    if ((from != selected_ && from != available_) || (to != selected_ && to != available_)) return;
    if (to == selected_ && !model_->CurrentBar()) return;
    model_->Drop(listOf(from), fromRow, listOf(to), atRow);
    filling_ = true;
    fillIconList(*selected_, model_->BarIcons());
    fillIconList(*available_, model_->Available());
    filling_ = false;
    if (to == selected_) {
        const int row = atRow < 0 ? selected_->count() - 1 : atRow;
        selected_->scrollToItem(selected_->item(row));
    }
    markChanged();
    updateButtons();
}

void Ttool_dlg::addSelected() {
    const int row = available_->currentRow();
    if (row < 0 || !model_->CurrentBar()) return;
    IconDropped(available_, row, selected_, -1);
    available_->setFocus();
    // The refill lost the current row, so the same icon is chosen again.
    available_->setCurrentRow(std::min(row, available_->count() - 1));
    // Must come last: setting the row sends currentRowChanged, whose updateButtons would enable
    // the button again.
    select_->setEnabled(false);
}

void Ttool_dlg::removeSelected() {
    const int row = selected_->currentRow();
    if (row < 0) return;
    IconDropped(selected_, row, available_, -1);
    selected_->setFocus();
    // The selection stays at the same place, so repeated removal works down the list. Removing row
    // 2 of three leaves two rows and selects min(2, 1) = 1, the new last one; an emptied list has
    // nothing to select.
    if (selected_->count() > 0) selected_->setCurrentRow(std::min(row, selected_->count() - 1));
    updateButtons();
}

void Ttool_dlg::move(bool up) {
    const int row = selected_->currentRow();
    if (row < 0) return;
    // At either end of the list the model returns `row` unchanged and sets no change flag, so the
    // same icon is selected again and Apply keeps its state.
    const int to = up ? model_->MoveUp(row) : model_->MoveDown(row);
    filling_ = true;
    fillIconList(*selected_, model_->BarIcons());
    filling_ = false;
    selected_->setCurrentRow(to);
    selected_->scrollToItem(selected_->item(to));
    selected_->setFocus();
    markChanged();
    updateButtons();
}

// Escape and the window's close button arrive here as well as Zamknij and Przywróć, so the
// question about unapplied changes cannot be bypassed by them. When the model says no, the dialog
// simply stays open.
void Ttool_dlg::reject() {
    if (model_->CanClose()) QDialog::reject();
}

}  // namespace kavro::mainwindow
