/*
 * Builds two floating tool windows and a modal font dialog. Each tool window keeps a value set
 * from outside, redraws its preview image when the value is set, and turns clicks into signals, so
 * choosing and applying are left to whoever is connected. In the font dialog the controls
 * themselves hold the state: accept() keeps it open on unusable input, and ShowLabelFontDialog
 * copies the results out only after OK. Colours travel as integers and become Qt colours only for
 * painting.
 */
#include "map/window/constructionwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "map/fonts/vectorfont.h"
#include "map/render/trysuj.h"
#include "map/symbols/linestyles.h"
#include "map/symbols/symbollibrary.h"
#include "map/templates/linepreview.h"
#include "map/control/sidelabels.h"

namespace kavro::mapwindow {

namespace {

// The low byte is red: 0x0000FF gives pure red and 0xFF0000 pure blue. Bits above the 24 colour
// bits are ignored.
QColor rgb(std::int32_t c) {
    // Colours are kept as 0x00BBGGRR.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Without a precision, to_chars writes the shortest text that reads back as the same number, with
// '.' in any locale: 2.5 gives "2.5" and 5.0 gives "5". No double needs more than 24 characters
// that way, so the buffer suffices.
std::string sizeText(double h) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, h);
    return std::string(buffer, r.ptr);
}

}  // namespace

void ClickableImage::mousePressEvent(QMouseEvent*) { emit clicked(); }

QImage FillPreviewImage(int width, int height, std::int32_t fillValue, std::int32_t pageColour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(rgb(pageColour));
    QPainter p(&image);
    // A one-pixel pen draws its right and bottom edges at x + width and y + height, so the size is
    // one less to keep them inside the image.
    const QRect r(0, 0, width - 1, height - 1);
    p.setPen(Qt::white);
    p.setBrush(rgb(pageColour));
    p.drawRect(r);
    // The shift is done unsigned; a signed one would turn a top byte of 0x80 or more into a
    // negative pattern.
    const int pattern = static_cast<int>(static_cast<std::uint32_t>(fillValue) >> 24);
    const std::int32_t colour = fillValue & 0xFFFFFF;
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    Qt::BrushStyle style = Qt::NoBrush;
    // 0x030000FF, for example, is pattern 3 with colour 0x0000FF: hatches[1], vertical red lines.
    // Pattern 0 and values above 8 keep NoBrush, which leaves just the frame.
    if (pattern == 1 || pattern == 8) style = Qt::SolidPattern;
    else if (pattern >= 2 && pattern <= 7) style = hatches[pattern - 2];
    p.setPen(Qt::black);
    // Pattern 8 ignores the stored colour and fills with white.
    p.setBrush(QBrush(pattern == 8 ? QColor(Qt::white) : rgb(colour), style));
    p.drawRect(r);
    return image;
}

// ------------------------------------------------------------------ fill window

