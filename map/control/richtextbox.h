#pragma once
// The box a rich map text takes: its height and width in millimetres on
// the sheet, measured from the laid-out document as the rich-text dialog
// returns them to the text tool.
class QTextDocument;

namespace kavro::mapwindow {

// A4's width and height in millimetres: the page of a new rich text.
inline constexpr double kRichPageWidthMm = 210, kRichPageHeightMm = 297;

struct RichTextBox {
    double Width = 0, Height = 0;  // mm
};

// `doc` laid out without margins at `dpi` pixels an inch over a text width
// of `textWidthMm`: the height of the whole document; the width of its
// widest line (its ink included) in whole millimetres up, so that the box
// holds it, or `pageWidthMm` as it is when a
// paragraph lies in a table. `doc` itself is left as it was.
RichTextBox MeasureRichText(const QTextDocument& doc, double pageWidthMm, double textWidthMm, double dpi);

}  // namespace kavro::mapwindow
