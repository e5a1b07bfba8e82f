/*
 * Puts the block editor into a modal Qt dialog with menus, a toolbar, a paper box and a combo that
 * draws each block in miniature. Menu and toolbar actions call the block editor or start tools on
 * the box, and the editor reports back through callbacks that update the title and the combo.
 * Combo rows equal block numbers, so the combo is rebuilt whenever the list gains or loses blocks.
 * Text entry goes through a host object linking a floating text window to the running tool. The
 * dialog ends through done, which can refuse, and the destructor unhooks the tools before the
 * members they use are gone.
 */
#include "rastereditor/blockeditor/blocksform.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/files/rasterfiles.h"
#include "rastereditor/glyphs/importwindow.h"
#include "rastereditor/surface/textwindows.h"
#include "rastereditor/vector/drawtools.h"
#include "rastereditor/vector/reshape.h"
#include "rastereditor/vector/selecttool.h"
#include "rastereditor/vector/viewtools.h"
#include "settings/paths.h"

namespace kavro::blockeditor {

namespace blocksform_detail {

constexpr const char* kImageFilter =
    "All supported files (*.bmp *.ico *.gif *.png *.jpeg *.jpg *.emf *.wmf);;Windows Bitmaps (*.bmp);;Icon Files "
    "(*.ico);;GIF files (*.gif);;PNG files (*.png);;JPEG files (*.jpeg);;JPG files (*.jpg);;Enhanced Metafiles "
    "(*.emf);;Metafiles (*.wmf)";

// Packs red into the low byte, then green, then blue, the reverse of Qt's own order. Red 255,
// green 128 and blue 0 give 255 + 128 * 256 = 33023, or 0x0080FF.
gdi::Colour GdiOf(const QColor& c) {
    return static_cast<gdi::Colour>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Each combo item shows its block in miniature.
class BlockItemDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the list, not a copy, so a repaint shows the blocks as they are now.
    // The list must outlive the delegate.
    BlockItemDelegate(const rdraw::TSGBlocks& blocks, QObject* parent) : QStyledItemDelegate(parent), blocks_(blocks) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        // An image without width or height would be null and could not be drawn on.
        if (r.width() <= 0 || r.height() <= 0) return;
        QImage item(r.size(), QImage::Format_RGB32);
        const bool selected = option.state & QStyle::State_Selected;
        {
            // The block ends the canvas's life before the image is read, so no drawing is still
            // open on it.
            auto canvas = gdi::Canvas::forImage(&item);
            // The item carries no data of its own; its row is the block number.
            DrawBlockComboItem(*canvas, gdi::Rect{0, 0, r.width(), r.height()}, blocks_, index.row(), selected,
                               GdiOf(option.palette.base().color()));
        }
        p->drawImage(r.topLeft(), item);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(161, 28); }

private:
    const rdraw::TSGBlocks& blocks_;
};

// The closed combo shows the current block as its items do.
class BlockComboBox : public QComboBox {
public:
    BlockComboBox(const rdraw::TSGBlocks& blocks, QWidget* parent) : QComboBox(parent), blocks_(blocks) {}

protected:
    // The style draws the frame and arrow first, then the miniature covers only the edit field.
    // With no current item, index -1, just the frame is seen.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
        const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        if (currentIndex() < 0 || r.width() <= 0 || r.height() <= 0) return;
        QImage item(r.size(), QImage::Format_RGB32);
        {
            auto canvas = gdi::Canvas::forImage(&item);
            DrawBlockComboItem(*canvas, gdi::Rect{0, 0, r.width(), r.height()}, blocks_, currentIndex(), false,
                               GdiOf(palette().base().color()));
        }
        p.drawImage(r.topLeft(), item);
    }

private:
    const rdraw::TSGBlocks& blocks_;
};

