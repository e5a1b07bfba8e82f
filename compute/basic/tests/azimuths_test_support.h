#pragma once
// Shared bits of the azimuth and intersection tests: points, a recording
// store, a scratch folder and the decoded lines of a report file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/reports/markup.h"
#include "platform/ui/ui.h"

namespace calc_test {

inline PointRecord pt(std::string number, double X, double Y, double H = 1e20, std::string code = "") {
    return PointRecord{std::move(number), X, Y, H, std::move(code)};
}

// Records what a computation stores; numbers listed in `renumber` come back
// with a "a" appended, as after the change-number dialog.
struct RecordingStore {
    std::vector<PointRecord> stored;
    std::vector<std::string> renumber;
    bool aborted = false;
    bool operator()(PointRecord p, std::string& number) {
        if (aborted) return false;
        for (const std::string& r : renumber)
            if (r == p.number) p.number += "a";
        number = p.number;
        stored.push_back(p);
        return true;
    }
    std::vector<std::string> numbers() const {
        std::vector<std::string> n;
        for (const PointRecord& p : stored) n.push_back(p.number);
        return n;
    }
};

class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/calc-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> t;
        for (const auto& s : ui_.shown()) t.push_back(s.message.text);
        return t;
    }

    struct Line {
        std::string text;
        int kind = 0;
    };
    // The decoded lines of a report file.
    std::vector<Line> reportLines(const std::string& name) {
        std::vector<Line> out;
        for (const std::string& raw : ReadReportFile(path(name))) {
            std::string text;
            std::uint8_t kind = 0;
            if (DecodeReportLine(raw, text, kind)) out.push_back({text, kind});
        }
        return out;
    }

    std::string dir_;
    kavro::ui::ScriptedUi ui_;
    kavro::ui::ScopedInstall install_{&ui_};
};

}  // namespace calc_test
