#include <algorithm>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/gdi/fontmap.h"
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
    q.setFontStyleStrategy(QFont::NoFontMerging);
    q.setFontPointSize(std::clamp(f.pointSize, kMinPointSize, kMaxPointSize));
    q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.italic);
    q.setFontUnderline(f.underline);
    if (f.color) q.setForeground(QBrush(QColor(int((*f.color >> 16) & 0xFF), int((*f.color >> 8) & 0xFF), int(*f.color & 0xFF))));
    return q;
}

}  // namespace

void layout(const Document& model, QTextDocument* doc) {
    if (!doc) return;
    doc->clear();
    QFont base = doc->defaultFont();
    base.setFamilies(families({}));
    base.setStyleStrategy(QFont::NoFontMerging);
    doc->setDefaultFont(base);
    QTextCursor cursor(doc);
    bool first = true;
    for (const Paragraph& p : model.paragraphs) {
        QTextBlockFormat block;
        block.setAlignment(toQt(p.align));
        const QTextCharFormat blockChars = toQt(p.mark);
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(blockChars);
        } else {
            cursor.insertBlock(block, blockChars);
        }
        first = false;
        for (const Run& r : p.runs) cursor.insertText(QString::fromStdString(r.text), toQt(r.format));
    }
}

void loadRtf(std::string_view rtf, QTextDocument* doc) { layout(parse(rtf), doc); }

}  // namespace kavro::rtf
