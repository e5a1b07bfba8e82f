/*
 * Builds a modal dialog that edits the one shared preferences object while it is open: change
 * handlers write straight into SGPreferences(), so closing has nothing left to save and there is
 * no way to cancel. The constructor first creates the widgets, then fills them from the
 * preferences and only then connects the handlers, so filling does not trigger them. Lists of
 * blocks, pen styles and brush styles are painted by a delegate that hands a small canvas to a
 * drawing callback. In these lists the row number is the stored value, so row order must match the
 * block index or style enumeration.
 */
#include "rastereditor/drawprefs/TfrmPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/previews.h"
#include "rastereditor/drawing/transformer.h"
#include "rastereditor/drawprefs/prefsitems.h"
#include "rastereditor/surface/colourdialog.h"

namespace kavro::rdrawprefs {

namespace tfrmpreferences_detail {

QString u8(const char* s) { return QString::fromUtf8(s); }

gdi::Colour FromQColor(const QColor& c) { return gdi::fromQRgb(c.rgb()); }

// Items drawn by the library onto a canvas of the item's size.
class ItemDelegate : public QStyledItemDelegate {
public:
    using Draw = std::function<void(gdi::Canvas&, const gdi::Rect&, int row, bool selected, gdi::Colour back,
                                    gdi::Colour text)>;
    ItemDelegate(int height, Draw draw, QObject* parent)
        : QStyledItemDelegate(parent), height_(height), draw_(std::move(draw)) {}
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        return QSize(o.rect.width(), height_);
    }
    // The callback draws on a temporary bitmap whose origin is the item's own corner, and the
    // finished image is then copied to the item's place in the list. Callbacks therefore need no
    // offset. Colours come from the palette and already reflect the selection.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        const QRect r = o.rect;
        if (r.width() <= 0 || r.height() <= 0) return;
        const bool selected = (o.state & QStyle::State_Selected) != 0;
        const QPalette& pal = o.palette;
        auto canvas = gdi::Canvas::bitmap(r.width(), r.height());
        gdi::Font f;
        f.family = o.font.family().toStdString();
        // Qt reports a point size of -1 for a font set in pixels, so 9 stands in.
        f.pointSize = o.font.pointSizeF() > 0 ? o.font.pointSizeF() : 9;
        canvas->setFont(f);
        draw_(*canvas, gdi::Rect{0, 0, r.width(), r.height()}, index.row(), selected,
              FromQColor(pal.color(selected ? QPalette::Highlight : QPalette::Base)),
              FromQColor(pal.color(selected ? QPalette::HighlightedText : QPalette::Text)));
        p->drawImage(r.topLeft(), *canvas->image());
    }

private:
    int height_;
    Draw draw_;
};

// The colour shows only because Swatch turns on autoFillBackground, which paints the Window role
// of the palette.
void ShowSwatch(QLabel* swatch, gdi::Colour c) {
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(gdi::toQRgb(c)));
    swatch->setPalette(p);
}

QLabel* Swatch(QWidget* parent) {
    auto* s = new QLabel(parent);
    s->setFixedSize(40, 20);
    s->setAutoFillBackground(true);
    s->setFrameShape(QFrame::Box);
    return s;
}

// The callback is asked for names 0 to count - 1, and row i becomes style i when the handlers cast
// it. The delegates paint these rows themselves, while the text still serves keyboard search.
QListWidget* StyleList(QWidget* parent, int count, const char* (*name)(int)) {
    auto* list = new QListWidget(parent);
    for (int i = 0; i < count; ++i) list->addItem(u8(name(i)));
    return list;
}

}  // namespace tfrmpreferences_detail

using namespace tfrmpreferences_detail;

