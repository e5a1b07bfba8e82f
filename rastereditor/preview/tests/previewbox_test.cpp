// The print preview box: its layout, tiling and placement, the screen
// picture, and pages printed in bands with the elements drawn over each.
#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <memory>

#include "platform/gdi/canvas.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "rastereditor/drawing/elements.h"
#include "rastereditor/preview/previewbox.h"
#include "rastereditor/surface/rasterbox.h"

using namespace kavro;
using namespace kavro::rpreview;
using kavro::rdraw::TSGRect;

namespace {

// Letter paper with half-inch margins: a printable area of 7.5 x 10 inches.
PrinterPage Letter(int dpi = 300) {
    PrinterPage p;
    p.PaperWidth = 8.5;
    p.PaperHeight = 11;
    p.Left = p.Top = p.Right = p.Bottom = 0.5;
    // At 300 dpi the printable area is 2250 x 3000 dots.
    p.PageWidth = static_cast<int>(7.5 * dpi);
    p.PageHeight = 10 * dpi;
    p.DpiX = p.DpiY = dpi;
    return p;
}

// Each pixel its own colour: its column in red and green, its row in blue.
QImage Numbered(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    // Column 300 gives red 44 and green 1. Rows keep only their low byte, so row 300 has the blue
    // of row 44, and a check of higher rows has to mask its expected value as well.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x & 0xFF, (x >> 8) & 0xFF, y & 0xFF));
    return img;
}
// Puts the column back together from the two bytes Numbered wrote: red 44 and green 1 give 44 +
// 256 = 300.
int ColumnOf(QRgb c) { return qRed(c) | (qGreen(c) << 8); }

void ExpectRect(const TSGRect& r, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(r.X1, x1, 1e-9);
    EXPECT_NEAR(r.Y1, y1, 1e-9);
    EXPECT_NEAR(r.X2, x2, 1e-9);
    EXPECT_NEAR(r.Y2, y2, 1e-9);
}

// A raster box linked to a preview box, ready for a test. The raster is declared first, so it is
// destroyed last and outlives the link, as SetDrawBox requires. The printer is set before the link
// because linking makes the layout from it.
struct Preview {
    rsurface::TSGDrawBox raster;
    TSGPreviewDrawBox box;
    explicit Preview(const QImage& image, const PrinterPage& page = Letter()) {
        raster.SetBitmap(image);
        box.SetClientSize(400, 500);
        box.SetPrinter(page);
        box.SetDrawBox(&raster);
    }
};

// Every band kept with its page, its place and its pixels.
class RecordingJob final : public PagePrintJob {
public:
    struct Band {
        int page, left, top;
        QImage image;
    };
    bool Begin(const std::string&) override {
        begun = true;
        return true;
    }
    // The pixels are copied deeply, so a kept band does not depend on the canvas after this call.
    // BandLeft is read at the same moment, since the printing code may set it anew for another
    // page.
    void PutBand(gdi::Canvas& band, int top) override { bands.push_back({page, BandLeft, top, band.image()->copy()}); }
    // Pages count from 0 and only a page break moves the number, so after a run it is the index of
    // the last page: 0 for one page, 1 for two.
    void NewPage() override { ++page; }
    bool End() override {
        ended = true;
        return true;
    }
    void Abort() override { aborted = true; }
    // Page p put together on a white sheet of w x h dots.
    QImage Page(int p, int w, int h) const {
        QImage img(w, h, QImage::Format_RGB32);
        // Dots that no band covers stay white, which lets a test see where the printed picture
        // ends.
        img.fill(qRgb(255, 255, 255));
        for (const Band& b : bands)
            if (b.page == p)
                for (int y = 0; y < b.image.height(); ++y)
                    for (int x = 0; x < b.image.width(); ++x)
                        if (b.left + x < w && b.top + y < h) img.setPixel(b.left + x, b.top + y, b.image.pixel(x, y));
        return img;
    }
    std::vector<Band> bands;
    int page = 0;
    bool begun = false, ended = false, aborted = false;
};

}  // namespace