// Runs the dialog and returns the chosen path, or an empty string on cancel, which the block
// editor takes as "do nothing". Saving accepts a file that does not exist yet, while opening
// requires one that does. The default suffix turns a typed "roads" into "roads.sgb".
std::string Chosen(QWidget* parent, bool save, const char* title, const std::string& dir) {
    QFileDialog d(parent, QString::fromUtf8(title), QString::fromStdString(dir), "Blocks file(*.sgb)");
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d.setDefaultSuffix("sgb");
    d.setOption(QFileDialog::DontUseNativeDialog);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front().toStdString();
}

}  // namespace blocksform_detail

using namespace blocksform_detail;

// The vector text window's host for the text tool on the paper box.
struct TfrmBlocks::TextHost : rsurface::TVectTextHost {
    TfrmBlocks* form = nullptr;
    rsurface::TfrmVectTextEditor* window = nullptr;
    rvector::TSGAddTextAction* action = nullptr;
    const rdraw::TSGGraphicsTransformer& TextTransformer() const override { return form->boxWidget_->Box().Transformer; }
    void TextChanged() override {
        // Only a text the tool already holds is replaced. Before that, PrepareText supplies the
        // copy when the tool asks for it.
        if (action && action->Text && WaitingText) action->Text = Copy(*WaitingText);
        form->boxWidget_->update();
    }
    void EditorClosed() override {
        // The pointer is cleared before the tool is told, so if the tool ends itself in that call,
        // nothing here still refers to it.
        if (auto* a = std::exchange(action, nullptr)) a->EditorClosed();
    }
    // Clones through the base type and returns the clone as a text, or null if it is not one.
    // Ownership moves from one pointer to the other only after the cast succeeds, so a failed cast
    // still frees the clone.
    static std::unique_ptr<rdraw::TSGText> Copy(const rdraw::TSGText& t) {
        std::unique_ptr<rdraw::TSGElement> c = rdraw::CloneElement(t);
        auto* text = dynamic_cast<rdraw::TSGText*>(c.get());
        if (!text) return nullptr;
        c.release();
        return std::unique_ptr<rdraw::TSGText>(text);
    }
};

