#pragma once
// A task folder of its own for each test, and its tasks read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "compute/tachymetry/tachtask.h"
#include "platform/testsupport/temp_folder.h"

namespace kavro::transfer::testing {

class TaskFolderTest : public kavro::testing::TempFolderTest {
protected:
    // Every file of the folder by name, with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            out[e.path().filename().string()] = read(e.path().string());
        return out;
    }
    tachy::Station station(const std::string& name) const {
        tachy::Station st;
        const tachy::ReadResult r = tachy::ReadTchTask(path(name), st);
        EXPECT_TRUE(r.ok()) << name << ": " << r.Message;
        return st;
    }
    // A fresh folder for the next run of a test.
    void clearFolder() {
        for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
    }
    // Feeds `bytes` to the reader in pieces of `piece` (0: whole) and ends
    // it; keeps its stations, points (where it has them) and problems; its
    // result text (empty where it gives none).
    template <class Reader>
    std::string run(Reader& reader, const std::string& bytes, std::size_t piece);

    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

// Feeds `bytes` to a reader in pieces of `piece` (0: whole).
template <class Reader>
void FeedInPieces(Reader& reader, const std::string& bytes, std::size_t piece) {
    const std::size_t step = piece == 0 ? std::max<std::size_t>(bytes.size(), 1) : piece;
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
}

template <class Reader>
std::string TaskFolderTest::run(Reader& reader, const std::string& bytes, std::size_t piece) {
    FeedInPieces(reader, bytes, piece);
    std::string result;
    if constexpr (std::is_void_v<decltype(reader.Finish())>)
        reader.Finish();
    else
        result = reader.Finish();
    stations_ = reader.Stations();
    if constexpr (requires { reader.Points(); }) points_ = reader.Points();
    problems_ = reader.Problems();
    return result;
}

}  // namespace kavro::transfer::testing
