/*
 * Runs the raster editor's main window: it builds menus and toolbars from the command table,
 * opens, creates and saves rasters, and ties the draw box to the vector tools and drawing aids.
 * Command handlers run under RunGuarded and work on the draw box, which holds the raster and the
 * vector elements. Construction order matters: box, commands, then tools that hook into the box.
 * Mouse events of the box pass through eventFilter first, so the aids see a press before the tool.
 * Unsaved work is found by comparing with the state last recorded on opening, creating or saving.
 */
#include "rastereditor/app/TMainForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QHBoxLayout>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/gdi/canvas.h"
#include "platform/ui/ui.h"
#include "rastereditor/aids/drawingaids.h"
#include "rastereditor/app/dialogs.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/surface/textwindows.h"
#include "rastereditor/surface/tools.h"
#include "rastereditor/vector/drawtools.h"
#include "rastereditor/vector/window/vectorwidget.h"
#include "shell/dialogs/TFloatingWindow.h"
#include "shell/startup/guard.h"

namespace kavro::gridell {

namespace mainform_detail {

QString u8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string str(const QString& s) { return s.toUtf8().toStdString(); }

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// Swaps the extension, so "map.tif" gives "map.sga" in the same folder. Opening and saving both
// use it and must agree on the name.
std::string elementFileOf(const std::string& raster) {
    return std::filesystem::path(raster).replace_extension(".sga").string();
}

// The picture the window opens with.
QImage StartPicture() {
    QImage im(300, 300, QImage::Format_RGB888);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool line = x % 50 == 0 || y % 50 == 0;
            im.setPixel(x, y, line ? qRgb(160, 176, 200) : qRgb(236, 240, 246));
        }
    return im;
}

// The 16 colours of the standard palette.
QList<QRgb> SixteenColours() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// A raster of the new-image dialog's format, all in `fill`; indexed
// formats hold the colour in entry 0 of their palette.
QImage BlankRaster(int format, int w, int h, QRgb fill) {
    QImage im;
    switch (format) {
        case 0: {
            im = QImage(w, h, QImage::Format_Mono);
            im.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            // A bitmap has two colours, so the fill goes to the nearer by its grey value: pure red
            // has grey 87, below 128, and becomes black.
            im.fill(qGray(fill) >= 128 ? 1 : 0);
            return im;
        }
        case 1:
        case 2: {
            // The fill goes in first, which makes it entry 0, the index the whole picture is
            // filled with below.
            QList<QRgb> table{fill};
            if (format == 1) {
                // A fill that is one of the sixteen is skipped here and the table still ends with
                // 16 entries. Any other fill takes a place of its own, and the last colour, white,
                // drops out.
                for (QRgb c : SixteenColours())
                    if (table.size() < 16 && c != fill) table.push_back(c);
            } else {
                // Fill plus a 6 x 6 x 6 colour cube makes 217 entries. The greys after it bring
                // the table to 256: 39 of them, from 6 up to 234.
                for (int r = 0; r < 6; ++r)
                    for (int g = 0; g < 6; ++g)
                        for (int b = 0; b < 6; ++b) table.push_back(qRgb(r * 51, g * 51, b * 51));
                for (int i = 1; table.size() < 256; ++i) table.push_back(qRgb(i * 6, i * 6, i * 6));
            }
            im = QImage(w, h, QImage::Format_Indexed8);
            im.setColorTable(table);
            im.fill(0);
            return im;
        }
        case 3: im = QImage(w, h, QImage::Format_RGB555); break;
        case 4: im = QImage(w, h, QImage::Format_RGB16); break;
        case 6: im = QImage(w, h, QImage::Format_RGB32); break;
        // Index 5 lands here together with any index the dialog does not define, so an image of a
        // usable format comes back in every case.
        default: im = QImage(w, h, QImage::Format_RGB888); break;
    }
    im.fill(QColor(fill));
    return im;
}

// The reverse of BlankRaster's numbering, used to preselect the format in the attributes dialog.
// An indexed image of up to 16 colours counts as the 16-colour format; formats not listed are
// shown as 32-bit.
int FormatIndexOf(const QImage& im) {
    switch (im.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB: return 0;
        case QImage::Format_Indexed8: return im.colorCount() <= 16 ? 1 : 2;
        case QImage::Format_RGB555: return 3;
        case QImage::Format_RGB16: return 4;
        case QImage::Format_RGB888: return 5;
        default: return 6;
    }
}

// The platform's pictures for the file buttons; the others show their hint.
QStyle::StandardPixmap ButtonIcon(CommandId id) {
    // SP_CustomBase stands for "no picture"; BuildCommands tests for it and then leaves the button
    // with its text.
    switch (id) {
        case CommandId::TbNew: return QStyle::SP_FileIcon;
        case CommandId::TbOpen: return QStyle::SP_DialogOpenButton;
        case CommandId::TbSave: return QStyle::SP_DialogSaveButton;
        case CommandId::TbUndo: return QStyle::SP_ArrowBack;
        case CommandId::TbRedo: return QStyle::SP_ArrowForward;
        case CommandId::TbExit: return QStyle::SP_DialogCloseButton;
        default: return QStyle::SP_CustomBase;
    }
}

// A fingerprint of the pixels, so that telling a change needs no second copy
// of a large raster.
std::size_t RasterFingerprint(const QImage& im) {
    // Size, format and palette go into the hash as well, so a changed colour table counts as a
    // change even when the pixel indices stay the same.
    std::size_t h = qHashMulti(0, im.width(), im.height(), static_cast<int>(im.format()));
    for (QRgb c : im.colorTable()) h = qHashMulti(h, c);
    // Bytes that really hold pixels. Scan lines are padded to 4 bytes and the padding may hold
    // anything: a 24-bit row of 3 pixels uses 9 of its 12 bytes. Hashing the rest could report a
    // change where there is none.
    const qsizetype used = (static_cast<qsizetype>(im.width()) * im.depth() + 7) / 8;
    for (int y = 0; y < im.height(); ++y) h = qHashBits(im.constScanLine(y), static_cast<std::size_t>(used), h);
    return h;
}

// Processes events for `ms` milliseconds.
void WaitMessages(int ms) {
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Asked on closing; "yes" closes without saving.
const char* const kUnsaved = "Na rysunku zostały wprowadzone zmiany. Czy chcesz zamknąć program?";
const char* const kVectorsNotSaved =
    "Na rysunku są elementy wektorowe. Jeżeli nie zostały one połączone z rastrem to nie będą zapisane w "
    "pliku graficznym. Opcja łączenia: \"Wektor -> Połącz wszystkie elementy z rysunkiem\"";

// Shows the wait cursor for one scope and takes it back on an exception too. Callers close the
// scope before showing a message, so that the message appears with the normal cursor.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace mainform_detail

using namespace mainform_detail;

TMainForm::TMainForm(const std::string& programDir, QWidget* parent)
    : QMainWindow(parent), ProgramDir(programDir), CfgFile(ConfigFilePath(programDir)) {
    OpenDir = SaveDir = ProgramDir;
    // Save and LastFiles are assigned once the whole file has been read; a read that throws leaves
    // both at their defaults.
    RunGuarded([this] {
        const EditorConfig c = ReadEditorConfig(CfgFile);
        Save = c.Save;
        LastFiles = c.LastFiles;
    });

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    boxWidget_ = new rsurface::TSGDrawBoxWidget(central);
    column->addWidget(boxWidget_, 1);
    progress_ = new QProgressBar(central);
    progress_->setRange(0, 100);
    progress_->setFixedHeight(10);
    progress_->setTextVisible(false);
    progress_->hide();
    column->addWidget(progress_);
    setCentralWidget(central);

    // From left to right: pointer position, the size label, the raster size, and the selection.
    // The last panel takes the remaining width.
    const int widths[4] = {250, 80, 150, 50};
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(panels_[i], i == 3 ? 1 : 0);
    }
    panels_[1]->setText(QString::fromUtf8("Rozmiar:"));
    panels_[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Has to come before the Action() lookups below, and before UpdateLastFiles, which needs the
    // file menu that is set up there.
    BuildCommands();
    UpdateLastFiles();

    rsurface::TSGDrawBox& box = Box();
    box.Transformer.UnitsPerPixel = 1.0;
    box.Transformer.UnitName = "m";
    box.GridColor = qRgb(114, 114, 114);
    box.RasterUndo.SetCapacity(10);
    box.BrushColor = qRgb(255, 255, 255);
    box.SetBitmap(StartPicture());
    box.ShowGrid = Action(CommandId::ShowGrid1)->isChecked();
    // The panel is cleared first, so it goes blank when the floating selection disappears.
    box.OnSelectionChange = [this] {
        const auto& b = Box();
        panels_[3]->clear();
        if (b.FloatSel) {
            const QRect r = b.FloatSel->Bounds();
            panels_[3]->setText(QString("Pozycja: (%1, %2); Rozmiar: (%3 x %4)")
                                    .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        }
    };
    ShowRasterSize(false);
    setWindowTitle(QString::fromUtf8("Gridell - Nowy"));

    CustomBrush = QImage(12, 12, QImage::Format_ARGB32);
    CustomBrush.fill(Qt::transparent);
    {
        // The painter lives in a block of its own so that it has finished with CustomBrush before
        // anything else uses the image. With a one-pixel pen the outline runs from 1 to 11, which
        // leaves row 0 and column 0 transparent.
        QPainter p(&CustomBrush);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 10, 10);
    }
    Action(CommandId::TbSelect)->setChecked(true);
    Action(CommandId::BlowUpF2)->setChecked(true);
    RunGuarded([this] {
        // With an error code the check does not throw, and a missing file, as on a first start,
        // leaves the preferences as they are.
        std::error_code ec;
        if (std::filesystem::exists(CfgFile, ec)) rdraw::SGPreferences().LoadFromIni("General", CfgFile);
    });
    BuildTools();
    InstallElementWindows(*this);
    boxWidget_->installEventFilter(this);
    resize(1024, 700);
    // Once the box has its size; a raster opened before then keeps its own view.
    QTimer::singleShot(0, this, [this] {
        if (FileName.empty()) Box().ZoomAll();
    });
    // Comes last, so that a window closed without any work in it asks no question.
    MarkUnchanged();
}

TMainForm::~TMainForm() {
    // The tools and their notices go while the window is whole.
    CloseElementWindows(*this, true, true, true, false);
    rsurface::TSGDrawBox& box = Box();
    // Done while the hooks are still set and the aids still exist, since an action that finishes
    // here may run OnBeforeFinishAction, which uses them.
    box.CancelActions();
    // These hooks capture the window. The box widget is a child, deleted by the base class after
    // this class's own members are gone, so a later repaint would reach dead members through them.
    box.OnAfterStartAction = nullptr;
    box.OnBeforeFinishAction = nullptr;
    box.OnRepaint = nullptr;
    boxWidget_->OnPainted = nullptr;
    raids::DetachDrawingAids(box);
    // The options object is shared and outlives the window, so the callback holding `this` must
    // not stay in it.
    rvector::SGVectorOptions().SnapAidsActive = nullptr;
}

// The vector text window's host: the text tool places copies of its waiting text.
struct TMainForm::TextTool : rsurface::TVectTextHost {
    TMainForm* form = nullptr;
    rsurface::TfrmVectTextEditor* window = nullptr;
    // Set while a text tool is running and null otherwise; the other methods take that as the sign
    // that there is a tool to talk to.
    rvector::TSGAddTextAction* action = nullptr;

    static std::unique_ptr<rdraw::TSGText> Copy(const rdraw::TSGText& t) {
        std::unique_ptr<rdraw::TSGElement> c = rdraw::CloneElement(t);
        auto* text = dynamic_cast<rdraw::TSGText*>(c.get());
        if (!text) return nullptr;
        // Ownership passes on after the cast has succeeded. If the clone is of another type, `c`
        // still owns it and frees it.
        c.release();
        return std::unique_ptr<rdraw::TSGText>(text);
    }
    const rdraw::TSGGraphicsTransformer& TextTransformer() const override { return form->Box().Transformer; }
    // Gives the running tool a fresh copy of the waiting text, so the tool and the window keep
    // separate objects. Without a tool or a waiting text just the box is redrawn.
    void TextChanged() override {
        // The text that follows the pointer takes the window's settings.
        if (action && action->Text && WaitingText) action->Text = Copy(*WaitingText);
        form->BoxWidget()->update();
    }
    void EditorClosed() override {
        // The pointer is cleared before the call, so a second notice raised while the tool shuts
        // down finds no tool and does nothing.
        if (auto* a = std::exchange(action, nullptr)) a->EditorClosed();
    }
};

namespace tmainform_detail {

// Packs keys and held buttons into one byte of flags. On a press Qt's buttons() already contains
// the button that went down, so that one is included.
std::uint8_t ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    std::uint8_t s = 0;
    if (m & Qt::ShiftModifier) s |= rsurface::ssShift;
    if (m & Qt::AltModifier) s |= rsurface::ssAlt;
    if (m & Qt::ControlModifier) s |= rsurface::ssCtrl;
    if (b & Qt::LeftButton) s |= rsurface::ssLeft;
    if (b & Qt::RightButton) s |= rsurface::ssRight;
    if (b & Qt::MiddleButton) s |= rsurface::ssMiddle;
    return s;
}

// Buttons other than right and middle are reported as Left.
rsurface::Button ButtonOf(Qt::MouseButton b) {
    return b == Qt::RightButton ? rsurface::Button::Right
           : b == Qt::MiddleButton ? rsurface::Button::Middle
                                   : rsurface::Button::Left;
}

}  // namespace tmainform_detail

void TMainForm::BuildTools() {
    rsurface::TSGDrawBox& box = Box();
    vectorTools_ = new rvector::TSGVectorToolsHost(boxWidget_);
    aids_ = std::make_unique<raids::TSGDrawingAids>(box);
    raids::AttachDrawingAids(box, *aids_);
    // Tests aids_ as well, so a query made when no aids exist gets false.
    rvector::SGVectorOptions().SnapAidsActive = [this] { return aids_ && aids_->AnySnapActive(); };
    // The aids are painted onto the frame handed in, over what it already holds, and leave the
    // raster itself alone.
    boxWidget_->OnPainted = [this](QImage& frame) {
        auto canvas = gdi::Canvas::forImage(&frame);
        raids::PaintAttachedAids(Box(), *canvas);
    };
    // The handler already in place is kept and called first; replacing it outright would cut off
    // whatever hooked into the box before. The two hooks below follow the same pattern.
    auto started = box.OnAfterStartAction;
    box.OnAfterStartAction = [this, started](rsurface::TSGBaseAction* a) {
        if (started) started(a);
        // Vector tools state which aids they use. For other actions both are switched off.
        if (const auto* v = dynamic_cast<const rvector::TSGVectorAction*>(a))
            aids_->ToolStarted(v->UsesAccuSnap, v->UsesAccuDraw, rvector::ConstructionElement);
        else
            aids_->ToolStarted(false, false);
    };
    auto finishing = box.OnBeforeFinishAction;
    box.OnBeforeFinishAction = [this, finishing](rsurface::TSGBaseAction* a) {
        if (finishing) finishing(a);
        // The tool below takes over: the one under it on the stack, else the default one.
        const rsurface::TSGDrawBox& b = Box();
        // The finishing action is still on the stack, so the one that takes over is second from
        // the top: at depth 2 that is item 0. At depth 1 there is none, and the aids are told that
        // the next tool uses neither snap nor compass.
        const int depth = b.StackDepth();
        const rsurface::TSGBaseAction* next = depth >= 2 ? b.StackItem(depth - 2) : nullptr;
        // When an action below the top finishes, the item found may be that action itself, which
        // cannot take over from itself.
        if (next == a) next = nullptr;
        const auto* v = dynamic_cast<const rvector::TSGVectorAction*>(next);
        aids_->ToolEnded(v && v->UsesAccuSnap, v && v->UsesAccuDraw);
    };
    auto repaint = box.OnRepaint;
    elementCount_ = box.Elements.Count();
    box.OnRepaint = [this, repaint] {
        if (Box().Elements.Count() != elementCount_) {
            // The new count is stored before the call, so a repaint raised from ElementsChanged
            // finds the counts equal and does not call it again.
            elementCount_ = Box().Elements.Count();
            aids_->ElementsChanged();
        }
        if (repaint) repaint();
    };

    text_ = std::make_unique<TextTool>();
    text_->form = this;

    // The eraser size panel in the box's upper-left corner.
    eraserPanel_ = new TFloatingWindow(boxWidget_);
    eraserPanel_->setObjectName("EraserPanel");
    eraserPanel_->SetHeaderCaption(QString::fromUtf8("Rozmiar"));
    eraserPanel_->SetSizeable(false);
    eraserPanel_->SetCtl3D(false);
    auto* row = new QHBoxLayout(eraserPanel_->Client());
    row->setContentsMargins(4, 4, 4, 4);
    eraserSpin_ = new QSpinBox(eraserPanel_->Client());
    eraserSpin_->setObjectName("EraserSize");
    eraserSpin_->setRange(1, 100);
    eraserSpin_->setAlignment(Qt::AlignRight);
    // Set before the signal is connected further down, so the starting value does not start an
    // eraser.
    eraserSpin_->setValue(EraserSize);
    row->addWidget(eraserSpin_);
    const QSize client = row->sizeHint();
    ::PixelSize size{client.width(), client.height()};
    // Finds the outer size whose client area fits the spin box. The layout tells how much client
    // area a size leaves, and the shortfall is added: if 60 x 30 left 52 x 12, the size would
    // become 68 x 48. The second pass corrects what the first one's change may have shifted.
    for (int pass = 0; pass < 2; ++pass) {
        const floating::PanelLayout l = floating::LayoutPanel(eraserPanel_->TitleBarPosition(), eraserPanel_->Ctl3D(),
                                                              eraserPanel_->ShowButtons(), size);
        size.Width += client.width() - l.Client.Width();
        size.Height += client.height() - l.Client.Height();
    }
    eraserPanel_->resize(std::max(static_cast<int>(size.Width), eraserPanel_->minimumWidth()),
                         std::max(static_cast<int>(size.Height), eraserPanel_->minimumHeight()));
    eraserPanel_->move(0, 0);
    eraserPanel_->hide();
    connect(eraserSpin_, &QSpinBox::valueChanged, this, [this](int v) {
        EraserSize = v;
        // While the panel is hidden no eraser is in use, and a changed value is just remembered
        // for the next start.
        if (eraserPanel_->isVisible()) RunGuarded([this] { StartEraser(); });
    });
}

// Null unless a text tool is running, even if the window was created earlier and is now hidden.
rsurface::TfrmVectTextEditor* TMainForm::TextWindow() const { return text_->action ? text_->window : nullptr; }

void TMainForm::StartVectorText() {
    HideEraserPanel();
    TextTool& t = *text_;
    // Created on first use and kept, so later calls reuse the same window.
    if (!t.window) {
        t.window = new rsurface::TfrmVectTextEditor(ProgramDir + "/pal.ini", {}, this);
        t.window->setWindowFlags(Qt::Tool);
    }
    rvector::TSGAddTextAction* a = rvector::DrawText(Box());
    if (!a) return;
    t.action = a;
    // Returns a copy of the waiting text, or null when there is none; the window's own text stays
    // with it for further placements.
    a->PrepareText = [this](const rdraw::TSGPoint&) -> std::unique_ptr<rdraw::TSGText> {
        return text_->WaitingText ? TextTool::Copy(*text_->WaitingText) : nullptr;
    };
    a->OnDestroy = [this] {
        // Cleared first: if detaching or hiding the window reports a close, EditorClosed finds no
        // tool and does not call into one that is being destroyed.
        text_->action = nullptr;
        if (text_->window) {
            text_->window->Detach();
            text_->window->hide();
        }
    };
    // Attached after the tool and its callbacks are in place, because the window may call back
    // into the host, which uses `action`.
    t.window->Attach(&t);
    t.window->raise();
}

// The eraser is a square stamp in the default brush colour. It is restarted whenever the size
// changes, as the stamp's size is fixed when the action is created.
void TMainForm::StartEraser() {
    const int side = std::clamp(EraserSize, 1, 100);
    const std::uint32_t c = rdraw::SGPreferences().DefaultBrush.Color;
    QImage stamp(side, side, QImage::Format_RGB888);
    // The colour holds red in its lowest byte: 0x00FF8000 is red 0, green 128, blue 255.
    stamp.fill(QColor(static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255), static_cast<int>((c >> 16) & 255)));
    rsurface::TSGDrawBox& box = Box();
    box.CancelActions();
    box.StartAction(std::make_unique<rsurface::TDrawBitmapAction>(&box, stamp, false, 0, 0), false);
    // Without the block, setting the value would fire valueChanged, whose handler calls
    // StartEraser again.
    eraserSpin_->blockSignals(true);
    eraserSpin_->setValue(side);
    eraserSpin_->blockSignals(false);
    eraserPanel_->show();
    eraserPanel_->raise();
    PressLeftButton(CommandId::TbEraser);
}

