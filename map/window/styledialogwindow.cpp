/*
 * Runs three modal dialogs: a line's style, colour and width, a fill pattern, and a bulk change of
 * text fonts. The Show functions run them and pass a result on only after the dialog was accepted.
 * The line dialog keeps its state in a LineStyleModel and redraws its samples from it after a
 * change; the pattern and font dialogs keep theirs in the widgets, which Entry, Colour and Choice
 * read once exec has returned.
 */
#include "map/window/styledialogwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "map/fonts/vectorfont.h"
#include "map/render/trysuj.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/symbollibrary.h"
#include "map/templates/TGruboscDlg.h"
#include "map/templates/TLineDlg.h"
#include "map/templates/linepreview.h"
#include "map/control/textdialog.h"
#include "map/window/textdialogwindow.h"
#include "platform/gdi/canvas.h"
#include "settings/paths.h"

namespace kavro::mapwindow {

namespace {

// The buttons belong to d and close it through accept and reject, so exec tells the two apart. The
// row itself has no parent until the caller adds it to a layout, which then owns it.
QHBoxLayout* okCancel(QDialog* d) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("&OK", d);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Anuluj", d);
    cancel->setObjectName("CancelBtn");
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}

// A pattern entry's sample: "BRAK", or a rectangle filled with the pattern.
QPixmap patternSample(int entry) {
    QPixmap p(80, 20);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(Qt::black);
    g.drawRect(0, 0, 79, 19);
    if (entry == 0) {
        g.drawText(p.rect(), Qt::AlignCenter, "BRAK");
        return p;
    }
    // Entry 0 has returned above, so the first element is only a placeholder that keeps the index
    // equal to the entry. Entry 1 shows an empty frame, entry 2 a solid fill and entry 3
    // horizontal lines.
    static const Qt::BrushStyle styles[] = {Qt::NoBrush,       Qt::NoBrush,      Qt::SolidPattern,
                                            Qt::HorPattern,    Qt::VerPattern,   Qt::FDiagPattern,
                                            Qt::BDiagPattern,  Qt::CrossPattern, Qt::DiagCrossPattern};
    g.setBrush(QBrush(Qt::black, styles[std::clamp(entry, 0, 8)]));
    g.drawRect(2, 2, 75, 15);
    return p;
}

}  // namespace

// ------------------------------------------------------------------ Tfrmstli

Tfrmstli::Tfrmstli(LineStyleModel& model, std::string sciezka, QWidget* parent)
    : QDialog(parent), model_(model), sciezka_(std::move(sciezka)) {
    setObjectName("frmstli");
    setWindowTitle("Styl linii");
    auto* grid = new QGridLayout(this);
    style_ = new QPushButton("Styl:", this);
    colour_ = new ColourSwatch(this);
    colour_->setText("Kolor:");
    width_ = new QPushButton(QString::fromUtf8("Szerokość:"), this);
    styleSample_ = new QLabel(this);
    styleSample_->setFixedSize(120, 20);
    widthSample_ = new QLabel(this);
    widthSample_->setFixedSize(120, 20);
    example_ = new QLabel(this);
    example_->setFixedSize(92, 66);
    grid->addWidget(style_, 0, 0);
    grid->addWidget(styleSample_, 0, 1);
    grid->addWidget(colour_, 1, 0, 1, 2);
    grid->addWidget(width_, 2, 0);
    grid->addWidget(widthSample_, 2, 1);
    auto* box = new QGroupBox(QString::fromUtf8("Przykład"), this);
    auto* bl = new QVBoxLayout(box);
    bl->addWidget(example_);
    grid->addWidget(box, 0, 2, 3, 1);
    grid->addLayout(okCancel(this), 3, 0, 1, 3);
    colour_->setColour(model_.Colour());

    // The picker gets both the current style and the default one, in packed form; the model
    // changes only if Execute returns true. The samples are redrawn either way.
    connect(style_, &QPushButton::clicked, this, [this] {
        TLineDialog picker;
        picker.SetSciezka(sciezka_);
        picker.SetStyle(model_.Current().Packed());
        picker.SetStartStyle(model_.Default().Packed());
        if (picker.Execute(this)) model_.SetLineStyle(LineStyle32::FromPacked(picker.GetStyle()));
        DrawSamples();
    });
    // The picker is loaded with the current class before it runs, because its class is written
    // back to the model whatever Execute returns.
    connect(width_, &QPushButton::clicked, this, [this] {
        TGruboscDialog picker;
        picker.SetGrubosc(model_.WidthClass());
        picker.Execute(this);
        model_.SetWidthClass(picker.GetGrubosc());
        DrawSamples();
    });
    connect(colour_, &ColourSwatch::colourChanged, this, [this](std::int32_t c) {
        // A negative value is not passed to the model. The swatch is then set from the model
        // again, so it shows the colour actually in force.
        if (c >= 0) model_.SetColour(c);
        colour_->setColour(model_.Colour());
        DrawSamples();
    });
    DrawSamples();
}

