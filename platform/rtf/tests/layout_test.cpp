/*
 * Loads RTF strings into a QTextDocument with loadRtf, or hands a built model to layout, and reads
 * the result back through Qt's blocks, fragments, lists and image resources. The tests share no
 * document: each makes its own, fills it, asserts the block or fragment count and only then looks
 * at single formats. Lengths written in twips come back as layout pixels at 15 twips each, since
 * 1440 twips and 96 pixels both make an inch. Line counts and heights exist only once the document
 * has been laid out, which asking for its size brings about.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextImageFormat>
#include <QUrl>

#include "platform/metafile/tests/builders.h"
#include "platform/rtf/rtf.h"
#include "platform/testsupport/qt_gui_environment.h"

namespace kavro::rtf {
namespace {

struct Fragment {
    QString text;
    QTextCharFormat format;
};

// Qt joins neighbouring characters of equal format into one fragment, so the length of the result
// is the number of format changes in the block plus one; an empty block gives an empty vector.
// Text and format are copied out, so the entries do not depend on the block iterator afterwards.
std::vector<Fragment> fragments(const QTextBlock& block) {
    std::vector<Fragment> out;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        out.push_back({it.fragment().text(), it.fragment().charFormat()});
    return out;
}

TEST(RtfLayout, TextFormatsAndAlignment) {
    QTextDocument doc;
    // One space after a control word belongs to the word. The two spaces after \b0 therefore leave
    // one in the text, and \'b3 is ł because the font's charset 238 means code page 1250.
    loadRtf("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset238 Arial;}{\\f1 Times New Roman;}}"
            "{\\colortbl ;\\red255\\green0\\blue0;}"
            "\\pard\\qc\\f0 Dzia\\'b3ka \\b nr\\b0  12/3\\par"
            "\\pard\\qr\\cf1\\i\\f1\\fs30 right \\ul under\\ulnone\\par"
            "\\pard\\qj\\plain just\\par}",
            &doc);
    // Three \par words give three blocks: the last one ends its paragraph without opening an empty
    // fourth.
    ASSERT_EQ(doc.blockCount(), 3);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Działka nr 12/3\nright under\njust"));

    const QTextBlock b0 = doc.firstBlock();
    // alignment() can carry vertical flags as well, so the mask leaves just the horizontal part to
    // compare.
    EXPECT_EQ(b0.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const auto f0 = fragments(b0);
    // The bold word cuts the line into "Działka ", "nr" and " 12/3".
    ASSERT_EQ(f0.size(), 3u);
    EXPECT_EQ(f0[1].text, "nr");
    EXPECT_EQ(f0[0].format.fontWeight(), QFont::Normal);
    EXPECT_EQ(f0[1].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(f0[0].format.fontFamilies().toStringList(), QStringList{"Liberation Sans"});
    // The paragraph has no \fs, so its size is the default of 12 points.
    EXPECT_DOUBLE_EQ(f0[0].format.fontPointSize(), 12.0);
    // Text without \cf must carry no foreground at all; a black brush set explicitly would fail
    // here.
    EXPECT_FALSE(f0[0].format.hasProperty(QTextFormat::ForegroundBrush));

    const QTextBlock b1 = b0.next();
    EXPECT_EQ(b1.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const auto f1 = fragments(b1);
    ASSERT_EQ(f1.size(), 2u);
    EXPECT_EQ(f1[1].text, "under");
    EXPECT_FALSE(f1[0].format.fontUnderline());
    EXPECT_TRUE(f1[1].format.fontUnderline());
    for (const Fragment& f : f1) {
        EXPECT_TRUE(f.format.fontItalic());
        // \fs counts half points, so \fs30 is 15 points.
        EXPECT_DOUBLE_EQ(f.format.fontPointSize(), 15.0);
        EXPECT_EQ(f.format.foreground().color(), QColor(255, 0, 0));
        EXPECT_EQ(f.format.fontFamilies().toStringList(), QStringList{"Liberation Serif"});
    }

    // \plain comes after \qj and resets character formatting only, so the paragraph stays
    // justified.
    EXPECT_EQ(b1.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
}

// Every face of the font table is drawn with the family that stands in for
// it, alone, and text without a face with the default family.
TEST(RtfLayout, FacesAreDrawnWithTheirStandIns) {
    QTextDocument doc;
    loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New CE;}{\\f1 Arial Narrow;}{\\f2 Unknown Face;}}"
            "\\f0 mono\\f1  narrow\\f2  other\\par}",
            &doc);
    QTextDocument bare;
    // The font set here differs from the one expected at the end, so the last check passes only if
    // layout itself replaces the document's default font.
    bare.setDefaultFont(QFont("Liberation Serif"));
    Document model;
    // A run with a default CharFormat names no face, which is the case of text that must fall back
    // to the default family.
    model.paragraphs.emplace_back().runs.push_back(kavro::rtf::Run{"plain", CharFormat{}});
    layout(model, &bare);

    const auto runs = fragments(doc.firstBlock());
    ASSERT_EQ(runs.size(), 3u);
    const auto plain = fragments(bare.firstBlock());
    ASSERT_EQ(plain.size(), 1u);
    const struct {
        Fragment fragment;
        QString family;
    } cases[] = {{runs[0], "Liberation Mono"},
                 {runs[1], "Liberation Sans Narrow"},
                 {runs[2], "Liberation Sans"},
                 {plain[0], "Liberation Sans"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment.text.toStdString());
        EXPECT_EQ(c.fragment.format.fontFamilies().toStringList(), QStringList{c.family});
        // The strategy is a set of flags, hence the test with &. This flag stops Qt from taking
        // missing glyphs out of other families.
        EXPECT_TRUE(c.fragment.format.fontStyleStrategy() & QFont::NoFontMerging);
        // QFont only repeats the family that was asked for, while QFontInfo tells which one was
        // matched. The check therefore needs these families to be available to the test process.
        EXPECT_EQ(QFontInfo(c.fragment.format.font()).family(), c.family) << "the family itself, not a look-alike";
    }
    EXPECT_EQ(bare.defaultFont().families(), QStringList{"Liberation Sans"});
}

TEST(RtfLayout, LineBreaksAndTabsStayInTheParagraph) {
    QTextDocument doc;
    loadRtf("{\\rtf1 a\\tab b\\line c}", &doc);
    ASSERT_EQ(doc.blockCount(), 1);
    // \line becomes U+2028, which Qt breaks at without starting a new block; a newline here would
    // have made two blocks.
    EXPECT_EQ(doc.firstBlock().text(), QString("a\tb") + QChar(QChar::LineSeparator) + "c");
    // The width is far more than the three letters need, so the second line can come only from
    // \line and not from wrapping.
    doc.setTextWidth(1000);
    (void)doc.size();  // lays the document out
    EXPECT_EQ(doc.firstBlock().layout()->lineCount(), 2);
}

TEST(RtfLayout, EmptyParagraphTakesItsMarkSize) {
    QTextDocument doc;
    // \fs80 is in force at the first \par and \fs20 at the second, so the two empty blocks are 40
    // and 10 points high and the third holds "x".
    loadRtf("{\\rtf1\\fs80\\par\\fs20\\par x}", &doc);
    ASSERT_EQ(doc.blockCount(), 3);
    EXPECT_DOUBLE_EQ(doc.firstBlock().charFormat().fontPointSize(), 40.0);
    (void)doc.size();
    const qreal tall = doc.firstBlock().layout()->boundingRect().height();
    const qreal small = doc.firstBlock().next().layout()->boundingRect().height();
    // The sizes are four to one. Asking for more than double leaves room for rounding in the font
    // metrics.
    EXPECT_GT(tall, 2 * small);
}

TEST(RtfLayout, CharactersThatWouldSplitOrCorruptTheDocumentAreKeptOut) {
    // Paragraph separator, frame markers, object marker, raw line feeds.
    QTextDocument doc;
    // The numbers are U+2029, U+FDD0, U+FDD1 and U+FFFC, each with a "?" as fallback that is
    // skipped. The separator turns into a line separator, the other three into U+FFFD, and the
    // bytes 0a and 0d vanish, leaving "cd" joined.
    loadRtf("{\\rtf1 a\\u8233?b\\u64976?\\u64977?\\u65532?c\\'0a\\'0dd}", &doc);
    ASSERT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(doc.firstBlock().text(),
              QString("a") + QChar(QChar::LineSeparator) + "b" + QString(3, QChar(0xFFFD)) + "cd");
}

TEST(RtfLayout, ReplacesEarlierContent) {
    QTextDocument doc;
    doc.setPlainText("old\nstuff");
    // The text has no closing \par, so the end of the document has to finish the paragraph and
    // still give it the centring.
    loadRtf("{\\rtf1\\qc new}", &doc);
    ASSERT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(doc.toPlainText(), "new");
    EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // A default-built model must clear the document too, not leave "new" standing.
    layout(Document{}, &doc);
    EXPECT_TRUE(doc.isEmpty());
}


// Encodes the image in memory and writes each byte as two hex digits, the form \pict expects its
// data in. The buffer writes into the byte array, so the array is declared first and outlives it.
std::string pngHex(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex().toStdString();
}

TEST(RtfLayout, PicturesBecomeImagesOfTheirShownSize) {
    // The image is 8 x 6 pixels but is shown at 8 x 3, so the height tells the goal size apart
    // from the picture's own size.
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QTextDocument doc;
    // Shown at 120 x 45 twips: 8 x 3 layout pixels. A picture that does not
    // decode is left out, its text kept.
    loadRtf("{\\rtf1 a{\\pict\\pngblip\\picwgoal120\\pichgoal45 " + pngHex(red) + "}b{\\pict\\pngblip 0102}c}", &doc);
    // Qt stores an image as one U+FFFC character. Only the first picture leaves one; the two bytes
    // 0102 are no PNG.
    EXPECT_EQ(doc.toPlainText(), QString("a") + QChar::ObjectReplacementCharacter + "bc");
    std::vector<QTextImageFormat> images;
    for (const Fragment& f : fragments(doc.firstBlock()))
        if (f.format.isImageFormat()) images.push_back(f.format.toImageFormat());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_DOUBLE_EQ(images[0].width(), 8.0);
    EXPECT_DOUBLE_EQ(images[0].height(), 3.0);
    // The fragment's format holds just a name; the pixels lie in the document as a resource under
    // that name.
    const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    // The resource keeps all its pixels, and the squeeze to 3 pixels of height is left to the
    // format.
    ASSERT_EQ(shown.size(), QSize(8, 6));
    EXPECT_EQ(shown.pixel(3, 2), qRgb(255, 0, 0));
}

TEST(RtfLayout, MetafilePicturesAreDrawnAtTheirShownSizeAndKeepTheirBytes) {
    // Left half red, right half blue, in a 200 x 100 window.
    metafile::testing::Wmf w;
    // The numbers given to select follow the order of creation: 0 is the pen, 1 the red brush, 2
    // the blue one.
    w.window(0, 0, 200, 100).pen(5, 0, 0).select(0).brush(0, metafile::testing::rgbRef(255, 0, 0)).select(1);
    w.rectangle(0, 0, 100, 100).brush(0, metafile::testing::rgbRef(0, 0, 255)).select(2).rectangle(100, 0, 200, 100);
    const std::string wmf = w.bytes();
    metafile::testing::Emf e(0, 0, 10000, 10000);
    e.brush(1, metafile::testing::rgbRef(0, 255, 0)).select(1).select(0x80000008).rectangle(0, 0, 500, 1000);
    const std::string emf = e.bytes();
    const auto hex = [](const std::string& b) { return QByteArray::fromStdString(b).toHex().toStdString(); };
    QTextDocument doc;
    // The WMF at 1440 x 720 twips (96 x 48 layout pixels); the EMF at its frame, 10 cm.
    loadRtf("{\\rtf1 a{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 " + hex(wmf) +
                "}b{\\pict\\emfblip " + hex(emf) + "}{\\pict\\wmetafile8\\picwgoal10\\pichgoal10 0102}c}",
            &doc);
    // The third picture is a metafile of two bytes that cannot be drawn, so nothing stands between
    // the second image and "c".
    EXPECT_EQ(doc.toPlainText(), QString("a") + QChar::ObjectReplacementCharacter + "b" + QChar::ObjectReplacementCharacter + "c");
    std::vector<QTextImageFormat> images;
    for (const Fragment& f : fragments(doc.firstBlock()))
        if (f.format.isImageFormat()) images.push_back(f.format.toImageFormat());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_DOUBLE_EQ(images[0].width(), 96.0);
    EXPECT_DOUBLE_EQ(images[0].height(), 48.0);
    const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    ASSERT_FALSE(shown.isNull());
    // Cross-multiplied, this compares the ratio 96 to 48 in whole numbers, whatever resolution the
    // metafile was drawn at.
    EXPECT_EQ(shown.width() * 48, shown.height() * 96);
    // Samples at a quarter and three quarters of the width lie in the middle of each half, clear
    // of the seam and the edges at any raster size.
    EXPECT_EQ(shown.pixel(shown.width() / 4, shown.height() / 2), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(shown.width() * 3 / 4, shown.height() / 2), qRgb(0, 0, 255));
    // The source bytes travel with the image's format, so the metafile can be had back unchanged
    // although the document shows a raster.
    EXPECT_EQ(images[0].property(kMetafileBytesProperty).toByteArray().toStdString(), wmf);
    EXPECT_EQ(images[0].intProperty(kMetafileKindProperty), int(Picture::Wmf));
    // This property keeps \picw and \pich as written, not the goal size that set the width and
    // height above.
    EXPECT_EQ(images[0].property(kMetafilePicSizeProperty).toSize(), QSize(2540, 1270));

    // 100 mm at 96 pixels to 25.4 mm is about 377.95 pixels, not a whole number, hence the
    // tolerance.
    EXPECT_NEAR(images[1].width(), 100 * 96 / 25.4, 0.01);
    const QImage emfShown = doc.resource(QTextDocument::ImageResource, QUrl(images[1].name())).value<QImage>();
    ASSERT_FALSE(emfShown.isNull());
    EXPECT_EQ(emfShown.pixel(emfShown.width() / 4, emfShown.height() / 2), qRgb(0, 255, 0));
    // The green rectangle leaves the right half unpainted, and unpainted parts must stay
    // transparent instead of turning white.
    EXPECT_EQ(qAlpha(emfShown.pixel(emfShown.width() * 3 / 4, emfShown.height() / 2)), 0);
    EXPECT_EQ(images[1].intProperty(kMetafileKindProperty), int(Picture::Emf));
}

TEST(RtfLayout, IndentsTabsAndListsReachTheBlocks) {
    QTextDocument doc;
    loadRtf("{\\rtf1 \\pard\\li720\\fi-360\\sa240\\tqr\\tx3000 a\\par"
            "\\pard{\\*\\pn\\pnlvlblt}one\\par\\pard{\\*\\pn\\pnlvlblt}two\\par"
            "\\pard{\\*\\pn\\pnlvlbody\\pndec}three\\par\\pard end}",
            &doc);
    ASSERT_EQ(doc.blockCount(), 5);
    const QTextBlock a = doc.firstBlock();
    // At 15 twips to the pixel, 720 is 48 and -360 is -24; the negative indent makes a hanging
    // first line.
    EXPECT_DOUBLE_EQ(a.blockFormat().leftMargin(), 720 / 15.0);
    EXPECT_DOUBLE_EQ(a.blockFormat().textIndent(), -360 / 15.0);
    EXPECT_DOUBLE_EQ(a.blockFormat().bottomMargin(), 240 / 15.0);
    ASSERT_EQ(a.blockFormat().tabPositions().size(), 1);
    // \tqr gives its kind to the \tx that follows it.
    EXPECT_EQ(a.blockFormat().tabPositions()[0].type, QTextOption::RightTab);
    EXPECT_DOUBLE_EQ(a.blockFormat().tabPositions()[0].position, 3000 / 15.0);
    const QTextBlock one = a.next(), two = one.next(), three = two.next();
    ASSERT_NE(one.textList(), nullptr);
    EXPECT_EQ(one.textList(), two.textList());  // one list of two items
    EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListDisc);
    ASSERT_NE(three.textList(), nullptr);
    // "two" and "three" are direct neighbours, yet the change from bullets to numbers must open a
    // new list.
    EXPECT_NE(three.textList(), two.textList());
    EXPECT_EQ(three.textList()->format().style(), QTextListFormat::ListDecimal);
    // \pard without a \pn group takes the paragraph out of the list.
    EXPECT_EQ(three.next().textList(), nullptr);
}

}  // namespace
}  // namespace kavro::rtf
