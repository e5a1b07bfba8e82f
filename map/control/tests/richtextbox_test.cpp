// The box of a rich text as the rich-text dialog measures it: the page's
// width for a table, the widest paragraph in whole millimetres otherwise,
// and the laid-out height, the same on screens of any resolution.
#include <gtest/gtest.h>

#include <QTextDocument>

#include <cmath>
#include <string>

#include "map/control/richtextbox.h"
#include "platform/rtf/rtf.h"
#include "platform/testsupport/qt_gui_environment.h"

using namespace kavro::mapwindow;

namespace {

std::string rtf(const std::string& body) { return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 " + body + "}"; }

RichTextBox measure(const std::string& body, double page = 210, double dpi = 96) {
    QTextDocument doc;
    kavro::rtf::loadRtf(rtf(body), &doc);
    return MeasureRichText(doc, page, page, dpi);
}

bool whole(double mm) { return mm == std::round(mm); }

TEST(RichTextBox, ATableTakesThePagesWidth) {
    const std::string table =
        "\\trowd\\cellx2000\\cellx4000 a\\cell b\\cell\\row\\trowd\\cellx2000\\cellx4000 c\\cell d\\cell\\row ";
    EXPECT_DOUBLE_EQ(measure(table).Width, 210);
    EXPECT_DOUBLE_EQ(measure(table, 297).Width, 297) << "a landscape page";
    // A table among paragraphs still takes the page.
    EXPECT_DOUBLE_EQ(measure("Dom\\par " + table + "Koniec\\par").Width, 210);
    EXPECT_GT(measure(table).Height, measure("a\\par").Height);
}

TEST(RichTextBox, TextTakesItsWidestParagraphInWholeMillimetres) {
    const RichTextBox one = measure("Dom\\par");
    const RichTextBox ten = measure("DomDomDomDomDomDomDomDomDomDom\\par");
    EXPECT_TRUE(whole(one.Width));
    EXPECT_TRUE(whole(ten.Width));
    EXPECT_GT(one.Width, 0);
    EXPECT_NEAR(ten.Width, 10 * one.Width, 10);
    // The widest of several paragraphs, whichever comes first.
    EXPECT_DOUBLE_EQ(measure("Dom\\par DomDomDomDomDomDomDomDomDomDom\\par").Width, ten.Width);
    EXPECT_DOUBLE_EQ(measure("DomDomDomDomDomDomDomDomDomDom\\par Dom\\par").Width, ten.Width);
    // A bigger face is wider.
    EXPECT_GT(measure("\\fs48 Dom\\par").Width, one.Width);
    // A line longer than the page wraps at the page.
    std::string longLine;
    for (int i = 0; i < 60; ++i) longLine += "Dom i ogrod ";
    const RichTextBox wrapped = measure(longLine + "\\par");
    EXPECT_LE(wrapped.Width, 210);
    EXPECT_GT(wrapped.Width, 150);
    EXPECT_GT(wrapped.Height, 2.5 * one.Height);
}

TEST(RichTextBox, HeightIsTheLaidOutDocuments) {
    const RichTextBox one = measure("Dom\\par");
    // 12 points are 4.2 mm; a line is somewhat taller.
    EXPECT_GT(one.Height, 4.2);
    EXPECT_LT(one.Height, 8);
    EXPECT_NEAR(measure("Dom\\par Dom\\par Dom\\par").Height, 3 * one.Height, 0.5);
    // Three times the face: about three times the line.
    EXPECT_GT(measure("\\fs72 Dom\\par").Height, 2.5 * one.Height);
}

// Millimetres are millimetres on any screen; the document measured is left
// as it was.
TEST(RichTextBox, TheScreensResolutionDoesNotChangeTheBox) {
    const std::string body = "Dom i ogrod\\par Dom\\par";
    const RichTextBox at96 = measure(body, 210, 96), at192 = measure(body, 210, 192);
    EXPECT_NEAR(at96.Width, at192.Width, 1);
    EXPECT_NEAR(at96.Height, at192.Height, 0.6);
    QTextDocument doc;
    kavro::rtf::loadRtf(rtf(body), &doc);
    doc.setTextWidth(123);
    const QString before = doc.toHtml();
    MeasureRichText(doc, 210, 210, 300);
    EXPECT_DOUBLE_EQ(doc.textWidth(), 123);
    EXPECT_EQ(doc.toHtml(), before);
}

}  // namespace
