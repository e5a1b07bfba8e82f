#include <gtest/gtest.h>

#include <memory>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "platform/rtf/rtf.h"
#include "platform/testsupport/qt_gui_environment.h"

namespace kavro::rtf {
namespace {

struct Fragment {
    QString text;
    QTextCharFormat format;
};

std::vector<Fragment> fragments(const QTextBlock& block) {
    std::vector<Fragment> out;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        out.push_back({it.fragment().text(), it.fragment().charFormat()});
    return out;
}

TEST(RtfLayout, TextFormatsAndAlignment) {
    QTextDocument doc;
    loadRtf("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset238 Arial;}{\\f1 Times New Roman;}}"
            "{\\colortbl ;\\red255\\green0\\blue0;}"
            "\\pard\\qc\\f0 Dzia\\'b3ka \\b nr\\b0  12/3\\par"
            "\\pard\\qr\\cf1\\i\\f1\\fs30 right \\ul under\\ulnone\\par"
            "\\pard\\qj\\plain just\\par}",
            &doc);
    ASSERT_EQ(doc.blockCount(), 3);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Działka nr 12/3\nright under\njust"));

    const QTextBlock b0 = doc.firstBlock();
    EXPECT_EQ(b0.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const auto f0 = fragments(b0);
    ASSERT_EQ(f0.size(), 3u);
    EXPECT_EQ(f0[1].text, "nr");
    EXPECT_EQ(f0[0].format.fontWeight(), QFont::Normal);
    EXPECT_EQ(f0[1].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(f0[0].format.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_DOUBLE_EQ(f0[0].format.fontPointSize(), 12.0);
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
        EXPECT_DOUBLE_EQ(f.format.fontPointSize(), 15.0);
        EXPECT_EQ(f.format.foreground().color(), QColor(255, 0, 0));
        EXPECT_EQ(f.format.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    }

    EXPECT_EQ(b1.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
}

TEST(RtfLayout, LineBreaksAndTabsStayInTheParagraph) {
    QTextDocument doc;
    loadRtf("{\\rtf1 a\\tab b\\line c}", &doc);
    ASSERT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(doc.firstBlock().text(), QString("a\tb") + QChar(QChar::LineSeparator) + "c");
    doc.setTextWidth(1000);
    (void)doc.size();  // lays the document out
    EXPECT_EQ(doc.firstBlock().layout()->lineCount(), 2);
}

TEST(RtfLayout, EmptyParagraphTakesItsMarkSize) {
    QTextDocument doc;
    loadRtf("{\\rtf1\\fs80\\par\\fs20\\par x}", &doc);
    ASSERT_EQ(doc.blockCount(), 3);
    EXPECT_DOUBLE_EQ(doc.firstBlock().charFormat().fontPointSize(), 40.0);
    (void)doc.size();
    const qreal tall = doc.firstBlock().layout()->boundingRect().height();
    const qreal small = doc.firstBlock().next().layout()->boundingRect().height();
    EXPECT_GT(tall, 2 * small);
}

TEST(RtfLayout, CharactersThatWouldSplitOrCorruptTheDocumentAreKeptOut) {
    // Paragraph separator, frame markers, object marker, raw line feeds.
    QTextDocument doc;
    loadRtf("{\\rtf1 a\\u8233?b\\u64976?\\u64977?\\u65532?c\\'0a\\'0dd}", &doc);
    ASSERT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(doc.firstBlock().text(),
              QString("a") + QChar(QChar::LineSeparator) + "b" + QString(3, QChar(0xFFFD)) + "cd");
}

TEST(RtfLayout, ReplacesEarlierContent) {
    QTextDocument doc;
    doc.setPlainText("old\nstuff");
    loadRtf("{\\rtf1\\qc new}", &doc);
    ASSERT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(doc.toPlainText(), "new");
    EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    layout(Document{}, &doc);
    EXPECT_TRUE(doc.isEmpty());
}

}  // namespace
}  // namespace kavro::rtf