void TMainForm::HideEraserPanel() { eraserPanel_->hide(); }

// Makes the left bar's check buttons behave as one group. setChecked does not emit triggered, so
// no command runs from here.
void TMainForm::PressLeftButton(CommandId id) {
    for (const CommandEntry& c : Commands())
        if (std::string_view(c.parent) == "LeftBar" && c.kind == CommandKind::CheckButton)
            Action(c.id)->setChecked(c.id == id);
}

void TMainForm::PopupBelow(CommandId id, QMenu& menu) {
    // An action without a button on any bar gets its menu at the pointer. exec returns when the
    // menu closes.
    QWidget* button = ButtonFor(Action(id));
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    menu.exec(at);
}

QWidget* TMainForm::ButtonFor(QAction* a) const {
    for (QToolBar* bar : {leftBar_, topBar_, viewBar_})
        if (QWidget* w = bar->widgetForAction(a)) return w;
    return nullptr;
}

rsurface::TSGDrawBox& TMainForm::Box() const { return boxWidget_->Box(); }

// Null for an id that is not in the table. Many callers use the result unchecked, so an id they
// name must have an entry there.
QAction* TMainForm::Action(CommandId id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// Turns the command table into menus, toolbar buttons and entries, and fills actions_ by id. The
// table's order matters: a menu must precede its entries, since menus.at throws for a parent that
// does not exist yet.
void TMainForm::BuildCommands() {
    std::map<std::string, QMenu*> menus;
    topBar_ = new QToolBar(QString::fromUtf8("Plik"), this);
    topBar_->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, topBar_);
    // The view's buttons in a row of their own: one row would not fit a 1366-pixel screen.
    addToolBarBreak(Qt::TopToolBarArea);
    viewBar_ = new QToolBar(QString::fromUtf8("Widok"), this);
    viewBar_->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, viewBar_);
    leftBar_ = new QToolBar(QString::fromUtf8("Narzędzia"), this);
    leftBar_->setIconSize(QSize(24, 24));
    addToolBar(Qt::LeftToolBarArea, leftBar_);
    QToolBar* top = topBar_;
    for (const CommandEntry& c : Commands()) {
        // From this entry on, the buttons of the top bar go into the view's row.
        if (c.id == CommandId::TbZoomIn) top = viewBar_;
        const QString caption = QString::fromUtf8(c.caption);
        const std::string parent = c.parent;
        if (c.kind == CommandKind::Menu) {
            QMenu* m = parent == "menu" ? menuBar()->addMenu(caption) : menus.at(parent)->addMenu(caption);
            m->setObjectName(c.name);
            menus[c.name] = m;
            actions_[c.id] = m->menuAction();
            continue;
        }
        QAction* a = nullptr;
        if (c.kind == CommandKind::Separator) {
            a = menus.at(parent)->addSeparator();
        } else if (parent == "TopBar" || parent == "LeftBar") {
            a = (parent == "TopBar" ? top : leftBar_)->addAction(caption);
            a->setToolTip(caption);
            if (const auto icon = ButtonIcon(c.id); icon != QStyle::SP_CustomBase) a->setIcon(style()->standardIcon(icon));
        } else {
            a = menus.at(parent)->addAction(caption);
        }
        a->setObjectName(c.name);
        if (c.kind == CommandKind::Check || c.kind == CommandKind::CheckButton) a->setCheckable(true);
        if (c.id == CommandId::ShowGrid1) a->setChecked(true);
        // An empty key means no shortcut.
        if (*c.key) a->setShortcut(QKeySequence(QString::fromUtf8(c.key)));
        // A hidden entry with a handler stays enabled: its command runs when triggered.
        a->setEnabled(c.state != CommandState::Off && (c.run || c.kind == CommandKind::Separator));
        a->setVisible(c.state != CommandState::Hidden);
        if (c.run) {
            // Handler and argument are captured by value; the arguments of the triggered signal
            // are not passed on.
            const CommandHandler run = c.run;
            const int arg = c.arg;
            connect(a, &QAction::triggered, this, [this, run, arg] { RunGuarded([&] { run(*this, arg); }); });
        }
        actions_[c.id] = a;
    }
    fileMenu_ = menus.at("File1");
    // The keys appear here as text in the caption, without setting a shortcut.
    Action(CommandId::ZoomIn1)->setText(Action(CommandId::ZoomIn1)->text() + " ( + )");
    Action(CommandId::ZoomOut1)->setText(Action(CommandId::ZoomOut1)->text() + " ( - )");
    // The Edit entries depend on the selection, the undo steps and the clipboard, so their state
    // is worked out each time the menu opens.
    connect(menus.at("Edit1"), &QMenu::aboutToShow, this, &TMainForm::EditMenuOpening);
}

