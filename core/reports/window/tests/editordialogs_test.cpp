// The report editor's format dialogs: what each does to a document, that the
// result survives saving as RTF and reading it again, the editor's menu
// items that reach them, and the dialogs' own forms.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointF>
#include <QPrinter>
#include <QRegularExpression>
#include <QtEndian>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/reports/tests/reports_fixture.h"
#include "core/reports/tests/rtf_check.h"
#include "core/reports/window/TWordPadForm.h"
#include "core/reports/window/editordialogs.h"
#include "core/reports/window/editorformat.h"
#include "core/reports/window/rtfdocument.h"
#include "platform/ui/ui.h"

namespace {

using namespace kavro::reports;

// The document written as RTF and read back, as the editor saves and opens it.
std::unique_ptr<QTextDocument> reread(const QTextDocument& doc) {
    // Written without page settings, so the round trip covers the text and its formats, not the
    // paper. An empty rtfProblem means the text passed the check; a failure is reported but the
    // reading still goes on.
    const std::string rtf = DocumentToRtf(doc);
    EXPECT_EQ(reports_test::rtfProblem(rtf), "");
    auto again = std::make_unique<QTextDocument>();
    LoadRtfDocument(rtf, again.get());
    return again;
}

// Builds one block per text, numbered from 0 in the order given. A new QTextDocument already holds
// one empty block, so a block is inserted only before the second and later texts; otherwise the
// block numbers used by the tests would be off by one.
std::unique_ptr<QTextDocument> lines(std::initializer_list<const char*> texts) {
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor c(doc.get());
    bool first = true;
    for (const char* t : texts) {
        if (!first) c.insertBlock();
        first = false;
        c.insertText(QString::fromUtf8(t));
    }
    return doc;
}

// Looks at the direct children of the root frame, so a table nested in a cell is not found. The
// table belongs to the document and is gone with it.
QTextTable* firstTable(QTextDocument* doc) {
    for (QTextFrame* f : doc->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) return t;
    return nullptr;
}

// A cursor selecting blocks first..last.
QTextCursor blocks(QTextDocument* doc, int first, int last) {
    // The selection ends at the start of the last block, not at its end. That is enough for
    // paragraph and list formats, which apply to whole blocks, but the last block's characters are
    // not selected.
    QTextCursor c(doc->findBlockByNumber(first));
    c.setPosition(doc->findBlockByNumber(last).position(), QTextCursor::KeepAnchor);
    return c;
}

// One tolerance for centimetres, points, millimetres and pixels alike. In centimetres it is more
// than five twips, so rounding to twips passes; in points it is a fifth of a twip, so point values
// must survive exactly, as 6 pt does with 120 twips. NaN is near nothing.
bool near(double a, double b) { return std::abs(a - b) < 0.01; }

TEST(EditorFormat, ParagraphSettingsApplyToTheSelectionAndSurviveRtf) {
    auto doc = lines({"a", "b", "c"});
    // In order: alignment, left, right and first-line indent in centimetres, then the space before
    // and after in points. The first line is relative to the left indent, so 1.5 with -0.75 is a
    // hanging indent starting 0.75 cm from the margin.
    ParagraphSettings s{ParagraphAlign::Right, 1.5, 0.5, -0.75, 6, 12};
    QTextCursor c = blocks(doc.get(), 0, 1);
    ApplyParagraphSettings(c, s);
    auto again = reread(*doc);
    for (int b : {0, 1}) {
        const ParagraphSettings got = ParagraphSettingsAt(QTextCursor(again->findBlockByNumber(b)));
        EXPECT_EQ(got.align, ParagraphAlign::Right);
        EXPECT_TRUE(near(got.leftCm, 1.5) && near(got.rightCm, 0.5) && near(got.firstLineCm, -0.75)) << b;
        EXPECT_TRUE(near(got.beforePt, 6) && near(got.afterPt, 12)) << b;
    }
    // The third block lay outside the selection and must read as plain defaults, so the settings
    // of the blocks before it may not carry over in the RTF.
    EXPECT_EQ(ParagraphSettingsAt(QTextCursor(again->findBlockByNumber(2))), ParagraphSettings{});
    // Negative indents and spaces other than the first line's are not kept.
    QTextCursor one(doc->findBlockByNumber(2));
    // Left, right and the spaces are raised to 0, while the first line's -1 stays, since a hanging
    // indent needs it.
    ApplyParagraphSettings(one, ParagraphSettings{ParagraphAlign::Justify, -2, -1, -1, -5, -5});
    const ParagraphSettings neg = ParagraphSettingsAt(one);
    EXPECT_EQ(neg.align, ParagraphAlign::Justify);
    EXPECT_TRUE(near(neg.leftCm, 0) && near(neg.rightCm, 0) && near(neg.firstLineCm, -1) && near(neg.beforePt, 0));
}

TEST(EditorFormat, TabStopsAreSortedCleanedAndSurviveRtf) {
    auto doc = lines({"1\t2,5\t3"});
    QTextCursor c(doc.get());
    // Of the six stops three remain, ordered by position: -1 and NaN are dropped, and of the two
    // at 2 cm the first one given wins, so Right stays and Left goes.
    ApplyTabStops(c, {{5, TabStopSetting::Decimal}, {2, TabStopSetting::Right}, {2, TabStopSetting::Left},
                      {-1, TabStopSetting::Left}, {std::nan(""), TabStopSetting::Left}, {8, TabStopSetting::Center}});
    const std::vector<TabStopSetting> want = {
        {2, TabStopSetting::Right}, {5, TabStopSetting::Decimal}, {8, TabStopSetting::Center}};
    auto check = [&](const std::vector<TabStopSetting>& got) {
        // ASSERT leaves just this lambda, which keeps the loop from indexing past a shorter
        // result; the test itself goes on.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(near(got[i].cm, want[i].cm)) << i << ": " << got[i].cm;
            EXPECT_EQ(got[i].kind, want[i].kind) << i;
        }
    };
    check(TabStopsAt(c));
    // Index 1 is the decimal stop at 5 cm, after the sorting. It aligns on a comma, the decimal
    // sign of Polish numbers such as the 2,5 in the text.
    EXPECT_EQ(c.blockFormat().tabPositions()[1].delimiter, QChar(','));
    auto again = reread(*doc);
    check(TabStopsAt(QTextCursor(again.get())));
    // An empty list is a valid setting and takes the existing stops away.
    ApplyTabStops(c, {});
    EXPECT_TRUE(TabStopsAt(c).empty());
}