TEST(PreviewLayout, PagesOfARasterAtScreenSize) {
    struct Case {
        int w, h, columns, rows;
    };
    // At 96 dpi: 960 x 480 is 10 x 5 inches; 720 is exactly the printable 7.5 inches.
    for (const Case c : {Case{960, 480, 2, 1}, Case{720, 960, 1, 1}, Case{721, 961, 2, 2}, Case{2200, 1920, 4, 2}}) {
        // 960 pixels are 10 inches and need two columns of 7.5, while 480 pixels are 5 inches and
        // fit one row of 10. A single pixel more than a full page, 721 or 961, opens another page.
        // 2200 pixels are about 22.9 inches, just over three columns, so four; 1920 are exactly
        // two rows.
        Preview p(QImage(c.w, c.h, QImage::Format_RGB32));
        EXPECT_EQ(p.box.PageColumns(), c.columns) << c.w;
        EXPECT_EQ(p.box.PageRows(), c.rows) << c.h;
        EXPECT_EQ(p.box.PageCount(), c.columns * c.rows);
    }
    Preview p(QImage(960, 480, QImage::Format_RGB32));
    ExpectRect(p.box.PageRect(0), 0, 0, 7.5, 5);
    // The last page is cut at the picture's edge: it ends at 10 inches and not at 15, where a full
    // second page would end.
    ExpectRect(p.box.PageRect(1), 7.5, 0, 10, 5);
    for (int outside : {-1, 2}) ExpectRect(p.box.PageRect(outside), 0, 0, 0, 0);
}

TEST(PreviewLayout, MarginsBecomeTheLargestAndTheBoxNeedsALinkedRaster) {
    PrinterPage page = Letter();
    page.Left = 0.25;
    page.Top = 0.3;
    page.Right = 0.6;
    page.Bottom = 0.4;
    Preview p(QImage(100, 100, QImage::Format_RGB32), page);
    // The four margins differ, and the largest of them, 0.6 on the right, is taken for every side.
    // The printable width is therefore 8.5 - 2 * 0.6 = 7.3 inches.
    for (double m : {p.box.LeftMargin(), p.box.TopMargin(), p.box.RightMargin(), p.box.BottomMargin()})
        EXPECT_DOUBLE_EQ(m, 0.6);
    EXPECT_DOUBLE_EQ(p.box.PrintableWidth(), 8.5 - 1.2);
    EXPECT_DOUBLE_EQ(p.box.PrintableHeight(), 11 - 1.2);
    EXPECT_DOUBLE_EQ(p.box.RatioX(), 300.0 / 96);

    // Without a linked raster there is no layout and there are no pages, yet Repaint still fills
    // the buffer with the background. The pixel checked is the middle of the default 300 x 300
    // client area.
    TSGPreviewDrawBox lone;
    lone.SetPrinter(page);
    lone.SetDrawBox(nullptr);
    EXPECT_FALSE(lone.LayoutReady());
    EXPECT_EQ(lone.PageCount(), 0);
    lone.Repaint();
    EXPECT_EQ(lone.BackBuffer().pixel(150, 150), lone.BackgroundColor);
}

TEST(PreviewLayout, PageIndexStaysWithinThePagesOfTheMultiPageMode) {
    Preview p(QImage(960, 480, QImage::Format_RGB32));
    p.box.SetPageIndex(1);
    EXPECT_EQ(p.box.PageIndex(), 0) << "single mode has no pages to turn";
    p.box.SetMultiPage(true);
    p.box.SetPageIndex(1);
    EXPECT_EQ(p.box.PageIndex(), 1);
    // The first index past the end and a negative one are both ignored, leaving the page where it
    // was, not moved to the nearest valid one.
    for (int n : {p.box.PageCount(), -1}) {
        p.box.SetPageIndex(n);
        EXPECT_EQ(p.box.PageIndex(), 1);
    }
    // Setting the mode again goes back to page 0 even though the mode itself does not change.
    p.box.SetMultiPage(true);
    EXPECT_EQ(p.box.PageIndex(), 0);
}

