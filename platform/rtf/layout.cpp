/*
 * Turns a parsed model into the contents of a QTextDocument through one cursor that moves from
 * block to block. A paragraph becomes a text block with its runs, pictures and list membership; a
 * table becomes a QTextTable whose cells are filled by the same paragraph code. A flag named fresh
 * travels along and tells whether the cursor already stands in an empty block to be formatted or a
 * new one must be inserted. Lengths arrive in twips and leave as layout pixels. Tables are built
 * in a fixed order: grid, spans, texts, then cell formats.
 */
#include <algorithm>
#include <cmath>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QTextTableCell>
#include <QTextTableFormat>
#include <vector>

#include "platform/gdi/fontmap.h"
#include "platform/metafile/metafile.h"
#include "platform/rtf/rtf.h"

namespace kavro::rtf {

namespace {

Qt::Alignment toQt(Align a) {
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Justify: return Qt::AlignJustify;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

// The family that stands in for a face of the font table (the default one for
// none), alone: no other font fills in characters it lacks.
QStringList families(const std::string& face) { return QStringList{QString::fromStdString(gdi::drawingFamily(face))}; }

QTextCharFormat toQt(const CharFormat& f) {
    QTextCharFormat q;
    q.setFontFamilies(families(f.font));
    if (!f.font.empty()) q.setProperty(kFaceNameProperty, QString::fromStdString(f.font));
    q.setFontStyleStrategy(QFont::NoFontMerging);
    // The parser limits sizes too, but a model built by hand reaches this line unchecked.
    q.setFontPointSize(std::clamp(f.pointSize, kMinPointSize, kMaxPointSize));
    q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.italic);
    q.setFontUnderline(f.underline);
    q.setFontStrikeOut(f.strikeOut);
    if (f.protect) q.setProperty(kProtectedTextProperty, true);
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. Without a
    // colour no foreground is set, so the text takes the one it is drawn with by default.
    if (f.color) q.setForeground(QBrush(QColor(int((*f.color >> 16) & 0xFF), int((*f.color >> 8) & 0xFF), int(*f.color & 0xFF))));
    return q;
}

}  // namespace

namespace {

constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch, 96 layout pixels an inch

// Metafiles are drawn at this many image pixels a layout pixel, for print.
constexpr double kMetafileOversample = 3.0;
// Pixels of the image a metafile is drawn to.
constexpr double kMetafileMaxPixels = 4.0 * 1024 * 1024;

}  // namespace

// A picture that does not decode is left out.
bool insertPicture(QTextCursor& cursor, const Picture& pic) {
    QImage image;
    // Zero here means that the source gave no size. Metafiles then ask for their own size below,
    // and bitmaps fall back to their pixel size.
    double w = pic.widthTwips / kTwipsPerPixel, h = pic.heightTwips / kTwipsPerPixel;
    const bool metafile = pic.kind == Picture::Wmf || pic.kind == Picture::Emf;
    if (metafile) {
        const auto format = pic.kind == Picture::Wmf ? metafile::Format::Wmf : metafile::Format::Emf;
        if (w <= 0 || h <= 0) {
            // The picture's own size, 96 layout pixels an inch.
            const auto own = metafile::naturalSize(format, pic.data);
            if (!own) return false;
            // The natural size counts 2540 units to the inch, so a width of 5080 becomes 192
            // layout pixels.
            w = own->width() * 96 / 2540;
            h = own->height() * 96 / 2540;
        }
        double scale = kMetafileOversample;
        const double limit = metafile::kMaxSide;
        // The smallest of four limits wins: the oversampling, the longest side in each direction,
        // and the pixel total. At 800 by 600 the threefold image would have 4.32 million pixels,
        // over the limit of 4194304, so the scale drops to about 2.96. The max calls keep tiny
        // sizes from dividing by zero.
        scale = std::min({scale, limit / std::max(1.0, w), limit / std::max(1.0, h),
                          std::sqrt(kMetafileMaxPixels / std::max(1.0, w * h))});
        // Rounding may reach zero for a very thin picture; an image needs at least one pixel each
        // way.
        const QSize px(std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))));
        image = metafile::render(format, pic.data, px);
        if (image.isNull()) return false;
    } else if (!image.loadFromData(reinterpret_cast<const uchar*>(pic.data.data()), int(pic.data.size()),
                                   pic.kind == Picture::Jpeg ? "JPEG" : "PNG")) {
        return false;
    }
    QTextDocument* doc = cursor.document();
    // Resources are looked up by name, so two pictures of one document must not share one. The
    // character count grows with each inserted image, and the address and a hash of the bytes set
    // the names further apart.
    const QUrl name(QStringLiteral("rtfpict:%1").arg(doc->characterCount()) + QStringLiteral("-") +
                    QString::number(quintptr(&pic), 16) + QStringLiteral("-") +
                    QString::number(qHash(QByteArray::fromRawData(pic.data.data(), qsizetype(pic.data.size()))), 16));
    doc->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat f;
    f.setName(name.toString());
    // Width and height fall back separately, so a bitmap with only one of them given takes the
    // other from its pixels.
    f.setWidth(w > 0 ? w : image.width());
    f.setHeight(h > 0 ? h : image.height());
    // The document shows only the rendered image. The source bytes, kind and stated size go along
    // as properties, since they cannot be won back from the pixels.
    if (metafile) {
        f.setProperty(kMetafileBytesProperty, QByteArray(pic.data.data(), qsizetype(pic.data.size())));
        f.setProperty(kMetafileKindProperty, int(pic.kind));
        f.setProperty(kMetafilePicSizeProperty, QSize(pic.picw, pic.pich));
    }
    cursor.insertImage(f);
    return true;
}