TEST(EditorFormat, BulletsMakeOneListAndSurviveRtf) {
    auto doc = lines({"wstęp", "jeden", "dwa", "koniec"});
    QTextCursor c = blocks(doc.get(), 1, 2);
    ApplyBulletStyle(c, BulletStyle::Numbered);
    QTextList* list = doc->findBlockByNumber(1).textList();
    ASSERT_NE(list, nullptr);
    // Both blocks must share one QTextList object. With a list each, the second block would be
    // numbered 1 again instead of 2.
    EXPECT_EQ(list, doc->findBlockByNumber(2).textList());
    EXPECT_EQ(list->itemText(doc->findBlockByNumber(2)), QStringLiteral("2."));
    EXPECT_EQ(doc->findBlockByNumber(0).textList(), nullptr);

    auto again = reread(*doc);
    // Four blocks and the bare text show that reading back neither adds a paragraph nor leaves the
    // number in the text, where saving again would double it.
    EXPECT_EQ(again->blockCount(), 4);
    EXPECT_EQ(again->findBlockByNumber(1).text(), QStringLiteral("jeden"));  // the number is not text
    ASSERT_NE(again->findBlockByNumber(1).textList(), nullptr);
    EXPECT_EQ(again->findBlockByNumber(1).textList(), again->findBlockByNumber(2).textList());
    EXPECT_EQ(BulletStyleAt(QTextCursor(again->findBlockByNumber(2))), BulletStyle::Numbered);
    EXPECT_EQ(BulletStyleAt(QTextCursor(again->findBlockByNumber(3))), BulletStyle::None);

    // The cursor still spans blocks 1 and 2, so this changes the style of an existing list instead
    // of making one from plain paragraphs.
    ApplyBulletStyle(c, BulletStyle::Bullet);
    // The document that reread returns is a temporary; it lives to the end of this statement, long
    // enough for the cursor on it to be read.
    EXPECT_EQ(BulletStyleAt(QTextCursor(reread(*doc)->findBlockByNumber(1))), BulletStyle::Bullet);
    ApplyBulletStyle(c, BulletStyle::None);
    EXPECT_EQ(doc->findBlockByNumber(1).textList(), nullptr);
    EXPECT_EQ(doc->findBlockByNumber(2).textList(), nullptr);
}

TEST(EditorFormat, FontSettingsApplyToTheSelection) {
    auto doc = lines({"abc def"});
    QTextCursor c(doc.get());
    // Positions 4 to 7 select "def"; the space before it stays outside.
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    const FontSettings f{"Liberation Mono", 14, true, true, true, true};
    ApplyFontSettings(c, f);
    EXPECT_EQ(FontSettingsAt(c), f);
    auto again = reread(*doc);
    QTextCursor r(again.get());
    // A cursor without a selection reports the format of the character before it: position 6 reads
    // the "e" of "def", position 2 the "b" of "abc".
    r.setPosition(6);
    EXPECT_EQ(FontSettingsAt(r), f);
    r.setPosition(2);
    EXPECT_FALSE(FontSettingsAt(r).bold);
}

TEST(EditorFormat, TablesInsertedWithBordersAndLineWidth) {
    auto doc = lines({"przed"});
    QTextCursor c(doc.get());
    c.movePosition(QTextCursor::End);
    // Rows and columns kept to their ranges; the width shared by the columns.
    QTextTable* t = InsertTable(c, TableSettings{0, 99, true}, 9000, 15);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 1);
    EXPECT_EQ(t->columns(), kMaxTableColumns);
    EXPECT_EQ(c.currentTable(), t);  // the cursor in the first cell
    // Replacing the document deletes the first one together with its table, so t must not be used
    // until it is set again, and a new cursor is needed.
    doc = lines({""});
    QTextCursor d(doc.get());
    t = InsertTable(d, TableSettings{2, 3, true}, 9000, 30);
    d.insertText("x");
    const auto again = reread(*doc);
    QTextTable* back = firstTable(again.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rows(), 2);
    EXPECT_EQ(back->columns(), 3);
    // 9000 twips over three columns are 3000 each, and at 15 twips to the pixel 200 pixels.
    for (const QTextLength& w : back->format().columnWidthConstraints()) EXPECT_DOUBLE_EQ(w.rawValue(), 3000 / 15.0);
    const QTextTableCellFormat cf = back->cellAt(1, 2).format().toTableCellFormat();
    EXPECT_EQ(cf.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    EXPECT_DOUBLE_EQ(cf.bottomBorder(), 2.0);  // 30 twips
    // The parameters' line width goes to every line, not to missing ones.
    QTextCursor cell = back->cellAt(0, 0).firstCursorPosition();
    ASSERT_TRUE(ApplyCellBorders(cell, BorderSettings{true, false, true, true, 1}));
    // 45 twips are 3 pixels. The top line goes from 1 pt to that width, cell (1,1) goes there from
    // 2 pixels, and the missing bottom line must not come back.
    SetTableLineWidth(again.get(), 45);
    const QTextTableCellFormat wide = back->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_DOUBLE_EQ(wide.topBorder(), 3.0);
    EXPECT_EQ(wide.bottomBorderStyle(), QTextFrameFormat::BorderStyle_None);
    EXPECT_DOUBLE_EQ(back->cellAt(1, 1).format().toTableCellFormat().rightBorder(), 3.0);
}

