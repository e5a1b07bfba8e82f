#include "core/reports/window/editorformat.h"

#include <QBrush>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QAbstractTextDocumentLayout>

#include "platform/rtf/rtf.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kavro::reports {
namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr double kPixelsPerCm = kTwipsPerCm / kTwipsPerPixel;

// Every block the cursor's selection touches (its own block without one).
void forEachBlock(QTextCursor& cursor, const std::function<void(QTextCursor&)>& fn) {
    QTextDocument* doc = cursor.document();
    const int from = cursor.selectionStart(), to = cursor.selectionEnd();
    QTextBlock b = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(to);
    cursor.beginEditBlock();
    for (; b.isValid(); b = b.next()) {
        QTextCursor c(b);
        fn(c);
        if (b == last) break;
    }
    cursor.endEditBlock();
}

void setSide(QTextTableCellFormat& f, bool on, double px, void (QTextTableCellFormat::*width)(qreal),
             void (QTextTableCellFormat::*style)(QTextFrameFormat::BorderStyle),
             void (QTextTableCellFormat::*brush)(const QBrush&)) {
    (f.*width)(on ? px : 0);
    (f.*style)(on ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    (f.*brush)(QBrush(Qt::black));
}

void applyBorders(QTextTableCell cell, const BorderSettings& s) {
    QTextTableCellFormat f = cell.format().toTableCellFormat();
    const double px = std::max(1.0, s.widthPt * kPixelsPerPoint);
    setSide(f, s.top, px, &QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setTopBorderStyle,
            &QTextTableCellFormat::setTopBorderBrush);
    setSide(f, s.bottom, px, &QTextTableCellFormat::setBottomBorder, &QTextTableCellFormat::setBottomBorderStyle,
            &QTextTableCellFormat::setBottomBorderBrush);
    setSide(f, s.left, px, &QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setLeftBorderStyle,
            &QTextTableCellFormat::setLeftBorderBrush);
    setSide(f, s.right, px, &QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setRightBorderStyle,
            &QTextTableCellFormat::setRightBorderBrush);
    cell.setFormat(f);
}

void tablesOf(QTextFrame* frame, std::vector<QTextTable*>& out) {
    for (QTextFrame* f : frame->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(f)) out.push_back(t);
        tablesOf(f, out);
    }
}

}  // namespace

ParagraphSettings ParagraphSettingsAt(const QTextCursor& cursor) {
    const QTextBlockFormat f = cursor.blockFormat();
    ParagraphSettings s;
    switch (f.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignHCenter: s.align = ParagraphAlign::Center; break;
        case Qt::AlignRight: s.align = ParagraphAlign::Right; break;
        case Qt::AlignJustify: s.align = ParagraphAlign::Justify; break;
        default: break;
    }
    s.leftCm = f.leftMargin() / kPixelsPerCm;
    s.rightCm = f.rightMargin() / kPixelsPerCm;
    s.firstLineCm = f.textIndent() / kPixelsPerCm;
    s.beforePt = f.topMargin() / kPixelsPerPoint;
    s.afterPt = f.bottomMargin() / kPixelsPerPoint;
    return s;
}

void ApplyParagraphSettings(QTextCursor& cursor, const ParagraphSettings& s) {
    QTextBlockFormat f;
    switch (s.align) {
        case ParagraphAlign::Center: f.setAlignment(Qt::AlignHCenter); break;
        case ParagraphAlign::Right: f.setAlignment(Qt::AlignRight); break;
        case ParagraphAlign::Justify: f.setAlignment(Qt::AlignJustify); break;
        case ParagraphAlign::Left: f.setAlignment(Qt::AlignLeft); break;
    }
    f.setLeftMargin(std::max(0.0, s.leftCm) * kPixelsPerCm);
    f.setRightMargin(std::max(0.0, s.rightCm) * kPixelsPerCm);
    f.setTextIndent(s.firstLineCm * kPixelsPerCm);
    f.setTopMargin(std::max(0.0, s.beforePt) * kPixelsPerPoint);
    f.setBottomMargin(std::max(0.0, s.afterPt) * kPixelsPerPoint);
    forEachBlock(cursor, [&](QTextCursor& c) { c.mergeBlockFormat(f); });
}

