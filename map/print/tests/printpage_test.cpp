// A map page printed in bands into a job: where the map lands on the page,
// mirrored prints, the print area's mask, cancelling and failures.
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <stdexcept>

#include "map/print/printrun.h"
#include "map/print/tests/printfixture.h"
#include "platform/gdi/canvas.h"
#include "platform/testsupport/qt_widgets_environment.h"

using namespace kavro::print;
using namespace print_test;

namespace {

// Puts the bands together into one page image.
class PageJob : public PrintJob {
public:
    bool Begin(const std::string& title) override {
        title_ = title;
        page_ = QImage();
        ++begun;
        return true;
    }
    void PutBand(kavro::gdi::Canvas& band, int top) override {
        const QImage& b = *band.image();
        if (page_.isNull() || page_.width() != b.width()) {
            page_ = QImage(b.width(), top + b.height(), QImage::Format_RGB32);
            page_.fill(Qt::white);
        }
        if (page_.height() < top + b.height()) {
            QImage bigger(page_.width(), top + b.height(), QImage::Format_RGB32);
            bigger.fill(Qt::white);
            QPainter(&bigger).drawImage(0, 0, page_);
            page_ = bigger;
        }
        QPainter(&page_).drawImage(0, top, b);
        ++bands;
        if (failAtBand == bands) throw std::runtime_error("dysk pełny");
    }
    bool End() override {
        ++ended;
        return true;
    }
    void Abort() override { ++aborted; }
    const QImage& Page() const { return page_; }
    const std::string& Title() const { return title_; }
    int begun = 0, bands = 0, ended = 0, aborted = 0, failAtBand = 0;

private:
    QImage page_;
    std::string title_;
};

class PrintPageTest : public PrintFixture {
protected:
    PrintOutcome print(PageJob& job, bool mirrored, std::size_t bandBytes, std::span<const MapPoint> area = {}) {
        const PrinterMetrics m = MetricsOf(4960, 7016, 600, 600, true, 1, 1);
        Trysuj r(nullptr, &map_->Table(), 600, 600, 0, map_->Renderer().Options);
        MapPrintSettings s;
        s.Points = true;
        s.PointSize = 5;
        s.Mirrored = mirrored;
        s.MapScale = map_->Table().MapScale;
        SetUpPrintRenderer(r, map_->Renderer(), s, m, {kCornerX, kCornerY, 500, 0});
        r.OnProgress = onProgress_;
        r.OnProgressObject = this;
        PrintPage page;
        page.Width = m.PageWidth;
        page.Height = m.PageHeight;
        page.DpiX = page.DpiY = 600;
        page.Area = area;
        page.JobTitle = "Mapa: pomiar";
        page.BandBytes = bandBytes;
        return PrintMapPage(r, job, page);
    }
    Trysuj::ProgressHandler onProgress_ = nullptr;
    int ticks_ = 0;
};

// Two points 100 m apart at 1:500 lie 200 mm apart: 4724.4 dots at 600 dpi,
// whether the page is drawn in one piece or in bands.
TEST_F(PrintPageTest, PointsLieAtTheirPrintScaleAcrossBands) {
    for (std::size_t bandBytes : {std::size_t(256) << 20, std::size_t(4960) * 4 * 1000}) {
        SCOPED_TRACE(bandBytes);
        PageJob job;
        const PrintOutcome out = print(job, false, bandBytes);
        ASSERT_TRUE(out.Printed) << out.Fault;
        EXPECT_EQ(job.bands, bandBytes > (std::size_t(200) << 20) ? 1 : 8);
        EXPECT_EQ(job.ended, 1);
        EXPECT_EQ(job.aborted, 0);
        EXPECT_EQ(job.Title(), "Mapa: pomiar");
        ASSERT_EQ(job.Page().size(), QSize(4960, 7016));
        const std::vector<Blob> blobs = DarkBlobs(job.Page());
        ASSERT_EQ(blobs.size(), 2u);
        // North is up: P2 lies above P1, both 50 m from the page's left edge.
        EXPECT_NEAR(blobs[1].Row - blobs[0].Row, 4724.4, 3);
        EXPECT_NEAR(blobs[0].Column, 50 / 0.0254 / 500 * 600, 3);
        EXPECT_NEAR(blobs[1].Row, 7016 - 20.0 * 600 / 0.0254 / 500, 3);
    }
}

// A mirrored print starts from the upper-right corner: the points stand the
// same distance from the right edge as they stood from the left.
TEST_F(PrintPageTest, MirroredPrintStartsFromTheUpperRightCorner) {
    PageJob plain, mirrored;
    ASSERT_TRUE(print(plain, false, std::size_t(64) << 20).Printed);
    ASSERT_TRUE(print(mirrored, true, std::size_t(64) << 20).Printed);
    const std::vector<Blob> a = DarkBlobs(plain.Page()), b = DarkBlobs(mirrored.Page());
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(b[i].Column, 4960 - 1 - a[i].Column, 2);
        EXPECT_NEAR(b[i].Row, a[i].Row, 1);
    }
}

TEST_F(PrintPageTest, OutsideThePrintAreaIsWhite) {
    // A triangle around the southern point only.
    const MapPoint area[] = {{kPointX1 - 10, kPointY - 10}, {kPointX1 - 10, kPointY + 10}, {kPointX1 + 10, kPointY}};
    PageJob job;
    ASSERT_TRUE(print(job, false, std::size_t(4960) * 4 * 2000, area).Printed);
    const std::vector<Blob> blobs = DarkBlobs(job.Page());
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_NEAR(blobs[0].Row, 7016 - 20.0 * 600 / 0.0254 / 500, 3);
}

void cancelAtFirstTick(void* self, Trysuj& r, std::int32_t) {
    auto* t = static_cast<PrintPageTest*>(self);
    (void)t;
    r.Cancelled = true;
}

TEST_F(PrintPageTest, CancelAbortsTheJobAndFailureSaysWhy) {
    onProgress_ = cancelAtFirstTick;
    PageJob cancelled;
    const PrintOutcome c = print(cancelled, false, std::size_t(4960) * 4 * 1000);
    EXPECT_FALSE(c.Printed);
    EXPECT_TRUE(c.Cancelled);
    EXPECT_TRUE(c.Fault.empty());
    EXPECT_EQ(cancelled.aborted, 1);
    EXPECT_EQ(cancelled.ended, 0);
    EXPECT_EQ(cancelled.bands, 0);

    // A failure on the way aborts the job and is reported, not taken for a print.
    onProgress_ = nullptr;
    PageJob failing;
    failing.failAtBand = 2;
    const PrintOutcome f = print(failing, false, std::size_t(4960) * 4 * 1000);
    EXPECT_FALSE(f.Printed);
    EXPECT_FALSE(f.Cancelled);
    EXPECT_NE(f.Fault.find("dysk pełny"), std::string::npos);
    EXPECT_EQ(failing.aborted, 1);
    EXPECT_EQ(failing.ended, 0);
}

TEST(PrintBands, RowsFitTheBandSize) {
    EXPECT_EQ(BandRows(4960, std::size_t(4960) * 4 * 1000), 1000);
    EXPECT_EQ(BandRows(100000, 10), 1);
    EXPECT_EQ(BandRows(0, 400), 100);
}

}  // namespace
