/*
 * Gives tests a temporary library folder and fills it with the shipped files, with small libraries
 * described symbol by symbol, or with raw bytes. A test describes its content in a Lib, write()
 * lays it out as index and element files for the four scales, and load() opens the folder in a
 * SymbolEditor. Taking bytes() before and after an action and passing both to Differing shows
 * which files the action touched.
 */
#pragma once
// A library folder of a test's own: the shipped libraries, or small ones
// made symbol by symbol.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "map/symbols/drawinglibraries.h"
#include "platform/testsupport/temp_folder.h"
#include "tools/symbolarz/symboldrawing.h"

namespace kavro::symbolarz::testing {

// File name to bytes, of every file of the folder.
using LibraryBytes = std::map<std::string, std::string>;

struct ScaleLib {
    // Symbol number to elements and flag. The map is sorted, so write() lays elements out in
    // symbol order whatever the order of put calls.
    std::map<int, std::pair<std::vector<SymbolElement>, int>> symbols;
    ScaleLib& put(int n, std::vector<SymbolElement> el, int flag) {
        symbols[n] = {std::move(el), flag};
        return *this;
    }
};

struct Lib {
    std::array<ScaleLib, 4> scales;
    // Makes write() create the older 34-byte element files in place of the 36-byte ones.
    bool oldOnly = false;
    // Fills scale 0; use scale(c).put for the others. Scales left empty still get their files from
    // write().
    Lib& put(int n, std::vector<SymbolElement> el, int flag) {
        scales[0].put(n, std::move(el), flag);
        return *this;
    }
    ScaleLib& scale(int c) { return scales[static_cast<std::size_t>(c)]; }
};

// The names of the files that differ between two folders' bytes, blank-separated.
inline std::string Differing(const LibraryBytes& a, const LibraryBytes& b) {
    // Equal folders give an empty string. Each name is followed by a blank, the last one too, and
    // new files come at the end: "x y(gone) z(new) ".
    std::string out;
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        if (it == b.end()) out += name + "(gone) ";
        else if (it->second != bytes) out += name + " ";
    }
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) out += name + "(new) ";
    return out;
}

class LibraryFolder : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(path("lib"));
    }
    std::string folder() const { return path("lib") + "/"; }

    // Copies over files of the same name but leaves others, such as an older element file, in
    // place.
    void copyShipped() const {
        for (int c = 0; c < 4; ++c)
            for (const std::string& name : {::SymbolIndexFileName(c), ::SymbolElementFileName(c)})
                std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/" + name, folder() + name,
                                           std::filesystem::copy_options::overwrite_existing);
    }

    LibraryBytes bytes() const {
        LibraryBytes b;
        for (const auto& e : std::filesystem::directory_iterator(path("lib")))
            b[e.path().filename().string()] = read(e.path().string());
        return b;
    }

    // A failed load is reported and a default editor returned, because ASSERT cannot be used in a
    // function that returns a value.
    SymbolEditor load() const {
        ReadResult<SymbolEditor> r = SymbolEditor::Load(folder());
        EXPECT_TRUE(r.ok()) << r.error();
        return r.ok() ? std::move(r).value() : SymbolEditor();
    }

    void write(const Lib& lib) const {
        // Old files go first: a 34-byte file left from an earlier write would win over the new
        // 36-byte one at loading.
        for (const auto& e : std::filesystem::directory_iterator(path("lib"))) std::filesystem::remove(e.path());
        for (int c = 0; c < 4; ++c) {
            SymbolIndexTable index {};
            std::vector<SymbolElement> elements;
            for (const auto& [n, s] : lib.scales[static_cast<std::size_t>(c)].symbols) {
                const auto& [el, flag] = s;
                auto& e = index[static_cast<std::size_t>(n - 1)];
                if (!el.empty()) {
                    // Taken before the insertion, as numbers count from 1: two elements for symbol
                    // 3 and three for symbol 7 give 1..2 and 3..5.
                    e.First = static_cast<std::int16_t>(elements.size() + 1);
                    elements.insert(elements.end(), el.begin(), el.end());
                    e.Last = static_cast<std::int16_t>(elements.size());
                }
                e.Size = el.empty() ? 0.0 : SymbolSize(el, static_cast<std::uint8_t>(flag));
            }
            TempFolderTest::write(folder() + ::SymbolIndexFileName(c), EncodeSymbolIndex(index));
            if (lib.oldOnly)
                TempFolderTest::write(folder() + OldSymbolElementFileName(c), EncodeOldSymbolElements(elements));
            else
                TempFolderTest::write(folder() + ::SymbolElementFileName(c), EncodeSymbolElements(elements));
        }
    }

    // The same index and element bytes for the four scales.
    void writeRaw(const std::string& index, const std::string& elements) const {
        // Nothing is checked or removed here, so a test can supply a short index or ranges that
        // LoadSymbolStore refuses.
        for (int c = 0; c < 4; ++c) {
            TempFolderTest::write(folder() + ::SymbolIndexFileName(c), index);
            TempFolderTest::write(folder() + ::SymbolElementFileName(c), elements);
        }
    }
    using TempFolderTest::read;
    using TempFolderTest::write;
};

}  // namespace kavro::symbolarz::testing
