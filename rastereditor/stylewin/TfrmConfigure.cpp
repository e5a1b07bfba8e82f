/*
 * Builds a two-page tool window that edits a pen and a brush in place, through pointers it
 * borrows. ShowOn takes the pointers and loads the controls; later input writes straight into the
 * pen or brush, and Changed repaints the draw box and the brush samples. loading_ is set while
 * code fills the controls, so that their signals do not write back. The style lists hold empty
 * rows painted by delegates, so a row number doubles as the style number. Closing tells the
 * opener's host, if there is one, and the window is then deleted.
 */
#include "rastereditor/stylewin/TfrmConfigure.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/stylewin/common.h"
#include "rastereditor/stylewin/ownerdraw.h"
#include "rastereditor/stylewin/stylelogic.h"
#include "rastereditor/surface/drawbox.h"

namespace kavro::stylewin {

namespace configure_detail {

// Red goes into the low byte, green into the next, blue into the third. Red 255, green 128, blue 0
// gives 0x0080FF; alpha is dropped.
gdi::Colour ToGdi(const QColor& c) {
    return static_cast<gdi::Colour>(c.red()) | (static_cast<gdi::Colour>(c.green()) << 8) |
           (static_cast<gdi::Colour>(c.blue()) << 16);
}

QLabel* NewSwatch(QWidget* parent) {
    auto* s = new QLabel(parent);
    s->setFixedSize(24, 18);
    s->setFrameShape(QFrame::Box);
    return s;
}

}  // namespace configure_detail

using namespace configure_detail;

// Connections are made last, after the controls are filled and laid out, so building them triggers
// no handler. pen_ and brush_ stay null until ShowOn, which is why the handlers test them.
// WA_DeleteOnClose means the window must be created with new, and a pointer to it is stale after
// closing.
TfrmConfigure::TfrmConfigure(QWidget* opener, std::string palIni)
    : QWidget(opener, Qt::Tool), opener_(opener), palIni_(std::move(palIni)) {
    setObjectName("frmStyle");
    setWindowTitle("Configure");
    setAttribute(Qt::WA_DeleteOnClose);

    Pages = new QTabWidget(this);
    PenPage = new QWidget;
    BrushPage = new QWidget;
    Pages->addTab(PenPage, "Pen");
    Pages->addTab(BrushPage, "Brush");

    // "Pen".
    WidthList = new QComboBox(PenPage);
    WidthList->setObjectName("WidthList");
    // The entries run from 0 upwards, so an entry's index is also its width; the activated handler
    // below relies on that and stores the index.
    for (int i = 0; i < kWidthItems; ++i) WidthList->addItem(QString::number(i));
    auto* widthLabel = new QLabel("&Width :", PenPage);
    widthLabel->setBuddy(WidthList);
    PenColorButton = new QPushButton("...", PenPage);
    PenColorButton->setToolTip("Choose pen color");
    PenSwatch = NewSwatch(PenPage);
    PenStyles = new QListWidget;
    PenStyles->setObjectName("PenStyles");
    // The rows carry no text, so the callback draws a row from its number alone. It reads the
    // palette at paint time to match the list's current selected or base background.
    PenStyles->setItemDelegate(new OwnerDrawDelegate(
        [this](int row, QSize size, bool selected) {
            const QColor back = selected ? PenStyles->palette().highlight().color() : PenStyles->palette().base().color();
            return PenStyleItem(row, size, ToGdi(back), selected);
        },
        22, PenStyles));
    WidthEdit = new QLineEdit(PenPage);
    WidthEdit->setObjectName("WidthEdit");
    Flow = new QCheckBox("&Flow", PenPage);
    DeleteButton = new QPushButton("&Delete", PenPage);
    AddButton = new QPushButton("&Add From Bitmap...", PenPage);
    EditButton = new QPushButton("&Edit...", PenPage);
    // These widgets are in no layout and are hidden explicitly, so showing the page does not bring
    // them up. They still exist and are connected, and ShowOn keeps filling WidthEdit and Flow.
    for (QWidget* w : {static_cast<QWidget*>(WidthEdit), static_cast<QWidget*>(Flow), static_cast<QWidget*>(DeleteButton),
                       static_cast<QWidget*>(AddButton), static_cast<QWidget*>(EditButton)})
        w->hide();
    {
        auto* pen = new QVBoxLayout(PenPage);
        auto* row = new QHBoxLayout;
        row->addWidget(widthLabel);
        row->addWidget(WidthList);
        row->addStretch();
        row->addWidget(PenColorButton);
        row->addWidget(PenSwatch);
        pen->addLayout(row);
        auto* group = new QGroupBox("Style", PenPage);
        auto* g = new QVBoxLayout(group);
        g->addWidget(PenStyles);
        pen->addWidget(group, 1);
    }

    // "Brush".
    ColorButton = new QPushButton("&Color", BrushPage);
    MidColorButton = new QPushButton("&Mid Color", BrushPage);
    ToColorButton = new QPushButton("&To Color", BrushPage);
    DontUseButton = new QPushButton("Don't use", BrushPage);
    TransparentButton = new QPushButton("Transparent", BrushPage);
    Swatch1 = NewSwatch(BrushPage);
    Swatch2 = NewSwatch(BrushPage);
    Swatch3 = NewSwatch(BrushPage);
    Picture = new QLabel(BrushPage);
    Picture->setFixedSize(48, 48);
    Picture->setFrameShape(QFrame::StyledPanel);
    Picture->setAlignment(Qt::AlignCenter);
    DefineButton = new QPushButton("&Define ...", BrushPage);
    BrushStyles = new QListWidget;
    BrushStyles->setObjectName("BrushStyles");
    BrushStyles->setItemDelegate(new OwnerDrawDelegate(
        [this](int row, QSize size, bool selected) {
            const QColor back = selected ? BrushStyles->palette().highlight().color() : BrushStyles->palette().base().color();
            // The list can be painted while no brush is set, and BrushStyleItem is given a brush
            // object, not a pointer. A default brush stands in then; being static, it is built
            // once.
            static const rdraw::TSGBrush kNone;
            return BrushStyleItem(row, size, ToGdi(back), brush_ ? *brush_ : kNone);
        },
        28, BrushStyles));
    {
        auto* brush = new QHBoxLayout(BrushPage);
        auto* buttons = new QGridLayout;
        buttons->addWidget(ColorButton, 0, 0);
        buttons->addWidget(Swatch1, 0, 1);
        buttons->addWidget(MidColorButton, 1, 0);
        buttons->addWidget(Swatch2, 1, 1);
        buttons->addWidget(DontUseButton, 1, 2);
        buttons->addWidget(ToColorButton, 2, 0);
        buttons->addWidget(Swatch3, 2, 1);
        buttons->addWidget(TransparentButton, 2, 2);
        auto* bitmap = new QGroupBox("&Bitmap", BrushPage);
        auto* b = new QHBoxLayout(bitmap);
        b->addWidget(Picture);
        b->addWidget(DefineButton);
        auto* left = new QVBoxLayout;
        left->addLayout(buttons);
        left->addWidget(bitmap);
        left->addStretch();
        brush->addLayout(left);
        auto* group = new QGroupBox("Style", BrushPage);
        auto* g = new QVBoxLayout(group);
        g->addWidget(BrushStyles);
        brush->addWidget(group, 1);
    }

    ApplyButton = new QPushButton("Zastosuj", this);
    CloseButton = new QPushButton("Zamknij", this);
    auto* all = new QVBoxLayout(this);
    all->addWidget(Pages, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ApplyButton);
    bottom->addWidget(CloseButton);
    all->addLayout(bottom);
    resize(460, 360);

    // Wraps a handler so that a std::exception ends as a message. Qt does not support exceptions
    // leaving a slot into its event loop. The handler is copied into the returned lambda, so it
    // outlives this constructor.
    const auto guarded = [](auto f) {
        return [f] {
            try {
                f();
            } catch (const std::exception& e) {
                ui::showError(e.what());
            }
        };
    };
    // currentRowChanged also fires when code moves the row, hence the loading_ test. Row -1, no
    // selection, is turned away in SelectPenStyle.
    connect(PenStyles, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!loading_) SelectPenStyle(row);
    });
    // activated fires for a user's choice and not for setCurrentIndex, so no loading_ test is
    // needed here. Picking entry 3 sets a width of 3.
    connect(WidthList, &QComboBox::activated, this, [this](int i) {
        if (!pen_) return;
        pen_->Width = i;
        Changed();
    });
    connect(PenColorButton, &QPushButton::clicked, this, [this] { ChooseColour(0); });
    connect(WidthEdit, &QLineEdit::editingFinished, this, &TfrmConfigure::WidthTyped);
    // toggled also fires on setChecked, so without the loading_ test ShowOn would write the option
    // back as 0 or 1 and repaint.
    connect(Flow, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_ || !pen_) return;
        pen_->LineTypeOption = on ? 1 : 0;
        Changed();
    });
    connect(DeleteButton, &QPushButton::clicked, this, guarded([this] { DeleteLineType(); }));
    connect(AddButton, &QPushButton::clicked, this, guarded([this] {
                const std::string path = ChooseBitmapFile();
                if (!path.empty()) AddLineTypeFromFile(path);
            }));
    connect(EditButton, &QPushButton::clicked, this, guarded([this] { EditLineType(); }));
    // The row is tested here because SelectBrushStyle does not reject negatives: it would cast -1
    // to an 8-bit style of 255.
    connect(BrushStyles, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!loading_ && row >= 0) SelectBrushStyle(row);
    });
    connect(ColorButton, &QPushButton::clicked, this, [this] { ChooseColour(1); });
    connect(MidColorButton, &QPushButton::clicked, this, [this] { ChooseColour(2); });
    connect(ToColorButton, &QPushButton::clicked, this, [this] { ChooseColour(3); });
    connect(DontUseButton, &QPushButton::clicked, this, [this] {
        if (!brush_) return;
        // The marker for "no colour" replaces the middle colour, and FillSwatch then shows the
        // swatch as transparent.
        brush_->Color2 = rdraw::kNoColour;
        ShowSwatches();
        Changed();
    });
    connect(TransparentButton, &QPushButton::clicked, this, [this] {
        if (!brush_) return;
        brush_->Color3 = rdraw::kNoColour;
        ShowSwatches();
        Changed();
    });
    connect(DefineButton, &QPushButton::clicked, this, guarded([this] { DefineBitmap(); }));
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyToPreferences(); });
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

