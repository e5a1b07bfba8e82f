// The shipped symbols as the main program draws them, before and after the
// editor has written them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "map/render/tests/labelsfixture.h"
#include "map/symbols/drawinglibraries.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "platform/fs/fs.h"
#include "tools/symbolarz/symboldrawing.h"

namespace {

using namespace kavro::symbolarz;

// Draws library symbols through the main program's renderer and collects the pixels, so that two
// libraries can be compared by what appears on the canvas.
class ShippedSymbolPixels : public labeltest::Renderer {
protected:
    void SetUp() override {
        Renderer::SetUp();
        // Each symbol n gets a map code 1000 + n, the number that DrawSymbol is later called with.
        for (int n = 1; n <= SymbolCount; ++n) addCode(1000 + n, "S" + std::to_string(n), 3000 + n, n);
    }
    static SymbolLibrary library(const std::string& folder, int scale) {
        SymbolLibrary lib;
        lib.Index = ParseSymbolIndex(slurp(folder + ::SymbolIndexFileName(scale))).value();
        lib.Elements = ParseSymbolElements(slurp(folder + ::SymbolElementFileName(scale))).value();
        return lib;
    }
    // A file that cannot be read gives an empty string here, not an error of its own.
    static std::string slurp(const std::string& path) { return kavro::fs::readFile(path).value_or(""); }
    // The pixels of each symbol of a library drawn alone at (100, 100).
    std::vector<std::vector<kavro::gdi::Colour>> pictures(const SymbolLibrary& lib) {
        libs[0] = lib;
        std::vector<std::vector<kavro::gdi::Colour>> out;
        for (int n = 1; n <= SymbolCount; ++n) {
            // Empty symbols leave no entry, so a position in the result is not a symbol number.
            // Two results line up only if the same symbols are empty in both libraries.
            if (lib.IsEmpty(n)) continue;
            // A fresh canvas for each symbol keeps the pixels of the one before out of the
            // picture.
            make(200, 200);
            const MapPoint p = at(100, 100);
            EXPECT_TRUE(r->DrawSymbol(labeltest::kRed, 1000 + n, p.X, p.Y, 0, all, true)) << n;
            std::vector<kavro::gdi::Colour> px;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x) px.push_back(canvas->pixel(x, y));
            out.push_back(std::move(px));
        }
        return out;
    }
};

TEST_F(ShippedSymbolPixels, EverySymbolDrawsAlikeAfterItWasRewritten) {
    const std::string shipped = std::string(KAVRO_SOURCE_DIR) + "/data/bin/";
    std::string dir = std::string(KAVRO_TEST_BINARY_DIR) + "/pixels-XXXXXX";
    // mkdtemp fills in the X's inside the string itself and needs them at its very end, so the
    // slash can only be added afterwards.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    dir += "/";
    for (int c = 0; c < 4; ++c)
        for (const std::string& f : {::SymbolIndexFileName(c), ::SymbolElementFileName(c)})
            std::filesystem::copy_file(shipped + f, dir + f);
    // Every symbol read, stored as changed (written anew from its figures), saved.
    SymbolEditor ed = SymbolEditor::Load(dir).value();
    for (int n = 1; n <= SymbolCount; ++n) {
        ed.ReadSymbol(n);
        // Marking a drawing as changed forces its elements to be written anew. Empty drawings are
        // left unmarked, as they have no figures to rewrite.
        for (SymbolDrawing& d : ed.Drawings) d.Changed = !d.Empty();
        ASSERT_EQ(ed.StoreSymbol(n), "");
    }
    ed.Save();
    for (int c = 0; c < 4; ++c) {
        const auto before = pictures(library(shipped, c));
        const auto after = pictures(library(dir, c));
        ASSERT_EQ(before.size(), after.size());
        // Guards the comparison below, which would pass without drawing anything if both libraries
        // came out empty.
        EXPECT_EQ(before.size(), 24u);
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Two blank pictures would compare equal, so the symbol must have left some red pixels
            // before equality means anything.
            EXPECT_NE(std::count(before[i].begin(), before[i].end(), labeltest::kRed), 0) << "scale " << c << " symbol #" << i;
            EXPECT_TRUE(before[i] == after[i]) << "scale " << c << " symbol #" << i;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