TEST(EditorFormat, CellBordersOfTheSelectedCells) {
    auto doc = lines({""});
    QTextCursor c(doc.get());
    QTextTable* t = InsertTable(c, TableSettings{3, 3, false}, 9000, 15);
    // Position 0 is the empty block in front of the table, since InsertTable put the table after
    // it. Reading borders there gives no value and applying them returns false.
    QTextCursor outside(doc.get());
    EXPECT_FALSE(CellBordersAt(outside).has_value());
    EXPECT_FALSE(ApplyCellBorders(outside, BorderSettings{}));
    ASSERT_TRUE(CellBordersAt(c).has_value());
    EXPECT_FALSE(CellBordersAt(c)->top);
    // Cells (0,1)..(1,2) selected.
    QTextCursor sel = t->cellAt(0, 1).firstCursorPosition();
    // Anchor and position in different cells make a rectangular cell selection, here rows 0 to 1
    // by columns 1 to 2. hasComplexSelection confirms this before the borders are applied.
    sel.setPosition(t->cellAt(1, 2).firstCursorPosition().position(), QTextCursor::KeepAnchor);
    ASSERT_TRUE(sel.hasComplexSelection());
    ASSERT_TRUE(ApplyCellBorders(sel, BorderSettings{false, true, false, false, 1.5}));
    auto again = reread(*doc);
    QTextTable* back = firstTable(again.get());
    ASSERT_NE(back, nullptr);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            const auto b = CellBordersAt(back->cellAt(r, col).firstCursorPosition());
            ASSERT_TRUE(b.has_value());
            // Four of the nine cells. A line belongs to the cell it was set on: the bottom of
            // (1,1) lies on the same edge as the top of (2,1), yet the latter must still report no
            // top line.
            const bool selected = r <= 1 && col >= 1;
            EXPECT_EQ(b->bottom, selected) << r << "," << col;
            EXPECT_FALSE(b->top || b->left || b->right) << r << "," << col;
            if (selected) {
                // 1.5 pt are 30 twips, a whole number, so saving loses nothing.
                EXPECT_TRUE(near(b->widthPt, 1.5)) << b->widthPt;
            }
        }
}