TfrmConfigure::~TfrmConfigure() = default;

// Rebuilds the list to match the current number of pen styles. Clearing and reselecting both move
// the current row, so loading_ is raised meanwhile to keep the pen's style untouched. The flag's
// earlier value is put back, not plain false, because ShowOn calls this in the middle of its own
// loading.
void TfrmConfigure::FillPenStyles() {
    const bool was = loading_;
    loading_ = true;
    const int row = PenStyles->currentRow();
    PenStyles->clear();
    for (int i = 0; i < PenStyleItemCount(); ++i) PenStyles->addItem(QString());
    // The selection comes back only if its row still exists: with 8 rows now, an old row 7 is
    // selected again and an old row 8 is not.
    if (row >= 0 && row < PenStyles->count()) PenStyles->setCurrentRow(row);
    loading_ = was;
}

// May be called again on an open window to switch it to another element. The pointers are kept and
// used by later handlers, which test them only for null, so the pen, brush and box must outlive
// the window's use of them or be replaced by another call.
void TfrmConfigure::ShowOn(QWidget* opener, rdraw::TSGPen* pen, rsurface::TSGBaseDrawBox* box, rdraw::TSGBrush* brush) {
    opener_ = opener;
    pen_ = pen;
    brush_ = brush;
    box_ = box;
    loading_ = true;
    FillPenStyles();
    BrushStyles->clear();
    for (int i = 0; i < kBrushStyleCount; ++i) BrushStyles->addItem(QString());
    if (pen_) {
        // A style past the end of the list selects nothing: with 10 rows, style 12 gives -1. The
        // pen keeps its 12, since loading_ blocks the write and SelectPenStyle ignores negatives.
        PenStyles->setCurrentRow(pen_->Style < PenStyles->count() ? pen_->Style : -1);
        FillSwatch(PenSwatch, pen_->Color);
        WidthList->setCurrentIndex(WidthItemOf(pen_->Width));
        WidthEdit->setText(QString::fromStdString(ShortestDecimal(pen_->Width)));
        Flow->setChecked(pen_->LineTypeOption != 0);
    }
    Pages->setTabEnabled(0, pen_ != nullptr);
    if (brush_) {
        BrushStyles->setCurrentRow(brush_->Style);
        ShowSwatches();
        ShowPicture();
        // Setting the row above does not reach SelectBrushStyle while loading_ is set, so the
        // buttons are enabled for the style here.
        const BrushButtons b = BrushButtonsFor(brush_->Style);
        ColorButton->setEnabled(b.Color);
        MidColorButton->setEnabled(b.MidColor);
        ToColorButton->setEnabled(b.ToColor);
        DontUseButton->setEnabled(b.DontUse);
        TransparentButton->setEnabled(b.Transparent);
        DefineButton->setEnabled(b.Define);
    }
    Pages->setTabEnabled(1, brush_ != nullptr);
    // With only one of the two present, its page comes to the front. With both, the page the user
    // was on stays.
    if (!pen_ && brush_) Pages->setCurrentWidget(BrushPage);
    if (pen_ && !brush_) Pages->setCurrentWidget(PenPage);
    loading_ = false;
    show();
    raise();
}