// The order of construction matters. The editor needs the box, the combo's rebuild needs the
// editor, the toolbar takes in the finished combo, and the first view is loaded last, once the box
// has its size.
TfrmBlocks::TfrmBlocks(QWidget* parent, rdraw::TSGBlocks& blocks) : QDialog(parent), text_(std::make_unique<TextHost>()) {
    setWindowTitle("Blocks Editor");
    resize(659, 473);
    text_->form = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);
    toolBar_ = new QToolBar(this);
    toolBar_->setIconSize(QSize(24, 24));
    layout->addWidget(toolBar_);
    boxWidget_ = new rpaper::TSGStylishDrawBoxWidget(this);
    layout->addWidget(boxWidget_, 1);
    auto* status = new QStatusBar(this);
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(status);
        panels_[i]->setMinimumWidth(i == 0 ? 400 : 130);
        status->addWidget(panels_[i]);
    }
    status->setSizeGripEnabled(false);
    layout->addWidget(status);

    rpaper::TSGStylishDrawBox& box = boxWidget_->Box();
    box.DrawPaper = false;
    box.Background = GdiOf(palette().button().color());
    box.Aids.GridInfo.Grid = raids::TSGPointTool{1, 1};
    box.Aids.GridInfo.GridColor = 0x000080;
    box.Aids.GridInfo.DrawAsCross = true;
    box.Aids.GridInfo.GridSnap = raids::TSGPointTool{0.5, 0.5};
    box.Aids.SnapToGuidelines = false;
    box.SetDefaultAction(std::make_unique<rvector::TSGDefaultAction>(&box));
    // Only the end of the "Edit element" tool closes the property windows; other tools leave them
    // alone.
    box.OnBeforeFinishAction = [this](rsurface::TSGBaseAction* a) {
        if (a && a->ActionID == kEditElement) editor_->CloseWindows();
    };
    box.OnError = [](const std::string& why) { ui::showError(why); };
    boxWidget_->OnWheel = [&box](int delta) {
        if (delta < 0) box.ZoomIn(85);
        if (delta > 0) box.ZoomOut(85);
        return true;
    };

    editor_ = std::make_unique<TBlockEditor>(box, blocks);
    // Keeps the title and the combo in step with the block shown. The combo is made after this
    // callback is set, hence the null check. Its signals are blocked so that a change made here is
    // not announced as a new choice.
    editor_->OnCaption = [this] {
        setWindowTitle(QString::fromStdString(editor_->Caption()));
        if (!combo_ || combo_->currentIndex() == editor_->BlockIndex) return;
        const QSignalBlocker quiet(combo_);
        combo_->setCurrentIndex(editor_->BlockIndex);
    };
    editor_->OnBlocksChanged = [this] { RebuildCombo(); };
    // The callbacks run long after the constructor has returned, so they capture their own copy of
    // the directory.
    const std::string dir = ProgramDir;
    editor_->ChooseSaveFile = [this, dir] { return Chosen(this, true, "Save Blocks File", dir); };
    editor_->ChooseOpenFile = [this, dir] { return Chosen(this, false, "Load Blocks File", dir); };
    RunImport = [](glyphs::TFmImportTT& w) { w.exec(); };
    ChooseImageFile = [this, dir]() -> std::string {
        const QString f = QFileDialog::getOpenFileName(this, "Load Image", QString::fromStdString(dir), kImageFilter,
                                                       nullptr, QFileDialog::DontUseNativeDialog);
        return f.toStdString();
    };

    combo_ = new BlockComboBox(blocks, this);
    combo_->setFixedWidth(161);
    combo_->setItemDelegate(new BlockItemDelegate(blocks, combo_));
    combo_->setIconSize(QSize(1, 28));
    BuildToolBar();
    BuildMenus();
    RebuildCombo();
    // The activated signal comes only from a choice made by the user, so setting the index from
    // code does not call Select again.
    connect(combo_, &QComboBox::activated, this, [this](int i) { editor_->Select(i); });
    boxWidget_->installEventFilter(this);
    // LoadBlockView fits the block to the box's client size, so the size has to be passed on
    // first.
    box.SetClientSize(boxWidget_->width(), boxWidget_->height());
    editor_->LoadBlockView();
}

// The box widget is a child of the dialog and is deleted by the base class, after members such as
// the editor and the text host. Tools still running on the box call into both, so they have to end
// here while both exist.
TfrmBlocks::~TfrmBlocks() {
    editor_->CloseWindows();
    rpaper::TSGStylishDrawBox& box = boxWidget_->Box();
    // The hook calls the editor's CloseWindows, which has just run. It is removed so that
    // cancelling the tools does not call it again.
    box.OnBeforeFinishAction = nullptr;
    box.CancelActions();
    // The text window may live on past the host, so it must let go of it first.
    if (text_->window) text_->window->Detach();
}

// An empty function gives a disabled item. Callers that want an item reacting to toggled instead
// of triggered pass an empty function, then enable the item and connect it themselves.
QAction* TfrmBlocks::Add(QMenu* menu, const QString& caption, const QString& key, std::function<void()> run) {
    QAction* a = menu->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(QKeySequence(key));
    if (run) connect(a, &QAction::triggered, this, [run] { run(); });
    else a->setEnabled(false);
    return a;
}

// Finds an action by its exact caption, ampersands included: "E&xit" is the menu item, while
// "Exit" is the toolbar button. Toolbar actions are also matched by tooltip. The result is null
// when nothing matches, so callers have to check it.
QAction* TfrmBlocks::Action(const QString& caption) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == caption) return a;
    for (QAction* a : toolBar_->actions())
        if (a->text() == caption || a->toolTip() == caption) return a;
    for (QMenu* m : menuBar_->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == caption) return a;
    return nullptr;
}