TEST(EditorFormat, SymbolsPageLayoutAndRanges) {
    auto doc = lines({""});
    QTextCursor c(doc.get());
    // The last symbol lies above U+FFFF and takes two QChars, so it checks that a code point is
    // not cut to 16 bits.
    for (char32_t ok : {U'Ω', U'±', U'→', U'\U0001F600'}) EXPECT_TRUE(InsertSymbol(c, ok));
    // One of each refused kind: a line feed, a C1 control character, a lone surrogate, a
    // noncharacter and the first value past the end of Unicode.
    for (char32_t bad : {char32_t(0x0A), char32_t(0x85), char32_t(0xD800), char32_t(0xFFFE), char32_t(0x110000)})
        EXPECT_FALSE(InsertSymbol(c, bad)) << std::hex << unsigned(bad);
    // Shows as well that the refused code points left nothing in the document.
    EXPECT_EQ(doc->toPlainText(), QString::fromUtf8("Ω±→😀"));
    // Omega is U+03A9, decimal 937. The question mark is what a reader without Unicode support
    // shows instead.
    EXPECT_NE(DocumentToRtf(*doc).find("\\u937?"), std::string::npos);

    // A printer that cannot print within 5 mm of the edge.
    const QPageLayout printer(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                              QPageLayout::Millimeter, QMarginsF(5, 5, 5, 5));
    // Left, right, top and bottom in centimetres, then landscape. The right margin of 2 mm and the
    // bottom of 0 are below the printer's 5 mm, so the two modes must treat them differently.
    const PageSettings page{2, 0.2, 1, 0, true};
    // With true the printer's minimum holds: 2 mm and 0 become 5 mm each, while 20 and 10 mm stay
    // as they are.
    const QPageLayout bound = ReportPageLayout(printer, page, true);
    EXPECT_EQ(bound.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(bound.mode(), QPageLayout::StandardMode);
    const QMarginsF m = bound.margins(QPageLayout::Millimeter);
    EXPECT_TRUE(near(m.left(), 20) && near(m.right(), 5) && near(m.top(), 10) && near(m.bottom(), 5))
        << m.left() << " " << m.right() << " " << m.top() << " " << m.bottom();
    // With false the margins count from the paper's edge and may go below the minimum. That needs
    // FullPageMode, as StandardMode does not accept margins under the printer's own.
    const QPageLayout free = ReportPageLayout(printer, page, false);
    EXPECT_EQ(free.mode(), QPageLayout::FullPageMode);
    const QMarginsF f = free.margins(QPageLayout::Millimeter);
    EXPECT_TRUE(near(f.right(), 2) && near(f.bottom(), 0)) << f.right() << " " << f.bottom();
    // The text lies within the margins in either mode, at 254 dpi 10 pixels a mm.
    const QRectF boundText = ReportTextArea(bound, 254);
    // In StandardMode the origin is already at the margins, so the area starts at 0,0. A landscape
    // A4 sheet is 2970 by 2100 pixels here; left and right take 200 + 50, top and bottom 100 + 50.
    EXPECT_TRUE(near(boundText.left(), 0) && near(boundText.top(), 0) && near(boundText.width(), 2970 - 250) &&
                near(boundText.height(), 2100 - 150))
        << boundText.left() << " " << boundText.top() << " " << boundText.width() << " " << boundText.height();
    const QRectF freeText = ReportTextArea(free, 254);
    // In FullPageMode the origin is the paper's corner, so the margins appear as the offset
    // 200,100, and the right one takes 20 pixels and the bottom one none.
    EXPECT_TRUE(near(freeText.left(), 200) && near(freeText.top(), 100) && near(freeText.width(), 2970 - 220) &&
                near(freeText.height(), 2100 - 100))
        << freeText.left() << " " << freeText.top() << " " << freeText.width() << " " << freeText.height();

    const struct {
        int count, from, to;
        std::vector<int> pages;
    } ranges[] = {{5, 2, 4, {2, 3, 4}}, {5, 0, 2, {1, 2}}, {3, 2, 9, {2, 3}}, {3, 3, 2, {}}, {0, 1, 1, {}}};
    // Pages count from 1 and both ends are included. The range is cut to the pages there are: 0 to
    // 2 of five gives 1 and 2, and 2 to 9 of three gives 2 and 3. A reversed range or an empty
    // document gives no pages.
    for (const auto& r : ranges) EXPECT_EQ(PagesInRange(r.count, r.from, r.to), r.pages) << r.from << "-" << r.to;
}

// Cells far wider than a page and rows that begin left of the margin keep
// their cells and widths through saving and reading again.
TEST(EditorFormat, WideTablesKeepTheirCellsThroughRtf) {
    QTextDocument doc;
    LoadRtfDocument("{\\rtf1 \\trowd\\trgaph108\\trleft-108\\cellx1000\\cellx20003000\\intbl a\\cell b\\cell\\row"
                    "\\trowd\\trleft-108\\cellx100\\cellx200\\cellx1000\\clvmrg\\cellx3000\\intbl c\\cell d\\cell e\\cell\\cell\\row}",
                    &doc);
    // The first pass brings the table into the form the writer produces; the second must then
    // change nothing. So the comparison is between two reread documents, not with the RTF typed in
    // above.
    auto once = reread(doc);
    auto twice = reread(*once);
    QTextTable* a = firstTable(once.get());
    QTextTable* b = firstTable(twice.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->rows(), b->rows());
    ASSERT_EQ(a->columns(), b->columns());
    EXPECT_EQ(a->format().columnWidthConstraints(), b->format().columnWidthConstraints());
    for (int r = 0; r < a->rows(); ++r)
        for (int c = 0; c < a->columns(); ++c) {
            EXPECT_EQ(a->cellAt(r, c).columnSpan(), b->cellAt(r, c).columnSpan()) << r << "," << c;
            EXPECT_EQ(a->cellAt(r, c).rowSpan(), b->cellAt(r, c).rowSpan()) << r << "," << c;
        }
    // The wide cell is kept to 22 inches: the row's edges are -108, 1000 and 32680.
    std::vector<double> twips;
    // Column widths are held in pixels; times 15 and rounded they are twips again and can be
    // compared exactly.
    for (const QTextLength& l : a->format().columnWidthConstraints()) twips.push_back(std::round(l.rawValue() * 15));
    // The columns come from the edges of both rows together: -108, 100, 200, 1000, 3000 and 32680.
    // The differences are these five widths. The last edge is 1000 plus 22 inches of 1440 twips,
    // that is 1000 + 31680.
    EXPECT_EQ(twips, (std::vector<double>{208, 100, 800, 2000, 29680}));
}

// The forms: what they are opened with is what they give back, and what the
// user changes in them comes out.
TEST(EditorDialogForms, GiveBackTheirValues) {
    {
        TableDialog d(TableSettings{4, 5, false});
        EXPECT_EQ(d.value(), (TableSettings{4, 5, false}));
        // The spin box cuts 9999 to its own maximum, so the dialog cannot give back more rows than
        // kMaxTableRows.
        d.rows->setValue(9999);
        d.borders->setChecked(true);
        EXPECT_EQ(d.value(), (TableSettings{kMaxTableRows, 5, true}));
    }
    {
        PageRangeDialog d(7);
        // Opened with a page count, the dialog offers the whole document, from 1 to that count.
        EXPECT_EQ(d.value(), std::make_pair(1, 7));
        d.from->setValue(3);
        // 12 is past the last page, and the range that comes out ends at 7.
        d.to->setValue(12);
        EXPECT_EQ(d.value(), std::make_pair(3, 7));
    }
    {
        const FontSettings f{"Liberation Serif", 12, true, false, true, false};
        FontDialog d(f);
        EXPECT_EQ(d.value(), f);
        d.italic->setChecked(true);
        d.size->setValue(9);
        EXPECT_EQ(d.value(), (FontSettings{"Liberation Serif", 9, true, true, true, false}));
    }
    {
        const ParagraphSettings p{ParagraphAlign::Center, 1, 2, -0.5, 3, 4};
        ParagraphDialog d(p);
        EXPECT_EQ(d.value(), p);
        // Indexes in the combo boxes stand for enum values, so the order of their entries matters:
        // 3 must be Justify here, as 0 must be no bullets and portrait further down.
        d.align->setCurrentIndex(3);
        EXPECT_EQ(d.value().align, ParagraphAlign::Justify);
    }
    {
        const BorderSettings b{true, false, true, false, 0.75};
        BorderDialog d(b);
        EXPECT_EQ(d.value(), b);
        d.bottom->setChecked(true);
        EXPECT_TRUE(d.value().bottom);
    }
    {
        const std::vector<TabStopSetting> t = {{1.5, TabStopSetting::Right}, {4, TabStopSetting::Decimal}};
        TabDialog d(t);
        EXPECT_EQ(d.value(), t);
        d.addStop({6, TabStopSetting::Center});
        EXPECT_EQ(d.value().size(), 3u);
        d.stops->setCurrentCell(0, 0);
        // Removing a row removes its stop. The 1.5 cm stop goes, and the decimal one at 4 cm
        // becomes the first.
        d.stops->removeRow(0);
        EXPECT_EQ(d.value().front(), (TabStopSetting{4, TabStopSetting::Decimal}));
    }
    {
        BulletDialog d(BulletStyle::Numbered);
        EXPECT_EQ(d.value(), BulletStyle::Numbered);
        d.style->setCurrentIndex(0);
        EXPECT_EQ(d.value(), BulletStyle::None);
    }
    {
        const PageSettings p{2.5, 1, 1.5, 1, true};
        PageDialog d(p);
        EXPECT_EQ(d.value(), p);
        d.orientation->setCurrentIndex(0);
        EXPECT_FALSE(d.value().landscape);
    }
    {
        SymbolDialog d;
        ASSERT_TRUE(d.value().has_value());
        // A fresh dialog already has a symbol selected, the exclamation mark, so accepting it at
        // once gives a value.
        EXPECT_EQ(*d.value(), U'!');
        d.range->setCurrentIndex(2);  // Greek
        d.grid->setCurrentCell(0, 0);
        // Choosing a range fills the grid anew, so its first cell is now the Greek capital alpha,
        // a different character from the Latin A it resembles.
        EXPECT_EQ(*d.value(), U'Α');
    }
}

// Finds an item by the exact texts on its way down from the menu bar, including ampersands and the
// dots at the end; nullptr when one of them is missing.
QAction* menuAction(QMenuBar* bar, const std::vector<QString>& path) {
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == text) found = a;
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

// Lets tests answer the editor's dialogs with lambdas. The dialog table and the printer chooser
// are shared by the whole program, so each test changes them in place and TearDown puts them back;
// ScriptedUi takes the message boxes and records them for checking.
class EditorMenuTest : public reports_test::ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        saved_ = ReportEditorDialogs();
        installed_ = std::make_unique<kavro::ui::ScopedInstall>(&ui_);
    }
    void TearDown() override {
        // The lambdas capture local variables of the test by reference. Left in the shared table,
        // they would refer to variables that no longer exist when the next test opens a dialog.
        ReportEditorDialogs() = saved_;
        ReportPrinter() = ChooseReportPrinter;
        // The scripted UI is taken out while ui_ still exists, and before the base fixture cleans
        // up. The member order supports this too: installed_ is declared after ui_ and so is
        // destroyed first.
        installed_.reset();
        ReportsFixture::TearDown();
    }
    // Runs the item's handler before returning, so a test can check the result on the next line.
    // The ASSERT leaves only this helper when the item is missing; the test carries on and fails
    // at its later checks as well.
    void trigger(TWordPadForm& w, const std::vector<QString>& path) {
        QAction* a = menuAction(w.MainMenu, path);
        ASSERT_NE(a, nullptr) << path.back().toStdString();
        a->trigger();
    }
    EditorDialogs saved_;
    kavro::ui::ScriptedUi ui_;
    std::unique_ptr<kavro::ui::ScopedInstall> installed_;
};

