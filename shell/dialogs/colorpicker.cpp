/*
 * Computes the layout and marking of two colour pickers, and links the standard dialog's custom
 * colours to the registry. The marking functions compare the current colour with a fixed table and
 * fall back to the user button when nothing matches. CustomColourSlots loads the registry texts
 * into Qt's application-wide custom colours when made and, when destroyed, writes them back if a
 * slot differs. The painting function draws a colour, or a pattern for none, with the caller's
 * painter.
 */
#include "shell/dialogs/colorpicker.h"

#include <QBrush>
#include <QColor>
#include <QColorDialog>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <charconv>

#include "platform/registry/registry.h"

namespace kavro::colorpicker {

using kavro::gdi::rgb;

// The index is row * 8 + column, matching the positions of PaletteButtonRect; reordering entries
// moves colours on screen.
const std::array<Colour, PaletteSize>& Palette() {
    static const std::array<Colour, PaletteSize> palette = {
        rgb(0, 0, 0),       rgb(128, 128, 128), rgb(64, 0, 0),      rgb(64, 64, 0),
        rgb(0, 64, 0),      rgb(0, 64, 64),     rgb(0, 0, 64),      rgb(64, 0, 64),
        rgb(32, 32, 32),    rgb(144, 144, 144), rgb(128, 0, 0),     rgb(128, 128, 0),
        rgb(0, 128, 0),     rgb(0, 128, 128),   rgb(0, 0, 128),     rgb(128, 0, 128),
        rgb(48, 48, 48),    rgb(160, 160, 160), rgb(192, 0, 0),     rgb(192, 192, 0),
        rgb(0, 192, 0),     rgb(0, 192, 192),   rgb(0, 0, 192),     rgb(192, 0, 192),
        rgb(64, 64, 64),    rgb(176, 176, 176), rgb(255, 0, 0),     rgb(255, 255, 0),
        rgb(0, 255, 0),     rgb(0, 255, 255),   rgb(0, 0, 255),     rgb(255, 0, 255),
        rgb(80, 80, 80),    rgb(192, 192, 192), rgb(255, 64, 64),   rgb(255, 255, 64),
        rgb(64, 255, 64),   rgb(64, 255, 255),  rgb(64, 64, 255),   rgb(255, 64, 255),
        rgb(96, 96, 96),    rgb(208, 208, 208), rgb(255, 128, 128), rgb(255, 255, 128),
        rgb(128, 255, 128), rgb(128, 255, 255), rgb(128, 128, 255), rgb(255, 128, 255),
        rgb(112, 112, 112), rgb(255, 255, 255), rgb(255, 192, 192), rgb(255, 255, 192),
        rgb(192, 255, 192), rgb(192, 255, 255), rgb(192, 192, 255), rgb(255, 192, 255),
    };
    return palette;
}

// Nine entries make one row on screen, although the source lines hold ten, so rows here and there
// do not coincide.
const std::array<Colour, SwatchCount>& Swatches() {
    static const std::array<Colour, SwatchCount> swatches = {
        rgb(0, 0, 0),       rgb(128, 128, 128), rgb(64, 0, 0),      rgb(114, 46, 0),    rgb(64, 64, 0),
        rgb(0, 64, 0),      rgb(0, 64, 64),     rgb(0, 0, 64),      rgb(64, 0, 64),     rgb(32, 32, 32),
        rgb(144, 144, 144), rgb(128, 0, 0),     rgb(173, 69, 0),    rgb(128, 128, 0),   rgb(0, 128, 0),
        rgb(0, 128, 128),   rgb(0, 0, 128),     rgb(128, 0, 128),   rgb(48, 48, 48),    rgb(160, 160, 160),
        rgb(192, 0, 0),     rgb(216, 86, 0),    rgb(192, 192, 0),   rgb(0, 192, 0),     rgb(0, 192, 192),
        rgb(0, 0, 192),     rgb(192, 0, 192),   rgb(64, 64, 64),    rgb(176, 176, 176), rgb(255, 0, 0),
        rgb(255, 102, 0),   rgb(255, 255, 0),   rgb(0, 255, 0),     rgb(0, 255, 255),   rgb(0, 0, 255),
        rgb(255, 0, 255),   rgb(80, 80, 80),    rgb(192, 192, 192), rgb(255, 64, 64),   rgb(255, 154, 87),
        rgb(255, 255, 64),  rgb(64, 255, 64),   rgb(64, 255, 255),  rgb(64, 64, 255),   rgb(255, 64, 255),
        rgb(96, 96, 96),    rgb(208, 208, 208), rgb(255, 128, 128), rgb(255, 190, 146), rgb(255, 255, 128),
        rgb(128, 255, 128), rgb(128, 255, 255), rgb(128, 128, 255), rgb(255, 128, 255), rgb(112, 112, 112),
        rgb(255, 255, 255), rgb(255, 192, 192), rgb(255, 224, 203), rgb(255, 255, 192), rgb(192, 255, 192),
        rgb(192, 255, 255), rgb(192, 192, 255), rgb(255, 192, 255),
    };
    return swatches;
}

PixelRect SwatchRect(int i) {
    // Swatch 0 has the same place as UserButtonRect, below the grid whose last row ends at y =
    // 173.
    if (i <= 0) return {5, 176, 25, 196};
    // Swatch numbers start at 1, hence i - 1. Swatch 11 gives 10 % 9 = 1 and 10 / 9 = 1, so its
    // corner is at (25, 53).
    const int x = 5 + 20 * ((i - 1) % SwatchColumns);
    const int y = 33 + 20 * ((i - 1) / SwatchColumns);
    return {x, y, x + 20, y + 20};
}

SwatchMarking MarkSwatches(Colour selected, Colour userSquare) {
    SwatchMarking m;
    m.UserSquare = userSquare;
    bool any = false;
    for (int i = 1; i <= SwatchCount; ++i) {
        // The table starts at index 0 but Down at the user swatch, so the same colour is at i - 1
        // in one and at i in the other.
        const bool on = Swatches()[static_cast<std::size_t>(i - 1)] == selected;
        m.Down[static_cast<std::size_t>(i)] = on;
        any = any || on;
    }
    // NoColour gets no special case here, unlike in MarkColour: it equals no fixed swatch and so
    // marks the user swatch.
    if (!any) {
        m.UserSquare = selected;
        m.Down[0] = true;
    }
    return m;
}

PixelRect PaletteButtonRect(int row, int column) {
    const int x = 5 + 20 * column;
    const int y = 33 + 20 * row;
    return {x, y, x + 20, y + 20};
}

PixelRect UserButtonRect() { return {5, 176, 25, 196}; }

// The right edge comes to pickerWidth - 5, mirroring the left margin: a width of 173 gives 168.
PixelRect OtherButtonRect(int pickerWidth) { return {28, 176, 28 + pickerWidth - 33, 196}; }

Marking MarkColour(Colour current, Colour userSquare) {
    Marking m;
    m.UserSquare = userSquare;
    // Returning early keeps NoColour from counting as an unmatched colour, which would overwrite
    // the user square.
    if (current == NoColour) return m;
    bool any = false;
    for (int i = 0; i < PaletteSize; ++i) {
        m.PaletteDown[static_cast<std::size_t>(i)] = Palette()[static_cast<std::size_t>(i)] == current;
        any = any || m.PaletteDown[static_cast<std::size_t>(i)];
    }
    if (!any) {
        m.UserSquare = current;
        m.UserDown = true;
    }
    return m;
}

PixelPoint PickerPosition(const PixelRect& box, PixelSize picker, const PixelRect& screen) {
    PixelPoint p{box.Left, box.Bottom};
    // A box at x = 1800 with a picker 173 wide on a screen ending at 1920 would reach 1973, so the
    // picker moves to 1747. Ending exactly at the edge is accepted.
    if (p.X + picker.Width > screen.Right) p.X = screen.Right - picker.Width;
    // Measured from the box's top, so the picker does not cover the box: with the box at 1000 to
    // 1020, a height of 202 and the screen ending at 1080, it opens at 798.
    if (p.Y + picker.Height > screen.Bottom) p.Y = box.Top - picker.Height;
    return p;
}

// The slot must be 0 to 15 for the letters A to P; it is not checked here.
std::string CustomColourName(int slot) { return std::string("Color") + static_cast<char>('A' + slot); }

std::string CustomColourText(Colour c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text(6, '0');
    // Fills from the lowest hex digit backwards, keeping leading zeros and dropping bits above the
    // low 24. Red is the low byte, so pure red is written "0000FF", not "FF0000".
    for (int i = 5; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digits[c & 0xF];
        c >>= 4;
    }
    return text;
}

std::optional<Colour> ParseCustomColourText(const std::string& text) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    Colour value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Parsing stops at the first character that is no hex digit, so "12G" yields a value but is
    // refused because the end was not reached. Shorter texts such as "FF" are accepted.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::array<std::string, CustomColourCount> ReadCustomColourTexts(const kavro::registry::Registry& registry) {
    std::array<std::string, CustomColourCount> texts;
    for (int i = 0; i < CustomColourCount; ++i)
        texts[static_cast<std::size_t>(i)] =
            registry.readString(kavro::registry::Hive::CurrentUser, CustomColoursKey, CustomColourName(i));
    return texts;
}

