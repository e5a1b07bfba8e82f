/*
 * Checks the sketch from its stored bytes to the finished report. The plain tests work in memory
 * on records, extents and the pixel mappings of window and printer. The SketchFiles tests need a
 * scratch folder, because the sketch files are found through the global ProgramDir; there a sketch
 * goes through WriteSketchFiles, DrawSketchMetafile and WriteSketchToReport, and comes back
 * through the RTF converter and parser. The current picture, SketchWidth and SketchHeight are
 * shared by the whole program, so the fixture sets them afresh before a test runs.
 */
#include "core/services/sketch/sketch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/reports/markup.h"
#include "core/reports/reportparams.h"
#include "core/reports/rtfconvert.h"
#include "platform/rtf/rtf.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

using namespace kavro::sketch;

namespace {

// The default code "2" gives the square marker, whose black border the pixel checks look for.
SketchPoint point(const std::string& n, double X, double Y, const std::string& code = "2") {
    SketchPoint p;
    p.number = n;
    p.X = X;
    p.Y = Y;
    p.code = code;
    return p;
}

class SketchFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/sketch-XXXXXX";
        // mkdtemp replaces the X's inside the buffer, so tmpl names the real folder only after
        // this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/bin");
        ProgramDir = root_;
        DeleteSketchPicture();
        // The size asked for. DrawSketchMetafile overwrites both with the size it used, so a test
        // would otherwise start from the result of an earlier one.
        SketchWidth = 500;
        SketchHeight = 200;
    }
    void TearDown() override {
        DeleteSketchPicture();
        std::filesystem::remove_all(root_);
    }
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeRaw(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string root_;
    ScopedProgramFolders folders_;
};

}  // namespace

TEST(Sketch, RecordsFieldByField) {
    SketchPoint p = point("ŁÓDŹ-12", 5512345.125, 4612345.5, "1");
    const std::string r = EncodePointRecord(p);
    ASSERT_EQ(r.size(), 52u);
    // The length byte counts code page 1250 bytes: 7 here, although the same text takes 10 bytes
    // in UTF-8.
    EXPECT_EQ(static_cast<unsigned char>(r[0]), 7);
    EXPECT_EQ(static_cast<unsigned char>(r[1]), 0xA3);  // Ł in code page 1250
    double x = 0, h = 0;
    // X starts at 16, after the length byte and 15 characters. The double at 32 has no member in
    // SketchPoint and is written as 1e20, the value of an absent coordinate.
    std::memcpy(&x, r.data() + 16, 8);
    std::memcpy(&h, r.data() + 32, 8);
    EXPECT_EQ(x, 5512345.125);
    EXPECT_EQ(h, 1e20);
    EXPECT_EQ(r[40], 1);
    EXPECT_EQ(r[41], '1');
    const SketchPoint back = DecodePointRecord(r.data());
    EXPECT_EQ(back.number, "ŁÓDŹ-12");
    EXPECT_EQ(back.X, p.X);
    EXPECT_EQ(back.Y, p.Y);
    EXPECT_EQ(back.code, "1");

    SketchLine l{1, 2, 3, 4, 2};
    const std::string lr = EncodeLineRecord(l);
    ASSERT_EQ(lr.size(), 108u);
    // The style is a little-endian 16-bit number at 104, so 2 is stored as the bytes 2, 0.
    EXPECT_EQ(lr[104], 2);
    EXPECT_EQ(lr[105], 0);
    const SketchLine lb = DecodeLineRecord(lr.data());
    EXPECT_EQ(lb.X1, 1);
    EXPECT_EQ(lb.Y2, 4);
    EXPECT_EQ(lb.style, 2);

    // A length byte beyond the field's capacity is cut to it.
    std::string bad = r;
    bad[0] = static_cast<char>(200);
    bad[40] = static_cast<char>(200);
    // The decoded number is UTF-8, where a letter may take two bytes; it is turned back to code
    // page 1250 so that the count is of stored characters.
    EXPECT_EQ(kavro::text::fromUtf8(DecodePointRecord(bad.data()).number, kavro::text::CodePage::Cp1250).size(), 15u);
}

TEST(Sketch, AtMost4999RecordsAndNoShortTail) {
    std::string pts;
    for (int i = 0; i < 6000; ++i) pts += EncodePointRecord(point(std::to_string(i), i, i));
    pts += "xyz";
    std::string lns;
    for (int i = 0; i < 3; ++i) lns += EncodeLineRecord(SketchLine{0, 0, 1, 1, 1});
    // 50 bytes are less than one 108-byte line record, so the count stays 3; the 3 bytes added to
    // the points are likewise no record.
    lns += std::string(50, 'q');
    const SketchData d = DecodeSketch(pts, lns);
    EXPECT_EQ(d.points.size(), 4999u);
    EXPECT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.points.back().number, "4998");
}