// The items are added without text because the delegate and the combo paint them from their row
// number. Signals are blocked while the rows are replaced.
void TfrmBlocks::RebuildCombo() {
    combo_->blockSignals(true);
    combo_->clear();
    for (int i = 0; i < editor_->Blocks.Count(); ++i) combo_->addItem(QString());
    // After a deletion BlockIndex may still be one too high: with 2 blocks left and index 2,
    // min(2, 1) selects row 1. An empty list gives -1, which selects nothing.
    combo_->setCurrentIndex(std::min(editor_->BlockIndex, combo_->count() - 1));
    combo_->blockSignals(false);
}

// Ends the running tool and lifts the three view buttons. The buttons act on triggered, which
// setChecked does not emit, so clearing them does not start a tool. The captions must match those
// given in BuildToolBar.
void TfrmBlocks::ReleaseViewTools() {
    boxWidget_->Box().CancelActions();
    for (const char* c : {"Dynamic zoom", "Scroll", "Zoom window"})
        if (QAction* a = Action(c)) a->setChecked(false);
}

void TfrmBlocks::BuildToolBar() {
    rpaper::TSGStylishDrawBox& box = boxWidget_->Box();
    // The hint serves as both text and tooltip, so it is also the name by which Action finds the
    // button.
    const auto button = [this](const QString& hint, bool check, std::function<void()> run) {
        QAction* a = toolBar_->addAction(hint);
        a->setToolTip(hint);
        a->setCheckable(check);
        connect(a, &QAction::triggered, this, [run] { run(); });
        return a;
    };
    button("Exit", false, [this] { close(); });
    toolBar_->addSeparator();
    // The plain zoom buttons first end any view tool in progress, so that no button stays pressed
    // for a tool that has stopped.
    button("Zoom In", false, [this, &box] {
        ReleaseViewTools();
        box.ZoomIn(50);
    });
    button("Zoom Out", false, [this, &box] {
        ReleaseViewTools();
        box.ZoomOut(80);
    });
    button("Zoom All", false, [this, &box] {
        ReleaseViewTools();
        box.ZoomExtents();
    });
    toolBar_->addSeparator();
    button("Dynamic zoom", true, [&box] { box.DynamicZoom(); });
    button("Zoom window", true, [&box] { box.StartZoomWindow(); });
    button("Scroll", true, [&box] { box.StartHandScroll(); });
    toolBar_->addSeparator();
    toolBar_->addWidget(combo_);
}