namespace {

// inCell: the cursor's block is the first of a table cell, whose character
// format holds the cell's own (spans, borders) and is only added to.
void fillParagraph(QTextCursor& cursor, const Paragraph& p, bool fresh, bool inCell = false) {
    QTextBlockFormat block;
    block.setAlignment(toQt(p.align));
    block.setLeftMargin(p.leftIndent / kTwipsPerPixel);
    block.setRightMargin(p.rightIndent / kTwipsPerPixel);
    block.setTextIndent(p.firstIndent / kTwipsPerPixel);
    block.setTopMargin(p.spaceBefore / kTwipsPerPixel);
    block.setBottomMargin(p.spaceAfter / kTwipsPerPixel);
    if (!p.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        for (const TabStop& t : p.tabs) {
            const qreal at = t.position / kTwipsPerPixel;
            switch (t.kind) {
                case TabStop::Center: tabs << QTextOption::Tab(at, QTextOption::CenterTab); break;
                case TabStop::Right: tabs << QTextOption::Tab(at, QTextOption::RightTab); break;
                // A decimal tab lines up at a comma, not at a point.
                case TabStop::Decimal: tabs << QTextOption::Tab(at, QTextOption::DelimiterTab, QChar(',')); break;
                case TabStop::Left: tabs << QTextOption::Tab(at, QTextOption::LeftTab); break;
            }
        }
        block.setTabPositions(tabs);
    }
    const QTextCharFormat blockChars = toQt(p.mark);
    // A fresh block exists already, so it is only formatted; inserting here would leave an empty
    // block in front of the paragraph.
    if (fresh) {
        cursor.setBlockFormat(block);
        // Setting the format outright would wipe the cell's spans, which Qt keeps in this same
        // character format.
        if (inCell) cursor.mergeBlockCharFormat(blockChars);
        else cursor.setBlockCharFormat(blockChars);
    } else {
        cursor.insertBlock(block, blockChars);
    }
    // A run holds either a picture or text. A picture that fails to decode leaves the rest of the
    // paragraph as it is.
    for (const Run& r : p.runs) {
        if (r.picture) insertPicture(cursor, *r.picture);
        else cursor.insertText(QString::fromStdString(r.text), toQt(r.format));
    }
    // A list item joins the list of the block before when that has its style.
    if (p.list != ListStyle::None) {
        const QTextListFormat::Style style = p.list == ListStyle::Bullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
        const QTextBlock prev = cursor.block().previous();
        // A fresh block starts the document, a cell or the text after a table, so it opens a list
        // of its own and does not join one from across that border.
        if (!fresh && prev.isValid() && prev.textList() && prev.textList()->format().style() == style) {
            prev.textList()->add(cursor.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(style);
            // The current block becomes the first item of the new list; the next paragraph finds
            // it through its previous block.
            cursor.createList(lf);
        }
    }
}

// One body serves four sides, with the setters passed as member pointers. An edge that is on gets
// at least one pixel: 10 twips would be 0.67 pixels and is raised to 1.
void setBorder(QTextTableCellFormat& f, const Border& b, void (QTextTableCellFormat::*width)(qreal),
               void (QTextTableCellFormat::*style)(QTextFrameFormat::BorderStyle),
               void (QTextTableCellFormat::*brush)(const QBrush&)) {
    (f.*width)(b.on ? std::max(1.0, b.width / kTwipsPerPixel) : 0.0);
    (f.*style)(b.on ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    (f.*brush)(QBrush(Qt::black));
}

// A table of rows whose cells may have edges of their own: the columns are
// all the edges of all rows, and a cell spans the columns between its edges.
void layoutTable(QTextCursor& cursor, const Table& t) {
    // Rows ending their cells at 1000, 3000 and at 2000, 3000, both starting at 0, give the edges
    // 0, 1000, 2000, 3000 and so three columns. The second cell of the first row then spans two of
    // them. The table must have at least one row, which holds for tables from parse.
    std::vector<int> edges;
    std::size_t widest = 0;
    for (const Row& r : t.rows) {
        edges.push_back(r.left);
        for (const Cell& c : r.cells) edges.push_back(c.cellx);
        widest = std::max(widest, r.cells.size());
    }
    // Both the removal of duplicates and the binary search in columnOf need sorted edges.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Rows too different to share columns get one column a cell.
    const bool shared = edges.size() - 1 <= kMaxCells;
    const int columns = shared ? int(edges.size()) - 1 : int(widest);
    // In the shared case the positions looked up were all collected above, so the search lands on
    // the exact edge.
    auto columnOf = [&](int x) { return int(std::lower_bound(edges.begin(), edges.end(), x) - edges.begin()); };

    QTextTableFormat tf;
    // The table draws no border itself; visible lines come from the cell formats set at the end.
    tf.setBorder(0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tf.setBorderCollapse(true);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setAlignment(Qt::AlignLeft);
    QList<QTextLength> widths;
    if (shared) {
        for (int i = 0; i < columns; ++i)
            widths << QTextLength(QTextLength::FixedLength, (edges[std::size_t(i) + 1] - edges[std::size_t(i)]) / kTwipsPerPixel);
        // A table that starts left of the text margin is moved to the margin, with its column
        // widths unchanged.
        tf.setLeftMargin(std::max(0, edges.front()) / kTwipsPerPixel);
    } else {
        // Without shared columns the cell positions are given up and the width is split evenly.
        for (int i = 0; i < columns; ++i) widths << QTextLength(QTextLength::PercentageLength, 100.0 / columns);
    }
    tf.setColumnWidthConstraints(widths);
    QTextTable* table = cursor.insertTable(int(t.rows.size()), columns, tf);

    // Spans first, then the texts into the cells that remain.
    struct Place {
        // Remembers the grid position of a source cell, because merging makes several positions
        // answer to one table cell.
        int row, column;
        const Cell* cell;
    };
    std::vector<Place> places;
    for (std::size_t ri = 0; ri < t.rows.size(); ++ri) {
        const Row& r = t.rows[ri];
        int from = shared ? columnOf(r.left) : 0;
        for (std::size_t ci = 0; ci < r.cells.size(); ++ci) {
            const Cell& c = r.cells[ci];
            const int to = shared ? columnOf(c.cellx) : from + 1;
            const int row = int(ri);
            // A cell joins the one above only if both start at the same column and are equally
            // wide; otherwise it stays a cell of its own. The cell above may itself be merged: if
            // it began in row 0 and this is row 2, the merge covers three rows.
            if (c.mergedUp && row > 0) {
                const QTextTableCell above = table->cellAt(row - 1, from);
                if (above.isValid() && above.column() == from && above.columnSpan() == to - from) {
                    table->mergeCells(above.row(), from, row - above.row() + 1, to - from);
                    places.push_back({row, from, &c});
                    from = to;
                    continue;
                }
            }
            // This has to happen before the next row is handled, since that row compares its width
            // with the column span set here.
            if (to - from > 1) table->mergeCells(row, from, 1, to - from);
            places.push_back({row, from, &c});
            from = to;
        }
    }
    // Indexed by the top left position of the table cell, so the parts of a merged cell share one
    // entry.
    std::vector<bool> filled(std::size_t(t.rows.size()) * std::size_t(columns), false);
    for (const Place& pl : places) {
        QTextTableCell cell = table->cellAt(pl.row, pl.column);
        if (!cell.isValid()) continue;
        const std::size_t key = std::size_t(cell.row()) * std::size_t(columns) + std::size_t(cell.column());
        // A merged cell usually holds one empty paragraph; it adds nothing.
        const auto& paras = pl.cell->paragraphs;
        const bool empty = paras.size() == 1 && paras.front().runs.empty();
        if (filled[key] && empty) continue;
        // Starting at the end of the cell puts the text of a lower merged part after the text
        // already there.
        QTextCursor c = cell.lastCursorPosition();
        bool fresh = !filled[key];
        for (const Paragraph& p : paras) {
            fillParagraph(c, p, fresh, true);
            fresh = false;
        }
        filled[key] = true;
    }
    // The cell formats last: a cell's first block carries its format.
    for (const Place& pl : places) {
        QTextTableCell cell = table->cellAt(pl.row, pl.column);
        if (!cell.isValid()) continue;
        const Row& r = t.rows[std::size_t(pl.row)];
        // True when this source cell is the top left of its table cell; it then sets all four
        // edges and the padding.
        if (cell.row() == pl.row && cell.column() == pl.column) {
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            setBorder(cf, pl.cell->top, &QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setTopBorderStyle,
                      &QTextTableCellFormat::setTopBorderBrush);
            setBorder(cf, pl.cell->bottom, &QTextTableCellFormat::setBottomBorder,
                      &QTextTableCellFormat::setBottomBorderStyle, &QTextTableCellFormat::setBottomBorderBrush);
            setBorder(cf, pl.cell->left, &QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setLeftBorderStyle,
                      &QTextTableCellFormat::setLeftBorderBrush);
            setBorder(cf, pl.cell->right, &QTextTableCellFormat::setRightBorder,
                      &QTextTableCellFormat::setRightBorderStyle, &QTextTableCellFormat::setRightBorderBrush);
            cf.setLeftPadding(r.gap / kTwipsPerPixel);
            cf.setRightPadding(r.gap / kTwipsPerPixel);
            cell.setFormat(cf);
        } else if (pl.cell->mergedUp) {
            // The lower part of a merged cell keeps the bottom edge.
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            setBorder(cf, pl.cell->bottom, &QTextTableCellFormat::setBottomBorder,
                      &QTextTableCellFormat::setBottomBorderStyle, &QTextTableCellFormat::setBottomBorderBrush);
            cell.setFormat(cf);
        }
    }
    // Qt keeps a block after a table, so this step leaves the cursor there, ready for what
    // follows.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

}  // namespace

// Replaces whatever the document held; a null document is left alone.
void layout(const Document& model, QTextDocument* doc) {
    if (!doc) return;
    doc->clear();
    QFont base = doc->defaultFont();
    base.setFamilies(families({}));
    base.setStyleStrategy(QFont::NoFontMerging);
    doc->setDefaultFont(base);
    QTextCursor cursor(doc);
    bool fresh = true;  // the cursor's block is still empty and unformatted
    // A model built by hand may hold paragraphs alone.
    std::vector<Block> paragraphsOnly;
    if (model.blocks.empty())
        for (const Paragraph& p : model.paragraphs) paragraphsOnly.emplace_back(p);
    for (const Block& b : model.blocks.empty() ? paragraphsOnly : model.blocks) {
        if (const Paragraph* p = std::get_if<Paragraph>(&b)) {
            fillParagraph(cursor, *p, fresh);
            fresh = false;
        } else {
            layoutTable(cursor, std::get<Table>(b));
            // The block behind the table is still empty, so the next paragraph formats it. A table
            // at the very end leaves it as an empty last block.
            fresh = true;
        }
    }
}

void loadRtf(std::string_view rtf, QTextDocument* doc) { layout(parse(rtf), doc); }

}  // namespace kavro::rtf
