// Tint, brightness, grey scale, mosaic and softening on every depth, and the
// 30 blend modes, against numpy's results for the same pictures
// (effects_make_pixel_refs.py).
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <string>
#include <tuple>

#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/tests/effects_testutil.h"

namespace kavro::rdraw::effects_test {
namespace table_detail {

// Two rows may share a file and differ in format alone; such rows are compared with the same
// reference pictures.
struct Form {
    const char* name;
    const char* file;
    const char* ext;
    QImage::Format format;
};

const Form kForms[] = {
    {"mono", "mono", ".pbm", QImage::Format_Mono},
    {"monolsb", "mono", ".pbm", QImage::Format_MonoLSB},
    {"indexed16", "c16", ".ppm", QImage::Format_Indexed8},
    {"indexed256", "grey", ".pgm", QImage::Format_Indexed8},
    {"grey8", "grey", ".pgm", QImage::Format_Grayscale8},
    {"bgr888", "c24", ".ppm", QImage::Format_BGR888},
    {"rgb888", "c24", ".ppm", QImage::Format_RGB888},
    {"rgb32", "c24", ".ppm", QImage::Format_RGB32},
    {"argb32", "c24", ".ppm", QImage::Format_ARGB32},
};

// Each name does two jobs: it selects the call in the test and forms part of the reference file's
// name. A name changed here has to change in both places.
const char* const kEffects[] = {"colorize", "bright40", "dark70", "grey", "mosaic", "antialias"};

QImage load(const Form& f) {
    const QImage loaded = loadData(std::string(f.file) + f.ext);
    // PPM carries no palette, so c16 gets one here, by closest colour and without dithering, to
    // keep the input colours those of the file.
    if (f.format == QImage::Format_Indexed8 && loaded.format() != QImage::Format_Indexed8)
        return loaded.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    return loaded.convertToFormat(f.format);
}

}  // namespace table_detail

using table_detail::kEffects;
using table_detail::kForms;

class EffectsPixelTable : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EffectsPixelTable, MatchesNumpyAndMakesTheExpectedFormat) {
    const auto& form = kForms[std::get<0>(GetParam())];
    const std::string effect = kEffects[std::get<1>(GetParam())];
    const QImage in = table_detail::load(form);
    ASSERT_FALSE(in.isNull());
    ASSERT_EQ(in.format(), form.format);
    QImage img = in;
    if (effect == "colorize") ColorizeBitmap(img, gdi::rgb(200, 80, 255));
    if (effect == "bright40") ChangeBrightness(img, 40);
    if (effect == "dark70") ChangeBrightness(img, -70);
    if (effect == "grey") GrayscaleBitmap(img);
    if (effect == "mosaic") MosaicBitmap(img, 3, 2);
    if (effect == "antialias") AntialiasBitmap(img, 30);
    // Asked of the input and not of `img`, because by now the effect may have turned a paletted or
    // grey picture into BGR888, which would give the other answer.
    const bool trueColour = IsTrueColour(in);
    // QImage's == compares formats as well as pixels, so an unwanted conversion would show, and no
    // reference picture is needed.
    if (effect == "grey" && !trueColour) {
        // Grey scale leaves bitmaps that are not 24/32-bit alone.
        EXPECT_EQ(img, in);
        // Without this return the next check would expect BGR888 from a bitmap that was left as it
        // was.
        return;
    }
    // True colour bitmaps keep their layout. The mono, indexed and grey8 ones come out as BGR888,
    // which can hold colours their own format or palette may lack.
    EXPECT_EQ(img.format(), trueColour ? form.format : QImage::Format_BGR888);
    // References are .ppm even for sources read from .pbm or .pgm, since the results are compared
    // as 24-bit colour.
    EXPECT_TRUE(sameColours(img, loadData(std::string(form.file) + "_" + effect + ".ppm")));
}

INSTANTIATE_TEST_SUITE_P(FormatsTimesEffects, EffectsPixelTable,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kForms))),
                                            ::testing::Range(0, static_cast<int>(std::size(kEffects)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(kForms[std::get<0>(info.param)].name) + "_" +
                                    kEffects[std::get<1>(info.param)];
                         });

class BlendModeTable : public ::testing::TestWithParam<int> {};

// The source is RGB888 while the targets are BGR888 and RGB32, so a blend that mixed up the order
// of the channels would show.
TEST_P(BlendModeTable, MatchesNumpy) {
    const int mode = GetParam();
    for (QImage::Format f : {QImage::Format_BGR888, QImage::Format_RGB32}) {
        // Loaded afresh for each format, because BlendBitmaps writes its result into the target.
        QImage target = loadData("c24.ppm").convertToFormat(f);
        const QImage source = loadData("c24_rot180.ppm").convertToFormat(QImage::Format_RGB888);
        // The half-turned picture has the same size as the target, so the offset makes it overhang
        // on two sides and leaves a strip uncovered: clipping is tested along with the mode.
        BlendBitmaps(target, source, QPoint(-2, 1), mode);
        char name[32];
        // Two digits with a leading zero, so mode 7 reads blend_07.ppm.
        std::snprintf(name, sizeof name, "blend_%02d.ppm", mode);
        EXPECT_TRUE(sameColours(target, loadData(name))) << BlendModeNames()[mode] << " on format " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, BlendModeTable, ::testing::Range(0, kBlendModeCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest takes no spaces in a parameter name, and the names have
                             // to stay distinct after the replacement.
                             std::string n = BlendModeNames()[info.param];
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

}  // namespace kavro::rdraw::effects_test