// Redraws the style sample, the width sample and the combined example from the model alone, so it
// has to run after each change to the model.
void Tfrmstli::DrawSamples() {
    const LineStyle32 s = model_.Current();
    QImage sample = kavro::linepicker::RenderPreview(120, 20, [&](Trysuj& r) {
        // Style 0 has no stroke to draw and leaves the sample blank for the label or the frame
        // below.
        if (s.Style != 0) kavro::linepicker::DrawStyleStroke(r, s.Style, s.Set, 10, 110, 10);
    });
    if (model_.ShowsDefault()) {
        QPainter p(&sample);
        p.setFont(QFont("Sans Serif", 10));
        p.drawText(3, 15, QString::fromUtf8("Domyślny"));
    }
    {
        // The frame is painted last so that neither stroke nor label covers it. The block ends the
        // painter before the image is converted to a pixmap.
        QPainter p(&sample);
        p.setPen(Qt::black);
        p.drawRect(0, 0, 119, 19);
    }
    styleSample_->setPixmap(QPixmap::fromImage(sample));

    QPixmap w(120, 20);
    w.fill(Qt::white);
    {
        QPainter p(&w);
        // The model holds a width class, not pixels; SymbolPenPixels converts it, here and in the
        // example below, so both show the same thickness.
        p.setPen(QPen(Qt::black, SymbolPenPixels(static_cast<std::uint8_t>(model_.WidthClass()))));
        p.drawLine(4, 10, 116, 10);
    }
    widthSample_->setPixmap(w);

    // The example: the style in the chosen colour and width on the button
    // face; a style its set does not have is drawn plain.
    const LineStyle32 e = model_.ExampleStyle();
    const auto sets = LineStyleSets();
    // The set number is checked before it indexes sets. With a LastStyleNo of 12, style 12 is
    // drawn styled and 13 plain; styles 0 and 1 are plain in any set.
    const bool styled = e.Style > 1 && e.Set < sets.size() && e.Style <= sets[e.Set].LastStyleNo;
    // The canvas does not know the widget palette, so the button colour is read here and passed on
    // as RGB, to make the example blend in with the dialog.
    const QColor face = palette().color(QPalette::Button);
    QImage example = kavro::linepicker::RenderPreview(92, 66, [&](Trysuj& r) {
        kavro::gdi::Canvas& cv = *r.Canvas;
        cv.fillRect({0, 0, 92, 66}, kavro::gdi::Brush::solid(kavro::gdi::rgb(face.red(), face.green(), face.blue())));
        // A negative colour cannot be given to the pen and is drawn as 0, which is black.
        cv.setPenColour(static_cast<kavro::gdi::Colour>(std::max(0, model_.Colour())));
        cv.setPenWidth(SymbolPenPixels(static_cast<std::uint8_t>(model_.WidthClass())));
        cv.setPenStyle(kavro::gdi::PenStyle::Solid);
        // Both branches draw the same diagonal from lower left to upper right. The return leaves
        // only the drawing lambda; the pixmap is still set afterwards.
        if (!styled) {
            cv.moveTo(6, 59);
            cv.lineTo(85, 6);
            return;
        }
        // The pattern begins at phase zero at the lower left end, so repeated redraws of one style
        // look the same.
        double phase = 0;
        r.DrawStyledSegment(e.Style, e.Set, 6, 59, 85, 6, phase);
    });
    example_->setPixmap(QPixmap::fromImage(example));
}

bool ShowLineStyleDialog(QWidget* owner, std::uint16_t& lineType, std::int32_t& colour, std::int32_t defaultColour,
                         std::uint16_t defaultLineType, const std::string& sciezka) {
    LineStyleModel model(lineType, colour, defaultColour, defaultLineType, LineStyleSets());
    Tfrmstli dialog(model, sciezka, owner);
    // On cancel the function returns before Accept, the step that hands the edited values to the
    // caller's variables.
    if (dialog.exec() != QDialog::Accepted) return false;
    model.Accept(lineType, colour);
    return true;
}

