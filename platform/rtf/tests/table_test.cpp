/*
 * Checks RTF tables twice: as the block model that parse returns, and as the QTextTable that
 * loadRtf builds from it. For the model, blocks, tableText and the first cellText flatten a
 * document into one short string, so that a test can compare its structure at a glance. For Qt,
 * onlyTable finds the table in the document and the second cellText reads a cell through a cursor.
 * RTF gives each cell by its right edge in twips, so column widths are differences between
 * neighbouring edges, and cells of different rows share columns where their edges agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "platform/rtf/rtf.h"

namespace kavro::rtf {
namespace {

// Paragraphs inside a cell are parted by "/", so a cell of two paragraphs reads "a/b". An empty
// cell gives an empty string.
std::string cellText(const Cell& c) {
    std::string s;
    for (std::size_t i = 0; i < c.paragraphs.size(); ++i) s += (i ? "/" : "") + c.paragraphs[i].text();
    return s;
}

// "a|b;c|d": the texts of the rows and their cells.
std::string tableText(const Table& t) {
    std::string s;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        // The separators stand between rows and cells, never after the last one, so an empty cell
        // still shows: "a|" is a row of two cells.
        if (r) s += ";";
        for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) s += (c ? "|" : "") + cellText(t.rows[r].cells[c]);
    }
    return s;
}

// The block model in short: "P:text" for a paragraph, "T:rows" for a table.
std::string blocks(const Document& d) {
    std::string s;
    for (const Block& b : d.blocks) {
        if (!s.empty()) s += " ";
        // A block is either a paragraph or a table. If a third kind were added, std::get would
        // throw here.
        if (const auto* p = std::get_if<Paragraph>(&b)) s += "P:" + p->text();
        else s += "T:" + tableText(std::get<Table>(b));
    }
    return s;
}

// A row in the form a report's converter writes: borders on every side of
// its cells, widths of 720 and 840 twips.
constexpr std::string_view kReportRows =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}\r\n"
    "\\pard Przed\\par\r\n"
    "{\\*\\wptable}{\\pard\\trowd\\trgaph36\\trleft0\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\clbrdrl\\brdrs\\clbrdrr\\brdrs"
    "\\brdrw0\\cellx720\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\brdrw0\\cellx1560"
    "\\intbl{\\qc\\plain\\f0\\fs20\\b Numer\\cell}\r\n\\intbl{\\qc\\plain\\f0\\fs20\\b X\\cell}\r\n\\row}\r\n"
    "{\\pard\\trowd\\trgaph0\\trleft0\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs\\brdrw0\\cellx720"
    "\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\brdrw0\\cellx1560"
    "\\intbl{\\qr\\plain\\f0\\fs20 1 \\{x\\}\\cell}\r\n\\intbl{\\qr\\plain\\f0\\fs20 100.00\\cell}\r\n\\row}\r\n"
    "\\ql\\plain\\f0\\fs20 Po\\par}";

TEST(RtfTable, ReportRowsBecomeOneTableWithWidthsAndBorders) {
    const Document d = parse(kReportRows);
    // The two rows stand in brace groups of their own with a line end between them and must still
    // join into one table. \{ and \} are text, not groups.
    EXPECT_EQ(blocks(d), "P:Przed T:Numer|X;1 {x}|100.00 P:Po");
    const Table& t = std::get<Table>(d.blocks[1]);
    const Row& head = t.rows[0];
    EXPECT_EQ(head.gap, 36);
    ASSERT_EQ(head.cells.size(), 2u);
    // cellx is the cell's right edge and not its width: the second cell ends at 1560 and is 840
    // wide.
    EXPECT_EQ(head.cells[0].cellx, 720);
    EXPECT_EQ(head.cells[1].cellx, 1560);
    // \brdrw0 sets a width of zero but does not switch the border off; \brdrs has switched it on.
    for (const Border& b : {head.cells[1].top, head.cells[1].bottom, head.cells[1].left, head.cells[1].right})
        EXPECT_TRUE(b.on);
    EXPECT_TRUE(head.cells[0].paragraphs[0].runs[0].format.bold);
    // \qc and \cell stand in the same group, so the cell takes the alignment before the closing
    // brace undoes it.
    EXPECT_EQ(head.cells[0].paragraphs[0].align, Align::Center);
    const Row& body = t.rows[1];
    // \trowd starts a new row definition. The second row names no top border, and the one from the
    // head row must not carry over.
    EXPECT_FALSE(body.cells[0].top.on);
    EXPECT_TRUE(body.cells[0].bottom.on);
    EXPECT_FALSE(body.cells[1].bottom.on);
    EXPECT_TRUE(body.cells[1].left.on);
    EXPECT_EQ(body.cells[1].paragraphs[0].align, Align::Right);
    // The flat list keeps a row as one paragraph with a tab after each cell.
    ASSERT_EQ(d.paragraphs.size(), 4u);
    // Each cell leaves a tab behind it, the last one included, so two cells make two tabs.
    EXPECT_EQ(d.paragraphs[1].text(), "Numer\tX\t");
    EXPECT_EQ(d.paragraphs[2].text(), "1 {x}\t100.00\t");
}

TEST(RtfTable, StructureCases) {
    struct Case {
        const char* name;
        std::string rtf;
        std::string blocks;
    };
    // The expected strings use the notation of blocks: "T:1;2" is one table of two rows, while
    // "T:1 P:x T:2" is two tables with a paragraph between them.
    const Case cases[] = {
        {"a paragraph inside a cell", "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\par b\\cell c\\cell\\row\\pard z\\par}",
         "T:a/b|c P:z"},
        {"rows run on into one table", "{\\rtf1 \\trowd\\cellx900\\intbl 1\\cell\\row\\trowd\\cellx900\\intbl 2\\cell\\row}",
         "T:1;2"},
        {"a row keeps the last row's definition", "{\\rtf1 \\trowd\\cellx900\\intbl 1\\cell\\row\\intbl 2\\cell\\row}",
         "T:1;2"},
        {"a paragraph between tables parts them",
         "{\\rtf1 \\trowd\\cellx900\\intbl 1\\cell\\row\\pard x\\par\\trowd\\cellx900\\intbl 2\\cell\\row}", "T:1 P:x T:2"},
        {"a row without \\row still ends as a row", "{\\rtf1 \\trowd\\cellx900\\intbl 1\\cell 2\\cell}", "T:1|2"},
        {"text after the last cell is a cell", "{\\rtf1 \\trowd\\cellx900\\intbl 1\\cell tail\\row}", "T:1|tail"},
        {"\\pard ends the table before the paragraph",
         "{\\rtf1 \\trowd\\cellx900\\intbl 1\\cell\\intbl open\\par\\pard after\\par}", "T:1|open P:after"},
        {"\\cell without \\intbl", "{\\rtf1 \\trowd\\cellx900 1\\cell\\row}", "T:1"},
        {"a lone \\row makes nothing", "{\\rtf1 a\\par\\row b\\par}", "P:a P:b"},
        {"cells in a skipped group stay out", "{\\rtf1 {\\*\\x \\intbl a\\cell\\row}b\\par}", "P:b"},
        {"no tables", "{\\rtf1 a\\par b}", "P:a P:b"},
        {"empty document", "", "P:"},
    };
    for (const Case& c : cases) EXPECT_EQ(blocks(parse(c.rtf)), c.blocks) << c.name;
}

TEST(RtfTable, EdgesAndBordersAreSane) {
    // Edges out of order, missing, huge; more cells than a row may have.
    std::string many = "{\\rtf1 \\trowd\\trleft-200\\cellx500\\cellx300\\cellx99999999\\intbl";
    // Writes 70 cells for three defined edges, so both missing definitions and the limit on cells
    // are met in one row.
    for (int i = 0; i < 70; ++i) many += " c" + std::to_string(i) + "\\cell";
    many += "\\row}";
    const Document d = parse(many);
    ASSERT_EQ(d.blocks.size(), 1u);
    const Row& r = std::get<Table>(d.blocks[0]).rows[0];
    ASSERT_EQ(r.cells.size(), kMaxCells);
    EXPECT_EQ(r.left, -200);
    // The comparison starts at the row's left edge, so the first cell too must have a width above
    // zero.
    int edge = r.left;
    for (const Cell& c : r.cells) {
        EXPECT_GT(c.cellx, edge);
        edge = c.cellx;
    }
    // The first edge is in order and stays as written, 700 twips from the left edge at -200.
    EXPECT_EQ(r.cells[0].cellx, 500);
    // The edge 300 lies left of 500, so it moves to one twip past its neighbour: 501.
    EXPECT_EQ(r.cells[1].cellx, 501);
    // 22 inches of 1440 twips are 31680, so the huge third edge becomes 501 + 31680 = 32181.
    EXPECT_EQ(r.cells[2].cellx, 501 + 31680);  // at most 22 inches wide
    EXPECT_EQ(r.cells[3].cellx, r.cells[2].cellx + 1440);  // no definition: an inch wide
    // The overflow lands in the last cell, nothing is lost.
    EXPECT_EQ(r.cells.back().paragraphs.size(), 70u - kMaxCells + 1);
    // The extra texts must also keep their order, with the last one written, c69, at the end.
    EXPECT_EQ(r.cells.back().paragraphs.back().text(), "c69");

    // Border words of rows and paragraphs do not reach cells; widths are kept.
    const Document b = parse("{\\rtf1 \\trowd\\trbrdrt\\brdrs\\clbrdrb\\brdrdb\\brdrw30\\clbrdrt\\brdrs\\brdrnone"
                             "\\cellx900\\brdrt\\brdrs\\cellx1800\\intbl a\\cell b\\cell\\row}");
    const Row& br = std::get<Table>(b.blocks[0]).rows[0];
    EXPECT_TRUE(br.cells[0].bottom.on);
    // The border's width is kept as written; \brdrdb counts as a border like \brdrs.
    EXPECT_EQ(br.cells[0].bottom.width, 30);
    // \brdrnone follows \brdrs for the same side, and the later word wins.
    EXPECT_FALSE(br.cells[0].top.on);
    // \brdrt names a side of the paragraph, so the \brdrs after it must not land on the cell that
    // \cellx1800 closes.
    EXPECT_FALSE(br.cells[1].top.on);
    EXPECT_FALSE(br.cells[1].bottom.on);
}

struct LaidCell {
    QString text;
    int row, column, rowSpan, columnSpan;
};

// Returns null when there is no table, so callers assert the result before using it. Only direct
// children of the root frame are looked at; a table inside a cell would not be found. With several
// tables the check fails but does not stop, and the last one is returned. The document owns the
// table.
QTextTable* onlyTable(QTextDocument& doc) {
    QTextTable* found = nullptr;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) {
            EXPECT_EQ(found, nullptr) << "more than one table";
            found = t;
        }
    return found;
}

// Selects from the cell's first to its last position, which leaves out the neighbouring cells. In
// selectedText Qt parts paragraphs with U+2029 and not with a newline.
QString cellText(const QTextTableCell& c) {
    QTextCursor cur = c.firstCursorPosition();
    cur.setPosition(c.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cur.selectedText();
}

TEST(RtfTable, LayoutGivesQtTableWithWidthsBordersAndText) {
    QTextDocument doc;
    loadRtf(kReportRows, &doc);
    QTextTable* t = onlyTable(doc);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 2);
    const auto widths = t->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    // Fixed lengths make Qt keep the widths from the file instead of fitting the columns to their
    // text.
    EXPECT_EQ(widths[0].type(), QTextLength::FixedLength);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 720 / 15.0);
    // The second width is the difference of the edges, 1560 - 720 = 840 twips, which is 56 pixels.
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), 840 / 15.0);
    EXPECT_EQ(cellText(t->cellAt(0, 0)), QStringLiteral("Numer"));
    EXPECT_EQ(cellText(t->cellAt(1, 0)), QStringLiteral("1 {x}"));
    const QTextTableCellFormat head = t->cellAt(0, 1).format().toTableCellFormat();
    EXPECT_EQ(head.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    // The file says \brdrw0, yet the border has to be drawn, so the layout must give it some
    // width.
    EXPECT_GT(head.topBorder(), 0);
    const QTextTableCellFormat body = t->cellAt(1, 1).format().toTableCellFormat();
    // This body cell has only left and right borders in its row definition, so top and bottom must
    // be explicitly without a style.
    EXPECT_EQ(body.topBorderStyle(), QTextFrameFormat::BorderStyle_None);
    EXPECT_EQ(body.bottomBorderStyle(), QTextFrameFormat::BorderStyle_None);
    EXPECT_EQ(body.leftBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    // Alignment belongs to the paragraph inside the cell, not to the cell's format, so it is read
    // from the cell's first block.
    EXPECT_EQ(t->cellAt(1, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    // Before and after the table: the paragraphs, no empty one added.
    EXPECT_EQ(doc.firstBlock().text(), QStringLiteral("Przed"));
    // Qt keeps a block after every table, so the paragraph that follows has to fill that block
    // instead of coming after an empty one.
    EXPECT_EQ(doc.lastBlock().text(), QStringLiteral("Po"));
}

TEST(RtfTable, LayoutSpansCellsOverSharedColumns) {
    QTextDocument doc;
    // A head cell over two body columns, and a cell merged down.
    loadRtf("{\\rtf1 \\trowd\\cellx2000\\clvmgf\\cellx3000\\intbl wide\\cell tall\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\intbl a\\cell b\\cell\\cell\\row}",
            &doc);
    QTextTable* t = onlyTable(doc);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    // The columns come from all the edges of both rows together: 1000, 2000 and 3000 make three,
    // although the first row has just two cells.
    EXPECT_EQ(t->columns(), 3);
    // "wide" ends at 2000, and the edge at 1000 from the row below lies inside it, so it covers
    // two columns.
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(cellText(t->cellAt(0, 0)), QStringLiteral("wide"));
    // Asking for the \clvmrg cell gives back the merged one, which starts in the row above at the
    // \clvmgf cell.
    EXPECT_EQ(t->cellAt(1, 2).row(), 0);
    EXPECT_EQ(t->cellAt(0, 2).rowSpan(), 2);
    EXPECT_EQ(cellText(t->cellAt(0, 2)), QStringLiteral("tall"));
    // "b" stays in column 1 below "wide": the span above must not shift the cells of the second
    // row.
    EXPECT_EQ(cellText(t->cellAt(1, 1)), QStringLiteral("b"));
}

}  // namespace
}  // namespace kavro::rtf