void TMainForm::EditMenuOpening() {
    const auto& box = Box();
    QAction* undo = Action(CommandId::Undo1);
    // While a selection floats, its own undo list decides. Otherwise a step of either the raster
    // or the vector elements is enough.
    const bool canUndo = box.FloatSel ? box.FloatSel->UndoList.CanUndo()
                                      : box.RasterStepCount() > 0 || box.UndoPool.StepCount() > 0;
    undo->setText(QString::fromUtf8(canUndo ? "Undo" : "Cannot Undo"));
    undo->setEnabled(canUndo);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    Action(CommandId::Paste1)->setEnabled(clip && clip->hasImage());
    const bool sel = static_cast<bool>(box.FloatSel);
    Action(CommandId::Copy1)->setEnabled(sel);
    Action(CommandId::Crop1)->setEnabled(sel);
    // Cut also works on selected vector elements, whereas Copy and Crop need a floating selection.
    Action(CommandId::Cut1)->setEnabled(sel || box.Selection.Count() > 0);
}

void TMainForm::UpdateLastFiles() {
    // actions() returns a copy of the list, so removing entries does not disturb the loop.
    for (QAction* a : fileMenu_->actions())
        if (a->property("recent").toBool()) {
            fileMenu_->removeAction(a);
            // Deleted later, because this can run inside the triggered signal of that very entry:
            // choosing a recent file calls OpenRaster, which rebuilds the list.
            a->deleteLater();
        }
    for (const std::string& f : LastFiles) {
        if (f.empty()) continue;
        // The path as written: a "&" in it is shown, not taken for an accelerator.
        QAction* a = fileMenu_->addAction(u8(f).replace('&', "&&"));
        a->setProperty("recent", true);
        a->setData(u8(f));
        // The path is captured by copy, since OpenRaster changes LastFiles while it runs.
        connect(a, &QAction::triggered, this, [this, f] { OpenRaster(f); });
    }
}