TEST(PreviewPlacement, CommandsPlaceThePictureOnThePrintableArea) {
    // 960 x 480 at 96 dpi: 10 x 5 inches; at 300 dpi 3.2 x 1.6 inches.
    using Command = void (TSGPreviewDrawBox::*)();
    struct Case {
        const char* name;
        std::vector<Command> commands;
        TSGRect expected;
    };
    // FitScaled shrinks 10 x 5 inches to the printable width of 7.5, so the height is 3.75 and the
    // bottom 0.5 + 3.75 = 4.25. FitToPage ignores the proportions. Aligning right puts the left
    // edge at 8.0 - 3.2 = 4.8, and centring puts it at 0.5 + (7.5 - 3.2) / 2 = 2.65.
    const Case cases[] = {
        {"FitScaled", {&TSGPreviewDrawBox::FitScaled}, {0.5, 0.5, 8.0, 4.25}},
        {"FitToPage", {&TSGPreviewDrawBox::FitToPage}, {0.5, 0.5, 8.0, 10.5}},
        {"ActualSize", {&TSGPreviewDrawBox::ActualSize}, {0.5, 0.5, 3.7, 2.1}},
        {"AlignRight", {&TSGPreviewDrawBox::ActualSize, &TSGPreviewDrawBox::AlignRight}, {4.8, 0.5, 8.0, 2.1}},
        {"AlignBottom", {&TSGPreviewDrawBox::ActualSize, &TSGPreviewDrawBox::AlignBottom}, {0.5, 8.9, 3.7, 10.5}},
        {"AlignLeftTop",
         {&TSGPreviewDrawBox::ActualSize, &TSGPreviewDrawBox::AlignRight, &TSGPreviewDrawBox::AlignBottom,
          &TSGPreviewDrawBox::AlignLeft, &TSGPreviewDrawBox::AlignTop},
         {0.5, 0.5, 3.7, 2.1}},
        {"Centre", {&TSGPreviewDrawBox::ActualSize, &TSGPreviewDrawBox::CenterHorizontally,
                    &TSGPreviewDrawBox::CenterVertically},
         {2.65, 4.7, 5.85, 6.3}},
    };
    for (const Case& c : cases) {
        // A new box for each case keeps one case's placement out of the next; the commands of a
        // case build on each other in order.
        Preview p(QImage(960, 480, QImage::Format_RGB32));
        for (Command f : c.commands) (p.box.*f)();
        SCOPED_TRACE(c.name);
        ExpectRect(p.box.Placement, c.expected.X1, c.expected.Y1, c.expected.X2, c.expected.Y2);
    }
    // Two decimals, truncated: 1000 x 333 fits 7.5 x 2.4975 inches.
    Preview odd(QImage(1000, 333, QImage::Format_RGB32));
    odd.box.FitScaled();
    // The height 2.4975 is cut to 2.49 before the margin is added, so the bottom is 0.5 + 2.49 =
    // 2.99.
    ExpectRect(odd.box.Placement, 0.5, 0.5, 8.0, 2.99);
}

