#pragma once
// Shared pieces of the font tests: a scratch program folder and a small
// hand-made stroke font whose every number is known.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "map/fonts/cgffile.h"
#include "map/fonts/vectorfont.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace fonttest {

// EmWidth 1000, EmHeight 1000, origin (10, 20), LetterGap 100, UnderlineY
// -150, a stroke font. 'A' (advance 500): one stroke of 3 points; 'B'
// (advance 300): strokes of 2 and 2 points; 'Ą' (code page 1250 0xA5,
// advance 200): one stroke of 2 points.
inline FontMetrics tinyMetrics() {
    FontMetrics m;
    m.EmWidth = 1000;
    m.EmHeight = 1000;
    m.GlyphOriginX = 10;
    m.GlyphOriginY = 20;
    m.LetterGap = 100;
    m.UnderlineY = -150;
    m.StrikeY = 20 - 666;
    m.StrokeFont = 1;
    return m;
}

inline void tinyGlyphs(GlyphTable& g) {
    auto a = std::make_unique<VectorGlyph>();
    a->Points = {{0, 0}, {250, 1000}, {500, 0}};
    a->StrokeLengths = {3};
    a->Advance = 500;
    g['A' - 1] = std::move(a);
    auto b = std::make_unique<VectorGlyph>();
    b->Points = {{0, 0}, {0, 1000}, {0, 500}, {300, 500}};
    b->StrokeLengths = {2, 2};
    b->Advance = 300;
    g['B' - 1] = std::move(b);
    auto ogonek = std::make_unique<VectorGlyph>();
    ogonek->Points = {{0, 0}, {100, 0}};
    ogonek->StrokeLengths = {2};
    ogonek->Advance = 200;
    g[0xA5 - 1] = std::move(ogonek);
}

inline std::string tinyFontFile() {
    GlyphTable g;
    tinyGlyphs(g);
    return EncodeVectorFont(tinyMetrics(), g);
}

// A program folder of its own with a "font" folder, as ProgramDir.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/fonts-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directory(dir_ + "/font");
        ProgramDir = dir_;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& relative, const std::string& bytes) {
        std::ofstream(dir_ + "/" + relative, std::ios::binary) << bytes;
    }

    std::string dir_;

private:
    ScopedProgramFolders folders_;
};

}  // namespace fonttest
