// The printout title box: its size from the parts asked for and its texts.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "map/render/titlebox.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "platform/gdi/canvas.h"

using kavro::gdi::Canvas;
using kavro::gdi::kBlack;
using kavro::gdi::kWhite;

namespace {

struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;  // outermost frame pixels
};

// The frame: the black run along the row just above the bottom edge, and
// the black run up the column just left of the right edge.
Box frameOf(const Canvas& c, int right, int bottom) {
    Box b;
    b.right = right - 2;
    b.bottom = bottom - 2;
    b.left = b.right;
    while (b.left > 0 && c.pixel(b.left - 1, b.bottom) == kBlack) --b.left;
    b.top = b.bottom;
    while (b.top > 0 && c.pixel(b.right, b.top - 1) == kBlack) --b.top;
    return b;
}

std::string writeDescription(const QTemporaryDir& dir, const std::string& text) {
    const std::string folder = dir.path().toStdString();
    std::ofstream(folder + "/opis.txt", std::ios::binary) << text;
    return folder;
}

int inkRows(const Canvas& c, const Box& b) {
    int rows = 0;
    for (int y = b.top + 1; y < b.bottom; ++y) {
        bool any = false;
        for (int x = b.left + 1; x < b.right && !any; ++x) any = c.pixel(x, y) != kWhite;
        rows += any;
    }
    return rows;
}

}  // namespace

// Printed on a machine set to C or English, the date still reads Polish.
TEST(TitleBoxDate, PolishWhateverTheSystemLocale) {
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    const QDateTime when(QDate(2026, 12, 18), QTime(14, 5));
    ASSERT_EQ(QLocale::system().toString(when.date(), QLocale::ShortFormat).toStdString(), "18 Dec 2026");
    EXPECT_EQ(PrintDateText(when), "18.12.2026");
    EXPECT_EQ(PrintTimeText(when), "14:05");
}

TEST(TitleBox, SizeFollowsTheLinesAndGroups) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Code page 1250 text, CR LF line ends.
    const std::string folder = writeDescription(dir,
                                                "Mapa zasadnicza\r\nObr\xEA"
                                                "b 12\r\nGmina \xA3\xF3"
                                                "d\x9F\r\n");
    struct Case {
        std::uint8_t flags;
        double inches;  // height: 0.18 per line plus 0.03 per group
    };
    const Case cases[] = {
        {2 | 4 | 8, 0.18 * 5 + 0.03 * 3},  // 0.99 inch
        {2, 0.18 * 3 + 0.03},
        {4, 0.18 + 0.03},
        {4 | 8, 0.18 * 2 + 0.03 * 2},
        {2 | 8, 0.18 * 4 + 0.03 * 2},
    };
    for (int dpi : {100, 300}) {
        for (const Case& c : cases) {
            auto canvas = Canvas::bitmap(500 * dpi / 100, 150 * dpi / 100, kWhite, dpi);
            TitleBoxSettings s;
            s.Flags = c.flags;
            s.ProjectFolder = folder;
            s.Scale = 500;
            s.DateText = "15.12.2026";
            s.TimeText = "08:00";
            const int right = canvas->width() - 10, bottom = canvas->height() - 5;
            const int top = DrawTitleBox(*canvas, right, bottom, s);
            const int height = static_cast<int>(std::lround(c.inches * dpi));
            EXPECT_EQ(top, bottom - height) << int(c.flags) << " at " << dpi;
            const Box b = frameOf(*canvas, right, bottom);
            EXPECT_EQ(b.top, bottom - height) << int(c.flags) << " at " << dpi;
            EXPECT_EQ(b.left, right - 350 * dpi / 100) << int(c.flags) << " at " << dpi;
            // Inside the box: white, with text in it; nothing drawn outside.
            EXPECT_GT(inkRows(*canvas, b), height / 3) << int(c.flags);
            for (int y = 0; y < canvas->height(); ++y)
                for (int x = 0; x < canvas->width(); ++x)
                    if (x < b.left || x > b.right || y < b.top || y > b.bottom) {
                        ASSERT_EQ(canvas->pixel(x, y), kWhite) << x << "," << y;
                    }
        }
    }
}

TEST(TitleBox, MissingPartsAreLeftOut) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string empty = dir.path().toStdString();
    auto canvas = Canvas::bitmap(500, 150, kWhite, 100);
    TitleBoxSettings s;
    s.ProjectFolder = empty;
    // No part asked for, or only a description that does not exist: nothing.
    for (std::uint8_t flags : {0, 2, 1 | 16 | 32}) {
        s.Flags = flags;
        EXPECT_EQ(DrawTitleBox(*canvas, 490, 145, s), 145);
    }
    // A folder where the description file should be: left out too.
    ASSERT_TRUE(QDir(dir.path()).mkdir("opis.txt"));
    s.Flags = 2 | 4;
    EXPECT_EQ(DrawTitleBox(*canvas, 490, 145, s), 145 - 21);
    // Another spelling of the file name is found.
    QTemporaryDir other;
    std::ofstream(other.path().toStdString() + "/OPIS.TXT") << "jedna linia\n";
    s.ProjectFolder = other.path().toStdString();
    s.Flags = 2;
    EXPECT_EQ(DrawTitleBox(*canvas, 490, 145, s), 145 - 21);
}

TEST(TitleBox, TextsOfScaleAndDate) {
    // The same box with another scale or date differs only in the text's pixels.
    auto draw = [](double scale, const char* date) {
        auto c = Canvas::bitmap(500, 150, kWhite, 100);
        TitleBoxSettings s;
        s.Flags = 4 | 8;
        s.Scale = scale;
        s.DateText = date;
        s.TimeText = "12:30";
        DrawTitleBox(*c, 490, 145, s);
        return c;
    };
    auto rowsDiffering = [](const Canvas& a, const Canvas& b) {
        int first = -1, last = -1;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 500; ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    if (first < 0) first = y;
                    last = y;
                }
        return std::pair{first, last};
    };
    const auto base = draw(500, "15.12.2026");
    // Scale line: top 145 - 42 = 103, text from 106; date line from 106 + 21 + 3.
    const auto [s0, s1] = rowsDiffering(*base, *draw(1000, "15.12.2026"));
    EXPECT_GE(s0, 106);
    EXPECT_LT(s1, 106 + 21);
    const auto [d0, d1] = rowsDiffering(*base, *draw(500, "16.12.2026"));
    EXPECT_GE(d0, 106 + 21);
    EXPECT_LT(d1, 144);
    // A general number of 15 significant digits: 0.1 + 0.2 is written 0.3.
    EXPECT_EQ(rowsDiffering(*draw(0.3, "15.12.2026"), *draw(0.1 + 0.2, "15.12.2026")).first, -1);
    EXPECT_NE(rowsDiffering(*base, *draw(500.5, "15.12.2026")).first, -1);
    // Without a date given, today's is written.
    auto c = Canvas::bitmap(500, 150, kWhite, 100);
    TitleBoxSettings s;
    s.Flags = 8;
    EXPECT_EQ(DrawTitleBox(*c, 490, 145, s), 145 - 21);
    EXPECT_NE(rowsDiffering(*c, *Canvas::bitmap(500, 150, kWhite, 100)).first, -1);
}
