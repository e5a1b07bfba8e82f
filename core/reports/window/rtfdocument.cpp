#include "core/reports/window/rtfdocument.h"

#include <QBuffer>
#include <QFile>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QTextTableCell>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "core/reports/rtfconvert.h"
#include "core/reports/window/editorformat.h"
#include "platform/gdi/fontmap.h"
#include "platform/metafile/metafile.h"
#include "platform/rtf/rtf.h"

namespace kavro::reports {
namespace {

// Fields travel through the reader as private-use marks around their name.
constexpr char16_t kFieldOpen = 0xE000, kFieldMid = 0xE001, kFieldClose = 0xE002;

// Replaces each {\field{\*\fldinst MERGEFIELD name}{\fldrslt shown}} by marks.
std::string markFields(std::string_view rtf) {
    std::string out;
    std::size_t p = 0;
    const std::string_view head = "{\\field{\\*\\fldinst MERGEFIELD ";
    for (std::size_t f = rtf.find(head); f != std::string_view::npos; f = rtf.find(head, p)) {
        const std::size_t nameEnd = rtf.find('}', f + head.size());
        const std::string_view rslt = "{\\fldrslt ";
        if (nameEnd == std::string_view::npos || rtf.substr(nameEnd + 1, rslt.size()) != rslt) break;
        // The shown text ends at the first unescaped '}' and the field at the next.
        std::size_t e = nameEnd + 1 + rslt.size();
        std::string shownRtf;
        while (e < rtf.size() && rtf[e] != '}') {
            if (rtf[e] == '\\' && e + 1 < rtf.size()) shownRtf += rtf[e++];
            shownRtf += rtf[e++];
        }
        if (e + 1 >= rtf.size() || rtf[e + 1] != '}') break;
        out.append(rtf.substr(p, f - p));
        std::string name(rtf.substr(f + head.size(), nameEnd - f - head.size()));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        out += "\\u-8192?" + name + "\\u-8191?" + shownRtf + "\\u-8190?";
        p = e + 2;
    }
    out.append(rtf.substr(p));
    return out;
}

void restoreFields(QTextDocument* doc) {
    for (;;) {
        QTextCursor open = doc->find(QString(QChar(kFieldOpen)));
        if (open.isNull()) return;
        QTextCursor mid = doc->find(QString(QChar(kFieldMid)), open.position());
        QTextCursor close = doc->find(QString(QChar(kFieldClose)), open.position());
        if (mid.isNull() || close.isNull() || mid.position() > close.position()) {
            open.removeSelectedText();
            continue;
        }
        QTextCursor nameSel(doc);
        nameSel.setPosition(open.position());
        nameSel.setPosition(mid.position() - 1, QTextCursor::KeepAnchor);
        const QString name = nameSel.selectedText();
        QTextCursor shownSel(doc);
        shownSel.setPosition(mid.position());
        shownSel.setPosition(close.position() - 1, QTextCursor::KeepAnchor);
        const QString shown = shownSel.selectedText();
        QTextCursor all(doc);
        all.setPosition(open.anchor());
        all.setPosition(close.position(), QTextCursor::KeepAnchor);
        QTextCharFormat f = open.charFormat();
        all.removeSelectedText();
        f.setAnchor(true);
        f.setAnchorHref(QString::fromUtf8(kMergeFieldPrefix) + name);
        all.insertText(shown, f);
    }
}

// A page's text width when a table gives its widths as parts of it: A4
// less the reports' default margins, twips.
constexpr double kTextWidthTwips = 10205;
// A4, twips.
constexpr int kA4WidthTwips = 11906, kA4HeightTwips = 16838;
constexpr double kTwipsPerPixel = 15.0;

std::string twips(double v) { return std::to_string(static_cast<long>(std::lround(v))); }

class Writer {
public:
    std::string write(const QTextDocument& doc, const PageSettings* page) {
        doc_ = &doc;
        std::string paper;
        if (page) {
            const int w = page->landscape ? kA4HeightTwips : kA4WidthTwips;
            const int h = page->landscape ? kA4WidthTwips : kA4HeightTwips;
            const auto m = [](double cm) { return CmToTwips(std::max(0.0, cm)); };
            paper = "\\paperw" + std::to_string(w) + "\\paperh" + std::to_string(h) + "\\margl" + m(page->leftCm) +
                    "\\margr" + m(page->rightCm) + "\\margt" + m(page->topCm) + "\\margb" + m(page->bottomCm);
            if (page->landscape) paper += "\\landscape";
            textWidth_ = std::max(720.0, w - std::max(0.0, page->leftCm + page->rightCm) * 1440 / 2.54);
        }
        std::string body;
        writeFrame(doc.rootFrame(), body);
        std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset238 " + fonts_[i] + ";}";
        out += "}{\\colortbl;";
        for (const QColor& c : colours_)
            out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
                   std::to_string(c.blue()) + ";";
        out += "}";
        out += listTables();
        out += paper;
        out += "\r\n";
        out += body;
        out += "}\r\n";
        return out;
    }

private:
    void writeFrame(QTextFrame* frame, std::string& out) {
        bool firstItem = true;
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child)) writeTable(table, out);
                else writeFrame(child, out);
            } else {
                const QTextBlock b = it.currentBlock();
                // The empty block the editor keeps before a leading table.
                auto next = it;
                ++next;
                const bool beforeTable = !next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame());
                if (!(firstItem && beforeTable && b.length() <= 1)) writeParagraph(b, out, "\\par");
            }
            firstItem = false;
        }
    }

    // A paragraph: "\pard", its properties, its runs, then `end` in the
    // format of its last run ("\par", or "\cell" for a cell's last).
    void writeParagraph(const QTextBlock& b, std::string& body, const char* end, bool inTable = false) {
        body += "\\pard";
        if (inTable) body += "\\intbl";
        std::string listText;
        if (QTextList* list = b.textList()) {
            // The list and level, then the number or bullet for readers without lists.
            const int level = std::clamp(list->format().indent() - 1, 0, 8);
            body += "\\ls" + std::to_string(listIndex(list)) + "\\ilvl" + std::to_string(level);
            const bool bullet = numberFormat(list->format().style()) == kBulletFormat;
            const std::string shown = bullet ? std::string("\\u8226?") : RtfEscape(list->itemText(b).toStdString());
            listText = "{\\listtext\\pard\\plain " + shown + "\\tab}";
        }
        switch (b.blockFormat().alignment() & Qt::AlignHorizontal_Mask) {
            case Qt::AlignHCenter: body += "\\qc"; break;
            case Qt::AlignRight: body += "\\qr"; break;
            case Qt::AlignJustify: body += "\\qj"; break;
            default: body += "\\ql"; break;
        }
        const QTextBlockFormat bf = b.blockFormat();
        const auto px = [](qreal v) { return twips(v * kTwipsPerPixel); };
        if (bf.leftMargin() != 0) body += "\\li" + px(bf.leftMargin());
        if (bf.rightMargin() != 0) body += "\\ri" + px(bf.rightMargin());
        if (bf.textIndent() != 0) body += "\\fi" + px(bf.textIndent());
        if (bf.topMargin() != 0) body += "\\sb" + px(bf.topMargin());
        if (bf.bottomMargin() != 0) body += "\\sa" + px(bf.bottomMargin());
        for (const QTextOption::Tab& t : bf.tabPositions()) {
            if (t.type == QTextOption::RightTab) body += "\\tqr";
            else if (t.type == QTextOption::CenterTab) body += "\\tqc";
            else if (t.type == QTextOption::DelimiterTab) body += "\\tqdec";
            body += "\\tx" + px(t.position);
        }
        body += ' ';
        body += listText;
        QTextCharFormat last = b.charFormat();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat cf = frag.charFormat();
            last = cf;
            std::string escaped;
            for (const QChar c : frag.text()) {
                if (c == QChar::LineSeparator) escaped += "\\line ";
                else if (c == QChar::ObjectReplacementCharacter) {
                    if (cf.isImageFormat()) escaped += picture(cf.toImageFormat());
                } else escaped += RtfEscape(QString(c).toStdString());
            }
            const std::string run = "{" + format(cf) + " ";
            if (cf.isAnchor() && cf.anchorHref().startsWith(QString::fromUtf8(kMergeFieldPrefix))) {
                const std::string name = cf.anchorHref().mid(int(std::string(kMergeFieldPrefix).size())).toStdString();
                body += run + "{\\field{\\*\\fldinst MERGEFIELD " + RtfEscape(name) + "}{\\fldrslt " + escaped + "}}}";
            } else {
                body += run + escaped + "}";
            }
        }
        body += "{" + format(last) + end + "}\r\n";
    }

    static std::string hexLines(const QByteArray& bytes) {
        static const char hex[] = "0123456789abcdef";
        std::string out;
        out.reserve(std::size_t(bytes.size()) * 2 + std::size_t(bytes.size()) / 32 + 2);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            out += hex[b >> 4];
            out += hex[b & 15];
            if (i % 64 == 63) out += "\r\n";
        }
        return out;
    }

    // A metafile picture as it came: its bytes with its sizes.
    std::string metafilePicture(const QTextImageFormat& f) const {
        const QByteArray bytes = f.property(kavro::rtf::kMetafileBytesProperty).toByteArray();
        const int kind = f.intProperty(kavro::rtf::kMetafileKindProperty);
        const double goalW = f.width() * kTwipsPerPixel, goalH = f.height() * kTwipsPerPixel;
        std::string out;
        if (kind == kavro::rtf::Picture::Emf) {
            QSize pic = f.property(kavro::rtf::kMetafilePicSizeProperty).toSize();
            out = "{\\pict\\emfblip";
            if (pic.width() > 0 && pic.height() > 0)
                out += "\\picw" + std::to_string(pic.width()) + "\\pich" + std::to_string(pic.height());
        } else {
            // \picw and \pich of a WMF are its size in 0.01 mm.
            QSize pic = f.property(kavro::rtf::kMetafilePicSizeProperty).toSize();
            if (pic.width() <= 0 || pic.height() <= 0)
                pic = QSize(int(std::lround(goalW * 2540 / 1440)), int(std::lround(goalH * 2540 / 1440)));
            out = "{\\pict\\wmetafile8\\picw" + std::to_string(pic.width()) + "\\pich" + std::to_string(pic.height());
        }
        out += "\\picwgoal" + twips(goalW) + "\\pichgoal" + twips(goalH) + "\r\n";
        return out + hexLines(bytes) + "}";
    }

    // An image of the document as a PNG picture; nothing when it has no image.
    std::string picture(const QTextImageFormat& f) const {
        if (f.hasProperty(kavro::rtf::kMetafileBytesProperty) &&
            !f.property(kavro::rtf::kMetafileBytesProperty).toByteArray().isEmpty())
            return metafilePicture(f);
        const QVariant res = doc_->resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage image;
        if (res.canConvert<QImage>()) image = res.value<QImage>();
        else if (res.canConvert<QPixmap>()) image = res.value<QPixmap>().toImage();
        else if (res.canConvert<QByteArray>()) image.loadFromData(res.toByteArray());
        if (image.isNull()) return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) return {};
        const double w = f.width() > 0 ? f.width() : image.width();
        const double h = f.height() > 0 ? f.height() : image.height();
        std::string out = "{\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" +
                          std::to_string(image.height()) + "\\picwgoal" + twips(w * kTwipsPerPixel) +
                          "\\pichgoal" + twips(h * kTwipsPerPixel) + "\r\n";
        return out + hexLines(png) + "}";
    }

    static void border(std::string& out, const char* side, QTextFrameFormat::BorderStyle style, qreal width) {
        if (style == QTextFrameFormat::BorderStyle_None || width <= 0) return;
        out += std::string("\\clbrdr") + side;
        switch (style) {
            case QTextFrameFormat::BorderStyle_Dotted: out += "\\brdrdot"; break;
            case QTextFrameFormat::BorderStyle_Dashed: out += "\\brdrdash"; break;
            case QTextFrameFormat::BorderStyle_Double: out += "\\brdrdb"; break;
            default: out += "\\brdrs"; break;
        }
        out += "\\brdrw" + twips(width * kTwipsPerPixel);
    }

    // Right edges of the columns, twips from the table's left edge.
    std::vector<double> columnEdges(const QTextTable* table) const {
        const QTextTableFormat tf = table->format();
        const QList<QTextLength> widths = tf.columnWidthConstraints();
        const int n = table->columns();
        double fixed = 0;
        int variable = 0;
        for (int i = 0; i < n; ++i) {
            const QTextLength l = i < widths.size() ? widths[i] : QTextLength();
            if (l.type() == QTextLength::FixedLength) fixed += l.rawValue() * kTwipsPerPixel;
            else if (l.type() == QTextLength::PercentageLength) fixed += l.rawValue() / 100.0 * textWidth_;
            else ++variable;
        }
        const double rest = variable > 0 ? std::max(textWidth_ - fixed, 360.0 * variable) / variable : 0;
        std::vector<double> edges;
        double x = 0;
        for (int i = 0; i < n; ++i) {
            const QTextLength l = i < widths.size() ? widths[i] : QTextLength();
            if (l.type() == QTextLength::FixedLength) x += l.rawValue() * kTwipsPerPixel;
            else if (l.type() == QTextLength::PercentageLength) x += l.rawValue() / 100.0 * textWidth_;
            else x += rest;
            edges.push_back(x);
        }
        return edges;
    }

    void writeTable(QTextTable* table, std::string& out) {
        const std::vector<double> edges = columnEdges(table);
        const double left = table->format().leftMargin() * kTwipsPerPixel;
        for (int r = 0; r < table->rows(); ++r) {
            // The cells that begin in this column of this row, or continue from above.
            std::vector<QTextTableCell> cells;
            for (int c = 0; c < table->columns();) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid()) break;
                cells.push_back(cell);
                c = cell.column() + std::max(1, cell.columnSpan());
            }
            const QTextTableCellFormat first =
                cells.empty() ? QTextTableCellFormat() : cells.front().format().toTableCellFormat();
            out += "\\trowd\\trgaph" + twips(first.leftPadding() * kTwipsPerPixel) + "\\trleft" + twips(left);
            for (const QTextTableCell& cell : cells) {
                const QTextTableCellFormat f = cell.format().toTableCellFormat();
                if (cell.rowSpan() > 1) out += cell.row() == r ? "\\clvmgf" : "\\clvmrg";
                border(out, "t", f.topBorderStyle(), f.topBorder());
                border(out, "b", f.bottomBorderStyle(), f.bottomBorder());
                border(out, "l", f.leftBorderStyle(), f.leftBorder());
                border(out, "r", f.rightBorderStyle(), f.rightBorder());
                const int end = cell.column() + std::max(1, cell.columnSpan()) - 1;
                out += "\\cellx" + twips(left + edges[std::size_t(std::min(end, int(edges.size()) - 1))]);
            }
            out += "\r\n";
            for (const QTextTableCell& cell : cells) {
                if (cell.row() != r) {
                    out += "\\pard\\intbl\\ql {\\cell}\r\n";
                    continue;
                }
                writeCell(cell, out);
            }
            out += "\\row\r\n";
        }
    }

    // A cell's paragraphs; a table inside it gives its paragraphs.
    void writeCell(const QTextTableCell& cell, std::string& out) {
        std::vector<QTextBlock> blocks;
        std::function<void(QTextFrame::iterator)> collect = [&](QTextFrame::iterator it) {
            for (; !it.atEnd(); ++it) {
                if (QTextFrame* f = it.currentFrame()) collect(f->begin());
                else blocks.push_back(it.currentBlock());
            }
        };
        collect(cell.begin());
        if (blocks.empty()) {
            out += "\\pard\\intbl\\ql {\\cell}\r\n";
            return;
        }
        for (std::size_t i = 0; i < blocks.size(); ++i)
            writeParagraph(blocks[i], out, i + 1 == blocks.size() ? "\\cell" : "\\par", true);
    }