Tfw_wypel::Tfw_wypel(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("fw_wypel");
    setWindowTitle(QString::fromUtf8("Wypełnienie"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(3, 3, 3, 3);
    im12_ = new ClickableImage(this);
    im12_->setObjectName("im12");
    // drawPreview() takes the image size from this label, so the size must be fixed before the
    // first drawing, ahead of any layout pass.
    im12_->setFixedSize(100, 40);
    im12_->setToolTip(QString::fromUtf8("Wybór wypełnienia"));
    connect(im12_, &ClickableImage::clicked, this, &Tfw_wypel::previewClicked);
    l->addWidget(im12_);
    sb12_ = new QPushButton("Zastosuj", this);
    sb12_->setObjectName("sb12");
    connect(sb12_, &QPushButton::clicked, this, &Tfw_wypel::applyClicked);
    l->addWidget(sb12_);
    drawPreview();
}

// Emits nothing, so it can be called in answer to previewClicked without starting a loop.
void Tfw_wypel::SetFill(std::int32_t fillValue) {
    fill_ = fillValue;
    drawPreview();
}

// Packs the window's own background into the 0x00BBGGRR form that FillPreviewImage takes, so the
// unfilled parts of the preview match the window around it.
void Tfw_wypel::drawPreview() {
    const QColor page = palette().color(QPalette::Window);
    const std::int32_t pageColour = page.red() | (page.green() << 8) | (page.blue() << 16);
    im12_->setPixmap(QPixmap::fromImage(FillPreviewImage(im12_->width(), im12_->height(), fill_, pageColour)));
}

// ------------------------------------------------------------------ line-style window

Tfw_styl_linii::Tfw_styl_linii(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("fw_styl_linii");
    setWindowTitle("Styl linii");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(3, 3, 3, 3);
    im13_ = new ClickableImage(this);
    im13_->setObjectName("im13");
    im13_->setFixedSize(120, 24);
    // The preview and the change button raise the same signal, so a receiver needs one handler for
    // both.
    connect(im13_, &ClickableImage::clicked, this, &Tfw_styl_linii::changeRequested);
    l->addWidget(im13_);
    auto* row = new QHBoxLayout;
    change_ = new QPushButton(QString::fromUtf8("Zmień styl"), this);
    change_->setObjectName("sb14");
    connect(change_, &QPushButton::clicked, this, &Tfw_styl_linii::changeRequested);
    row->addWidget(change_);
    sb13_ = new QPushButton("Zastosuj", this);
    sb13_->setObjectName("sb13");
    sb13_->setToolTip(QString::fromUtf8("Zastosuj dla wybranych obiektów"));
    connect(sb13_, &QPushButton::clicked, this, &Tfw_styl_linii::applyClicked);
    row->addWidget(sb13_);
    l->addLayout(row);
    drawPreview();
}

// All four values are stored before the single redraw, because the picture depends on their
// combination.
void Tfw_styl_linii::SetStyle(std::int32_t lineType, std::int32_t colour, std::int32_t layerColour, int scaleClass) {
    lineType_ = lineType;
    colour_ = colour;
    layerColour_ = layerColour;
    scaleClass_ = scaleClass;
    drawPreview();
}

// Three cases are drawn: line type 0 as a word, a resolved style above 1 by DrawStyleStroke while
// the image is rendered, and styles up to 1 as a plain pen line painted on the finished image. The
// frame comes last, over all of them.
void Tfw_styl_linii::drawPreview() {
    const int w = im13_->width(), h = im13_->height();
    const LineStyle32 s = ResolveLineType(static_cast<std::uint16_t>(lineType_), scaleClass_);
    // Any negative colour, not just -1, selects the layer's colour.
    const std::int32_t colour = colour_ < 0 ? layerColour_ : colour_;
    QImage image = kavro::linepicker::RenderPreview(w, h, [&](Trysuj& r) {
        // The stroke is inset by half the height at both ends: at 120 by 24 it runs from x = 12 to
        // x = 108 at y = 12. The plain line below uses the same points.
        if (lineType_ != 0 && s.Style > 1) kavro::linepicker::DrawStyleStroke(r, s.Style, s.Set, h / 2, w - h / 2, h / 2);
    });
    QPainter p(&image);
    if (lineType_ == 0) {
        // drawText takes the baseline, so adding the ascent puts the top of the text at y = 7 for
        // any font.
        p.drawText(13, 7 + p.fontMetrics().ascent(), QString::fromUtf8("Domyślny"));
    } else if (s.Style <= 1) {
        p.setPen(QPen(rgb(colour), std::max<int>(1, SymbolPenPixels(s.Width))));
        p.drawLine(h / 2, h / 2, w - h / 2, h / 2);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, w - 1, h - 1);
    // Painting ends before the image is converted, so the pixmap is made from the finished
    // picture.
    p.end();
    im13_->setPixmap(QPixmap::fromImage(image));
}

// Reporting from the events instead of from callers also covers a window closed by its title bar,
// so a connected toggle can stay in step.
void Tfw_styl_linii::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    emit visibilityChanged(true);
}

void Tfw_styl_linii::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    emit visibilityChanged(false);
}

// ------------------------------------------------------------------ font dialog