std::vector<TabStopSetting> TabStopsAt(const QTextCursor& cursor) {
    std::vector<TabStopSetting> out;
    for (const QTextOption::Tab& t : cursor.blockFormat().tabPositions()) {
        TabStopSetting s;
        s.cm = t.position / kPixelsPerCm;
        s.kind = t.type == QTextOption::RightTab    ? TabStopSetting::Right
                 : t.type == QTextOption::CenterTab ? TabStopSetting::Center
                 : t.type == QTextOption::DelimiterTab ? TabStopSetting::Decimal
                                                       : TabStopSetting::Left;
        out.push_back(s);
    }
    return out;
}

void ApplyTabStops(QTextCursor& cursor, std::vector<TabStopSetting> stops) {
    std::erase_if(stops, [](const TabStopSetting& s) { return !(s.cm >= 0); });
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.cm < b.cm; });
    QList<QTextOption::Tab> tabs;
    double last = -1;
    for (const TabStopSetting& s : stops) {
        const double px = s.cm * kPixelsPerCm;
        if (std::abs(px - last) < 0.5) continue;
        last = px;
        switch (s.kind) {
            case TabStopSetting::Center: tabs << QTextOption::Tab(px, QTextOption::CenterTab); break;
            case TabStopSetting::Right: tabs << QTextOption::Tab(px, QTextOption::RightTab); break;
            case TabStopSetting::Decimal: tabs << QTextOption::Tab(px, QTextOption::DelimiterTab, QChar(',')); break;
            case TabStopSetting::Left: tabs << QTextOption::Tab(px, QTextOption::LeftTab); break;
        }
    }
    forEachBlock(cursor, [&](QTextCursor& c) {
        QTextBlockFormat f = c.blockFormat();
        f.setTabPositions(tabs);
        c.setBlockFormat(f);
    });
}

BulletStyle BulletStyleAt(const QTextCursor& cursor) {
    const QTextList* list = cursor.currentList();
    if (!list) return BulletStyle::None;
    return list->format().style() == QTextListFormat::ListDecimal ? BulletStyle::Numbered : BulletStyle::Bullet;
}

void ApplyBulletStyle(QTextCursor& cursor, BulletStyle style) {
    cursor.beginEditBlock();
    // Out of any list first, then one new list of every block.
    forEachBlock(cursor, [](QTextCursor& c) {
        if (QTextList* l = c.currentList()) l->remove(c.block());
        QTextBlockFormat f = c.blockFormat();
        f.setIndent(0);
        f.setObjectIndex(-1);
        c.setBlockFormat(f);
    });
    if (style != BulletStyle::None) {
        QTextListFormat lf;
        lf.setStyle(style == BulletStyle::Numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        QTextList* list = nullptr;
        forEachBlock(cursor, [&](QTextCursor& c) {
            if (!list) list = c.createList(lf);
            else list->add(c.block());
        });
    }
    cursor.endEditBlock();
}

FontSettings FontSettingsAt(const QTextCursor& cursor) {
    const QTextCharFormat f = cursor.charFormat();
    FontSettings s;
    s.family = f.fontFamilies().toStringList().value(0).toStdString();
    s.pointSize = f.fontPointSize() > 0 ? f.fontPointSize() : 10;
    s.bold = f.fontWeight() >= QFont::DemiBold;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strikeOut = f.fontStrikeOut();
    return s;
}

void ApplyFontSettings(QTextCursor& cursor, const FontSettings& s) {
    QTextCharFormat f;
    if (!s.family.empty()) f.setFontFamilies(QStringList{QString::fromStdString(s.family)});
    f.setFontPointSize(std::clamp(s.pointSize, 1.0, 1638.0));
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strikeOut);
    if (cursor.hasSelection()) cursor.mergeCharFormat(f);
    else {
        cursor.mergeCharFormat(f);  // the next text typed
    }
}