// Every dialog is reached from the editor's menu, starts from the cursor's
// values and applies what it gives back; a cancelled one changes nothing.
TEST_F(EditorMenuTest, MenuItemsOpenTheDialogsAndApplyThem) {
    // marg_fiz=1 must lead to StandardMode when printing, and gr_linii=30 to table lines of 2
    // pixels. The margins are not given, so the page below shows their defaults: 2 cm left and 1
    // cm on the other sides.
    write(bin("init.INI"), "[WP]\r\nmarg_fiz=1\r\ngr_linii=30\r\n");
    write(bin("wyniki.tmp"), EncodeReportLine("RAPORT", kReportTitle) + "\r\n" + EncodeReportLine("tekst", kReportBody) + "\r\n");
    ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir());
    TWordPadForm w(projectDir(), "");
    EXPECT_TRUE(w.Params().marg_fiz);
    EXPECT_EQ(w.Page(), (PageSettings{2, 1, 1, 1, false}));
    QTextCursor end(w.Body());
    end.movePosition(QTextCursor::End);
    // The menu items work on the editor's own cursor. Moving a separate QTextCursor has no effect
    // until it is handed over here.
    w.WPRichText1->setTextCursor(end);
    auto& d = ReportEditorDialogs();

    // Each lambda notes its name, so the comparison near the end shows which dialogs were opened
    // and in what order.
    std::vector<std::string> seen;
    d.symbol = [&](QWidget*) -> std::optional<char32_t> { seen.push_back("symbol"); return U'±'; };
    trigger(w, {"&Wstaw", "&Symbol..."});
    EXPECT_TRUE(w.Body()->toPlainText().endsWith(QString::fromUtf8("±")));

    d.paragraph = [&](QWidget*, const ParagraphSettings& now) -> std::optional<ParagraphSettings> {
        seen.push_back("paragraph");
        // Changes one value and keeps the rest, as a user would who edits a single field of the
        // dialog.
        ParagraphSettings s = now;
        s.leftCm = 2;
        return s;
    };
    trigger(w, {"&Format", "Akapit ..."});
    EXPECT_TRUE(near(ParagraphSettingsAt(w.WPRichText1->textCursor()).leftCm, 2));

    d.tabs = [&](QWidget*, const std::vector<TabStopSetting>& now) -> std::optional<std::vector<TabStopSetting>> {
        seen.push_back("tabs");
        EXPECT_TRUE(now.empty());
        return std::vector<TabStopSetting>{{3, TabStopSetting::Right}};
    };
    trigger(w, {"&Format", "Tabulatory..."});
    EXPECT_EQ(TabStopsAt(w.WPRichText1->textCursor()).size(), 1u);

    d.bullets = [&](QWidget*, BulletStyle now) -> std::optional<BulletStyle> {
        seen.push_back("bullets");
        EXPECT_EQ(now, BulletStyle::None);
        return BulletStyle::Bullet;
    };
    trigger(w, {"&Format", "Wypunktowanie"});
    EXPECT_EQ(BulletStyleAt(w.WPRichText1->textCursor()), BulletStyle::Bullet);

    d.font = [&](QWidget*, const FontSettings& now) -> std::optional<FontSettings> {
        seen.push_back("font");
        FontSettings f = now;
        f.bold = true;
        return f;
    };
    trigger(w, {"&Format", "Czionka ..."});
    EXPECT_TRUE(FontSettingsAt(w.WPRichText1->textCursor()).bold);

    // Borders outside a table: a hint, no dialog.
    d.borders = [&](QWidget*, const BorderSettings& now) -> std::optional<BorderSettings> {
        seen.push_back("borders");
        BorderSettings b = now;
        b.top = false;
        return b;
    };
    // The cursor is in plain text, so the lambda above must not run. Had it run, "borders" would
    // stand before "table" in the recorded order.
    trigger(w, {"&Format", "Obramowanie ..."});
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("tabeli"), std::string::npos);

    d.table = [&](QWidget*, const TableSettings&) -> std::optional<TableSettings> {
        seen.push_back("table");
        return TableSettings{2, 2, true};
    };
    // Leaves the list paragraph's earlier cursor position behind, so the table goes in at the end
    // of the document.
    w.WPRichText1->moveCursor(QTextCursor::End);
    trigger(w, {"&Wstaw", "Table"});
    QTextTable* t = firstTable(w.Body());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(w.WPRichText1->textCursor().currentTable(), t);
    // The columns share the text width between the margins; lines of 30 twips.
    double width = 0;
    for (const QTextLength& l : t->format().columnWidthConstraints()) width += l.rawValue();
    // A4 is 21 cm wide; less 2 cm left and 1 cm right, 18 cm remain. The widths are summed in
    // pixels and turned into twips, with one twip allowed for rounding.
    EXPECT_NEAR(width * 15, 18 * kTwipsPerCm, 1);
    EXPECT_DOUBLE_EQ(t->cellAt(0, 0).format().toTableCellFormat().topBorder(), 2.0);
    // The same item as before, but inserting the table left the cursor in its first cell, so this
    // time the dialog opens and takes the top line away.
    trigger(w, {"&Format", "Obramowanie ..."});
    EXPECT_FALSE(CellBordersAt(w.WPRichText1->textCursor())->top);

    d.page = [&](QWidget*, const PageSettings& now) -> std::optional<PageSettings> {
        seen.push_back("page");
        PageSettings p = now;
        p.landscape = true;
        return p;
    };
    trigger(w, {"&Format", "Układ strony ..."});
    EXPECT_TRUE(w.Page().landscape);

    // The range printed; the page layout and marg_fiz reach the printer.
    std::vector<std::unique_ptr<QPrinter>> printers;
    // Points into the printer whose ownership goes to the editor. It is read only in the page
    // range lambda, while that printer is still in use.
    QPrinter* last = nullptr;
    ReportPrinter() = [&](QWidget*, const QString&) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setResolution(150);
        p->setOutputFileName(QString::fromStdString(root_ + "/zakres.pdf"));
        last = p.get();
        return p;
    };
    int offered = 0;
    d.pageRange = [&](QWidget*, int count) -> std::optional<std::pair<int, int>> {
        seen.push_back("range");
        offered = count;
        // The printer must have been chosen and given the page layout before the range is asked
        // for: otherwise last would still be null, and the landscape set above would not show.
        EXPECT_EQ(last->pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(last->pageLayout().mode(), QPageLayout::StandardMode);
        return std::make_pair(1, 1);
    };
    trigger(w, {"&Plik", "Drukuj od strony do strony ...."});
    EXPECT_EQ(offered, 1);
    // A PDF file begins with these five characters, so this tells that something was printed and
    // not just that a file was made.
    EXPECT_EQ(read(root_ + "/zakres.pdf").substr(0, 5), "%PDF-");

    EXPECT_EQ(seen, (std::vector<std::string>{"symbol", "paragraph", "tabs", "bullets", "font", "table", "borders", "page",
                                              "range"}));

    // Cancelled: nothing changes.
    const QString before = w.Body()->toPlainText();
    // An empty optional stands for a cancelled dialog. Both items insert text or a table when
    // accepted, so the plain text is enough to show that nothing was added.
    d.symbol = [](QWidget*) -> std::optional<char32_t> { return std::nullopt; };
    trigger(w, {"&Wstaw", "&Symbol..."});
    d.table = [](QWidget*, const TableSettings&) -> std::optional<TableSettings> { return std::nullopt; };
    trigger(w, {"&Wstaw", "Table"});
    EXPECT_EQ(w.Body()->toPlainText(), before);
}