bool EditLayerLineStyle(QWidget* owner, std::int32_t& lineType, std::int32_t& colour) {
    // The dialog works with a 16-bit type while the layer keeps 32 bits, so a local copy is edited
    // and written back only after OK. The layer's present type and colour also serve as the
    // defaults.
    auto type = static_cast<std::uint16_t>(lineType);
    if (!ShowLineStyleDialog(owner, type, colour, colour, type, ProgramDir)) return false;
    lineType = type;
    return true;
}

// ------------------------------------------------------------------ patterns

Twypelnienie::Twypelnienie(bool withColour, QWidget* parent) : QDialog(parent) {
    // One class serves two dialogs: with a colour it gets a swatch and the name "wypelnienie",
    // without one it is "frmwypel" and SetColour and Colour have no swatch to work on.
    setObjectName(withColour ? "wypelnienie" : "frmwypel");
    setWindowTitle("Ustawianie stylu");
    auto* l = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setIconSize(QSize(80, 20));
    // Items are added in entry order, so the list's row number is the entry number that SetEntry
    // and Entry use. The items have no text, only the sample as icon.
    for (int i = 0; i < kPatternEntries; ++i) list_->addItem(new QListWidgetItem(QIcon(patternSample(i)), ""));
    l->addWidget(list_);
    if (withColour) {
        swatch_ = new ColourSwatch(this);
        swatch_->setObjectName("im");
        swatch_->setColour(0);
        l->addWidget(swatch_);
    }
    l->addLayout(okCancel(this));
    // A double click on a pattern counts as choosing it and pressing OK.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// An entry outside the list is moved to its nearest end, so -1 selects row 0 and some row is
// selected when the dialog opens.
void Twypelnienie::SetEntry(int entry) { list_->setCurrentRow(std::clamp(entry, 0, kPatternEntries - 1)); }
int Twypelnienie::Entry() const { return list_->currentRow(); }
void Twypelnienie::SetColour(std::int32_t c) {
    if (swatch_) swatch_->setColour(c);
}
// -1 means that the dialog was built without a colour.
std::int32_t Twypelnienie::Colour() const { return swatch_ ? swatch_->colour() : -1; }

bool ShowPatternDialog(QWidget* owner, int& code, std::int32_t* colour) {
    // A null colour pointer selects the dialog without a swatch; the pointer is tested again
    // before each use.
    Twypelnienie d(colour != nullptr, owner);
    d.SetEntry(PatternEntryOfCode(code));
    if (colour) d.SetColour(*colour);
    if (d.exec() != QDialog::Accepted) return false;
    // The caller's code and the list row are different numberings, converted on the way in by
    // PatternEntryOfCode and back here. After a cancel neither code nor colour has been touched.
    code = PatternCodeOfEntry(d.Entry());
    if (colour) *colour = d.Colour();
    return true;
}

// ------------------------------------------------------------------ TN_font

TN_font::TN_font(std::vector<std::string> fonts, QWidget* parent) : QDialog(parent) {
    setObjectName("N_font");
    setWindowTitle("Czcionka");
    auto* l = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    l->addLayout(g);
    g->addWidget(new QLabel("C&zcionka :"), 0, 0);
    font_ = new QComboBox(this);
    // This first item means that the font stays as it is; Choice tells it by its index, not its
    // text, so it has to remain at index 0.
    font_->addItem("????????");
    for (const std::string& f : fonts) font_->addItem(QString::fromStdString(f));
    font_->setCurrentIndex(0);
    g->addWidget(font_, 0, 1);
    g->addWidget(new QLabel("&Rozmiar :"), 1, 0);
    size_ = new QComboBox(this);
    size_->setEditable(true);
    for (const char* h : {"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"}) size_->addItem(h);
    // Adding the first size to an empty box makes it the current one, so the text has to be reset
    // after the loop.
    size_->setCurrentText("");
    g->addWidget(size_, 1, 1);

    auto* style = new QGroupBox("Styl :", this);
    auto* sl = new QGridLayout(style);
    // The boxes start grey, which Choice reports as TriState::Grey, distinct from both checked and
    // cleared, so an attribute the user leaves alone can be told from one to switch off.
    const auto tri = [&](const char* caption, int row) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), style);
        b->setTristate(true);
        b->setCheckState(Qt::PartiallyChecked);
        sl->addWidget(b, row, 0);
        return b;
    };
    italic_ = tri("Kursywa", 0);
    bold_ = tri("Pogrubiony", 1);
    underline_ = tri("Podkreślony", 2);
    masking_ = tri("Przesłaniać", 3);
    // Radio buttons with the same parent exclude one another, so each set needs its own group box
    // as parent; with the dialog as parent, a choice of scope would clear the choice of line.
    keepLine_ = new QRadioButton("?????", style);
    single_ = new QRadioButton("---------", style);
    double_ = new QRadioButton("=====", style);
    keepLine_->setChecked(true);
    sl->addWidget(keepLine_, 0, 1);
    sl->addWidget(single_, 1, 1);
    sl->addWidget(double_, 2, 1);
    l->addWidget(style);

    auto* scope = new QGroupBox(QString::fromUtf8("Zmień"), this);
    auto* scl = new QVBoxLayout(scope);
    whole_ = new QRadioButton(QString::fromUtf8("w całej mapie"), scope);
    editable_ = new QRadioButton("na warstwie edytowalnej", scope);
    editable_->setChecked(true);
    scl->addWidget(whole_);
    scl->addWidget(editable_);
    l->addWidget(scope);

    auto* orient = new QGroupBox(QString::fromUtf8("Zmień orientację"), this);
    auto* ol = new QVBoxLayout(orient);
    keepOrient_ = new QRadioButton("zostaw bez zmian", orient);
    toFrame_ = new QRadioButton(QString::fromUtf8("ustaw wszystkie \"do ramki\""), orient);
    toGrid_ = new QRadioButton(QString::fromUtf8("ustaw wszystkie \"do siatki\""), orient);
    keepOrient_->setChecked(true);
    ol->addWidget(keepOrient_);
    ol->addWidget(toFrame_);
    ol->addWidget(toGrid_);
    l->addWidget(orient);

    auto* angle = new QGroupBox(QString::fromUtf8("Kąt pochylenia"), this);
    auto* al = new QHBoxLayout(angle);
    keepAngle_ = new QRadioButton("zostaw bez zmian", angle);
    angleTo_ = new QRadioButton(QString::fromUtf8("zmień na:"), angle);
    keepAngle_->setChecked(true);
    // Typing an angle does not select the button beside it; Choice takes ChangeAngle from angleTo_
    // alone.
    angle_ = new QLineEdit("0.0", angle);
    al->addWidget(keepAngle_);
    al->addWidget(angleTo_);
    al->addWidget(angle_);
    l->addWidget(angle);
    l->addLayout(okCancel(this));
}