std::optional<BorderSettings> CellBordersAt(const QTextCursor& cursor) {
    QTextTable* t = cursor.currentTable();
    if (!t) return std::nullopt;
    const QTextTableCellFormat f = t->cellAt(cursor).format().toTableCellFormat();
    auto on = [](QTextFrameFormat::BorderStyle st, qreal w) { return st != QTextFrameFormat::BorderStyle_None && w > 0; };
    BorderSettings s;
    s.top = on(f.topBorderStyle(), f.topBorder());
    s.bottom = on(f.bottomBorderStyle(), f.bottomBorder());
    s.left = on(f.leftBorderStyle(), f.leftBorder());
    s.right = on(f.rightBorderStyle(), f.rightBorder());
    const qreal w = std::max({f.topBorder(), f.bottomBorder(), f.leftBorder(), f.rightBorder()});
    if (w > 0) s.widthPt = w / kPixelsPerPoint;
    return s;
}

bool ApplyCellBorders(QTextCursor& cursor, const BorderSettings& s) {
    QTextTable* t = cursor.currentTable();
    if (!t) return false;
    cursor.beginEditBlock();
    if (cursor.hasComplexSelection()) {
        int row, rows, col, cols;
        cursor.selectedTableCells(&row, &rows, &col, &cols);
        for (int r = row; r < row + rows; ++r)
            for (int c = col; c < col + cols; ++c) applyBorders(t->cellAt(r, c), s);
    } else {
        applyBorders(t->cellAt(cursor), s);
    }
    cursor.endEditBlock();
    return true;
}

void SetTableLineWidth(QTextDocument* doc, double twips) {
    const double px = std::max(1.0, twips / kTwipsPerPixel);
    std::vector<QTextTable*> tables;
    tablesOf(doc->rootFrame(), tables);
    for (QTextTable* t : tables)
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c) {
                QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() != r || cell.column() != c) continue;
                QTextTableCellFormat f = cell.format().toTableCellFormat();
                if (f.topBorderStyle() != QTextFrameFormat::BorderStyle_None) f.setTopBorder(px);
                if (f.bottomBorderStyle() != QTextFrameFormat::BorderStyle_None) f.setBottomBorder(px);
                if (f.leftBorderStyle() != QTextFrameFormat::BorderStyle_None) f.setLeftBorder(px);
                if (f.rightBorderStyle() != QTextFrameFormat::BorderStyle_None) f.setRightBorder(px);
                cell.setFormat(f);
            }
}

std::vector<QRectF> TableCellRects(QTextDocument* doc) {
    std::vector<QRectF> out;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    std::vector<QTextTable*> tables;
    tablesOf(doc->rootFrame(), tables);
    for (QTextTable* t : tables) {
        // A cell's blocks fill its width; its height is its row's.
        std::vector<QRectF> cells;
        std::vector<std::pair<int, int>> rowsOf;
        std::vector<double> rowBottom(std::size_t(t->rows()), -1e300);
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() != r || cell.column() != c) continue;
                QRectF box;
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
                    if (it.currentBlock().isValid()) box |= layout->blockBoundingRect(it.currentBlock());
                    else if (it.currentFrame()) box |= layout->frameBoundingRect(it.currentFrame());
                const QTextTableCellFormat f = cell.format().toTableCellFormat();
                box.adjust(-f.leftPadding(), -f.topPadding(), f.rightPadding(), f.bottomPadding());
                const int last = r + cell.rowSpan() - 1;
                rowBottom[std::size_t(last)] = std::max(rowBottom[std::size_t(last)], box.bottom());
                cells.push_back(box);
                rowsOf.emplace_back(r, last);
            }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const double bottom = rowBottom[std::size_t(rowsOf[i].second)];
            if (bottom > cells[i].bottom()) cells[i].setBottom(bottom);
            out.push_back(cells[i]);
        }
    }
    return out;
}