private:
    std::string format(const QTextCharFormat& cf) {
        std::string f = "\\plain";
        const QString family = cf.fontFamilies().toStringList().value(0);
        if (!family.isEmpty()) f += "\\f" + std::to_string(fontIndex(faceOf(cf, family)));
        const double pt = cf.fontPointSize();
        if (pt > 0) f += "\\fs" + std::to_string(static_cast<int>(std::lround(pt * 2)));
        if (cf.fontWeight() >= QFont::DemiBold) f += "\\b";
        if (cf.fontItalic()) f += "\\i";
        if (cf.fontUnderline()) f += "\\ul";
        if (cf.fontStrikeOut()) f += "\\strike";
        if (cf.boolProperty(kavro::rtf::kProtectedTextProperty)) f += "\\protect";
        if (cf.foreground().style() != Qt::NoBrush) f += "\\cf" + std::to_string(colourIndex(cf.foreground().color()));
        return f;
    }
    // The face a run's family stands in for, while the family is still the
    // one drawn for that face; else the family itself (chosen in the editor).
    QString faceOf(const QTextCharFormat& cf, const QString& family) {
        const QString face = cf.stringProperty(kavro::rtf::kFaceNameProperty);
        if (face.isEmpty()) return family;
        auto it = drawnFor_.find(face);
        if (it == drawnFor_.end())
            it = drawnFor_.emplace(face, QString::fromStdString(kavro::gdi::drawingFamily(face.toStdString()))).first;
        return it->second == family ? face : family;
    }
    int fontIndex(const QString& family) {
        std::string name;
        for (char c : family.toStdString())
            if (c != ';' && c != '{' && c != '}' && c != '\\') name += c;
        name = RtfEscape(name);
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i] == name) return static_cast<int>(i);
        fonts_.push_back(name);
        return static_cast<int>(fonts_.size() - 1);
    }
    int colourIndex(const QColor& c) {
        for (std::size_t i = 0; i < colours_.size(); ++i)
            if (colours_[i].rgb() == c.rgb()) return static_cast<int>(i + 1);
        colours_.push_back(c);
        return static_cast<int>(colours_.size());
    }
    // The number format of a list style: 23 bullets, 0 decimal, 1 and 2
    // upper and lower roman, 3 and 4 upper and lower letters.
    static constexpr int kBulletFormat = 23;
    static int numberFormat(QTextListFormat::Style style) {
        switch (style) {
        case QTextListFormat::ListDecimal: return 0;
        case QTextListFormat::ListUpperRoman: return 1;
        case QTextListFormat::ListLowerRoman: return 2;
        case QTextListFormat::ListUpperAlpha: return 3;
        case QTextListFormat::ListLowerAlpha: return 4;
        default: return kBulletFormat;
        }
    }
    // Each list of the document is a list of the list table with an
    // override of its own; \ls numbers them from 1.
    int listIndex(const QTextList* list) {
        for (std::size_t i = 0; i < lists_.size(); ++i)
            if (lists_[i].list == list) return int(i + 1);
        lists_.push_back({list, numberFormat(list->format().style())});
        return int(lists_.size());
    }
    std::string listTables() const {
        if (lists_.empty()) return {};
        std::string out = "\r\n{\\*\\listtable";
        for (std::size_t i = 0; i < lists_.size(); ++i) {
            const int nfc = lists_[i].format;
            out += "\r\n{\\list\\listtemplateid" + std::to_string(i + 1) + "\\listhybrid";
            for (int level = 0; level < 9; ++level) {
                const std::string n = std::to_string(nfc);
                out += "{\\listlevel\\levelnfc" + n + "\\levelnfcn" + n +
                       "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\levelindent0";
                if (nfc == kBulletFormat)
                    out += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                else
                    out += "{\\leveltext\\'02\\'0" + std::to_string(level) + ".;}{\\levelnumbers\\'01;}";
                const std::string li = std::to_string(720 * (level + 1));
                out += "\\fi-360\\li" + li + "\\lin" + li + "}";
            }
            out += "{\\listname ;}\\listid" + std::to_string(i + 1) + "}";
        }
        out += "}\r\n{\\*\\listoverridetable";
        for (std::size_t i = 0; i < lists_.size(); ++i)
            out += "{\\listoverride\\listid" + std::to_string(i + 1) + "\\listoverridecount0\\ls" + std::to_string(i + 1) + "}";
        return out + "}";
    }
    struct ListEntry {
        const QTextList* list;
        int format;
    };
    std::vector<ListEntry> lists_;
    std::vector<std::string> fonts_;
    std::map<QString, QString> drawnFor_;
    double textWidth_ = kTextWidthTwips;
    std::vector<QColor> colours_;
    const QTextDocument* doc_ = nullptr;
};

}  // namespace

