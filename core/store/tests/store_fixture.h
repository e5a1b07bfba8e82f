#pragma once
// A scratch program folder and project for the data-store tests: ProjectsDir,
// ProgramDir, an options record that the project's list is given (with
// character codes), a scripted user interface, a recording conversion window
// and a sample code dictionary.
#include "platform/testsupport/run_command.h"
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/neighbours.h"
#include "core/store/pointtable.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace store_test {

using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::Table;
using kavro::db::TableDef;
using kavro::db::Value;

// Lines written to the conversion window, and whether one is shown.
struct ConversionLog {
    std::vector<std::string> lines;
    int windows = 0;
    int open = 0;
};

class RecordingWindow final : public kavro::store::ConversionWindow {
public:
    explicit RecordingWindow(ConversionLog& log) : log_(log) {
        ++log_.windows;
        ++log_.open;
    }
    ~RecordingWindow() override { --log_.open; }
    void AddLine(const std::string& line) override { log_.lines.push_back(line); }

private:
    ConversionLog& log_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Output of a command run by the shell, or "" when it cannot run.
inline std::string run(const std::string& command) { return kavro::testing::runCommand(command); }

inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

inline bool haveSqliteShell() { return std::filesystem::exists("/usr/bin/sqlite3"); }
inline bool havePython() { return std::filesystem::exists("/usr/bin/python3"); }

// The stock sqlite3 shell, read-only, on a table file.
inline std::string sqliteShell(const std::string& file, const std::string& sql) {
    return run("/usr/bin/sqlite3 -readonly " + shellQuote(file) + " " + shellQuote(sql) + " 2>&1");
}

// configparser's reading of an INI file: "section|key|value" lines for the
// keys asked for.
inline std::string configParser(const std::string& file, const std::string& section, const std::string& key) {
    const std::string script =
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1],encoding='cp1250')\n"
        "print(c.get(sys.argv[2],sys.argv[3],fallback='<missing>'),end='')\n";
    return run("/usr/bin/python3 -c " + shellQuote(script) + " " + shellQuote(file) + " " + shellQuote(section) + " " +
               shellQuote(key) + " 2>&1");
}

struct PointRow {
    std::string numer;
    double x = 0;
    double y = 0;
    std::int32_t kod = -1;
    std::int32_t pomoc = 0;
    std::int32_t warstwa = 0;
    bool ozn = false;
};

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/store-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/projekty/Proj");
        std::filesystem::create_directories(root_ + "/program/bin");
        ProjectsDir = root_ + "/projekty";
        ProgramDir = root_ + "/program";
        options_.ProjectFolder = "Proj";
        options_.MapFontName = "Arial";
        options_.MapFontSize = 2.5;
        uiScope_ = std::make_unique<kavro::ui::ScopedInstall>(&ui_);
        savedHooks_ = kavro::store::Hooks();
        kavro::store::Hooks().MakeConversionWindow = [this] {
            return std::make_unique<RecordingWindow>(conversion_);
        };
        WriteSampleK1CodeTable(ProgramDir + "/bin");
        codes_.Folder = ProgramDir + "/bin";
        codes_.TableName = "i_k1";
        codes_.Load();
    }

    void TearDown() override {
        list_.reset();
        kavro::store::Hooks() = savedHooks_;
        uiScope_.reset();
        std::filesystem::remove_all(root_);
    }

    std::string project() const { return ProjectsDir + "/Proj"; }
    std::string pointFile(const std::string& name = "T1") const { return project() + "/" + name + ".db"; }
    std::string mapDir(const std::string& name = "T1") const { return project() + "/" + name + ".map"; }
    std::string mapFile(const std::string& table, const std::string& name = "T1") const {
        return mapDir(name) + "/" + table + ".db";
    }

    // Makes `codes` the dictionary that the list gives its tables (the sample
    // codes until a test chooses another), the open ones too.
    void useCodes(tkodk* codes) {
        tableCodes_ = codes;
        if (list_) list_->SetCodeDictionary(codes);
    }

    Tlisttabele& list() {
        if (!list_) list_ = std::make_unique<Tlisttabele>(project(), &options_, true, tableCodes_);
        return *list_;
    }

    // Appends points to the table file (which must not be open elsewhere
    // for structure changes; rows are fine either way).
    static void addPoints(const std::string& file, const std::vector<PointRow>& rows) {
        Table t = Table::open(file);
        kavro::db::Transaction tx(t);
        for (const PointRow& r : rows) {
            t.append();
            t["Numer"].setString(r.numer);
            t["x"].setFloat(r.x);
            t["y"].setFloat(r.y);
            t["h"].setFloat(kavro::store::NoValue);
            t["Kod"].setInteger(r.kod);
            t["pomoc"].setInteger(r.pomoc);
            t["warstwa"].setInteger(r.warstwa);
            t["Ozn"].setBool(r.ozn);
            t["sort"].setInteger(NumberSortValue(r.numer));
            t.post();
        }
        tx.commit();
    }

    // Appends one row of named values to a table file.
    static std::int64_t insert(const std::string& file, std::initializer_list<std::pair<const char*, Value>> values) {
        Table t = Table::open(file);
        t.append();
        for (const auto& [name, value] : values) t[name].setValue(value);
        t.post();
        return t.rowId();
    }

    // A point table and an empty map, as a new project has them.
    void makeTableWithMap(const std::string& name = "T1") {
        ASSERT_TRUE(CreatePointTable(project(), name));
        std::filesystem::create_directories(mapDir(name));
        ASSERT_TRUE(CreateMapTables(project(), name));
    }

    // Values of one field over a table file, in the order of `index`.
    static std::vector<Value> column(const std::string& file, const std::string& field, const std::string& index = "") {
        Table t = Table::open(file, kavro::db::OpenMode::ReadOnly);
        t.setIndex(index);
        std::vector<Value> out;
        for (t.first(); t.hasCurrent();) {
            out.push_back(t[field].value());
            t.next();
            if (t.eof()) break;
        }
        return out;
    }

    std::string root_;
    Topcja options_;
    kavro::ui::ScriptedUi ui_;
    ConversionLog conversion_;
    tkodk codes_;
    tkodk* tableCodes_ = &codes_;
    std::unique_ptr<Tlisttabele> list_;

private:
    std::unique_ptr<kavro::ui::ScopedInstall> uiScope_;
    kavro::store::TableHooks savedHooks_;
    ScopedProgramFolders folders_;
};

}  // namespace store_test