TfrmPreferences::TfrmPreferences(std::string palIni, QWidget* parent) : QDialog(parent), palIni_(std::move(palIni)) {
    setWindowTitle(u8("Preferences"));
    rdraw::TSGPreferences& prefs = rdraw::SGPreferences();
    const auto fields = SpinFields();
    // Stores each box under the index of its field. Later loops run over all fields and use
    // Spins[i] unchecked, so every field needs one call of this before the filling starts.
    auto spin = [this, fields](int i) {
        auto* s = new QSpinBox(this);
        s->setRange(fields[static_cast<std::size_t>(i)].minimum, fields[static_cast<std::size_t>(i)].maximum);
        Spins[static_cast<std::size_t>(i)] = s;
        return s;
    };

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 6);
    top->setSpacing(4);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(2);
    form->addRow(u8(fields[0].caption), spin(0));
    PickingInside = new QCheckBox(u8("Select &Picking Inside :"), this);
    form->addRow(PickingInside);
    for (int i = 1; i <= 3; ++i) form->addRow(u8(fields[static_cast<std::size_t>(i)].caption), spin(i));
    TextAntialias = new QCheckBox(u8("Text &Antialias :"), this);
    form->addRow(TextAntialias);
    ArcStyle = new QComboBox(this);
    // A list item shows its text as written: the "&" of a caption marks nothing there.
    ArcStyle->addItems({u8("Opened"), u8("Pie"), u8("Chord")});
    ArcStyle->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Beside its short caption, not in the column of the wide ones.
    auto* arcRow = new QHBoxLayout;
    auto* arcLabel = new QLabel(u8("Arc &Style :"), this);
    // The mnemonic in a label needs a buddy to pass the focus to.
    arcLabel->setBuddy(ArcStyle);
    arcRow->addWidget(arcLabel);
    arcRow->addWidget(ArcStyle);
    arcRow->addStretch();
    form->addRow(arcRow);
    form->addRow(u8(fields[4].caption), spin(4));
    form->addRow(u8(fields[5].caption), spin(5));
    top->addLayout(form);

    Pages = new QTabWidget(this);
    auto* blocksPage = new QWidget(Pages);
    auto* bl = new QVBoxLayout(blocksPage);
    bl->setContentsMargins(4, 4, 4, 4);
    auto* heightRow = new QFormLayout;
    // The box is created with the dialog as parent; adding the layout to the page moves it there,
    // as Qt layouts do with their widgets.
    heightRow->addRow(u8(fields[6].caption), spin(6));
    bl->addLayout(heightRow);
    Blocks = new QListWidget(blocksPage);
    // The list is also the parent of its delegate and deletes it, since setItemDelegate does not
    // take ownership.
    Blocks->setItemDelegate(new ItemDelegate(
        32,
        [](gdi::Canvas& c, const gdi::Rect& r, int row, bool selected, gdi::Colour back, gdi::Colour) {
            c.fillSolidRect(r, back);
            // A fresh transformer for each item keeps the view set for one block from carrying
            // over to the next. The row goes straight in as the index into SGBlocks().
            rdraw::TSGImageGraphicsTransformer t(false);
            rdraw::ListItemLook look;
            look.drawEdge = false;
            look.fill = true;
            look.withName = false;
            look.background = back;
            look.selected = selected;
            rdraw::DrawBlockListItem(rdraw::SGBlocks(), t, c, look, r, row);
        },
        Blocks));
    bl->addWidget(Blocks);
    Pages->addTab(blocksPage, u8("&Blocks"));

    auto* penPage = new QWidget(Pages);
    auto* pl = new QVBoxLayout(penPage);
    pl->setContentsMargins(4, 4, 4, 4);
    auto* penRow = new QHBoxLayout;
    auto* widthLabel = new QLabel(u8("&Width :"), penPage);
    PenWidth = new QSpinBox(penPage);
    PenWidth->setRange(0, 40);
    widthLabel->setBuddy(PenWidth);
    PenColourButton = new QPushButton(u8("..."), penPage);
    PenColourButton->setToolTip(u8("Choose pen color"));
    PenSwatch = Swatch(penPage);
    penRow->addWidget(widthLabel);
    penRow->addWidget(PenWidth);
    penRow->addStretch();
    penRow->addWidget(PenColourButton);
    penRow->addWidget(PenSwatch);
    pl->addLayout(penRow);
    auto* penGroup = new QGroupBox(u8("Style"), penPage);
    auto* pg = new QVBoxLayout(penGroup);
    pg->setContentsMargins(4, 4, 4, 4);
    PenStyles = StyleList(penGroup, kPenStyleCount, PenStyleName);
    PenStyles->setItemDelegate(new ItemDelegate(
        26,
        [](gdi::Canvas& c, const gdi::Rect& r, int row, bool, gdi::Colour back, gdi::Colour text) {
            // Starts from the canvas font that paint has set and replaces only family and size, so
            // these rows look the same whatever font the list uses.
            gdi::Font f = c.font();
            f.family = "Arial";
            f.pointSize = 9;
            c.setFont(f);
            DrawPenStyleItem(c, r, row, back, text);
        },
        PenStyles));
    pg->addWidget(PenStyles);
    pl->addWidget(penGroup);
    Pages->addTab(penPage, u8("Selection Pen"));

    auto* brushPage = new QWidget(Pages);
    auto* brl = new QVBoxLayout(brushPage);
    brl->setContentsMargins(4, 4, 4, 4);
    auto* brushRow = new QHBoxLayout;
    BrushColourButton = new QPushButton(u8("..."), brushPage);
    BrushColourButton->setToolTip(u8("Choose brush color"));
    BrushSwatch = Swatch(brushPage);
    brushRow->addStretch();
    brushRow->addWidget(BrushColourButton);
    brushRow->addWidget(BrushSwatch);
    brl->addLayout(brushRow);
    auto* brushGroup = new QGroupBox(u8("Style"), brushPage);
    auto* bg = new QVBoxLayout(brushGroup);
    bg->setContentsMargins(4, 4, 4, 4);
    BrushStyles = StyleList(brushGroup, kBrushStyleCount, BrushStyleName);
    BrushStyles->setItemDelegate(new ItemDelegate(
        26,
        [](gdi::Canvas& c, const gdi::Rect& r, int row, bool, gdi::Colour back, gdi::Colour text) {
            DrawBrushStyleItem(c, r, row, back, text);
        },
        BrushStyles));
    bg->addWidget(BrushStyles);
    brl->addWidget(brushGroup);
    Pages->addTab(brushPage, u8("Selection Brush"));
    Pages->setCurrentIndex(0);
    top->addWidget(Pages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    CloseButton = new QPushButton(u8("Close"), this);
    // Enter closes the dialog. Accepting only ends it, as the changes are stored by then.
    CloseButton->setDefault(true);
    buttons->addWidget(CloseButton);
    top->addLayout(buttons);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    // Opening, in this order; every box filled stores what it shows.
    for (int i = 0; i < rdraw::SGBlocks().Count(); ++i) Blocks->addItem(QString());
    // A stored style outside the list shows as the nearest row. This limits only the display: the
    // handlers are not connected yet, so the preference keeps its value until another row is
    // picked.
    BrushStyles->setCurrentRow(std::clamp(static_cast<int>(prefs.SelectionBrush.style), 0, kBrushStyleCount - 1));
    ShowSwatch(BrushSwatch, prefs.SelectionBrush.colour);
    PenStyles->setCurrentRow(std::clamp(static_cast<int>(prefs.SelectionPen.style), 0, kPenStyleCount - 1));
    ShowSwatch(PenSwatch, prefs.SelectionPen.colour);
    PenWidth->setValue(prefs.SelectionPen.width);
    // setValue limits to the range 0 to 40, and reading it back stores the limited number: a width
    // of 60 becomes 40.
    prefs.SelectionPen.width = PenWidth->value();
    // Finds the spin box by comparing member pointers, so the calls below do not depend on the
    // order of the fields. The limited value is written back to the preference. A member that no
    // field names is passed over.
    auto show = [&prefs, this, fields](std::int32_t rdraw::TSGPreferences::*member) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].preference == member) {
                Spins[i]->setValue(Limited(fields[i], prefs.*member));
                prefs.*member = Spins[i]->value();
            }
    };
    using P = rdraw::TSGPreferences;
    show(&P::ApertureWidth);
    ArcStyle->setCurrentIndex(std::clamp(static_cast<int>(prefs.ArcStyle), 0, 2));
    TextAntialias->setChecked(prefs.TextAntialias);
    show(&P::EllipseSegs);
    show(&P::ArcSegs);
    show(&P::SegmentCurvePoints);
    PickingInside->setChecked(prefs.SelectPickingInside);
    show(&P::ControlPointsWidth);
    show(&P::AlphaChannel);
    show(&P::CurrentBlockHeight);
    // An index past the last block, or a negative one, selects nothing and stays stored as it is.
    if (prefs.CurrentBlock >= 0 && prefs.CurrentBlock < Blocks->count()) Blocks->setCurrentRow(prefs.CurrentBlock);

    // Changes.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QSpinBox* s = Spins[i];
        const auto member = fields[i].preference;
        // A cleared box changes nothing until a number is typed.
        connect(s, &QSpinBox::textChanged, this, [s, member](const QString& text) {
            if (!text.isEmpty()) rdraw::SGPreferences().*member = s->value();
        });
    }
    connect(PenWidth, &QSpinBox::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) rdraw::SGPreferences().SelectionPen.width = PenWidth->value();
    });
    connect(PickingInside, &QCheckBox::toggled, this, [](bool on) { rdraw::SGPreferences().SelectPickingInside = on; });
    connect(TextAntialias, &QCheckBox::toggled, this, [](bool on) { rdraw::SGPreferences().TextAntialias = on; });
    connect(ArcStyle, &QComboBox::currentIndexChanged, this, [](int i) {
        // Qt sends -1 when no entry is current; cast to a byte it would be stored as 255.
        if (i >= 0) rdraw::SGPreferences().ArcStyle = static_cast<std::uint8_t>(i);
    });
    connect(Blocks, &QListWidget::currentRowChanged, this, [](int i) {
        // The row is -1 when the list has no current item, and the last chosen block is then kept.
        if (i >= 0) rdraw::SGPreferences().CurrentBlock = i;
    });
    connect(PenStyles, &QListWidget::currentRowChanged, this, [](int i) {
        // The cast relies on the rows following the pen style values from 0 on.
        if (i >= 0) rdraw::SGPreferences().SelectionPen.style = static_cast<gdi::PenStyle>(i);
    });
    connect(BrushStyles, &QListWidget::currentRowChanged, this, [](int i) {
        if (i >= 0) rdraw::SGPreferences().SelectionBrush.style = static_cast<gdi::BrushStyle>(i);
    });
    connect(PenColourButton, &QPushButton::clicked, this, &TfrmPreferences::ChoosePenColour);
    connect(BrushColourButton, &QPushButton::clicked, this, &TfrmPreferences::ChooseBrushColour);

    // The size is fixed before the move, since rect().center() is half of it and is subtracted to
    // centre the dialog. Without a primary screen the position is left alone.
    setFixedSize(334, 454);
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