TextFontChange TN_font::Choice() const {
    TextFontChange c;
    // Index 0 is the placeholder and -1 means no selection; both give an empty font name.
    c.FontName = font_->currentIndex() <= 0 ? std::string() : font_->currentText().toStdString();
    c.SizeText = size_->currentText().toStdString();
    const auto state = [](const QCheckBox* b) {
        switch (b->checkState()) {
        case Qt::Checked: return TriState::Checked;
        case Qt::Unchecked: return TriState::Cleared;
        default: return TriState::Grey;
        }
    };
    // The line choice goes in as 2 for double, 1 for single and 0 for no change, together with the
    // four box states; SetMask and ClearMask receive the result.
    StyleMasks(state(italic_), state(bold_), state(underline_), state(masking_),
               double_->isChecked() ? 2 : (single_->isChecked() ? 1 : 0), c.SetMask, c.ClearMask);
    c.EditableLayerOnly = editable_->isChecked();
    // With neither button checked, the orientation falls through to Keep.
    c.Orient = toFrame_->isChecked()  ? TextFontChange::Orientation::ToFrame
               : toGrid_->isChecked() ? TextFontChange::Orientation::ToGrid
                                      : TextFontChange::Orientation::Keep;
    c.ChangeAngle = angleTo_->isChecked();
    std::string a = angle_->text().toStdString();
    // Either decimal sign is accepted: "12,5" is read as 12.5. A text that cannot be read gives 0,
    // and the angle is parsed even when ChangeAngle is false.
    std::replace(a.begin(), a.end(), ',', '.');
    if (!ReadDotNumber(a, c.Angle)) c.Angle = 0;
    return c;
}

void ShowTextFontChange(QWidget* owner, Ttabele& table, bool& changed, double widthRatio) {
    // Cleared first, so that a cancelled dialog reports no change; after OK the value comes from
    // ApplyTextFontChange.
    changed = false;
    std::vector<std::string> fonts;
    ListVectorFonts(fonts);
    TN_font d(fonts, owner);
    if (d.exec() != QDialog::Accepted) return;
    changed = ApplyTextFontChange(table, d.Choice(), widthRatio);
}

}  // namespace kavro::mapwindow