void TMainForm::ReleaseViewButtons() {
    for (CommandId id : {CommandId::TbRealTimeZoom, CommandId::TbScrolling, CommandId::TbZoomWindow})
        Action(id)->setChecked(false);
}

void TMainForm::ShowGeorefUnits() {
    // Lengths are measured in metres through the georeference, else in pixels.
    const double px = std::fabs(Georef.PixelSizeX);
    // Takes the size without its sign, so -0.5 gives 0.5. Zero, NaN and infinity fall back to 1.0,
    // that is, to plain pixels.
    Box().Transformer.UnitsPerPixel = std::isfinite(px) && px > 0 ? px : 1.0;
}

void TMainForm::ShowRasterSize(bool afterOpen) {
    const QImage& r = Box().Raster;
    panels_[2]->setText(QString(afterOpen ? "%1 X %2" : "%1 x %2").arg(r.width()).arg(r.height()));
}

// Returns the chosen path, or an empty string when the user cancels; callers treat empty as "do
// nothing".
std::string TMainForm::ChooseFile(bool open, const std::string& filter, const std::string& dir,
                                  const std::string& proposed, const char* title) {
    QFileDialog d(this, QString::fromUtf8(title), u8(dir));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setNameFilters(u8(filter).split(";;"));
    if (open) {
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
    } else {
        d.setAcceptMode(QFileDialog::AcceptSave);
        // Added to a name typed without an extension.
        d.setDefaultSuffix("bmp");
        if (!proposed.empty()) {
            // The proposed name's type preselected; the first when none lists it.
            const QString ext = u8(std::filesystem::path(proposed).extension().string());
            if (!ext.isEmpty())
                for (const QString& f : d.nameFilters())
                    if (f.contains("*" + ext + " ") || f.contains("*" + ext + ")")) {
                        d.selectNameFilter(f);
                        break;
                    }
            d.selectFile(u8(std::filesystem::path(proposed).filename().string()));
        }
    }
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return str(d.selectedFiles().front());
}