TEST(PreviewPlacement, MapScaleSetsThePrintedSizeAndTilesFromPageZero) {
    Preview p(QImage(1000, 500, QImage::Format_RGB32));
    // A denominator of 0 is refused before anything is touched: the placement stays zero and the
    // box stays in single mode.
    EXPECT_FALSE(p.box.PlaceAtScale(1, 1, 0.254, 0.254, 0));
    ExpectRect(p.box.Placement, 0, 0, 0, 0);
    EXPECT_FALSE(p.box.MultiPage());

    ASSERT_TRUE(p.box.PlaceAtScale(1, 1.5, 0.254, 0.254, 1000));
    ExpectRect(p.box.Placement, 1, 1.5, 11, 6.5);  // 1000 pixels of 25.4 cm at 1:1000: 10 inches
    EXPECT_TRUE(p.box.MultiPage());
    EXPECT_EQ(p.box.PageIndex(), 0);
    EXPECT_DOUBLE_EQ(p.box.RatioX(), 3.0);  // 300 dots for 100 pixels
    EXPECT_DOUBLE_EQ(p.box.PictureWidthInches(), 10);
    EXPECT_EQ(p.box.PageColumns(), 2);
    EXPECT_EQ(p.box.PageRows(), 1);
    // A negative pixel size (a northing that falls downwards) prints as large.
    ASSERT_TRUE(p.box.PlaceAtScale(0.5, 0.5, 0.254, -0.508, 500));
    EXPECT_DOUBLE_EQ(p.box.PictureWidthInches(), 20);
    EXPECT_DOUBLE_EQ(p.box.PictureHeightInches(), 20);
    // 1000 pixels of 0.254 m at 1:500 are 0.508 m, or 20 inches, and so are 500 pixels of 0.508 m.
    // That takes three columns of 7.5 inches and two rows of 10.
    EXPECT_EQ(p.box.PageCount(), 3 * 2);
}

TEST(PreviewNumbers, TypedNumbersWithPointOrComma) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    for (const Case c : {Case{"12.5", true, 12.5}, {"12,5", true, 12.5}, {"  3 ", true, 3}, {"-0.254", true, -0.254},
                         {"+4", true, 4}, {"1e3", true, 1000}, {"abc", false, 0}, {"", false, 0}, {" ", false, 0},
                         {"1.2.3", false, 0}, {"1 000", false, 0}, {"12a", false, 0}, {"inf", false, 0},
                         {"nan", false, 0}, {"1e999", false, 0}, {"++4", false, 0}, {"0x10", false, 0}}) {
        // The odd starting value shows that a rejected text leaves the caller's number untouched.
        double v = -99;
        EXPECT_EQ(ParseNumber(c.text, v), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else EXPECT_EQ(v, -99) << c.text;
    }
    EXPECT_DOUBLE_EQ(TruncTo2Decimals(2.4975), 2.49);
    // The cut goes towards zero; rounding down would give -1.24.
    EXPECT_DOUBLE_EQ(TruncTo2Decimals(-1.239), -1.23);
}

TEST(PreviewScreen, PaperMarginsAndThePlacedRasterInTheBackBuffer) {
    Preview p(Numbered(96, 48));
    p.box.ZoomFitPaper();
    p.box.FitScaled();
    // This is a reference to the box's own buffer, so the checks after the later repaints see the
    // new picture through it.
    const QImage& buf = p.box.BackBuffer();
    ASSERT_EQ(buf.size(), QSize(400, 500));
    EXPECT_EQ(buf.pixel(2, 2), p.box.BackgroundColor);
    // A point in the bottom left margin, on the paper but outside the area where FitScaled may put
    // the picture.
    const gdi::Point inPaper = p.box.View.WorldToDevice({0.25, 10.75});
    EXPECT_EQ(buf.pixel(inPaper.x, inPaper.y), p.box.PaperBrush);
    const QRect shown = p.box.PictureDeviceRect();
    ASSERT_FALSE(shown.isEmpty());
    const gdi::Rect expect = p.box.View.WorldRectToDevice(p.box.Placement);
    EXPECT_EQ(shown.left(), expect.left);
    EXPECT_EQ(shown.top(), expect.top);
    // The picture's left and right quarters show the raster's.
    EXPECT_LT(ColumnOf(buf.pixel(shown.left() + shown.width() / 8, shown.center().y())), 24);
    EXPECT_GE(ColumnOf(buf.pixel(shown.right() - shown.width() / 8, shown.center().y())), 72);
    // Multi-page: page 1 of a raster cut at its middle starts at the middle column.
    // 14 inches across: page 1 begins 7.5 / 14 of the way, at column 51.
    const double size = 14 * 2.54 * 1000 / (100 * 96);
    ASSERT_TRUE(p.box.PlaceAtScale(0, 0, size, size, 1000));
    EXPECT_EQ(p.box.PageColumns(), 2);
    p.box.SetPageIndex(1);
    const QRect page = p.box.PictureDeviceRect();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_NEAR(ColumnOf(buf.pixel(page.left() + 1, page.top() + 1)), 51, 1);
}