TEST(Sketch, OnePointFitsWithoutDivisionByZero) {
    SketchData d;
    d.points.push_back(point("1", 100, 200));
    const Extents e = SketchExtents(d);
    // Both ends of the extent are 100 here; without the added 0.0001 the fit would divide by a
    // zero span.
    EXPECT_NEAR(e.maxX - e.minX, 0.0001, 1e-9);
    EXPECT_NEAR(e.maxY - e.minY, 0.0001, 1e-9);
    SketchView v;
    v.setData(d);
    v.fit(600, 400, 40);
    EXPECT_TRUE(std::isfinite(v.scale()));
    EXPECT_GT(v.scale(), 0);
    QImage img(600, 400, QImage::Format_RGB32);
    QPainter p(&img);
    v.paint(p, 600, 400);
    p.end();
    // The axes are swapped: x() takes the map's Y and y() takes its X, so the point X = 100, Y =
    // 200 lies at x(200), y(100).
    const SketchMapping m = v.mapping(400);
    // The square marker's border is black around the point.
    EXPECT_EQ(img.pixel(m.x(200) - 3, m.y(100)), qRgb(0, 0, 0));
    // A new QImage has undefined pixels, so the white inside the marker has to come from paint().
    EXPECT_EQ(img.pixel(m.x(200), m.y(100)), qRgb(255, 255, 255));
}

TEST(Sketch, ViewZoomPanAndCoordinatesUnderTheMouse) {
    SketchData d;
    d.points = {point("1", 0, 0), point("2", 100, 50, "1"), point("3", 40, 20, "0")};
    d.lines = {SketchLine{0, 0, 100, 50, 1}};
    SketchView v;
    v.setData(d);
    const int w = 800, h = 600, panel = 40;
    v.fit(w, h, panel);
    // The window less panel and margins leaves 680 / 50 = 13.6 across and 520 / 100 = 5.2 down;
    // the smaller, 5.2, fits both ways.
    EXPECT_NEAR(v.scale(), std::min((w - panel - 80) / 50.0, (h - 80) / 100.0), 1e-12);
    // The steps add up: each starts from the zoom and position the one before it left, so errors
    // that build up would show.
    const struct {
        int zoomIns, zoomOuts, dx, dy;
    } steps[] = {{0, 0, 0, 0}, {2, 0, 0, 0}, {2, 1, 1, 0}, {0, 3, -1, 1}, {1, 0, 0, -1}};
    for (const auto& s : steps) {
        for (int i = 0; i < s.zoomIns; ++i) v.zoomIn(w, h, panel);
        for (int i = 0; i < s.zoomOuts; ++i) v.zoomOut(w, h, panel);
        v.pan(s.dx, s.dy, w, h);
        const SketchMapping m = v.mapping(h);
        double X = 0, Y = 0;
        v.mapAt(m.x(50), m.y(40), h, X, Y);
        // x() and y() round to whole pixels, so the way back is exact only to about a pixel; 1.5 /
        // scale is that tolerance in map units.
        EXPECT_NEAR(X, 40, 1.5 / v.scale());
        EXPECT_NEAR(Y, 50, 1.5 / v.scale());
    }
    // Zooming keeps the middle of the drawing area in place.
    v.fit(w, h, panel);
    // With these sizes the middle is px = 340 and py = 340. It is the middle of the area without
    // panel and margins, not of the whole window.
    const int px = (w - panel - 80) / 2, py = h - (h - 80) / 2;
    double cx0, cy0, cx1, cy1;
    v.mapAt(px, py, h, cx0, cy0);
    v.zoomIn(w, h, panel);
    v.mapAt(px, py, h, cx1, cy1);
    EXPECT_NEAR(cx0, cx1, 2 / v.scale());
    EXPECT_NEAR(cy0, cy1, 2 / v.scale());
}