// Does nothing if the changed one is not being edited here. The brush samples are repainted
// because their delegate draws with the current brush; the selected row and the width are not
// reloaded.
void TfrmConfigure::StyleChanged(bool brush) {
    if (brush && brush_) {
        Pages->setCurrentWidget(BrushPage);
        ShowSwatches();
        BrushStyles->viewport()->update();
    } else if (!brush && pen_) {
        Pages->setCurrentWidget(PenPage);
        FillSwatch(PenSwatch, pen_->Color);
    }
}

// Call this after writing to the pen or brush, since the repaint reads the new values from them.
// The brush list is refreshed as well because its samples are drawn with the edited brush.
void TfrmConfigure::Changed() {
    if (box_) box_->Repaint();
    BrushStyles->viewport()->update();
}

void TfrmConfigure::ShowSwatches() {
    if (!brush_) return;
    FillSwatch(Swatch1, brush_->Color);
    FillSwatch(Swatch2, brush_->Color2);
    FillSwatch(Swatch3, brush_->Color3);
}

// Decodes the brush's stored BMP bytes for the preview. With no brush, no bitmap or undecodable
// bytes the image stays null and the preview is emptied, so a former brush's picture does not
// linger. Scaling keeps proportions: 96 by 48 pixels becomes 48 by 24 in the 48-pixel label.
void TfrmConfigure::ShowPicture() {
    QImage image;
    if (brush_ && brush_->HasBitmap())
        image.loadFromData(reinterpret_cast<const uchar*>(brush_->Bitmap->bmp.data()),
                           static_cast<int>(brush_->Bitmap->bmp.size()), "BMP");
    Picture->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image.scaled(Picture->size(), Qt::KeepAspectRatio)));
}