TEST(PreviewPrint, PagesInBandsCoverTheRasterOnceAtTheScale) {
    // 500 x 400 pixels of 0.254 m at 1:1000 on 300 dpi: 5 x 4 inches, 3 dots a pixel.
    Preview p(Numbered(500, 400));
    p.box.BandBytes = 1500 * 4 * 100;  // bands of 100 rows of the 1500-dot picture
    ASSERT_TRUE(p.box.PlaceAtScale(0.5, 0.5, 0.254, 0.254, 1000));
    RecordingJob job;
    const auto out = p.box.PrintAll(job, "t");
    ASSERT_TRUE(out.Printed) << out.Fault;
    EXPECT_TRUE(job.begun && job.ended && !job.aborted);
    EXPECT_EQ(job.page, 0);
    // The picture is 1200 dots high, which makes twelve bands of 100 rows, all on one page.
    ASSERT_EQ(job.bands.size(), 12u);
    for (const auto& b : job.bands) {
        EXPECT_LE(static_cast<std::size_t>(b.image.width()) * b.image.height() * 4, p.box.BandBytes);
        EXPECT_EQ(b.left, 0);
    }
    const QImage page = job.Page(0, p.box.Printer().PageWidth, p.box.Printer().PageHeight);
    // Rows 299 and 300 lie on both sides of a band's edge and must show picture rows 99 and 100; a
    // band that sampled from its own top would fail here. Row 1199 is the last one and shows
    // picture row 399, whose blue is 399 - 256 = 143.
    for (int y : {0, 299, 300, 301, 1199})
        for (int x : {0, 1, 2, 3, 749, 1499}) {
            const QRgb c = page.pixel(x, y);
            EXPECT_EQ(ColumnOf(c), x / 3) << x << "," << y;
            EXPECT_EQ(qBlue(c), (y / 3) & 0xFF) << x << "," << y;
        }
    // The first dot to the right of the picture and the first one below it must still be blank
    // paper.
    EXPECT_EQ(page.pixel(1500, 10), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(10, 1200), qRgb(255, 255, 255));
}

