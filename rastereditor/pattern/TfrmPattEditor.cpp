/*
 * Runs a modal bitmap editor for the picture of a raster line type and hands the edited picture
 * back to the line type list. ShowPatternEditor renders the line type to an image,
 * EditPatternPicture loads that image into the dialog's draw box, and the box's Raster is copied
 * out when SaveOnExit was set before the dialog closed. The dialog itself is mostly wiring: menu
 * items and tool buttons forward to the draw box, which owns the raster, the selection and the
 * undo steps, while callbacks and an event filter feed the status panels. Pen and brush colours
 * live in the shared drawing preferences, so they are copied into the box after each change, and
 * the dialog's hold on them ends in done() or, failing that, in the destructor.
 */
#include "rastereditor/pattern/TfrmPattEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <exception>

#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/pattern/patternedit.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/surface/rasterbox.h"

namespace kavro::rpattern {

namespace pattedit_detail {

QString u8(const char* s) { return QString::fromUtf8(s); }

// A tool bar picture: a short label drawn on a 24 x 24 square.
QIcon Glyph(const char* label) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    // With a one pixel pen this frame covers pixels 1 to 22 both ways, the same square the text is
    // centred in below, so one pixel stays transparent around it.
    p.drawRect(1, 1, 21, 21);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    p.drawText(QRect(1, 1, 22, 22), Qt::AlignCenter, u8(label));
    return QIcon(pm);
}

// The raster's bits per pixel as the format group numbers them.
int FormatIndexOf(const QImage& img) {
    // The result is an index into TfrmImageAttributes::Formats, so its order must match
    // formatNames there.
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 0;
    // QImage has no 4 bit format, so the size of the colour table decides: 16 entries give index
    // 1, 17 give index 2.
    case QImage::Format_Indexed8: return img.colorCount() <= 16 ? 1 : 2;
    case QImage::Format_RGB555: return 3;
    case QImage::Format_RGB16: return 4;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: return 5;
    // Formats not named above, 32 bit ones among them, land on the last button.
    default: return 6;
    }
}

// Red sits in the low byte of the preference colours, while QRgb keeps blue there. For example
// 0xFF8000 splits into red 0, green 128 and blue 255.
QRgb ToQRgb(std::uint32_t c) { return qRgb(static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255), static_cast<int>((c >> 16) & 255)); }

}  // namespace pattedit_detail

using namespace pattedit_detail;

// ---------------------------------------------------------------- attributes