// The menu holds every item of the editor's menus.
TEST_F(EditorMenuTest, MenusHoldTheirItems) {
    TWordPadForm w(projectDir(), "");
    const std::vector<std::vector<QString>> items = {
        {"&Plik", "&Nowy"}, {"&Plik", "&Otwórz"}, {"&Plik", "&Zapisz"}, {"&Plik", "Zapisz &jako"},
        {"&Plik", "&Wstaw plik ..."}, {"&Plik", "Nagłówek", "edytuj"}, {"&Plik", "Stopka", "wczytaj"},
        {"&Plik", "Drukuj nagłówek/stopkę", "tylko na pierwszej stronie"},
        {"&Plik", "Drukuj strony (parzyste ...)", "drukuj nieparzyste"}, {"&Plik", "Lista słów"},
        {"&Plik", "Ustawienia zakładek"}, {"&Plik", "Ustawienia drukarki"}, {"&Plik", "Drukuj"},
        {"&Plik", "Drukuj ..."}, {"&Plik", "Drukuj od strony do strony ...."}, {"&Plik", "Podgląd wydruku"},
        {"&Plik", "Zamknij"}, {"&Edycja", "&Cofnij ..."}, {"&Edycja", "Undo Enabled"}, {"&Edycja", "Usuń w&szytko"},
        {"&Widok", "WordWrap"}, {"&Widok", "Window Objects as Objects"}, {"&Widok", "Absolute Fontheight"},
        {"&Wstaw", "&Symbol..."}, {"&Wstaw", "Table"}, {"&Wstaw", "Create Object from file"},
        {"&Wstaw", "&Rysunek (bmp, wmf)"}, {"&Wstaw", "Graphic - date embedded in text"}, {"&Wstaw", "&Numer strony"},
        {"&Wstaw", "&Ilość stron"}, {"&Wstaw", "&Datę"}, {"&Wstaw", "&Czas"}, {"&Wstaw", "&Opis projektu"},
        {"&Wstaw", "Fields from Database"}, {"&Wstaw", "TestObject"}, {"&Format", "Czionka ..."},
        {"&Format", "Akapit ..."}, {"&Format", "Obramowanie ..."}, {"&Format", "Tabulatory..."},
        {"&Format", "Wypunktowanie"}, {"&Format", "Układ strony ..."}, {"&Format", "Mark selected text as bookmark"},
        {"&Format", "No Indent"}, {"&Format", "Indent Style 1"}, {"&Format", "Indent Style 2"}, {"&Format", "Tło"},
        {"&Zamknij edytor"}};
    // A failed item is reported with its last text and the loop goes on, so one run lists whatever
    // is missing.
    for (const auto& path : items) EXPECT_NE(menuAction(w.MainMenu, path), nullptr) << path.back().toStdString();
    // The menu bar itself is Polish throughout.
    QStringList bar;
    for (QAction* a : w.MainMenu->actions()) bar << a->text();
    // Compares the full list, so an extra menu or a changed order fails too, which the search by
    // path would not notice.
    EXPECT_EQ(bar, QStringList({"&Plik", "&Edycja", "&Widok", "&Wstaw", "&Format", "&Zamknij edytor"}));
}

}  // namespace