// A negative item means that no row is selected; it leaves the style alone instead of wrapping
// round in the 16-bit cast.
void TfrmConfigure::SelectPenStyle(int item) {
    if (!pen_ || item < 0) return;
    pen_->Style = static_cast<std::uint16_t>(item);
    Changed();
}

// Adjusts the buttons to the style first, even without a brush, and only then writes the style.
// The style must not be negative.
void TfrmConfigure::SelectBrushStyle(int style) {
    const BrushButtons b = BrushButtonsFor(style);
    DefineButton->setEnabled(b.Define);
    ColorButton->setEnabled(b.Color);
    MidColorButton->setEnabled(b.MidColor);
    ToColorButton->setEnabled(b.ToColor);
    DontUseButton->setEnabled(b.DontUse);
    TransparentButton->setEnabled(b.Transparent);
    // An empty caption means the style has no wording of its own, and the button keeps the text it
    // has.
    if (!b.ColorCaption.empty()) ColorButton->setText(QString::fromStdString(LanguageString(b.ColorCaption)));
    if (!b.ToColorCaption.empty()) ToColorButton->setText(QString::fromStdString(LanguageString(b.ToColorCaption)));
    if (!brush_) return;
    brush_->Style = static_cast<std::uint8_t>(style);
    Changed();
}

bool TfrmConfigure::ChooseColourValue(std::uint32_t& c) { return ChooseColourWith(palIni_, this, c); }

// Picks the target by number: 0 is the pen's colour, 1 to 3 are the brush's Color, Color2 and
// Color3. The dialog works on a local copy, so cancelling leaves the pen or brush as it was and
// causes no repaint.
void TfrmConfigure::ChooseColour(int which) {
    if (which == 0) {
        if (!pen_) return;
        std::uint32_t c = pen_->Color;
        if (!ChooseColourValue(c)) return;
        pen_->SetColor(c);
        FillSwatch(PenSwatch, c);
        Changed();
        return;
    }
    if (!brush_) return;
    std::uint32_t c = which == 1 ? brush_->Color : which == 2 ? brush_->Color2 : brush_->Color3;
    if (!ChooseColourValue(c)) return;
    if (which == 1) brush_->SetColor(c);
    else if (which == 2) brush_->SetColor2(c);
    else brush_->Color3 = c;
    ShowSwatches();
    Changed();
}