// An empty argument asks for the file; the recent entries pass a path. Raster and elements are
// read into local objects first, so a failed open leaves the current drawing as it was.
void TMainForm::OpenRaster(const std::string& chosen) {
    std::string path = chosen;
    if (path.empty()) {
        path = ChooseFile(true, rastereditor::RasterOpenFilter(), OpenDir, {}, "Otwórz");
        if (path.empty()) return;
    }
    rastereditor::RasterLoad load;
    rdraw::TSGElementList elements;
    const std::string sga = elementFileOf(path);
    {
        const WaitCursor wait;
        load = rastereditor::LoadRasterFile(path);
        if (load.Loaded()) {
            try {
                elements.LoadFromFile(sga);
            } catch (const std::exception& e) {
                // Unreadable elements fail the whole open. Showing the raster without them could
                // let a later save overwrite the element file.
                load.Image = QImage();
                load.Error = "Nie można odczytać elementów z pliku " + sga + ": " + e.what();
            }
        }
    }
    if (!load.Loaded()) {
        ui::showError(load.Error.empty() ? "Nie można odczytać pliku " + path : load.Error);
        return;
    }
    rsurface::TSGDrawBox& box = Box();
    box.SetBitmap(std::move(load.Image));
    box.Elements = std::move(elements);
    // A raster without a georeference gets an empty one; the previous drawing's values must not
    // carry over.
    Georef = load.HasGeoref ? load.Georef : rastereditor::EditorGeoref{};
    RasterSystem.clear();
    // Reads Georef, so it has to follow the assignment above.
    ShowGeorefUnits();
    FileName = path;
    ShowRasterSize(true);
    box.ShowGrid = Action(CommandId::ShowGrid1)->isChecked();
    PushLastFile(LastFiles, FileName);
    UpdateLastFiles();
    box.ActualSize();
    Action(CommandId::TbSelect)->setChecked(false);
    setWindowTitle(u8("Gridell - " + FileName));
    OpenDir = folderOf(FileName);
    // Recorded after raster, elements and georeference are all in place, so a freshly opened
    // drawing counts as unchanged.
    MarkUnchanged();
    boxWidget_->update();
    // The raster stands; its side file was refused.
    if (!load.Error.empty()) ui::showWarning(load.Error);
}