TEST(PreviewPrint, EveryPageGetsItsOwnPartAndTheCurrentPageAlone) {
    // 3000 x 1000 pixels at 1 dot a pixel: 10 x 3.33 inches, two pages across.
    Preview p(Numbered(3000, 1000));
    // A pixel of 1/300 inch at 1:1 is exactly one printer dot, so column numbers can be compared
    // with dot positions directly.
    ASSERT_TRUE(p.box.PlaceAtScale(0, 0, 0.0254 / 300, 0.0254 / 300, 1));
    ASSERT_NEAR(p.box.RatioX(), 1.0, 1e-12);
    ASSERT_EQ(p.box.PageCount(), 2);
    RecordingJob all;
    ASSERT_TRUE(p.box.PrintAll(all, "t").Printed);
    EXPECT_EQ(all.page, 1);
    std::map<int, int> widths;
    // One width for each page is enough, as the bands of a page differ only in their rows.
    for (const auto& b : all.bands) widths[b.page] = b.image.width();
    EXPECT_EQ(widths[0] + widths[1], 3000) << "the pages meet without gap or overlap";
    const QImage second = all.Page(1, p.box.Printer().PageWidth, p.box.Printer().PageHeight);
    // The second page has to begin with the column right after the last one of the first page,
    // wherever the cut was rounded to.
    EXPECT_EQ(ColumnOf(second.pixel(0, 0)), widths[0]);
    EXPECT_EQ(ColumnOf(second.pixel(widths[1] - 1, 0)), 2999);

    p.box.SetPageIndex(1);
    RecordingJob one;
    ASSERT_TRUE(p.box.PrintCurrent(one, "t").Printed);
    // The second page is printed alone, so it comes out as the job's first page, with no page
    // break before it.
    EXPECT_EQ(one.page, 0);
    ASSERT_FALSE(one.bands.empty());
    EXPECT_EQ(ColumnOf(one.bands[0].image.pixel(0, 0)), widths[0]);

    // Single mode prints the placement, stretched.
    p.box.SetMultiPage(false);
    // One square inch, so the 3000 x 1000 picture is squeezed unevenly. Its top lies half an inch
    // below the printer's margin, which is 150 dots.
    p.box.SetPlacement({1.5, 1, 2.5, 2});
    RecordingJob placed;
    ASSERT_TRUE(p.box.PrintCurrent(placed, "t").Printed);
    ASSERT_FALSE(placed.bands.empty());
    EXPECT_EQ(placed.bands[0].left, 300);  // an inch from the printer's half-inch margin
    EXPECT_EQ(placed.bands[0].top, 150);
    EXPECT_EQ(placed.bands[0].image.width(), 300);
}

