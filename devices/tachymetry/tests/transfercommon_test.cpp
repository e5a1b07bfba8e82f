#include "devices/tachymetry/transfercommon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro::transfer {
namespace {

TEST(TransferNumbers, OnlyDecimalNumbersAreValues) {
    const struct {
        const char* text;
        double want;
    } cases[] = {
        {"12.5", 12.5}, {" -0.25 ", -0.25}, {"+7", 7},     {"1e3", 1000}, {"00054321", 54321},
        {"", NoValue},  {"  ", NoValue},    {"1,5", NoValue}, {"x1", NoValue}, {"1.2.3", NoValue},
        {"-", NoValue}, {"1e", NoValue},    {"nan", NoValue}, {"1e400", NoValue}, {"2e15", NoValue},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.want) << c.text;
    EXPECT_EQ(StripLeadingZeros("000120", true), "120");
    EXPECT_EQ(StripLeadingZeros("000", true), "0");
    EXPECT_EQ(StripLeadingZeros("000", false), "");
    EXPECT_EQ(StripLeadingZeros("", true), "");
}

TEST(TransferModes, RowsAreReducedToTheTasksModes) {
    const double z = 91.5615;  // grads
    TaskModes slope, reduced;
    reduced.reduced = reduced.heightDiffs = true;
    double d = 0, v = 0;
    // Horizontal distance and height difference to slope and zenith.
    Readings hd;
    hd.horizontal = 30;
    hd.heightDiff = 4;
    ReduceToModes(hd, slope, d, v);
    EXPECT_NEAR(d, 30.2655, 1e-4);
    EXPECT_NEAR(v, z, 1e-4);
    // And back.
    Readings sd;
    sd.slope = d;
    sd.zenith = v;
    ReduceToModes(sd, reduced, d, v);
    EXPECT_NEAR(d, 30, 1e-9);
    EXPECT_NEAR(v, 4, 1e-9);
    // A horizontal distance with a zenith angle: the slope through the sine.
    Readings hz;
    hz.horizontal = 10;
    hz.zenith = 50;
    ReduceToModes(hz, slope, d, v);
    EXPECT_NEAR(d, 10 / std::sin(50 / kGradsPerRadian), 1e-9);
    EXPECT_DOUBLE_EQ(v, 50);
    // Nothing to reduce from: absent.
    ReduceToModes(Readings{}, reduced, d, v);
    EXPECT_EQ(d, NoValue);
    EXPECT_EQ(v, NoValue);
    // The first row that has a value decides.
    TaskModes m;
    m.Decide(hd);
    m.Decide(sd);
    EXPECT_TRUE(m.reduced);
    EXPECT_TRUE(m.heightDiffs);
}

TEST(TransferLines, CrLfAndCrLfEndLinesInAnyPieces) {
    struct Case {
        std::vector<std::string> pieces;
        std::vector<std::string> lines;  // the last one given at Finish
    };
    const std::vector<Case> cases = {
        {{"a\nb\n"}, {"a", "b"}},
        {{"a\rb\r"}, {"a", "b"}},
        {{"a\r\nb\r\n"}, {"a", "b"}},
        {{"a\r", "\nb"}, {"a", "b"}},            // a CR LF split between pieces
        {{"a\r", "\r\nb"}, {"a", "", "b"}},      // CR, then CR LF: an empty line between
        {{"a\n\rb"}, {"a", "", "b"}},            // LF CR is two ends
        {{"a\r\r\r", "b"}, {"a", "", "", "b"}},
        {{"\r\n", "last"}, {"", "last"}},
        {{"x", "y\r"}, {"xy"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        std::vector<bool> ended;
        const LineFeeder* self = nullptr;
        LineFeeder f([&](const std::string& l) {
            lines.push_back(l);
            ended.push_back(self->LineEnded());
        });
        self = &f;
        for (const std::string& p : c.pieces) f.Feed(p);
        f.Finish();
        std::string all;
        for (const std::string& p : c.pieces) all += p;
        EXPECT_EQ(lines, c.lines) << all;
        EXPECT_EQ(f.LineNumber(), static_cast<int>(c.lines.size())) << all;
        // Only a last line without an end is given as not ended.
        const bool open = all.back() != '\r' && all.back() != '\n';
        for (std::size_t i = 0; i < ended.size(); ++i) EXPECT_EQ(ended[i], !(open && i + 1 == ended.size())) << all;
    }
}

TEST(TransferPoints, WithoutAWorkTableNothingIsStoredAndItIsSaid) {
    PointStoreSession session;
    EXPECT_EQ(StoreTransferPoints({}, session, nullptr, nullptr), "");
    const std::string m = StoreTransferPoints({PointRecord{"7", 6, 5, 0.1, ""}}, session, nullptr, nullptr);
    EXPECT_NE(m.find("nie zostały zapisane"), std::string::npos) << m;
    EXPECT_NE(m.find("(1)"), std::string::npos) << m;
    EXPECT_FALSE(session.InBatch);
}

}  // namespace
}  // namespace kavro::transfer