TLabelFont::TLabelFont(const std::string& font, char styleLetter, double height, QWidget* parent)
    : QDialog(parent), height_(height > 0 ? height : 2.5) {
    setObjectName("fontfrm");
    setWindowTitle("Czcionka");
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    l->addLayout(form);
    font_ = new QComboBox(this);
    font_->setObjectName("Czc_ComboBox");
    std::vector<std::string> fonts;
    ListVectorFonts(fonts);
    int at = -1;
    for (const std::string& f : fonts) {
        font_->addItem(QString::fromStdString(f));
        // Case is ignored, so a stored "ARIAL" still finds "Arial". If several entries match, the
        // last one is selected.
        if (QString::fromStdString(f).compare(QString::fromStdString(font), Qt::CaseInsensitive) == 0)
            at = font_->count() - 1;
    }
    // Adding the first item to a combo box selects it, so -1 has to be set explicitly to show that
    // the font is not in the list. accept() then holds the dialog open until one is picked.
    font_->setCurrentIndex(at);
    form->addRow("Czcionka :", font_);
    size_ = new QComboBox(this);
    size_->setObjectName("Roz_Edit");
    size_->setEditable(true);
    for (const char* h : {"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"}) size_->addItem(h);
    // Set after the items are added, since the first one added would replace the text. The box is
    // editable, so a height outside the list shows as well.
    size_->setCurrentText(QString::fromStdString(sizeText(height_)));
    form->addRow("Rozmiar :", size_);
    // Bits: 1 bold, 2 italic, 4 underline, 8 double underline, 16 masking. StyleLetter() must put
    // them together the same way.
    const std::uint8_t flags = FontStyleFlags(styleLetter);
    const auto check = [this, l](const char* caption, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setChecked(on);
        l->addWidget(c);
        return c;
    };
    bold_ = check("Pogrubiony", flags & 1);
    italic_ = check("Kursywa", flags & 2);
    underline_ = check("Podkreślony", flags & 4);
    doubleUnderline_ = check("=======", flags & 8);
    // The boxes were set before the connection below existed, so the starting state is applied by
    // hand.
    doubleUnderline_->setEnabled(underline_->isChecked());
    connect(underline_, &QCheckBox::toggled, doubleUnderline_, &QWidget::setEnabled);
    masking_ = check("Przesłaniać", flags & 16);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText("&Anuluj");
    // accept() is virtual, so this connection reaches TLabelFont::accept and its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
    font_->setFocus();
}

std::string TLabelFont::Font() const { return font_->currentText().toStdString(); }

// The double underline counts only together with the underline: its box can stay checked while
// disabled. With bold and double checked but underline off, the flags are 1, not 9.
char TLabelFont::StyleLetter() const {
    return FontStyleLetter((bold_->isChecked() ? 1 : 0) | (italic_->isChecked() ? 2 : 0) |
                           (underline_->isChecked() ? 4 : 0) |
                           (underline_->isChecked() && doubleUnderline_->isChecked() ? 8 : 0) |
                           (masking_->isChecked() ? 16 : 0));
}

// Falls back to the height the dialog opened with when the text is no usable size. After OK that
// does not arise, as accept() has tested the same text.
double TLabelFont::Height() const {
    const std::optional<double> h = SideLabelSize(size_->currentText().toStdString());
    return h ? *h : height_;
}

// Checks the font first, then the size. The first one that fails gets the focus and the dialog
// stays open without a message.
void TLabelFont::accept() {
    if (font_->currentIndex() < 0 || font_->currentText().isEmpty()) {
        font_->setFocus();
        return;
    }
    if (!SideLabelSize(size_->currentText().toStdString())) {
        size_->setFocus();
        return;
    }
    QDialog::accept();
}

// On Cancel the three references keep their old values.
bool ShowLabelFontDialog(QWidget* owner, std::string& font, char& styleLetter, double& height) {
    TLabelFont d(font, styleLetter, height, owner);
    if (d.exec() != QDialog::Accepted) return false;
    font = d.Font();
    styleLetter = d.StyleLetter();
    height = d.Height();
    return true;
}

}  // namespace kavro::mapwindow