bool WriteCustomColourTexts(kavro::registry::Registry& registry,
                            const std::array<std::string, CustomColourCount>& texts) {
    bool ok = true;
    // The write stands before "&& ok" so that one failure does not keep the later slots from being
    // written; the result is true only if all succeed.
    for (int i = 0; i < CustomColourCount; ++i)
        ok = registry.writeString(kavro::registry::Hive::CurrentUser, CustomColoursKey, CustomColourName(i),
                                  texts[static_cast<std::size_t>(i)]) &&
             ok;
    return ok;
}

CustomColourSlots::CustomColourSlots(std::string registryFile) : registryFile_(std::move(registryFile)) {
    // Uses the member, since the parameter has already been moved from.
    const kavro::registry::Registry registry(registryFile_);
    storedTexts_ = ReadCustomColourTexts(registry);
    for (int i = 0; i < CustomColourCount; ++i) {
        if (const auto c = ParseCustomColourText(storedTexts_[static_cast<std::size_t>(i)]))
            QColorDialog::setCustomColor(i, QColor::fromRgb(kavro::gdi::toQRgb(*c)));
        // Read back from the dialog even when the text could not be parsed, so the slot's default
        // is the baseline and does not later count as a change.
        startColours_[static_cast<std::size_t>(i)] = QColorDialog::customColor(i).rgb();
    }
}

