#pragma once
// A task folder for each test, the level readers fed in pieces, and the
// tasks they wrote read back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compute/traverses/levelling/niwtask.h"
#include "devices/levelling/levelcommon.h"
#include "platform/testsupport/temp_folder.h"

namespace kavro::levtransfer::testing {

inline std::string LevelFixture(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/levelling/tests/data/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The reference heights beside a fixture: "number height" lines.
inline std::vector<std::pair<std::string, double>> ReferenceHeights(const std::string& name) {
    std::istringstream in(LevelFixture(name + ".ref"));
    std::vector<std::pair<std::string, double>> out;
    std::string number;
    double h = 0;
    while (in >> number >> h) out.emplace_back(number, h);
    return out;
}

// Feeds `bytes` in pieces of `piece` (0: whole) and ends the reader.
template <class Reader>
LevelResult FeedIn(Reader& reader, const std::string& bytes, std::size_t piece) {
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    return reader.Finish();
}

inline std::string Value(double v) {
    if (!Present(v)) return "-";
    std::ostringstream s;
    s.precision(10);
    s << v;
    return s.str();
}

// The tasks as text: a task a line of rows "number code dist I II i1 i2 H".
inline std::string Dump(const LevelResult& r) {
    std::ostringstream out;
    for (const LevelTask& t : r.tasks) {
        out << "[" << t.name << "]";
        for (const LevellingRow& row : t.rows)
            out << " (" << row.Number << ' ' << row.Code << ' ' << Value(row.Distance) << ' ' << Value(row.ReadingI) << ' '
                << Value(row.ReadingII) << ' ' << Value(row.IntermediateI) << ' ' << Value(row.IntermediateII) << ' '
                << Value(row.H) << ")";
        out << "\n";
    }
    for (const std::string& m : r.messages) out << "! " << m << "\n";
    return out.str();
}

class LevelFolderTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        options_.folder = dir_;
        options_.format.xyDecimals = 3;
        options_.format.hDecimals = 3;
    }
    // The rows of a task written into the folder.
    levelling::Book task(const std::string& file) const {
        levelling::Book rows = levelling::EmptyBook();
        levelling::ReadNiwTask(path(file), rows, false, false);
        rows.resize(static_cast<std::size_t>(levelling::LastDataRow(rows)));
        return rows;
    }
    LevelOptions options_;
};

}  // namespace kavro::levtransfer::testing