namespace {

// Protected text keeps its mark through RTF; the rest of the line does not get it.
TEST(EditorFormat, ProtectedTextSurvivesRtf) {
    auto doc = lines({"abc def"});
    QTextCursor c(doc.get());
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    MarkProtected(c);
    EXPECT_NE(DocumentToRtf(*doc).find("\\protect"), std::string::npos);
    auto again = reread(*doc);
    QTextCursor in(again.get());
    // Position 5 reads the "d", the first protected character; position 2 lies in "abc", which
    // must come back unmarked.
    in.setPosition(5);
    EXPECT_TRUE(IsProtectedAt(in));
    in.setPosition(2);
    EXPECT_FALSE(IsProtectedAt(in));
    // \plain ends the mark.
    auto plain = std::make_unique<QTextDocument>();
    // The space after \plain belongs to the control word, so the text is "abcd": position 1 reads
    // the "a" inside the group and position 4 the "d" after it.
    LoadRtfDocument("{\\rtf1\\ansi {\\protect ab}\\plain cd\\par}", plain.get());
    QTextCursor p(plain.get());
    p.setPosition(1);
    EXPECT_TRUE(IsProtectedAt(p));
    p.setPosition(4);
    EXPECT_FALSE(IsProtectedAt(p));
}

// The cells' frames tile the table: one per cell, in rows and columns, the
// row's height for every cell of the row, a spanned cell as wide as its columns.
TEST(EditorFormat, TableCellRectsFollowTheLayout) {
    QTextDocument doc;
    doc.setTextWidth(600);
    QTextCursor c(&doc);
    // The table is as wide as the text, 600 pixels, so each of the three columns gets 200.
    QTextTable* t = InsertTable(c, TableSettings{2, 3, false}, 600 * kTwipsPerPixel, 15);
    // Line breaks in insertText start new blocks, which makes this cell three lines high while its
    // neighbours have one.
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("a\nb\nc"));
    // Row 1, columns 0 and 1 become one cell. The rectangles come row by row, so index 3 is the
    // merged cell, 400 pixels wide, and index 4 the one beside it.
    t->mergeCells(1, 0, 1, 2);
    const std::vector<QRectF> cells = TableCellRects(&doc);
    ASSERT_EQ(cells.size(), 5u);  // row 0: three cells; row 1: a merged pair and one
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cells[i].top(), cells[0].top(), 0.01);
        EXPECT_NEAR(cells[i].bottom(), cells[1].bottom(), 0.01) << i;  // the tall middle cell sets the row
        EXPECT_NEAR(cells[i].width(), 200, 1) << i;
    }
    // Three lines against one. The factor stays under 3 because padding is the same in both rows
    // and does not grow with the lines.
    EXPECT_GT(cells[1].height(), 2.5 * cells[3].height());
    EXPECT_NEAR(cells[1].left(), cells[0].right(), 1);
    EXPECT_NEAR(cells[3].top(), cells[0].bottom(), 1);
    EXPECT_NEAR(cells[3].width(), 400, 1);
    EXPECT_NEAR(cells[4].left(), cells[3].right(), 1);
    EXPECT_TRUE(TableCellRects(lines({"no table"}).get()).empty());
}

// Every translation a PDF's pages draw under, in device pixels from the
// page's top-left corner ("1 0 0 1 x y cm" in the uncompressed page streams).
std::vector<QPointF> pdfTranslations(const std::string& pdf) {
    std::vector<QPointF> moves;
    for (std::size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 1)) {
        std::size_t begin = at + 6;
        // In a PDF the data begins after the line end that follows the keyword, either CR LF or LF
        // alone. Where neither follows, the word is not taken as the start of a stream.
        if (pdf.compare(begin, 2, "\r\n") == 0) begin += 2;
        else if (pdf[begin] == '\n') begin += 1;
        else continue;
        const std::size_t end = pdf.find("endstream", begin);
        if (end == std::string::npos) break;
        // The stream's dictionary stands right before the keyword. Going back to the nearest "<<"
        // finds it, and streams packed in another way, or not at all, are passed over.
        const std::size_t dict = pdf.rfind("<<", at);
        if (dict == std::string::npos || pdf.substr(dict, at - dict).find("/FlateDecode") == std::string::npos) continue;
        // qUncompress wants the expected unpacked size as four big-endian bytes in front of the
        // zlib data. The PDF holds no such prefix, so an estimate is put there: 64 times the
        // packed length plus 1024.
        QByteArray packed(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>((end - begin) * 64 + 1024), packed.data());
        packed.append(pdf.data() + begin, static_cast<qsizetype>(end - begin));
        const QString page = QString::fromLatin1(qUncompress(packed));
        // Matches a matrix with no scaling or rotation and captures its two offsets. Operators
        // with another scale are not collected.
        static const QRegularExpression move(QStringLiteral("(?:^|\\s)1 0 0 1 (-?[0-9.]+) (-?[0-9.]+) cm"));
        for (auto m = move.globalMatch(page); m.hasNext();) {
            const QRegularExpressionMatch one = m.next();
            moves.emplace_back(one.captured(1).toDouble(), one.captured(2).toDouble());
        }
        // Continues behind the end marker; otherwise the "stream" inside "endstream" would be
        // found as the next start.
        at = end + std::strlen("endstream");
    }
    return moves;
}

