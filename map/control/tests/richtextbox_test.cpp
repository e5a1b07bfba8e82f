// The box of a rich text as the rich-text dialog measures it: the page's
// width for a table, the widest line in whole millimetres up otherwise, and
// the laid-out height, the same on screens of any resolution; and the text
// as the map draws it in that box.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "map/control/richtextbox.h"
#include "map/render/trysuj.h"
#include "platform/gdi/canvas.h"
#include "platform/rtf/rtf.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "settings/paths.h"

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

// Whole sentences as the map draws them in the box the dialog measured:
// the last glyph is drawn where the font puts it, at the zoom of the view.
struct Sentence {
    const char* face;
    int halfPoints;  // \fs
    const char* style;  // "", "\\b ", "\\i "
    const char* text;
};

class RichTextOnTheMap : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ProgramDir;
        ProgramDir = std::string(KAVRO_SOURCE_DIR) + "/data";
        const QScreen* screen = QGuiApplication::primaryScreen();
        dpi_ = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
    }
    void TearDown() override { ProgramDir = saved_; }

    // The text drawn on a view of the map scale over `zoom` per cent, its
    // box of `widthMm` x `heightMm` from pixel (20, 20).
    std::unique_ptr<kavro::gdi::Canvas> draw(const std::string& rtf, double widthMm, double heightMm, int zoom,
                                             int width) {
        auto canvas = kavro::gdi::Canvas::bitmap(width, 200, kavro::gdi::kWhite, dpi_);
        Trysuj r(canvas.get(), nullptr, dpi_, dpi_, 0, TrysujOptions{});
        r.NominalScale = 500;
        r.SetScale(500.0 * 100 / zoom);
        const double X = r.OriginX + r.PixelDeltaToX(20, 20), Y = r.OriginY + r.PixelDeltaToY(20, 20);
        r.DrawMapText(0, rtf, X, Y, heightMm, widthMm, 0x0000FF, kavro::gdi::PenMode::Copy, "@RTF@", 'x', 0);
        return canvas;
    }
    // One past the rightmost column of red; 0 when nothing is red.
    static int inkEnd(const kavro::gdi::Canvas& c) {
        int end = 0;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                if (c.pixel(x, y) == kavro::gdi::rgb(255, 0, 0)) end = std::max(end, x + 1);
        return end;
    }
    static bool same(const kavro::gdi::Canvas& a, const kavro::gdi::Canvas& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return false;
        return true;
    }

    int dpi_ = 96;
    std::string saved_;
};

TEST_F(RichTextOnTheMap, TheLastGlyphOfEachSentenceIsDrawn) {
    const Sentence sentences[] = {
        {"DejaVu Sans", 24, "", "Dzialka nr 12/3 - opis formatowany"},
        {"DejaVu Sans", 24, "\\b ", "Budynek mieszkalny murowany"},
        {"DejaVu Sans", 20, "", "Granica obrebu ewidencyjnego"},
        {"DejaVu Serif", 28, "", "Ulica Polna 7a, Kowalewo"},
        {"Liberation Sans", 24, "", "Row melioracyjny R-12"},
        {"Liberation Sans", 32, "\\b ", "Uzytek Bz, klasa IVa"},
        {"Liberation Serif", 24, "\\i ", "Pomnik przyrody - dab szypulkowy"},
        {"DejaVu Sans Mono", 22, "", "Nr ew. 245/17 obr. 0012"},
    };
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(static_cast<int>(std::lround(dpi_ / 0.0254)));
    device.setDotsPerMeterY(static_cast<int>(std::lround(dpi_ / 0.0254)));
    for (const Sentence& s : sentences) {
        const std::string rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 ") + s.face +
                                ";}}{\\colortbl;\\red255\\green0\\blue0;}\\pard\\f0\\fs" + std::to_string(s.halfPoints) +
                                "\\cf1 " + s.style + s.text + "\\par}";
        QTextDocument doc;
        kavro::rtf::loadRtf(rtf, &doc);
        const RichTextBox box = MeasureRichText(doc, 210, 210, dpi_);
        // Where the font puts the last glyph's ink at the layout's resolution.
        QFont font(s.face);
        font.setPointSizeF(s.halfPoints / 2.0);
        font.setBold(std::string(s.style).find('b') != std::string::npos);
        font.setItalic(std::string(s.style).find('i') != std::string::npos);
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
        const QFontMetricsF m(font, &device);
        const QString text = QString::fromUtf8(s.text);
        const QChar last = text.back();
        const double inkRight = m.horizontalAdvance(text) - std::max(0.0, m.rightBearing(last));
        const double lastLeft = m.horizontalAdvance(text.left(text.size() - 1));
        ASSERT_GT(inkRight, 50) << s.text;
        for (const int zoom : {100, 200, 50}) {
            const double z = zoom / 100.0;
            const int width = static_cast<int>(40 + 1.2 * inkRight * z);
            const auto inBox = draw(rtf, box.Width, box.Height, zoom, width);
            const int end = inkEnd(*inBox);
            EXPECT_GE(end, 20 + lastLeft * z) << s.text << " at " << zoom << "%: the last glyph is missing";
            EXPECT_NEAR(end, 20 + inkRight * z, 1 + z) << s.text << " at " << zoom << "%";
            // The box holds the text: with room to spare it draws the same.
            EXPECT_TRUE(same(*inBox, *draw(rtf, box.Width + 50, box.Height + 10, zoom, width)))
                << s.text << " at " << zoom << "%: the box cuts the text";
            // A box too short for its line clips it; the last word stays on the line.
            EXPECT_GT(inkEnd(*draw(rtf, box.Width - 1, box.Height, zoom, width)), 20 + lastLeft * z + 1)
                << s.text << " at " << zoom << "%";
        }
    }
}

// A paragraph longer than the page was wrapped by the dialog: the map wraps
// it in the same lines, inside its box.
TEST_F(RichTextOnTheMap, AParagraphLongerThanThePageKeepsItsLines) {
    std::string words;
    for (int i = 0; i < 40; ++i) words += "Dom i ogrod ";
    words += "koniec";
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red255\\green0\\blue0;}\\pard\\f0\\fs24\\cf1 " +
                            words + "\\par}";
    QTextDocument doc;
    kavro::rtf::loadRtf(rtf, &doc);
    const RichTextBox box = MeasureRichText(doc, 210, 210, dpi_);
    const RichTextBox line = measure("Dom\\par");
    ASSERT_GT(box.Height, 3.5 * line.Height);
    const double pxPerMm = dpi_ / 25.4;
    const auto canvas = draw(rtf, box.Width, box.Height, 100, static_cast<int>(60 + box.Width * pxPerMm));
    int top = canvas->height(), bottom = -1;
    for (int y = 0; y < canvas->height(); ++y)
        for (int x = 0; x < canvas->width(); ++x)
            if (canvas->pixel(x, y) == kavro::gdi::rgb(255, 0, 0)) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(bottom, 0);
    // Ink from the first line to the last, all of it in the box.
    EXPECT_GT(bottom - top, (box.Height - 1.5 * line.Height) * pxPerMm);
    EXPECT_LE(bottom, 20 + box.Height * pxPerMm + 1);
    EXPECT_LE(inkEnd(*canvas), 20 + box.Width * pxPerMm + 1);
}

}  // namespace