TEST(PreviewPrint, ElementsAreDrawnOverEveryBandAndTheRasterStaysAsItWas) {
    QImage white(200, 100, QImage::Format_RGB888);
    white.fill(Qt::white);
    Preview p(white);
    // A line down the middle, crossing every band, and one along a band's edge.
    for (auto [x1, y1, x2, y2] : {std::array{100.0, 0.0, 100.0, 100.0}, std::array{0.0, 50.0, 200.0, 50.0}}) {
        auto e = rdraw::NewElement(rdraw::kTypePolyLine, 0, true);
        e->Points.AddXY(x1, y1);
        e->Points.AddXY(x2, y2);
        e->GetPen()->Width = 2;
        e->EndUpdate();
        p.raster.Elements.Add(std::move(e));
    }
    // The copy shares its pixels until one side is written to, so it would keep the old ones if
    // printing drew into the raster.
    const QImage before = p.raster.Raster;
    p.box.UpdateLayout();
    ASSERT_TRUE(p.box.PlaceAtScale(0.5, 0.5, 0.254, 0.254, 1000));  // 3 dots a pixel
    p.box.BandBytes = 600 * 4 * 150;                                // the second band begins at row 150
    RecordingJob job;
    ASSERT_TRUE(p.box.PrintAll(job, "t").Printed);
    // 200 x 100 pixels at 3 dots each are 600 x 300 dots, or two bands of 150 rows.
    ASSERT_EQ(job.bands.size(), 2u);
    const QImage page = job.Page(0, 600, 300);
    // Picture column 100 lies at dot 300. Rows 149 and 150 are the last of one band and the first
    // of the next, so the line must run over the seam without a break.
    for (int y : {5, 100, 149, 150, 200, 295}) EXPECT_EQ(page.pixel(300, y), qRgb(0, 0, 0)) << y;
    // Picture row 50 lands on row 150, the very top of the second band. The columns keep clear of
    // dot 300, where the other line would make row 100 black.
    for (int x : {10, 150, 450, 590}) {
        EXPECT_EQ(page.pixel(x, 150), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(page.pixel(x, 100), qRgb(255, 255, 255)) << x;
    }
    EXPECT_EQ(p.raster.Raster, before);
    EXPECT_EQ(p.box.Picture().cacheKey(), p.raster.Raster.cacheKey()) << "the raster is shown, not a copy";
}

TEST(PreviewPrint, SelectionOnlyShowsTheFloatingSelection) {
    Preview p(Numbered(100, 80));
    p.raster.DefineSelection(40, 10, 20, 30);
    ASSERT_TRUE(p.raster.FloatSel);
    p.box.SelectionOnly = true;
    // Changing SelectionOnly alone does not replace the picture; UpdateLayout picks it anew, here
    // and on the way back.
    p.box.UpdateLayout();
    EXPECT_EQ(p.box.Picture().size(), QSize(20, 30));
    // The selection starts at column 40, so its first pixel carries that number.
    EXPECT_EQ(ColumnOf(p.box.Picture().pixel(0, 0)), 40);
    p.box.SelectionOnly = false;
    p.box.UpdateLayout();
    EXPECT_EQ(p.box.Picture().size(), QSize(100, 80));
}

TEST(PreviewPrint, AJobThatWillNotBeginOrAPrinterWithoutAPageIsReported) {
    class Refusing final : public PagePrintJob {
    public:
        // Refuses to start and counts the bands, to show that nothing is sent to a job that did
        // not begin.
        bool Begin(const std::string&) override { return false; }
        void PutBand(gdi::Canvas&, int) override { ++bands; }
        void NewPage() override {}
        bool End() override { return true; }
        void Abort() override {}
        int bands = 0;
    };
    Preview p(Numbered(100, 80));
    p.box.FitScaled();
    Refusing job;
    auto out = p.box.PrintCurrent(job, "t");
    EXPECT_FALSE(out.Printed);
    EXPECT_EQ(out.Fault, "Nie można rozpocząć wydruku.");
    EXPECT_EQ(job.bands, 0);
    PrinterPage none = Letter();
    none.PageWidth = 0;
    // The job would still refuse to begin, yet the fault reported is the missing page size, so
    // that check comes before Begin.
    p.box.SetPrinter(none);
    out = p.box.PrintAll(job, "t");
    EXPECT_EQ(out.Fault, "Drukarka nie podała rozmiaru strony.");
}

TEST(PreviewPrint, EveryPixelFormatIsSampledAsItsColours) {
    const QImage source = Numbered(40, 20).convertToFormat(QImage::Format_RGB32);
    QImage mono(40, 20, QImage::Format_Mono);
    mono.setColorTable({qRgb(10, 20, 30), qRgb(200, 210, 220)});
    // The lighter colour falls where x - y is a multiple of 5, giving diagonals that do not repeat
    // with the 8 pixels of a byte. Reading the bits in the wrong order would therefore move them.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) mono.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 ? 1 : 0);
    QImage indexed = Numbered(40, 20).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QImage images[] = {source,
                             Numbered(40, 20),
                             source.convertToFormat(QImage::Format_ARGB32),
                             source.convertToFormat(QImage::Format_BGR888),
                             indexed,
                             mono,
                             mono.convertToFormat(QImage::Format_MonoLSB),
                             source.convertToFormat(QImage::Format_RGB16)};
    // Each image is compared with its own pixels and not with the source, so colours lost in
    // converting to a palette or to 16 bits do not count as errors.
    for (const QImage& img : images) {
        // Two device pixels a picture pixel.
        PicturePart part;
        part.SourceX2 = img.width();
        part.SourceY2 = img.height();
        part.Device = QRect(0, 0, 80, 40);
        // The band starts at row 10 of the device rectangle, so its first row shows picture row 10
        // / 2 = 5 and its last, row 39, shows row 19.
        const QImage out = RenderPart(img, nullptr, part, QRect(0, 10, 80, 30), true, {});
        ASSERT_EQ(out.size(), QSize(80, 30));
        // The output is opaque, so the expected colour gets full alpha before the comparison.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(out.pixel(x, y), img.pixel(x / 2, (y + 10) / 2) | 0xFF000000u)
                    << img.format() << " at " << x << "," << y;
    }
}