void TMainForm::SaveRaster() {
    rsurface::TSGDrawBox& box = Box();
    if (box.Elements.Count() > 0) {
        ui::Message m;
        m.caption = "Informacja";
        m.text = kVectorsNotSaved;
        m.icon = ui::Icon::Information;
        m.buttons = {ui::Button::Ok, ui::Button::Cancel};
        if (ui::current().message(m) != ui::Button::Ok) return;
    }
    const std::string path = ChooseFile(false, rastereditor::RasterSaveFilter(), SaveDir, FileName, "Zapisz");
    if (path.empty()) return;
    // Refused before the extra dialog and before anything is written.
    if (!rastereditor::IsWritableRasterExtension(path)) {
        ui::showError("Nieznany format pliku " + path);
        return;
    }
    // The fields stay empty unless the geo file is wanted.
    rastereditor::GeoFileFields geo;
    if (Save.make_geo) {
        Tdane_geo_dlg d(this);
        d.System->setCurrentText(u8(RasterSystem));
        d.Teryt->setText(u8(std::filesystem::path(path).stem().string()));
        d.exec();
        geo.System = str(d.System->currentText());
        geo.Teryt = str(d.Teryt->text());
        geo.Precinct = str(d.Precinct->text());
    }
    {
        const WaitCursor wait;
        rastereditor::SaveRasterFile(box.Raster, path, Georef, Save, geo);
        // The elements beside the raster, where opening finds them.
        const std::string sga = elementFileOf(path);
        std::error_code ec;
        // An existing element file is rewritten even when no elements are left; otherwise deleted
        // elements would come back on the next open.
        if (box.Elements.Count() > 0 || std::filesystem::exists(sga, ec)) box.Elements.SaveToFile(sga);
    }
    SaveDir = folderOf(path);
    // Reached after the files are written: if writing throws, the drawing still counts as changed.
    savedRaster_ = RasterFingerprint(box.Raster);
    savedElements_ = box.Elements.FileBytes();
    // The georeference counts as saved when at least one of the files enabled here was asked for.
    // Otherwise a change to it keeps the drawing marked as changed, which is why MarkUnchanged is
    // not used.
    if (Save.make_tfw || Save.make_tab || Save.make_taf || Save.make_rr || Save.make_dan || Save.make_geo)
        savedGeoref_ = Georef;
}

void TMainForm::NewRaster() {
    rsurface::TSGDrawBox& box = Box();
    TfrmNew d(this);
    d.SetColour(palette().color(QPalette::Base));
    d.Width->setText(QString::number(box.Raster.width()));
    d.Height->setText(QString::number(box.Raster.height()));
    d.Stretch->hide();
    if (d.exec() != QDialog::Accepted) return;
    double w = 0, h = 0;
    QScreen* s = screen();
    // The resolution turns sizes given in other units into pixels; 96 serves when the window has
    // no screen.
    const double dpiX = s ? s->logicalDotsPerInchX() : 96, dpiY = s ? s->logicalDotsPerInchY() : 96;
    PixelSize size;
    if (ParseDecimal(str(d.Width->text()), w) && ParseDecimal(str(d.Height->text()), h))
        size = NewImageSize(w, h, d.UnitIndex(), dpiX, dpiY);
    // Catches a size that comes out below one pixel in either direction, before the current raster
    // is replaced.
    if (size.Width < 1 || size.Height < 1) {
        ui::showError("Nieprawidłowy rozmiar rysunku.");
        return;
    }
    box.SetBitmap(BlankRaster(d.FormatIndex(), static_cast<int>(size.Width), static_cast<int>(size.Height),
                              d.Colour().rgb()));
    FileName.clear();
    box.ZoomAll();
    ShowRasterSize(false);
    setWindowTitle(QString::fromUtf8("Gridell - Nowy"));
    MarkUnchanged();
}