TEST(Sketch, PrinterScale) {
    SketchData d;
    d.points = {point("1", 0, 0), point("2", 100, 50)};
    SketchPrintOptions o;
    o.sketchMode = 0;
    o.scale = 500;
    SketchMapping m = PrinterMapping(d, o, 4960, 7016, 600, true);
    // Pixels per metre at 600 dpi are 600 / 0.0254, about 23622; at 1:500 that gives 47.24 pixels
    // for a metre on the ground.
    EXPECT_NEAR(m.scale, 600 / 0.0254 / 500, 1e-9);
    EXPECT_NEAR(m.scale, 47.24, 0.01);
    // Centred on the page.
    EXPECT_NEAR(m.x(25), 4960 / 2 - 5, 1);
    // Pixel y falls as X grows, and the middle of the sketch, X = 50, lands 5 pixels below the
    // middle of the page: 3513.
    EXPECT_NEAR(m.y(50), 7016 / 2 + 5, 1);
    o.centreY = 0;
    o.centreX = 0;
    m = PrinterMapping(d, o, 4960, 7016, 600, true);
    EXPECT_EQ(m.x(0), 0);
    // Without vertical centring the offset is measured up from the page bottom, so the top of the
    // 100 m sketch ends 10 pixels below the top edge.
    EXPECT_NEAR(m.vOffset, 7016 - 10 - 100 * m.scale, 1e-6);
    // Fitted to a portrait page: the width less 0.9 inch limits it.
    o = SketchPrintOptions{};
    m = PrinterMapping(d, o, 4960, 7016, 600, true);
    // 540 is 0.9 inch at 600 dpi. The candidates are 4420 / 50 = 88.4 and 6936 / 100 = 69.36, and
    // the smaller is taken.
    EXPECT_NEAR(m.scale, std::min((4960 - 540) / 50.0, (7016 - 80) / 100.0), 1e-9);
    m = PrinterMapping(d, o, 7016, 4960, 600, false);
    // A landscape page loses only 80 pixels in either direction: 138.72 across against 48.8 down
    // gives 48.8.
    EXPECT_NEAR(m.scale, std::min((7016 - 80) / 50.0, (4960 - 80) / 100.0), 1e-9);
}

TEST_F(SketchFiles, FilesRoundTripAndPrintOptions) {
    SketchData d;
    // The middle point has X = 1e20, which means absent, so two of the three points reach the file
    // and "B" comes back at index 1.
    d.points = {point("A1", 10, 20), point("skip", 1e20, 5), point("B", 30, 40, "0")};
    d.lines = {SketchLine{10, 20, 30, 40, 3}};
    ASSERT_TRUE(WriteSketchFiles(d));
    EXPECT_EQ(read(root_ + "/bin/rys.pkt").size(), 2 * 52u);
    EXPECT_EQ(read(root_ + "/bin/rys.lne").size(), 108u);
    const SketchData back = ReadSketchFiles();
    ASSERT_EQ(back.points.size(), 2u);
    EXPECT_EQ(back.points[1].number, "B");
    ASSERT_EQ(back.lines.size(), 1u);
    EXPECT_EQ(back.lines[0].style, 3);
    EXPECT_NE(SketchFileStamp(), 0);

    // Options: defaults without the file, 20 bytes written, anything else refused.
    SketchPrintOptions o = ReadPrintOptions();
    EXPECT_EQ(o.scale, 1000.0);
    EXPECT_EQ(o.leftMargin, 2.0);
    EXPECT_EQ(o.sketchMode, 1);
    EXPECT_EQ(o.confirmed, 0);
    EXPECT_EQ(o.centreX, 1);
    o.scale = 250;
    o.sketchMode = 0;
    o.centreY = 0;
    ASSERT_TRUE(WritePrintOptions(o));
    EXPECT_EQ(read(root_ + "/bin/druk_rys.opc").size(), 20u);
    const SketchPrintOptions r = ReadPrintOptions();
    EXPECT_EQ(r.scale, 250);
    EXPECT_EQ(r.sketchMode, 0);
    EXPECT_EQ(r.centreY, 0);
    writeRaw(root_ + "/bin/druk_rys.opc", "short");
    EXPECT_EQ(ReadPrintOptions().scale, 1000.0);
    std::string zero = EncodePrintOptions(o);
    // The scale takes bytes 8 to 15, after the left margin. The record keeps its 20 bytes, yet a
    // zero scale is not accepted as a divisor and 1000 is used.
    std::memset(zero.data() + 8, 0, 8);
    EXPECT_EQ(DecodePrintOptions(zero).scale, 1000.0);
}

