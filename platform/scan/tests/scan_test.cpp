/*
 * Drives ScanSession, Acquire and ScanJob against SANE's test backend, with no real scanner. A
 * case first writes the backend's settings with Configure, then opens a session or scans, because
 * the settings are read when SANE starts; a session still open from before would keep the old ones
 * in force. Requests are built from the modes a live session reports, and images are compared
 * pixel by pixel with stored reference scans.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/scan/scan.h"
#include "platform/scan/tests/scan_fixture.h"

namespace kavro::scan {
namespace {

using kavro::testing::SaneTestBackend;

// Keeps the order of Modes, so a comparison with a list checks the order too.
std::vector<std::string> modeNames(const SourceSettings& s) {
    std::vector<std::string> out;
    for (const ScanMode& m : s.Modes) out.push_back(m.Name);
    return out;
}

// The pointer goes into s.Modes, so it is good only while s lives and its list is unchanged; do
// not pass a temporary and keep the result.
const ScanMode* modeNamed(const SourceSettings& s, const std::string& name) {
    for (const ScanMode& m : s.Modes)
        if (m.Name == name) return &m;
    return nullptr;
}

// Opens and ends a session of its own, so Configure must come before this call for the request to
// match the new settings.
ScanRequest requestFor(const std::string& mode, int dpi) {
    ScanSession session;
    const SourceSettings s = session.Settings("test:0");
    const ScanMode* m = modeNamed(s, mode);
    // An EXPECT, since gtest's ASSERT macros need a function returning void. Without a match Mode
    // stays empty, which asks for the source's current mode, and the test has already failed.
    EXPECT_NE(m, nullptr) << mode;
    ScanRequest r;
    r.Device = "test:0";
    if (m) r.Mode = *m;
    r.XResolution = r.YResolution = dpi;
    return r;
}

// Both images go through RGB32, so a one-bit or grey scan can be compared with whatever format the
// file loads as; the format itself is for the caller to check. A failed ASSERT leaves only this
// function, at the first pixel that differs, and the caller runs on.
void expectSamePixels(const QImage& got, const QImage& want) {
    ASSERT_FALSE(want.isNull());
    ASSERT_FALSE(got.isNull());
    ASSERT_EQ(got.size(), want.size());
    const QImage a = got.convertToFormat(QImage::Format_RGB32);
    const QImage b = want.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << "at " << x << "," << y;
}

using ScanSources = SaneTestBackend;

TEST_F(ScanSources, ListsTheConfiguredBackendsDevicesOnly) {
    {
        // The inner block ends this session before Configure runs again. Were it still open, the
        // second session would join the running SANE and list the same two devices.
        ScanSession session;
        ASSERT_TRUE(session.Ok());
        const std::vector<ScanSource> sources = session.Sources();
        ASSERT_EQ(sources.size(), 2u);
        EXPECT_EQ(sources[0].Device, "test:0");
        EXPECT_EQ(sources[1].Device, "test:1");
        EXPECT_NE(sources[0].Label.find("test:0"), std::string::npos);
    }
    // A new session reads the configuration again: no backend, no scanner.
    Configure({}, false);
    ScanSession session;
    EXPECT_TRUE(session.Sources().empty());
}

TEST_F(ScanSources, ModesAreShownByTheirPolishNamesWithBilevelAsOneBitGrey) {
    // Depth 1 means bilevel only together with Gray: Color at depth 1 is still shown as RGB, and
    // Gray at 16 is still grey.
    struct Case {
        const char* mode;
        const char* depth;
        const char* current;
    } cases[] = {
        {"Gray", "8", ModeGray},
        {"Gray", "16", ModeGray},
        {"Gray", "1", ModeLineart},
        {"Color", "8", ModeColor},
        {"Color", "1", ModeColor},
    };
    for (const Case& c : cases) {
        Configure({{"mode", c.mode}, {"depth", c.depth}});
        // Lives for one turn of the loop, so the next row's Configure finds SANE stopped and its
        // settings are read.
        ScanSession session;
        const SourceSettings s = session.Settings("test:0");
        SCOPED_TRACE(std::string(c.mode) + " " + c.depth);
        EXPECT_EQ(modeNames(s), (std::vector<std::string>{ModeLineart, ModeGray, ModeColor}));
        // Must stop the test here: -1, cast to size_t below, would index far outside Modes.
        ASSERT_GE(s.CurrentMode, 0);
        EXPECT_EQ(s.Modes[static_cast<std::size_t>(s.CurrentMode)].Name, c.current);
        EXPECT_EQ(s.Modes[0].SaneMode, "Gray");
        EXPECT_EQ(s.Modes[0].Depth, 1);
        EXPECT_EQ(s.Modes[1].Depth, 8);
    }
}

TEST_F(ScanSources, OneResolutionServesBothAxes) {
    Configure({{"resolution", "75.0"}});
    ScanSession session;
    const SourceSettings s = session.Settings("test:0");
    EXPECT_TRUE(s.HasResolution);
    EXPECT_FALSE(s.SeparateResolutions);
    EXPECT_EQ(s.XResolution, 75);
    EXPECT_EQ(s.YResolution, 75);
    EXPECT_TRUE(session.Settings("no-such:device").Modes.empty());
}

using ScanAcquire = SaneTestBackend;

// The reference files are SANE's own front end's scans (data/make_reference.sh).
TEST_F(ScanAcquire, GivesThePixelsOfSanesOwnFrontEnd) {
    struct Case {
        const char* mode;
        int dpi;
        const char* picture;
        std::map<std::string, std::string> extra;
        const char* reference;
        QImage::Format format;
    } cases[] = {
        {ModeGray, 100, "\"Grid\"", {}, "grid_gray_100.pgm", QImage::Format_Grayscale8},
        {ModeColor, 50, "\"Color pattern\"", {}, "colour_pattern_50.ppm", QImage::Format_RGB888},
        {ModeLineart, 100, "\"Grid\"", {}, "grid_bilevel_100.pbm", QImage::Format_Mono},
        // The height of a hand scanner's image is known only at its end.
        {ModeGray, 50, "\"Grid\"", {{"hand-scanner", "true"}}, "grid_hand_50.pgm", QImage::Format_Grayscale8},
        // Three frames, one a colour, make the same picture.
        {ModeColor, 50, "\"Color pattern\"", {{"three-pass", "true"}}, "colour_pattern_50.ppm", QImage::Format_RGB888},
        // Small reads and padded lines change nothing.
        {ModeGray, 100, "\"Grid\"", {{"read-limit", "true"}, {"read-limit-size", "77"}}, "grid_gray_100.pgm",
         QImage::Format_Grayscale8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // A copy, so that the picture can be added to the row's own settings.
        auto settings = c.extra;
        settings["test-picture"] = c.picture;
        Configure(settings);
        std::vector<int> seen;
        std::vector<QImage> parts;
        // Acquire works on the calling thread and so do both callbacks, which is why these vectors
        // need no lock.
        const ScanResult r = Acquire(requestFor(c.mode, c.dpi), [&](int p) { seen.push_back(p); }, nullptr,
                                     [&](const QImage& part) { parts.push_back(part); });
        ASSERT_EQ(r.Status, ScanStatus::Done) << r.Message;
        EXPECT_EQ(r.Image.format(), c.format);
        expectSamePixels(r.Image, reference(c.reference));
        ASSERT_FALSE(seen.empty());
        // This holds for the hand scanner too, although its percentage is unknown until the frame
        // ends.
        EXPECT_EQ(seen.back(), 100);
        // Repeated values pass; a step back does not.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // A one-pass image of known height shows its lines as they come:
        // each part the top of the whole picture.
        if (seen.size() >= 10 && !c.extra.count("three-pass")) {
            ASSERT_GE(parts.size(), 5u);
            // A part from the middle of the transfer has to be shorter than the whole, so a
            // preview that gave the full height at once would fail.
            const QImage& part = parts[parts.size() / 2];
            ASSERT_EQ(part.width(), r.Image.width());
            ASSERT_LT(part.height(), r.Image.height());
            expectSamePixels(part, r.Image.copy(0, 0, part.width(), part.height()));
        }
    }
}

TEST_F(ScanAcquire, SeparateResolutionsAreNotAskedOfAOneResolutionSource) {
    Configure({{"test-picture", "\"Grid\""}});
    ScanRequest r = requestFor(ModeGray, 100);
    // If 300 reached the image, its size would differ from the 100 dpi reference.
    r.YResolution = 300;  // one resolution: X serves
    const ScanResult got = Acquire(r);
    ASSERT_EQ(got.Status, ScanStatus::Done) << got.Message;
    expectSamePixels(got.Image, reference("grid_gray_100.pgm"));
}

TEST_F(ScanAcquire, AFailedTransferGivesNoImageAndSaysWhy) {
    if (kavro::testing::saneStatusCasesHang()) GTEST_SKIP() << "the test backend's reader cannot be killed under ASan";
    struct Case {
        const char* code;
        ScanStatus status;
    } cases[] = {
        {"\"SANE_STATUS_CANCELLED\"", ScanStatus::Cancelled},
        {"\"SANE_STATUS_JAMMED\"", ScanStatus::Jammed},
        {"\"SANE_STATUS_NO_DOCS\"", ScanStatus::NoDocuments},
        {"\"SANE_STATUS_COVER_OPEN\"", ScanStatus::CoverOpen},
        {"\"SANE_STATUS_IO_ERROR\"", ScanStatus::Failed},
        // An end before any data is no image either.
        {"\"SANE_STATUS_EOF\"", ScanStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Configure({{"read-status-code", c.code}});
        // Built before the fork, so its session has ended and the child does nothing but the
        // transfer.
        const ScanRequest request = requestFor(ModeGray, 50);
        // Each transfer in a process of its own: status, image, message.
        const std::optional<std::string> got = kavro::testing::runInChild([&request] {
            const ScanResult r = Acquire(request);
            return std::to_string(static_cast<int>(r.Status)) + (r.Image.isNull() ? " null " : " image ") + r.Message;
        });
        ASSERT_TRUE(got.has_value()) << "the transfer did not end";
        // The status goes as its enum number: Jammed is 2, so the text must begin with "2 null ".
        const std::string expected = std::to_string(static_cast<int>(c.status)) + " null ";
        EXPECT_EQ(got->substr(0, expected.size()), expected) << *got;
        // The message varies with the status, but this phrase has to be in each, a cancelled scan
        // included.
        EXPECT_NE(got->find("nie zeskanowano"), std::string::npos) << *got;
    }
    ScanRequest missing;
    missing.Device = "test:9";
    EXPECT_EQ(Acquire(missing).Status, ScanStatus::NoDevice);
}

TEST_F(ScanAcquire, ABoundOnTheImageSizeStopsTheTransfer) {
    Configure({{"test-picture", "\"Grid\""}, {"hand-scanner", "true"}});
    ScanRequest r = requestFor(ModeGray, 100);
    // A hand scanner gives no height in advance, so the bound can only be hit while data is coming
    // in.
    r.MaxImageBytes = 10000;
    const ScanResult got = Acquire(r);
    EXPECT_EQ(got.Status, ScanStatus::Failed);
    EXPECT_TRUE(got.Image.isNull());
}

TEST_F(ScanAcquire, AJobRunsOnItsOwnThreadAndStopsWhenCancelled) {
    Configure({{"test-picture", "\"Grid\""}});
    {
        ScanJob job;
        std::atomic<bool> finished{false};
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id worker;
        // The callback holds references to finished and worker, which are destroyed before job.
        // Wait() has to return before the block ends; it also makes the plain, non-atomic worker
        // fit to read here.
        job.Start(requestFor(ModeGray, 100), [&] {
            worker = std::this_thread::get_id();
            finished = true;
        });
        const ScanResult r = job.Wait();
        EXPECT_TRUE(finished);
        EXPECT_NE(worker, caller);
        EXPECT_EQ(r.Status, ScanStatus::Done);
        EXPECT_EQ(job.Percent(), 100);
        EXPECT_FALSE(job.Running());
    }
    // A slow transfer: 50 ms after each piece of 1000 bytes of a 124 kB scan.
    Configure({{"test-picture", "\"Grid\""}, {"read-limit", "true"}, {"read-limit-size", "1000"},
               {"read-delay", "true"}, {"read-delay-duration", "50000"}});
    ScanJob job;
    job.Start(requestFor(ModeGray, 100));
    const auto start = std::chrono::steady_clock::now();
    // Waits for the first percent so that Cancel lands in the middle of the transfer; the 10
    // seconds keep a stalled scan from looping for ever.
    while (job.Percent() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(job.Running());
    job.Cancel();
    const ScanResult r = job.Wait();
    EXPECT_EQ(r.Status, ScanStatus::Cancelled);
    EXPECT_TRUE(r.Image.isNull());
    // About 124 pieces at 50 ms each take over 6 seconds, so ending within 5 shows that the
    // transfer was cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace kavro::scan