CustomColourSlots::~CustomColourSlots() {
    // A slot that nobody changed keeps its text, even an empty one.
    std::array<std::string, CustomColourCount> texts = storedTexts_;
    for (int i = 0; i < CustomColourCount; ++i) {
        // The dialog's colours are compared, not the texts, so a stored "ff" is not rewritten as
        // "0000FF" merely for its spelling.
        const QRgb now = QColorDialog::customColor(i).rgb();
        if (now != startColours_[static_cast<std::size_t>(i)])
            texts[static_cast<std::size_t>(i)] = CustomColourText(kavro::gdi::fromQRgb(now));
    }
    // Without a change the registry is not opened for writing. Otherwise all sixteen texts are
    // written, the untouched ones just as they were read.
    if (texts != storedTexts_) {
        kavro::registry::Registry registry(registryFile_);
        WriteCustomColourTexts(registry, texts);
    }
}

void PaintColourSwatch(QPainter& painter, const QRect& item, Colour active, const QColor& boxColour,
                       const QColor& face, const QColor& shadow) {
    // Paired with the restore at the end, so the caller's pen, brush and brush origin survive.
    painter.save();
    if (active == NoColour) {
        painter.setPen(shadow);
        painter.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect reaches one pixel past the given width and height;
        // shrinking by 1 keeps the outline inside the item.
        painter.drawRect(item.adjusted(0, 0, -1, -1));
        QImage checker(8, 8, QImage::Format_RGB32);
        // Neighbouring pixels alternate: an even x + y takes the face colour, an odd one the
        // shadow.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) checker.setPixel(x, y, ((x + y) % 2 == 0 ? face : shadow).rgb());
        QBrush brush(checker);
        const QRect inner = item.adjusted(1, 1, -1, -1);
        // Ties the pattern to the item; otherwise the colour in its corner would depend on where
        // the item lies in the painter's coordinates.
        painter.setBrushOrigin(inner.topLeft());
        painter.fillRect(inner, brush);
    } else {
        painter.fillRect(item, boxColour);
        painter.setPen(QColor(128, 128, 128));
        painter.setBrush(QColor::fromRgb(kavro::gdi::toQRgb(active)));
        painter.drawRect(item.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

}  // namespace kavro::colorpicker