// c refers to the live preference, while the colour dialog works on the copy in chosen. Only a
// result of 1 copies it back and repaints the swatch; with any other result both stay as they
// were. The dialog is given palIni_ and this window as parent.
void TfrmPreferences::ChoosePenColour() {
    gdi::Colour& c = rdraw::SGPreferences().SelectionPen.colour;
    rsurface::TFormcolor d(palIni_, this);
    rsurface::ColourValue chosen = c;
    if (d.Execute(c, chosen) != 1) return;
    c = chosen;
    ShowSwatch(PenSwatch, c);
}

// Works like ChoosePenColour, on the selection brush and its own swatch.
void TfrmPreferences::ChooseBrushColour() {
    gdi::Colour& c = rdraw::SGPreferences().SelectionBrush.colour;
    rsurface::TFormcolor d(palIni_, this);
    rsurface::ColourValue chosen = c;
    if (d.Execute(c, chosen) != 1) return;
    c = chosen;
    ShowSwatch(BrushSwatch, c);
}

// Blocks until the dialog is closed. No result is returned, because by then SGPreferences()
// already holds the changes; a caller that shows anything based on them has to refresh it
// afterwards.
void ShowDrawingPreferences(QWidget* parent, const std::string& palIni) {
    TfrmPreferences d(palIni, parent);
    d.exec();
}

}  // namespace kavro::rdrawprefs