TfrmImageAttributes::TfrmImageAttributes(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u8("Image Attributes"));
    auto* top = new QVBoxLayout(this);
    auto* size = new QFormLayout;
    Width = new QLineEdit(this);
    Height = new QLineEdit(this);
    size->addRow(u8("&Szer.:"), Width);
    size->addRow(u8("&Wysok.:"), Height);
    top->addLayout(size);

    auto* units = new QGroupBox(u8("&Jednostki"), this);
    auto* ul = new QHBoxLayout(units);
    const char* unitNames[] = {"&Piksele", "&Cale", "&Cm"};
    for (int i = 0; i < 3; ++i) {
        Units[i] = new QRadioButton(u8(unitNames[i]), units);
        ul->addWidget(Units[i]);
    }
    Units[0]->setChecked(true);
    // The units are shown but cannot be changed; Ok() does not look at them and passes the typed
    // text straight to ParsePatternSide.
    units->setEnabled(false);
    top->addWidget(units);

    auto* formats = new QGroupBox(u8("&Format"), this);
    auto* fl = new QVBoxLayout(formats);
    const char* formatNames[] = {"1 bit (czarno & biały)", "4 bit (16 kolorów)", "8 bit (256 kolorów)", "15 bit ",
                                 "16 bit",                 "24 bit (True Color)", "32 bit (True Color)"};
    for (int i = 0; i < 7; ++i) {
        // A single ampersand in a button caption marks a shortcut letter and is not drawn.
        // Doubling it makes "czarno & biały" appear as written.
        Formats[i] = new QRadioButton(u8(formatNames[i]).replace('&', "&&"), formats);
        fl->addWidget(Formats[i]);
    }
    // The group is for display: SetFormatIndex can still check a button from code, but the user
    // cannot pick another, and Ok() reads nothing back from it.
    formats->setEnabled(false);
    top->addWidget(formats);

    auto* row = new QHBoxLayout;
    row->addStretch();
    OkButton = new QPushButton(u8("OK"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(u8("Anuluj"), this);
    row->addWidget(OkButton);
    row->addWidget(CancelButton);
    top->addLayout(row);
    connect(OkButton, &QPushButton::clicked, this, &TfrmImageAttributes::Ok);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Taken after the last widget has been added, since the size hint comes from the finished
    // layout.
    setFixedSize(sizeHint());
}

// Marks the format of the current raster. An index outside 0 to 6 leaves the buttons as they were.
void TfrmImageAttributes::SetFormatIndex(int i) {
    if (i >= 0 && i < 7) Formats[i]->setChecked(true);
}

// Checks width first, then height, and stops at the first bad side with its text selected for
// retyping. NewWidth may already be written when the height is refused, so callers must read the
// two results only after exec() returns Accepted.
void TfrmImageAttributes::Ok() {
    for (auto [edit, out] : {std::pair{Width, &NewWidth}, std::pair{Height, &NewHeight}}) {
        const SideValue v = ParsePatternSide(edit->text().toStdString());
        if (!v.error.empty()) {
            ui::showError(v.error);
            edit->setFocus();
            edit->selectAll();
            return;
        }
        *out = v.value;
    }
    accept();
}

// ---------------------------------------------------------------- editor

TfrmPattEditor::TfrmPattEditor(std::string palIni, QWidget* parent) : QDialog(parent), palIni_(std::move(palIni)) {
    setWindowTitle(u8("Pattern editor"));
    resize(508, 472);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QMenuBar(this);
    column->setMenuBar(bar);

    top_ = new QToolBar(this);
    top_->setIconSize(QSize(24, 24));
    column->addWidget(top_);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    tools_ = new QToolBar(this);
    tools_->setOrientation(Qt::Vertical);
    tools_->setIconSize(QSize(24, 24));
    middle->addWidget(tools_);
    boxWidget_ = new rsurface::TSGDrawBoxWidget(this);
    middle->addWidget(boxWidget_, 1);
    column->addLayout(middle, 1);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    const int widths[3] = {250, 80, 150};
    // Panel 0 shows the pointer position, 1 a fixed caption, 2 the picture size and 3 the
    // selection.
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(status);
        // The last panel takes what is left.
        if (i < 3) panels_[i]->setMinimumWidth(widths[i]);
        status->addWidget(panels_[i], i == 3 ? 1 : 0);
    }
    panels_[1]->setText(u8("Image Size :"));
    panels_[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panels_[1]->setFrameShape(QFrame::NoFrame);
    column->addWidget(status);

    // Menus.
    QMenu* file = bar->addMenu(u8("&File"));
    ExitSave = MenuItem(file, "E&xit && Save Changes", &TfrmPattEditor::SaveAndExit);
    ExitNoSave = MenuItem(file, "Exit &Without Saving Changes", &TfrmPattEditor::ExitWithoutSaving);
    QMenu* edit = bar->addMenu(u8("&Edit"));
    Undo = MenuItem(edit, "&Undo", &TfrmPattEditor::DoUndo);
    Cut = MenuItem(edit, "Cu&t", &TfrmPattEditor::DoCut, "Ctrl+X");
    Copy = MenuItem(edit, "&Copy", &TfrmPattEditor::DoCopy, "Ctrl+C");
    Paste = MenuItem(edit, "&Paste", &TfrmPattEditor::DoPaste, "Ctrl+V");
    Delete = MenuItem(edit, "&Delete", &TfrmPattEditor::DoDelete, "Del");
    Crop = MenuItem(edit, "&Crop", &TfrmPattEditor::DoCrop);
    ShowGrid = MenuItem(edit, "Show &Grid", &TfrmPattEditor::ToggleGrid);
    ShowGrid->setCheckable(true);
    ShowGrid->setChecked(true);
    // The raster tools have no orthogonal mode: the item keeps its mark alone.
    UseOrto = edit->addAction(u8("&Use Orto"));
    UseOrto->setCheckable(true);
    QMenu* options = bar->addMenu(u8("&Options"));
    ImageAttributes = MenuItem(options, "&Image Attributes...", &TfrmPattEditor::EditImageAttributes);
    QMenu* pen = options->addMenu(u8("&Pen Color"));
    PenBlack = MenuItem(pen, "&Black", &TfrmPattEditor::ChoosePenBlack);
    PenWhite = MenuItem(pen, "&White", &TfrmPattEditor::ChoosePenWhite);
    QMenu* brush = options->addMenu(u8("&Brush Color"));
    BrushBlack = MenuItem(brush, "&Black", &TfrmPattEditor::ChooseBrushBlack);
    BrushWhite = MenuItem(brush, "&White", &TfrmPattEditor::ChooseBrushWhite);
    // These four are in no action group, so the Choose methods below keep each black and white
    // pair exclusive by hand.
    for (QAction* a : {PenBlack, PenWhite, BrushBlack, BrushWhite}) a->setCheckable(true);
    PenBlack->setChecked(true);
    BrushBlack->setChecked(true);
    QMenu* view = bar->addMenu(u8("&View"));
    ZoomIn = MenuItem(view, "Zoom &In", &TfrmPattEditor::DoZoomIn);
    ZoomOut = MenuItem(view, "Zoom &Out", &TfrmPattEditor::DoZoomOut);
    ZoomWindow = MenuItem(view, "Zoom &Window", &TfrmPattEditor::DoZoomWindow);
    Scroll = MenuItem(view, "&Scroll", &TfrmPattEditor::DoScroll);
    ActualSize = MenuItem(view, "&Actual Size", &TfrmPattEditor::DoActualSize);
    ZoomAll = MenuItem(view, "Zoom A&ll", &TfrmPattEditor::DoZoomAll);
    QMenu* help = bar->addMenu(u8("&Help"));
    About = help->addAction(u8("&About..."));

    // The tools, one down at a time.
    toolGroup_ = new QActionGroup(this);
    // The optional policy allows the group to have no checked action, which is the state
    // ReleaseDefault leaves after a zoom command has unchecked TbDefault.
    toolGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    TbDefault = Button(tools_, "Default", "Def", &TfrmPattEditor::Default, true);
    TbSelect = Button(tools_, "Define Selection Area", "Sel", &TfrmPattEditor::StartSelect, true);
    TbPencil = Button(tools_, "Pencil", "Pen", &TfrmPattEditor::StartPencil, true);
    TbLine = Button(tools_, "Line", "Lin", &TfrmPattEditor::StartLine, true);
    TbRectangle = Button(tools_, "Rectangle", "Rect", &TfrmPattEditor::RectanglePopup, true);
    TbEllipse = Button(tools_, "Ellipse", "Ell", &TfrmPattEditor::StartEllipse, true);
    for (QAction* a : {TbDefault, TbSelect, TbPencil, TbLine, TbRectangle, TbEllipse}) toolGroup_->addAction(a);
    // These two stay outside toolGroup_, so using them does not move the mark from the tool that
    // is down.
    TbPolyline = Button(tools_, "", "Poly", &TfrmPattEditor::PolylinePopup);
    TbText = Button(tools_, "", "T", &TfrmPattEditor::StartText);
    TbDefault->setChecked(true);

    TbCopy = Button(top_, "Copy", "Copy", &TfrmPattEditor::DoCopy);
    TbCut = Button(top_, "Cut", "Cut", &TfrmPattEditor::DoCut);
    TbPaste = Button(top_, "Paste", "Pst", nullptr);
    TbUndo = Button(top_, "Undo", "Und", &TfrmPattEditor::DoUndo);
    TbCrop = Button(top_, "Crop", "Crop", &TfrmPattEditor::DoCrop);
    TbZoomIn = Button(top_, "Zoom In", "Z+", &TfrmPattEditor::DoZoomIn);
    TbZoomOut = Button(top_, "Zoom Out", "Z-", &TfrmPattEditor::DoZoomOut);
    TbZoomAll = Button(top_, "Zoom All", "All", &TfrmPattEditor::DoZoomAll);
    TbZoomWindow = Button(top_, "Zoom window", "ZW", &TfrmPattEditor::DoZoomWindow, true);
    TbScroll = Button(top_, "Scroll", "Scr", &TfrmPattEditor::DoScroll, true);
    auto* viewGroup = new QActionGroup(this);
    viewGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    viewGroup->addAction(TbZoomWindow);
    viewGroup->addAction(TbScroll);

    // The shape numbers given to DrawShape are shared by the menus and the tool methods: 0 line, 1
    // rectangle, 2 ellipse, 3 round rectangle, 4 polyline, 5 polygon.
    RectangleMenu = new QMenu(this);
    connect(RectangleMenu->addAction(u8("Rectangle")), &QAction::triggered, this, [this] { Box().DrawShape(1); });
    connect(RectangleMenu->addAction(u8("Round Rectangle")), &QAction::triggered, this, [this] { Box().DrawShape(3); });
    PolylineMenu = new QMenu(this);
    connect(PolylineMenu->addAction(u8("&Polyline")), &QAction::triggered, this, [this] { Box().DrawShape(4); });
    connect(PolylineMenu->addAction(u8("P&olygon")), &QAction::triggered, this, [this] { Box().DrawShape(5); });

    // The draw box.
    rsurface::TSGDrawBox& box = Box();
    box.GridColor = qRgb(0x72, 0x72, 0x72);
    box.SelectionTransparent = false;
    box.AirBrush.Interval = 100;
    box.RasterUndo.SetCapacity(10);
    // Read from the menu item so that the mark and the box agree from the start; ToggleGrid keeps
    // them in step afterwards.
    box.ShowGrid = ShowGrid->isChecked();
    panels_[2]->setText(QString::fromStdString(SizeText(box.Raster.width(), box.Raster.height(), false)));
    // Shows the place and size of the floating selection, or clears the panel when there is none.
    box.OnSelectionChange = [this] {
        const rsurface::TSGDrawBox& b = Box();
        panels_[3]->clear();
        if (b.FloatSel)
            panels_[3]->setText(QString::fromStdString(
                SelectionText(b.FloatSel->Position, b.FloatSel->Bitmap.width(), b.FloatSel->Bitmap.height())));
    };
    box.OnSelectionChanging = [this](QPoint origin, int w, int h) {
        panels_[3]->setText(QString::fromStdString(SelectionText(origin, w, h)));
    };
    // The filter sees the box widget's mouse moves and wheel turns before the widget does.
    boxWidget_->installEventFilter(this);

    // Built before SyncColours, which reads the same shared preferences, so the box takes its
    // colours from the state they have while this object exists.
    prefs_ = std::make_unique<PatternPreferences>(rdraw::SGPreferences());
    SyncColours();
    // Centres the dialog on the usable part of the screen. With a 1920 by 1040 area at the origin
    // and a 508 by 472 dialog the corner goes to (959 - 253, 519 - 235) = (706, 284).
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

// Covers a dialog destroyed without passing through done(); after done() the pointer is already
// empty and this does nothing.
TfrmPattEditor::~TfrmPattEditor() { GiveBackPreferences(); }

rsurface::TSGDrawBox& TfrmPattEditor::Box() const { return boxWidget_->Box(); }

// Finds the widget that shows an action on either tool bar. A bar that does not hold the action
// yields null and the next one is tried; null is returned when neither has it.
QToolButton* TfrmPattEditor::ButtonFor(QAction* a) const {
    for (QToolBar* bar : {tools_, top_})
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) return b;
    return nullptr;
}

QAction* TfrmPattEditor::MenuItem(QMenu* menu, const char* caption, void (TfrmPattEditor::*run)(), const char* key) {
    QAction* a = menu->addAction(u8(caption));
    if (key) a->setShortcut(QKeySequence(u8(key)));
    // triggered carries a checked flag that the parameterless slot drops, so methods that need the
    // state must read it from the action, as ToggleGrid does.
    connect(a, &QAction::triggered, this, run);
    return a;
}

QAction* TfrmPattEditor::Button(QToolBar* bar, const char* hint, const char* glyph, void (TfrmPattEditor::*run)(),
                                bool check) {
    QAction* a = bar->addAction(Glyph(glyph), u8(hint));
    a->setToolTip(u8(hint));
    a->setCheckable(check);
    if (run) connect(a, &QAction::triggered, this, run);
    // The bar creates the button as soon as the action is added, so it can be sized here.
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) b->setFixedSize(32, 31);
    return a;
}

