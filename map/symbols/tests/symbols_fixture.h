/*
 * Gives each test its own temporary program folder and builds index data from short lists. SetUp
 * creates the folder and points ProgramDir at it, so libraries loaded afterwards come from there;
 * TearDown frees them before it deletes the files.
 */
#pragma once
// A scratch program folder with a bin/ folder for the drawing libraries, and
// helpers to write their files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "map/symbols/drawinglibraries.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace symbols_test {

class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and dir_
        // is taken from it afterwards.
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/symbols-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directory(dir_ + "/bin");
        ProgramDir = dir_;
    }
    // Frees until the use count is negative, so a test may leave several loads open; a count of 0
    // still needs one more call.
    void TearDown() override {
        while (LibraryUseCount() >= 0) FreeDrawingLibraries();
        std::filesystem::remove_all(dir_);
    }

    std::string bin(const std::string& name) const { return dir_ + "/bin/" + name; }
    // The temporary stream closes at the end of the statement, so the bytes can be read back at
    // once.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(bin(name), std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, whereas size() throws.
    std::string read(const std::string& name) const {
        std::ifstream in(bin(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::uintmax_t size(const std::string& name) const { return std::filesystem::file_size(bin(name)); }

    std::string dir_;

private:
    ScopedProgramFolders folders_;
};

// An index with the given entries for symbols 1, 2, ...
inline SymbolIndexTable indexOf(std::initializer_list<SymbolIndexEntry> entries) {
    SymbolIndexTable t {};
    std::size_t i = 0;
    for (const SymbolIndexEntry& e : entries) t[i++] = e;
    return t;
}

// Old 4-byte entries (First, Last) for symbols 1, 2, ...
inline std::string oldIndex(std::initializer_list<std::pair<int, int>> entries) {
    // Negative numbers are stored in two's complement: -3 becomes FD FF.
    std::string b(OldSymbolIndexBytes, '\0');
    std::size_t at = 0;
    for (auto [first, last] : entries) {
        b[at] = static_cast<char>(first & 0xFF);
        b[at + 1] = static_cast<char>((first >> 8) & 0xFF);
        b[at + 2] = static_cast<char>(last & 0xFF);
        b[at + 3] = static_cast<char>((last >> 8) & 0xFF);
        at += 4;
    }
    return b;
}

}  // namespace symbols_test