void TfrmBlocks::BuildMenus() {
    rpaper::TSGStylishDrawBox& box = boxWidget_->Box();
    // The actions capture the editor and the box by reference. Both are made earlier in the
    // constructor, so the menus must not be built before them.
    TBlockEditor& ed = *editor_;
    QMenu* file = menuBar_->addMenu("&File");
    Add(file, "&New blocks file...", {}, [&ed] { ed.NewBlocksFile(); });
    Add(file, "&Load blocks file...", {}, [&ed] { ed.LoadBlocksFile(); });
    file->addSeparator();
    Add(file, "E&xit", "Ctrl+X", [this] { close(); });

    QMenu* edit = menuBar_->addMenu("&Edit");
    // These entries get no function and so appear disabled.
    for (const char* c : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste"}) Add(edit, c, {}, nullptr);
    edit->addSeparator();
    Add(edit, "&Delete", "Del", [&box] { box.DeleteSelection(); box.Repaint(); });
    Add(edit, "Bring to &front", {}, [this] { Order(0); });
    Add(edit, "Send to &back", {}, [this] { Order(1); });
    Add(edit, "Move forwards", {}, [this] { Order(2); });
    Add(edit, "Send backwards", {}, [this] { Order(3); });
    edit->addSeparator();
    QAction* styles = Add(edit, "&Show styles", {}, {});
    styles->setEnabled(true);
    styles->setCheckable(true);
    connect(styles, &QAction::toggled, this, [](bool on) {
        const EditorWindows& w = SGEditorWindows();
        rdraw::TSGPreferences& prefs = rdraw::SGPreferences();
        // With no element clicked, the window edits the default pen and brush from the
        // preferences. The null box tells it apart from the call made in ElementClicked, which
        // passes the box.
        if (on && w.ShowStyle) w.ShowStyle(&prefs.DefaultPen, &prefs.DefaultBrush, nullptr);
        if (!on && w.CloseStyle) w.CloseStyle();
    });
    QAction* ortho = Add(edit, "Use &Ortho", {}, {});
    ortho->setEnabled(true);
    ortho->setCheckable(true);
    // The setting goes into the shared vector options, not into this dialog's box.
    connect(ortho, &QAction::toggled, this, [](bool on) { rvector::SGVectorOptions().UseOrto = on; });

    QMenu* blocks = menuBar_->addMenu("&Blocks");
    Add(blocks, "&Save changes", {}, [&ed] { ed.SaveChanges(); });
    blocks->addSeparator();
    Add(blocks, "&First", "Ctrl+F", [&ed] { ed.First(); });
    Add(blocks, "&Previous", "Ctrl+P", [&ed] { ed.Previous(); });
    Add(blocks, "&Next", "Ctrl+N", [&ed] { ed.Next(); });
    Add(blocks, "&Last", "Ctrl+L", [&ed] { ed.Last(); });
    blocks->addSeparator();
    Add(blocks, "&New block", {}, [&ed] { ed.NewBlock(); });
    Add(blocks, "&Delete block", {}, [&ed] { ed.DeleteBlock(); });
    blocks->addSeparator();
    Add(blocks, "&Import from a true type font...", {}, [this] { ImportTrueType(); });

    QMenu* options = menuBar_->addMenu("&Options");
    QMenu* draw = options->addMenu("Draw &Element");
    Add(draw, "&Sketch", {}, [&box] { rvector::DrawSketch(box); });
    Add(draw, "&Rectangle", {}, [&box] { rvector::DrawRectangle(box); });
    Add(draw, "R&ounded Rectangle", {}, [&box] { box.DrawRoundRectangle(); });
    Add(draw, "&Polyline", {}, [&box] { rvector::DrawPolyline(box); });
    Add(draw, "P&olygon", {}, [&box] { rvector::DrawPolygon(box); });
    Add(draw, "Arc 3 points", {}, [&box] { rvector::DrawArc(box); });
    QMenu* circle = draw->addMenu("&Circle");
    Add(circle, "&Ellipse", {}, [&box] { rvector::DrawEllipse(box); });
    Add(circle, "Circle (Center, Radius)", {}, [&box] { rvector::DrawCircleCenterRadius(box); });
    Add(circle, "Circle (3 Points)", {}, [&box] { rvector::DrawCircle3Points(box); });
    Add(circle, "Circle (2 Points)", {}, [&box] { rvector::DrawCircle2Points(box); });
    Add(draw, "&Text", {}, [this] { StartText(); });
    Add(draw, "&Image", {}, [this] { InsertImage(); });
    Add(options, "&Reshape elements", {}, [&box] { rvector::ReshapeElement(box); });
    Add(options, "&Edit element", {}, [this] { EditElement(); });
    Add(options, "&Clear all elements", {}, [&ed] { ed.ClearAllElements(); });
}

// Acts only when exactly one element is selected. 0 brings it to the front, 1 sends it to the
// back, 2 moves it one way by the "forwards" command, and any other value moves it backwards.
void TfrmBlocks::Order(int how) {
    rpaper::TSGStylishDrawBox& box = boxWidget_->Box();
    if (box.Selection.Count() != 1) return;
    const int i = box.Selection.Items(0);
    switch (how) {
        case 0: box.BringToFront(i); break;
        case 1: box.SendToBack(i); break;
        case 2: box.MoveForward(i); break;
        default: box.MoveBackward(i); break;
    }
    box.Repaint();
}

void TfrmBlocks::ImportTrueType() {
    // Puts the current drawing into the list before the import window starts working from the
    // box's elements.
    editor_->StoreBlock();
    {
        glyphs::TFmImportTT w(this);
        w.Prepare(&boxWidget_->Box().Elements, true);
        if (RunImport) RunImport(w);
    }
    // Rebuilt after the window is gone, so that blocks the import added get a row.
    RebuildCombo();
}

void TfrmBlocks::InsertImage() {
    const std::string path = ChooseImageFile ? ChooseImageFile() : std::string();
    if (path.empty()) return;
    const rastereditor::RasterLoad load = rastereditor::LoadRasterFile(path);
    // The loader's own message is preferred; if it gives none, the path is named instead.
    if (!load.Loaded()) {
        ui::showError(load.Error.empty() ? "Cannot load " + path : load.Error);
        return;
    }
    rvector::InsertPicture(boxWidget_->Box(), load.Image);
}

void TfrmBlocks::StartText() {
    TextHost& t = *text_;
    // The text window is created at the first use and kept for later ones. As a tool window it
    // stays above the dialog.
    if (!t.window) {
        t.window = new rsurface::TfrmVectTextEditor(ProgramFile("pal.ini"), {}, this);
        t.window->setWindowFlags(Qt::Tool);
    }
    rvector::TSGAddTextAction* a = rvector::DrawText(boxWidget_->Box());
    if (!a) return;
    // Set only after DrawText returns. If starting the new tool destroys an earlier one, that
    // tool's OnDestroy clears the pointer and hides the window, which would undo an assignment
    // made before.
    t.action = a;
    // Gives the tool a copy of the text being edited, or null when none is waiting, so the window
    // can go on editing its own.
    a->PrepareText = [this](const rdraw::TSGPoint&) -> std::unique_ptr<rdraw::TSGText> {
        return text_->WaitingText ? TextHost::Copy(*text_->WaitingText) : nullptr;
    };
    a->OnDestroy = [this] {
        text_->action = nullptr;
        if (text_->window) {
            text_->window->Detach();
            text_->window->hide();
        }
    };
    // Attached after the tool has started, for the same reason: the end of an earlier tool would
    // detach the window again.
    t.window->Attach(&t);
    t.window->show();
    t.window->raise();
}

// The tool runs under the name kEditElement, which the box's OnBeforeFinishAction hook compares to
// close the property windows when picking ends.
void TfrmBlocks::EditElement() {
    rvector::PickElement(boxWidget_->Box(), kEditElement,
                         [this](rsurface::TSGBaseDrawBox*, rsurface::Button, std::uint8_t, int, int, const std::string&,
                                rdraw::TSGElement* e, int recno) { editor_->ElementClicked(e, recno); });
}

bool TfrmBlocks::eventFilter(QObject* watched, QEvent* event) {
    // Checks the editor too, because Resized needs it, and the event then passes on to the base
    // class unchanged.
    if (watched == boxWidget_ && event->type() == QEvent::Resize && editor_) {
        const QSize s = static_cast<QResizeEvent*>(event)->size();
        // The box must know its new size before Resized refits the block to it.
        boxWidget_->Box().SetClientSize(s.width(), s.height());
        editor_->Resized();
    }
    return QDialog::eventFilter(watched, event);
}

// Leaving by the Exit button, the menu or Escape ends here. The running tool is ended first, so
// that whatever it leaves in the box is stored and checked by CanClose. Returning without calling
// the base version keeps the dialog open.
void TfrmBlocks::done(int r) {
    boxWidget_->Box().EndCurrentAction();
    if (!editor_->CanClose()) return;
    editor_->CloseWindows();
    QDialog::done(r);
}

}  // namespace kavro::blockeditor