// Changes size, format and background of the current raster. The new picture is composed in 32
// bits and converted to the chosen format at the end, so the format does not limit the drawing
// step.
void TMainForm::ImageAttributes() {
    rsurface::TSGDrawBox& box = Box();
    TfrmNew d(this);
    d.setWindowTitle(QString::fromUtf8("Atrybuty"));
    d.SetColour(QColor(box.BrushColor));
    d.Width->setText(QString::number(box.Raster.width()));
    d.Height->setText(QString::number(box.Raster.height()));
    d.SetFormatIndex(FormatIndexOf(box.Raster));
    if (d.exec() != QDialog::Accepted) return;
    double w = 0, h = 0;
    QScreen* s = screen();
    const double dpiX = s ? s->logicalDotsPerInchX() : 96, dpiY = s ? s->logicalDotsPerInchY() : 96;
    PixelSize size;
    if (ParseDecimal(str(d.Width->text()), w) && ParseDecimal(str(d.Height->text()), h))
        size = NewImageSize(w, h, d.UnitIndex(), dpiX, dpiY);
    if (size.Width < 1 || size.Height < 1) {
        ui::showError("Nieprawidłowy rozmiar rysunku.");
        return;
    }
    const int nw = static_cast<int>(size.Width), nh = static_cast<int>(size.Height);
    QImage work(nw, nh, QImage::Format_RGB32);
    work.fill(d.Colour());
    {
        QPainter p(&work);
        // Without stretching, the old picture sits in the upper-left corner: a larger size shows
        // the chosen colour around it, a smaller one cuts it off.
        const QImage old = box.Raster.convertToFormat(QImage::Format_RGB32);
        // Stretched pixel by pixel: a scanned sheet keeps its sharp edges.
        p.drawImage(0, 0, d.Stretch->isChecked() ? old.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::FastTransformation) : old);
    }
    // Made for its format and, for the indexed and one-bit formats, its colour table, to which the
    // pixels are then matched.
    QImage next = BlankRaster(d.FormatIndex(), nw, nh, d.Colour().rgb());
    if (next.format() == QImage::Format_Indexed8 || next.format() == QImage::Format_Mono)
        next = work.convertToFormat(next.format(), next.colorTable());
    else
        next = work.convertToFormat(next.format());
    // Must come before the raster is replaced, as it keeps the old one. It also follows the size
    // check, so a refused dialog leaves no undo step.
    box.PushRasterUndo();
    box.Raster = std::move(next);
    box.BrushColor = d.Colour().rgb();
    ShowRasterSize(true);
    box.Repaint();
}

void TMainForm::FittingParameters() {
    Twpas_dlg d(Georef, this);
    if (d.exec() == QDialog::Accepted) Georef = d.Values();
}

void TMainForm::Capture() {
    rsurface::TSGDrawBox& box = Box();
    box.CancelActions();
    const Qt::WindowStates before = windowState();
    showMinimized();
    // Gives the desktop time to repaint what the minimized window had covered.
    WaitMessages(400);
    QRect area;
    bool ok = false;
    {
        TfrmCapture c;
        if (c.exec() == QDialog::Accepted) {
            ok = true;
            // A QRect built from two points includes both corners, while Right and Bottom lie one
            // past the area: Left 10 and Right 30 give pixels 10 to 29, width 20.
            area = QRect(QPoint(c.Left, c.Top), QPoint(c.Right - 1, c.Bottom - 1));
            // An empty or reversed area becomes a null rectangle, which leads to the message
            // below.
            if (c.Left >= c.Right || c.Top >= c.Bottom) area = QRect();
        }
    }
    if (ok && area.isNull()) {
        ui::showInformation("Błąd przy wyborze prostokąta. Spróbuj raz jeszcze!");
    } else if (ok) {
        // The capture window was closed with the block above; this wait lets it vanish before the
        // screen is grabbed.
        WaitMessages(400);
        QImage shot;
        if (QScreen* s = QGuiApplication::primaryScreen())
            shot = s->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        // A grab that failed or came back in another size is laid onto a black picture of the
        // requested size, so the paste matches the chosen area.
        if (shot.size() != area.size()) {
            QImage filled(area.size(), QImage::Format_RGB888);
            filled.fill(Qt::black);
            // The temporary painter ends with this statement, before `filled` is used again.
            QPainter(&filled).drawImage(0, 0, shot);
            shot = filled;
        }
        shot = shot.convertToFormat(QImage::Format_RGB888);
        QApplication::clipboard()->setImage(shot);
        box.PasteBitmap(shot);
        box.Repaint();
    }
    // Runs after a cancel or an invalid area too; otherwise the window would stay minimized.
    setWindowState(before);
    show();
}

void TMainForm::PlacePicture(int how) {
    const std::string path = ChooseFile(true, rastereditor::RasterOpenFilter(), ProgramDir, {}, "Otwórz");
    if (path.empty()) return;
    rastereditor::RasterLoad load;
    {
        const WaitCursor wait;
        load = rastereditor::LoadRasterFile(path);
    }
    if (!load.Loaded()) {
        ui::showError(load.Error.empty() ? "Nie można odczytać pliku " + path : load.Error);
        return;
    }
    // The placed picture's own georeference and name stay its own.
    rsurface::TSGDrawBox& box = Box();
    box.CancelActions();
    // `how` selects the variant: 1 sets the action's flag, 2 passes PlaceAlpha, and other values
    // use neither. The image is moved out, so `load` must not be used after this.
    box.StartAction(std::make_unique<rsurface::TDrawBitmapAction>(&box, std::move(load.Image), how == 1, 0,
                                                                  how == 2 ? PlaceAlpha : std::uint8_t{0}),
                    true);
}

void TMainForm::DefineSelection() {
    rsurface::TSGDrawBox& box = Box();
    TfrmDefineSel d(this);
    // The far corner as the selection takes it: one past the last pixel.
    QRect r(0, 0, box.Raster.width(), box.Raster.height());
    if (box.FloatSel) r = box.FloatSel->Bounds();
    d.X1->setText(QString::number(r.x()));
    d.Y1->setText(QString::number(r.y()));
    // Uses x + width and not QRect::right(), which is one less. A selection at 10 with width 20
    // shows 30, and 30 - 10 gives 20 back, so confirming the dialog unchanged keeps the rectangle.
    d.X2->setText(QString::number(r.x() + r.width()));
    d.Y2->setText(QString::number(r.y() + r.height()));
    if (d.exec() != QDialog::Accepted) return;
    bool ok[4];
    const int x1 = d.X1->text().trimmed().toInt(&ok[0]), y1 = d.Y1->text().trimmed().toInt(&ok[1]);
    const int x2 = d.X2->text().trimmed().toInt(&ok[2]), y2 = d.Y2->text().trimmed().toInt(&ok[3]);
    // Each field must be a whole number and the far corner must lie beyond the near one, so the
    // width and height passed on are at least 1.
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || x2 <= x1 || y2 <= y1) {
        ui::showError("Nieprawidłowy prostokąt selekcji.");
        return;
    }
    box.DefineSelection(x1, y1, x2 - x1, y2 - y1);
    box.Repaint();
}

void TMainForm::About() {
    TfrmAbout d(this);
    d.exec();
}