// An empty box is ignored and the pen keeps its width. Unlike the list, this path can store
// fractions, as Width takes the parsed double.
void TfrmConfigure::WidthTyped() {
    if (!pen_ || WidthEdit->text().trimmed().isEmpty()) return;
    const std::optional<double> w = ParseNumber(WidthEdit->text().toStdString());
    if (!w) {
        // The typed text is saved first because the next line overwrites it and the message quotes
        // it. The box is corrected before the message, so if the message takes the focus and
        // editing finishes again, a valid number is found.
        const QString typed = WidthEdit->text();
        WidthEdit->setText(QString::fromStdString(ShortestDecimal(pen_->Width)));
        RefuseNumber(typed);
        return;
    }
    pen_->Width = *w;
    Changed();
}

std::string TfrmConfigure::ChooseBitmapFile() {
    return ChooseOpenFile(this, "Define bitmap", "Windows Bitmaps (*.bmp)", {});
}

// A cancelled dialog or an unreadable file leaves the present bitmap in place.
void TfrmConfigure::DefineBitmap() {
    if (!brush_) return;
    const std::string path = ChooseBitmapFile();
    if (path.empty()) return;
    QImage image(QString::fromStdString(path));
    if (image.isNull()) {
        ui::showError("Nie mo\u017cna odczyta\u0107 pliku " + path);
        return;
    }
    // The picture is encoded afresh as BMP rather than copied from the file, because ShowPicture
    // decodes these bytes strictly as BMP.
    brush_->GetBitmap().bmp = BmpFileBytes(image);
    ShowPicture();
    Changed();
}

// The confirmation is passed in as a callback, so DeleteLineTypeItem decides whether to ask. The
// list row goes only after it reports success, which keeps the rows in step with the line types.
void TfrmConfigure::DeleteLineType() {
    if (!DeleteLineTypeItem(PenStyles->currentRow(), [] { return ui::askYesNo("Are you sure ?", "Confirm"); })) return;
    const int row = PenStyles->currentRow();
    // Removing the current row makes the list select a neighbour, and without the flag that would
    // write a new style into the pen.
    loading_ = true;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete PenStyles->takeItem(row);
    loading_ = false;
    // Rows are painted by number, so those below the gap change: after row 5 goes, the old row 6
    // is drawn as row 5.
    PenStyles->viewport()->update();
}

void TfrmConfigure::AddLineTypeFromFile(const std::string& path) {
    const QImage bitmap(QString::fromStdString(path));
    if (bitmap.isNull()) {
        ui::showError("Nie mo\u017cna odczyta\u0107 pliku " + path);
        return;
    }
    AddLineTypeFromBitmap(bitmap);
    loading_ = true;
    // The new row has no text because the delegate draws it; it goes last, and the selection is
    // not moved to it.
    PenStyles->addItem(QString());
    loading_ = false;
}

// Does nothing when no pattern editor has been installed. The editor gets the picture by
// reference, and the list is repainted only if the edit is reported as made.
void TfrmConfigure::EditLineType() {
    const PatternEditorOpener& open = CurrentPatternEditorOpener();
    if (!open) return;
    if (EditLineTypeItem(PenStyles->currentRow(), [&](QImage& picture) { return open(picture, this); }))
        PenStyles->viewport()->update();
}

void TfrmConfigure::ApplyToPreferences() {
    // The stylewin:: prefix is needed: the member of the same name hides the free function. The
    // page in front is passed along to tell whether pen or brush is meant, and either pointer may
    // be null.
    stylewin::ApplyToPreferences(pen_, brush_, Pages->currentWidget() == BrushPage, rdraw::SGPreferences());
}

void TfrmConfigure::closeEvent(QCloseEvent* e) {
    e->accept();
    // opener_ is a QPointer, so it reads as null once the opener is destroyed. The host is told
    // here, before the deletion that follows an accepted close.
    if (auto* host = HostOf(opener_)) host->StyleWindowClosed();
}

}  // namespace kavro::stylewin
