#include "map/control/richtextbox.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "map/render/richtextlayout.h"

namespace kavro::mapwindow {

RichTextBox MeasureRichText(const QTextDocument& doc, double pageWidthMm, double textWidthMm, double dpi) {
    if (!(dpi > 0)) dpi = 96;
    const double pxPerMm = dpi / 25.4;
    // A copy laid out on a device of the given resolution, so that points
    // become the same pixels whatever the widget shows.
    QImage device(1, 1, QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->documentLayout()->setPaintDevice(&device);
    copy->setDocumentMargin(0);
    kavro::render::UseMapTextRendering(*copy);
    copy->setTextWidth(std::max(1.0, textWidthMm * pxPerMm));
    RichTextBox box;
    box.Height = copy->documentLayout()->documentSize().height() / pxPerMm;
    bool inTable = false;
    double widest = 0;
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next()) {
        if (QTextCursor(b).currentTable()) {
            inTable = true;
            break;
        }
        const QTextLayout* l = b.layout();
        if (!l) continue;
        const QTextBlockFormat f = b.blockFormat();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            const double indent = f.leftMargin() + (i == 0 ? f.textIndent() : 0);
            // The advances, or the ink of a glyph that overhangs its advance.
            double right = line.naturalTextWidth();
            for (const QGlyphRun& run : line.glyphRuns())
                right = std::max(right, run.boundingRect().right() - line.x());
            widest = std::max(widest, indent + right);
        }
    }
    if (inTable) {
        box.Width = pageWidthMm;
    } else {
        // Lines wrap at the text width; a word longer than that is cut to it.
        // Whole millimetres up, so that the box holds its widest line.
        box.Width = std::ceil(std::min(widest / pxPerMm, textWidthMm) - 1e-6);
    }
    return box;
}

}  // namespace kavro::mapwindow