// Fits the picture on the first show, when EditPatternPicture has already set it and the dialog
// has its size. Later show events, such as a restore after minimising, keep the user's zoom.
void TfrmPattEditor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (zoomed_) return;
    zoomed_ = true;
    Box().ZoomToImage();
}

// The common way out: accept, reject, Escape and close() on a visible dialog end up here. A
// running action is cancelled before exec() returns, and so before EditPatternPicture reads
// Raster.
void TfrmPattEditor::done(int r) {
    Box().CancelActions();
    GiveBackPreferences();
    QDialog::done(r);
}

void TfrmPattEditor::GiveBackPreferences() { prefs_.reset(); }

bool TfrmPattEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == boxWidget_) {
        rsurface::TSGDrawBox& box = Box();
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            const rdraw::TSGPoint w = box.Transformer.DeviceToWorld(gdi::Point{p.x(), p.y()});
            // Control falls through to the base filter after this, so the draw box still receives
            // the move.
            panels_[0]->setText(QString::fromStdString(PointerText(w.X, w.Y)));
        } else if (event->type() == QEvent::Wheel && !box.Raster.isNull()) {
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // A negative turn zooms in and a positive one out. A purely sideways turn has dy 0 and
            // changes nothing, yet it is consumed as well. The running action is not cancelled
            // here, unlike in DoZoomIn and DoZoomOut.
            if (dy < 0) box.ZoomIn(85);
            else if (dy > 0) box.ZoomOut(85);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Unchecking from code emits toggled but not triggered, so DoScroll and DoZoomWindow do not run
// again.
void TfrmPattEditor::ReleaseViewButtons() {
    TbScroll->setChecked(false);
    TbZoomWindow->setChecked(false);
}

void TfrmPattEditor::ReleaseDefault() { TbDefault->setChecked(false); }

// Serves the Default button and is also the first step of the zoom in, out and all commands. It
// does not check TbDefault itself; a click has done that already.
void TfrmPattEditor::Default() {
    Box().CancelActions();
    ReleaseViewButtons();
    Box().Repaint();
}

void TfrmPattEditor::StartSelect() { Box().SelectRectangle(); }
void TfrmPattEditor::StartPencil() { Box().StartFreeHand(); }
void TfrmPattEditor::StartLine() { Box().DrawShape(0); }
void TfrmPattEditor::StartEllipse() { Box().DrawShape(2); }
void TfrmPattEditor::RectanglePopup() { Popup(TbRectangle, RectangleMenu); }
void TfrmPattEditor::PolylinePopup() { Popup(TbPolyline, PolylineMenu); }

void TfrmPattEditor::Popup(QAction* button, QMenu* menu) {
    QWidget* b = ButtonFor(button);
    // Opens below the button's lower left corner, or at the pointer if the button has no widget.
    // popup() returns at once; the drawing starts later, from the chosen item's handler.
    menu->popup(b ? b->mapToGlobal(QPoint(0, b->height())) : QCursor::pos());
}

void TfrmPattEditor::StartText() { Box().DrawBitmapText(palIni_, this); }
void TfrmPattEditor::DoUndo() { Box().Undo(); }
void TfrmPattEditor::DoCut() { boxWidget_->CutSelection(); }
void TfrmPattEditor::DoCopy() { boxWidget_->CopySelection(); }

void TfrmPattEditor::DoPaste() {
    const QImage image = QApplication::clipboard()->image();
    // The image is null when the clipboard holds no picture, and the command then does nothing.
    if (!image.isNull()) Box().PasteBitmap(image);
}

void TfrmPattEditor::DoDelete() { Box().DeleteSelection(); }

void TfrmPattEditor::DoCrop() {
    rsurface::TSGDrawBox& box = Box();
    box.Crop();
    // Cropping can change the raster's size, so the panel is written again from the new raster.
    panels_[2]->setText(QString::fromStdString(SizeText(box.Raster.width(), box.Raster.height(), true)));
}

void TfrmPattEditor::ToggleGrid() {
    Box().ShowGrid = ShowGrid->isChecked();
    Box().Repaint();
}


// Default() ends the running action and lifts the scroll and zoom window buttons before the view
// changes. ReleaseDefault comes last so that the Default button is not left down.
void TfrmPattEditor::DoZoomIn() {
    Default();
    Box().ZoomIn(80);
    ReleaseDefault();
}

void TfrmPattEditor::DoZoomOut() {
    Default();
    Box().ZoomOut(80);
    ReleaseDefault();
}

void TfrmPattEditor::DoZoomAll() {
    Default();
    Box().ZoomAll();
    ReleaseDefault();
}

void TfrmPattEditor::DoZoomWindow() {
    Box().StartZoomWindow();
    ReleaseDefault();
}

void TfrmPattEditor::DoScroll() {
    Box().StartScrolling();
    ReleaseDefault();
}

void TfrmPattEditor::DoActualSize() {
    Box().ActualSize();
    ReleaseDefault();
}

// The box keeps its own copies of the colours in QRgb order, so this must follow each change to
// the shared preferences or drawing goes on in the old colour.
void TfrmPattEditor::SyncColours() {
    const rdraw::TSGPreferences& p = rdraw::SGPreferences();
    Box().PenColor = ToQRgb(p.DefaultPen.Color);
    Box().BrushColor = ToQRgb(p.DefaultBrush.Color);
}

void TfrmPattEditor::ChoosePenBlack() {
    // prefs_ is empty once done() has run, hence the test here and in the three methods below.
    if (prefs_) prefs_->SetPenWhite(false);
    // Clicking an item that is already checked unchecks it before this slot runs. Setting both
    // marks outright puts it back, so one of the pair stays checked.
    PenBlack->setChecked(true);
    PenWhite->setChecked(false);
    SyncColours();
}

void TfrmPattEditor::ChoosePenWhite() {
    if (prefs_) prefs_->SetPenWhite(true);
    PenWhite->setChecked(true);
    PenBlack->setChecked(false);
    SyncColours();
}

void TfrmPattEditor::ChooseBrushBlack() {
    if (prefs_) prefs_->SetBrushWhite(false);
    BrushBlack->setChecked(true);
    BrushWhite->setChecked(false);
    SyncColours();
}

void TfrmPattEditor::ChooseBrushWhite() {
    if (prefs_) prefs_->SetBrushWhite(true);
    BrushWhite->setChecked(true);
    BrushBlack->setChecked(false);
    SyncColours();
}

void TfrmPattEditor::EditImageAttributes() {
    rsurface::TSGDrawBox& box = Box();
    TfrmImageAttributes d(this);
    d.Width->setText(QString::number(box.Raster.width()));
    d.Height->setText(QString::number(box.Raster.height()));
    d.SetFormatIndex(FormatIndexOf(box.Raster));
    // Cancelling leaves the raster and the undo steps untouched.
    if (d.exec() != QDialog::Accepted) return;
    // The new picture is made first, while the old one is still in the box; the undo step is then
    // pushed before the replacement, so it can hold the old raster. Accepting with unchanged sides
    // takes the same path.
    QImage next = ResizedPattern(box.Raster, d.NewWidth, d.NewHeight);
    box.PushRasterUndo();
    box.Raster = std::move(next);
    // The whole new rectangle is reported, since the size itself may differ from before.
    box.RasterChanged(box.Raster.rect());
    box.Repaint();
}

void TfrmPattEditor::SaveAndExit() {
    // close() rejects the dialog, so the result of exec() is the same with or without saving. This
    // flag is what EditPatternPicture goes by.
    SaveOnExit = true;
    close();
}

void TfrmPattEditor::ExitWithoutSaving() { close(); }

// ---------------------------------------------------------------- the hook

bool ShowPatternEditor(QWidget* parent, int lineTypeIndex, const QString& programDir) {
    // Returns false when the index has no line type, when no picture could be rendered, or when
    // the user left without saving. A failure while storing is reported in a message, and the
    // result is still true.
    rdraw::TSGRasterLineTypes& list = rdraw::SGRasterLineTypes();
    rdraw::TSGRasterLineType* lt = list.GetItem(lineTypeIndex);
    if (!lt) return false;
    const std::string dir = programDir.toStdString();
    // The list is shared, so a file name filled in here stays for later calls. A name that is
    // already set is kept, and without a program directory an empty one stays empty.
    if (list.FileName.empty() && !dir.empty()) list.FileName = fs::resolveNoCase(dir, rdraw::kLineTypeFileName);
    // An empty picture stands for a line type that cannot be edited; it is refused before the
    // dialog is built.
    QImage picture = rdraw::RenderLineTypeBitmap(*lt);
    if (picture.isNull()) {
        ui::showError("Rysunek tego typu linii jest zbyt duży, aby go edytować.");
        return false;
    }
    // The palette path is programDir plus "/pal.ini"; with an empty directory it is plain
    // "pal.ini", relative to the working directory.
    if (!EditPatternPicture(parent, picture, dir.empty() ? std::string("pal.ini") : dir + "/pal.ini")) return false;
    try {
        StoreEditedLineType(list, lineTypeIndex, picture);
    } catch (const std::exception& e) {
        ui::showError("Nie można zapisać pliku " + list.FileName + ": " + e.what());
    }
    return true;
}

// The picture goes in and comes out through the same argument. It is overwritten only when the
// user chose to save; on false it still holds what the caller passed.
bool EditPatternPicture(QWidget* parent, QImage& picture, const std::string& palIni) {
    TfrmPattEditor editor(palIni, parent);
    // Set before exec(), because the first showEvent zooms to the picture in the box.
    editor.Box().SetBitmap(picture);
    editor.exec();
    if (!editor.SaveOnExit) return false;
    // QImage shares its pixels by reference count, so the result stays valid after the editor is
    // destroyed at the end of this function.
    picture = editor.Box().Raster;
    return true;
}

}  // namespace kavro::rpattern