// With the report parameters' margins taken from the paper's edge (the
// default, without "respektuj marginesy fizyczne drukarki") the printed
// report starts at the left margin, not at the paper's edge.
TEST_F(EditorMenuTest, APrintedReportKeepsItsMarginsFromThePapersEdge) {
    write(bin("init.INI"), "[WP]\r\nlewy=2\r\ngorny=1\r\n");
    write(bin("wyniki.tmp"), EncodeReportLine("RAPORT", kReportTitle) + "\r\n" + EncodeReportLine("tekst", kReportBody) + "\r\n");
    ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir());
    TWordPadForm w(projectDir(), "");
    // The test depends on the mode without marg_fiz, which init.INI leaves out here. With it set,
    // the painter's origin would already be at the margins and the expected offsets would differ.
    ASSERT_FALSE(w.Params().marg_fiz);
    ASSERT_EQ(w.Page().leftCm, 2);
    const std::string pdf = root_ + "/raport.pdf";
    ReportPrinter() = [&](QWidget*, const QString&) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setResolution(254);
        p->setOutputFileName(QString::fromStdString(pdf));
        return p;
    };
    trigger(w, {"&Plik", "Drukuj"});
    const std::vector<QPointF> moves = pdfTranslations(read(pdf));
    // min_element on an empty list returns its end, which must not be dereferenced below, so the
    // test stops here when no translation was found.
    ASSERT_FALSE(moves.empty()) << "no drawing found in " << pdf;
    // 254 dpi: 10 pixels a millimetre; the left margin 200 pixels, the top 100.
    const auto x = [](QPointF a, QPointF b) { return a.x() < b.x(); };
    const auto y = [](QPointF a, QPointF b) { return a.y() < b.y(); };
    // The smallest offset is the leftmost thing drawn: 2 cm are 200 pixels, and 1 cm from the top
    // is 100. Text starting at the paper's edge would give a value near 0.
    EXPECT_NEAR(std::min_element(moves.begin(), moves.end(), x)->x(), 200, 1);
    EXPECT_NEAR(std::min_element(moves.begin(), moves.end(), y)->y(), 100, 1);
}

// View > Gridlines outlines a borderless table on screen, and only on screen;
// the language items only move their check mark; Format > Mark as protected
// text marks the selection.
TEST_F(EditorMenuTest, GridlinesLanguagesAndProtectedText) {
    TWordPadForm w(projectDir(), "");
    // Wide enough to show the 400 pixel table, as the grey lines are counted in an image of the
    // visible viewport.
    w.resize(600, 400);
    w.WPRichText1->clear();
    QTextCursor c(w.Body());
    InsertTable(c, TableSettings{2, 2, false}, 400 * kTwipsPerPixel, 15);
    w.WPRichText1->setTextCursor(c);
    // Taken before the gridlines are looked at, so the comparison below covers both drawing them
    // and switching them off.
    const std::string before = DocumentToRtf(*w.Body());
    // Renders the viewport and counts the pixels of exactly the gridline grey. The table has no
    // borders of its own, so nothing else should have this colour: the count must be 0 once the
    // lines are off.
    auto grey = [&w] {
        const QImage img = w.WPRichText1->viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == QColor(160, 160, 160)) ++n;
        return n;
    };
    EXPECT_TRUE(w.GridlinesShown());
    EXPECT_GT(grey(), 50);
    trigger(w, {"&Widok", "Gridlines"});
    EXPECT_FALSE(w.GridlinesShown());
    EXPECT_EQ(grey(), 0);
    EXPECT_EQ(DocumentToRtf(*w.Body()), before);

    QAction* polski = menuAction(w.MainMenu, {"&Widok", "Language of the Dialogs", "Polski"});
    QAction* deutsch = menuAction(w.MainMenu, {"&Widok", "Language of the Dialogs", "Deutsch"});
    ASSERT_TRUE(polski && deutsch);
    EXPECT_EQ(menuAction(w.MainMenu, {"&Widok", "Language of the Dialogs"})->menu()->actions().size(), 8);
    EXPECT_TRUE(polski->isChecked());
    deutsch->trigger();
    // The language items exclude each other: checking Deutsch has to clear the mark that Polski
    // has at the start.
    EXPECT_TRUE(deutsch->isChecked());
    EXPECT_FALSE(polski->isChecked());

    QTextCursor cell = w.WPRichText1->textCursor();
    cell.insertText(QStringLiteral("Nr"));
    // Moves back over the two letters just typed with the anchor left behind them, which selects
    // "Nr" inside the cell.
    cell.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, 2);
    // textCursor returned a copy, so the selection has to be set on the editor before the menu
    // item can see it.
    w.WPRichText1->setTextCursor(cell);
    trigger(w, {"&Format", "Mark as protected text"});
    EXPECT_TRUE(IsProtectedAt(w.WPRichText1->textCursor()));
    EXPECT_NE(DocumentToRtf(*w.Body()).find("\\protect"), std::string::npos);
}

}  // namespace