// Runs a raster command with wait cursor and progress bar. The operation returns an error text, or
// an empty one on success; the view is refreshed either way, since it may have changed the raster
// before failing.
void TMainForm::RunRasterOperation(const std::function<std::string()>& operation) {
    std::string message;
    {
        const WaitCursor wait;
        progress_->setValue(0);
        progress_->show();
        // Hides the bar when the block ends, by exception as well, and before any error message
        // opens.
        struct Hide {
            QProgressBar* bar;
            ~Hide() { bar->hide(); }
        } hide{progress_};
        message = operation();
    }
    ShowRasterSize(true);
    ShowGeorefUnits();
    Box().Repaint();
    if (!message.empty()) ui::showError(message);
}

bool TMainForm::HasChanges() const {
    const auto& box = Box();
    // The cheap comparison comes first; the fingerprint has to go over the whole raster.
    if (Georef != savedGeoref_ || RasterFingerprint(box.Raster) != savedRaster_) return true;
    // A floating selection is not part of the raster yet. It counts when it has no place of
    // origin, was moved or was edited; one that merely marks an area does not.
    if (box.FloatSel && (box.FloatSel->OriginRect.isNull() || box.FloatSel->Moved() || box.FloatSel->Edited))
        return true;
    // Compares what would be written to the file, so elements brought back to their saved state
    // count as unchanged.
    return box.Elements.FileBytes() != savedElements_;
}

void TMainForm::MarkUnchanged() {
    savedRaster_ = RasterFingerprint(Box().Raster);
    savedElements_ = Box().Elements.FileBytes();
    savedGeoref_ = Georef;
}

void TMainForm::StyleWindowClosed() {
    Action(CommandId::Style1)->setChecked(false);
    Action(CommandId::TbStyle)->setChecked(false);
}

void TMainForm::AerialWindowClosed() { Action(CommandId::Overview1)->setChecked(false); }

void TMainForm::RefreshView() { boxWidget_->update(); }

// x and y are pixels of the box widget. The status text gets the world position together with the
// georeference.
void TMainForm::PointerMoved(int x, int y) {
    const rdraw::TSGPoint w = Box().Transformer.DeviceToWorld(gdi::Point{x, y});
    panels_[0]->setText(u8(PointerText(w.X, w.Y, Georef)));
    if (OnBoxPointerMove) OnBoxPointerMove(x, y);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    using namespace tmainform_detail;
    // aidsPress_ marks an event sent on from here. sendEvent brings it back through this filter,
    // and the flag lets it fall through to the widget instead of looping.
    if (watched == boxWidget_ && event->type() == QEvent::MouseButtonPress && !aidsPress_ && aids_) {
        // The aids see each press first and may take it; the tool's point enters the compass.
        auto* e = static_cast<QMouseEvent*>(event);
        rsurface::TSGDrawBox& box = Box();
        rsurface::TSGBaseAction* tool = box.CurrentAction();
        // The tool's point has to be read before the press is delivered, because the press
        // replaces it. It is the start of the segment that this press may complete.
        const rdraw::TSGPoint before = tool ? tool->DownPoint : rdraw::UnsetPoint();
        const rsurface::Button b = ButtonOf(e->button());
        if (aids_->PressBegins(b, ShiftOf(e->modifiers(), e->buttons()), before)) return true;
        aidsPress_ = true;
        QCoreApplication::sendEvent(watched, event);
        aidsPress_ = false;
        aids_->PressEnded(b);
        // Fetched again, since the press may have ended the tool or started another one. `tool` is
        // just compared from here on, not dereferenced.
        const auto* v = dynamic_cast<const rvector::TSGVectorAction*>(box.CurrentAction());
        if (v && v == tool && v->UsesAccuDraw && b == rsurface::Button::Left && !rdraw::IsUnsetPoint(v->DownPoint)) {
            // The first point has no segment yet and is passed as both ends, with the flag set.
            // Later points give the segment from the previous point to the new one.
            if (rdraw::IsUnsetPoint(before)) aids_->SegmentEntered(v->DownPoint, v->DownPoint, true);
            else aids_->SegmentEntered(before, v->DownPoint, false);
        }
        boxWidget_->update();
        // The widget already received the event through sendEvent; passing it on would deliver the
        // press twice.
        return true;
    }
    if (watched == boxWidget_ && event->type() == QEvent::MouseMove && !aidsPress_ && aids_) {
        // A tool that does not ask for the point of a move still lets the aids follow the pointer.
        auto* e = static_cast<QMouseEvent*>(event);
        aidsPress_ = true;
        QCoreApplication::sendEvent(watched, event);
        aidsPress_ = false;
        const rdraw::TSGPoint p = Box().CurrentPoint;
        // Skipped while a button is held, and when the aids' cursor already equals the box's
        // point, which means they have followed this move.
        if (e->buttons() == Qt::NoButton && !rdraw::IsUnsetPoint(p) &&
            (p.X != aids_->Cursor.X || p.Y != aids_->Cursor.Y))
            aids_->PointerMoved(p, ShiftOf(e->modifiers(), e->buttons()));
        const QPoint at = e->position().toPoint();
        PointerMoved(at.x(), at.y());
        return true;
    }
    if (watched == boxWidget_) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            PointerMoved(p.x(), p.y());
        } else if (event->type() == QEvent::Wheel && !Box().Raster.isNull()) {
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // A negative angle, the wheel turned towards the user, zooms in and a positive one
            // zooms out. Without a raster the event goes on to the base class.
            if (dy < 0) Box().ZoomIn(85);
            if (dy > 0) Box().ZoomOut(85);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::StoreSettings() {
    RunGuarded([this] {
        rdraw::SGPreferences().SaveToIni("General", CfgFile);
        EditorConfig c;
        c.Save = Save;
        c.LastFiles = LastFiles;
        WriteEditorConfig(CfgFile, c);
    });
}

void TMainForm::closeEvent(QCloseEvent* e) {
    // Ended first, so that HasChanges looks at the drawing with no tool still at work on it.
    Box().EndCurrentAction();
    if (HasChanges() && !ui::askYesNo(kUnsaved)) {
        e->ignore();
        return;
    }
    // Asked after the question about changes. Either refusal keeps the window open and leaves the
    // settings unwritten.
    if (!SymbolBlocksMayClose()) {
        e->ignore();
        return;
    }
    StoreSettings();
    e->accept();
}

}  // namespace kavro::gridell