std::string DocumentToRtf(const QTextDocument& doc, const PageSettings* page) { return Writer().write(doc, page); }

void LoadRtfDocument(std::string_view rtf, QTextDocument* doc) {
    kavro::rtf::loadRtf(markFields(rtf), doc);
    restoreFields(doc);
}

bool InsertPictureFile(QTextCursor& cursor, const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(kavro::metafile::kMaxBytes)) return false;
    const QByteArray bytes = file.readAll();
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    if (const auto format = kavro::metafile::detect(view)) {
        kavro::rtf::Picture pic;
        const auto own = kavro::metafile::naturalSize(*format, view);
        // Without a size of its own a picture is 5 cm wide and high.
        const QSizeF mm100 = own ? *own : QSizeF(5000, 5000);
        pic.widthTwips = int(std::lround(mm100.width() * 1440 / 2540));
        pic.heightTwips = int(std::lround(mm100.height() * 1440 / 2540));
        if (*format == kavro::metafile::Format::Wmf) {
            pic.kind = kavro::rtf::Picture::Wmf;
            pic.data = std::string(kavro::metafile::standardWmf(view));
            pic.picw = int(std::lround(mm100.width()));
            pic.pich = int(std::lround(mm100.height()));
        } else {
            pic.kind = kavro::rtf::Picture::Emf;
            pic.data = std::string(view);
        }
        return kavro::rtf::insertPicture(cursor, pic);
    }
    QImage image;
    if (!image.loadFromData(bytes)) return false;
    cursor.insertImage(image);
    return true;
}

void InsertMergeField(QTextCursor& cursor, const std::string& name, const std::string& shown) {
    QTextCharFormat f = cursor.charFormat();
    f.setAnchor(true);
    f.setAnchorHref(QString::fromUtf8(kMergeFieldPrefix) + QString::fromStdString(name));
    cursor.insertText(QString::fromStdString(shown), f);
    QTextCharFormat plain = cursor.charFormat();
    plain.setAnchor(false);
    plain.setAnchorHref(QString());
    cursor.setCharFormat(plain);
}

}  // namespace kavro::reports