void MarkProtected(QTextCursor& cursor) {
    QTextCharFormat f;
    f.setProperty(kavro::rtf::kProtectedTextProperty, true);
    cursor.mergeCharFormat(f);
}

bool IsProtectedAt(const QTextCursor& cursor) {
    if (!cursor.hasSelection()) return cursor.charFormat().boolProperty(kavro::rtf::kProtectedTextProperty);
    QTextCursor c(cursor.document());
    c.setPosition(cursor.selectionStart() + 1);
    return c.charFormat().boolProperty(kavro::rtf::kProtectedTextProperty);
}

QTextTable* InsertTable(QTextCursor& cursor, TableSettings s, double textWidthTwips, double lineTwips) {
    s.rows = std::clamp(s.rows, 1, kMaxTableRows);
    s.columns = std::clamp(s.columns, 1, kMaxTableColumns);
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tf.setBorderCollapse(true);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setAlignment(Qt::AlignLeft);
    const double column = std::max(360.0, textWidthTwips / s.columns) / kTwipsPerPixel;
    QList<QTextLength> widths;
    for (int i = 0; i < s.columns; ++i) widths << QTextLength(QTextLength::FixedLength, column);
    tf.setColumnWidthConstraints(widths);
    cursor.beginEditBlock();
    QTextTable* t = cursor.insertTable(s.rows, s.columns, tf);
    BorderSettings b;
    b.top = b.bottom = b.left = b.right = s.borders;
    b.widthPt = std::max(1.0, lineTwips / kTwipsPerPixel) / kPixelsPerPoint;
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) {
            QTextTableCell cell = t->cellAt(r, c);
            applyBorders(cell, b);
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            f.setLeftPadding(36 / kTwipsPerPixel);
            f.setRightPadding(36 / kTwipsPerPixel);
            cell.setFormat(f);
        }
    cursor.endEditBlock();
    cursor = t->cellAt(0, 0).firstCursorPosition();
    return t;
}

bool InsertSymbol(QTextCursor& cursor, char32_t symbol) {
    if (symbol < 0x20 || (symbol >= 0x7F && symbol < 0xA0) || (symbol >= 0xD800 && symbol <= 0xDFFF) ||
        symbol > 0x10FFFF || (symbol & 0xFFFE) == 0xFFFE)
        return false;
    cursor.insertText(QString::fromUcs4(&symbol, 1));
    return true;
}

QPageLayout ReportPageLayout(const QPageLayout& printer, const PageSettings& s, bool respectPhysical) {
    QPageLayout l = printer;
    l.setOrientation(s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    l.setUnits(QPageLayout::Millimeter);
    QMarginsF m(std::max(0.0, s.leftCm) * 10, std::max(0.0, s.topCm) * 10, std::max(0.0, s.rightCm) * 10,
                std::max(0.0, s.bottomCm) * 10);
    if (respectPhysical) {
        l.setMode(QPageLayout::StandardMode);
        const QMarginsF min = l.minimumMargins();
        m = QMarginsF(std::max(m.left(), min.left()), std::max(m.top(), min.top()), std::max(m.right(), min.right()),
                      std::max(m.bottom(), min.bottom()));
    } else {
        l.setMode(QPageLayout::FullPageMode);
    }
    l.setMargins(m);
    return l;
}

QRectF ReportTextArea(const QPageLayout& layout, int dpi) {
    const double k = dpi / 25.4;
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    if (layout.mode() != QPageLayout::FullPageMode) return QRectF(0, 0, paint.width() * k, paint.height() * k);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    return QRectF(m.left() * k, m.top() * k, (paint.width() - m.left() - m.right()) * k,
                  (paint.height() - m.top() - m.bottom()) * k);
}

std::vector<int> PagesInRange(int count, int from, int to) {
    std::vector<int> out;
    from = std::max(from, 1);
    to = std::min(to, count);
    for (int p = from; p <= to; ++p) out.push_back(p);
    return out;
}

}  // namespace kavro::reports