TEST_F(SketchFiles, EmptyFilesGiveNoPicture) {
    // First the files are missing, then they exist with no bytes; both count as no sketch.
    EXPECT_FALSE(DrawSketchMetafile());
    writeRaw(root_ + "/bin/rys.pkt", "");
    writeRaw(root_ + "/bin/rys.lne", "");
    EXPECT_FALSE(DrawSketchMetafile());
    EXPECT_EQ(CurrentSketchPicture(), nullptr);
    TReportFile f;
    f.Rewrite(root_ + "/bin/r.tmp");
    // With no current picture this adds nothing, not even a blank line.
    WriteSketchToReport(f);
    f.Close();
    EXPECT_EQ(read(root_ + "/bin/r.tmp"), "");
}

TEST_F(SketchFiles, PictureInTheReport) {
    SketchData d;
    d.points = {point("1", 0, 0), point("2", 100, 300, "1"), point("3", 50, 150, "0")};
    d.lines = {SketchLine{0, 0, 100, 300, 1}, SketchLine{100, 300, 50, 150, 2}};
    // DrawSketchMetafile reads the sketch from the files, so they must be written first.
    ASSERT_TRUE(WriteSketchFiles(d));
    ASSERT_TRUE(DrawSketchMetafile());
    // 300 x 100 m into 500 x 200: the width limits, 500/300 pixels per metre.
    EXPECT_EQ(SketchWidth, 500);
    // 100 m at 500 / 300 pixels per metre is 166.67, rounded to 167. The picture adds 60 and 20
    // pixels to this size, giving 560 by 187.
    EXPECT_EQ(SketchHeight, 167);
    const SketchPicture* p = CurrentSketchPicture();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 560);
    EXPECT_EQ(p->height, 187);
    QImage img;
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(p->png.data()), static_cast<int>(p->png.size())));
    EXPECT_EQ(img.width(), 560);
    // Point 1 at the lower left with the 5-pixel margin; its square marker's border is black.
    EXPECT_EQ(img.pixel(5 - 3, 167 + 5), qRgb(0, 0, 0));

    const std::vector<std::string> lines = SketchPictureLines(*p);
    ASSERT_EQ(lines.size(), 2u);
    // picw and pich are hundredths of a millimetre: 560 * 2540 / 96 = 14817. The goals are twips,
    // 15 to a pixel at 96 per inch: 560 * 15 = 8400 and 187 * 15 = 2805.
    EXPECT_EQ(lines[0], "{\\pict\\pngblip\\picw14817\\pich4948\\picwgoal8400\\pichgoal2805");
    // Two hex digits for a PNG byte, plus the 5 characters that close the picture group and end
    // the paragraph.
    ASSERT_EQ(lines[1].size(), p->png.size() * 2 + 5);
    EXPECT_EQ(lines[1].substr(0, 16), "89504E470D0A1A0A");  // the PNG signature
    EXPECT_EQ(lines[1].substr(lines[1].size() - 5), "}\\par");

    TReportFile f;
    f.Rewrite(root_ + "/bin/r.tmp");
    // Ordinary lines before and after the picture show that it keeps its place and does not
    // disturb its neighbours.
    f.WriteRaw(EncodeReportLine("Tytuł", kReportTitle));
    WriteSketchToReport(f);
    f.WriteRaw(EncodeReportLine("dalej", kReportBody));
    f.Close();
    const std::vector<std::string> stored = ReadReportFile(root_ + "/bin/r.tmp");
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[1], "@RYS" + lines[0]);
    EXPECT_EQ(stored[2], "@RYS" + lines[1]);

    StyleState state;
    const std::string rtf = ConvertMarkupToRtf(stored, par_wptools_t{}, state);
    const std::size_t at = rtf.find("{\\pict\\pngblip");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(rtf.find("89504E47", at), std::string::npos);
    EXPECT_LT(rtf.find("}\\par", at), rtf.find("dalej"));
    int depth = 0;
    // The depth must never fall below zero on the way, since an early closing brace could be
    // hidden by a later opening one and still end at 0.
    for (char c : rtf) {
        if (c == '{') ++depth;
        if (c == '}') --depth;
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    // The report's reader finds the same picture at its shown size.
    std::vector<std::shared_ptr<const kavro::rtf::Picture>> found;
    // Collects the pictures from the parsed runs; exactly one must be found, so a picture lost or
    // split in the conversion fails here.
    for (const kavro::rtf::Paragraph& para : kavro::rtf::parse(rtf).paragraphs)
        for (const kavro::rtf::Run& r : para.runs)
            if (r.picture) found.push_back(r.picture);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->data, p->png);
    EXPECT_EQ(found[0]->widthTwips, 8400);
    EXPECT_EQ(found[0]->heightTwips, 2805);

    DeleteSketchPicture();
    EXPECT_EQ(CurrentSketchPicture(), nullptr);
}
