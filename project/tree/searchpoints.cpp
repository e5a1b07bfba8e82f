/*
 * Searches the point tables of project folders for points that meet Criteria and gathers the hits
 * in results_, an in-memory table. RunSearch walks the projects directory and the extra folders;
 * for each project SearchProject picks the code dictionary and then queries the table files one by
 * one. The dictionary in codes_ belongs to the project being searched, so it has to be chosen
 * before a code is resolved or printed. The remaining methods work on results_ afterwards: they
 * list rows, set marks, copy marked points to a store or open the source table in the tree.
 */
#include "project/tree/searchpoints.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/codes/tkodk.h"
#include "core/pointstore/TPolStr.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"
#include "project/tree/projectnode.h"
#include "project/tree/projecttablenode.h"
#include "project/tree/projecttree.h"

namespace kavro::project {
namespace {

// Has two roles: a criterion at or above it sets no limit, and a result coordinate equal to it was
// NULL in the table.
constexpr double kNoBound = 1e20;
constexpr std::int64_t kHelperPointMark = 2147483647;
// searchTable addresses these by position, so f[3] is "x"; keep the order in step with its setters
// and the names with resultDef.
constexpr const char* kResultFields[] = {"Ozn", "Numer", "Kod", "x", "y", "h", "Tabela", "Projekt", "sciezka"};

kavro::db::TableDef resultDef() {
    using kavro::db::FieldType;
    kavro::db::TableDef def;
    def.fields = {{"Ozn", FieldType::Bool},        {"Numer", FieldType::Text, 25},   {"Kod", FieldType::Text, 10},
                  {"x", FieldType::Float},         {"y", FieldType::Float},          {"h", FieldType::Float},
                  {"Tabela", FieldType::Text, 30}, {"Projekt", FieldType::Text, 200}, {"sciezka", FieldType::Text, 300}};
    return def;
}

// The length test refuses a bare ".db", so searchTable can cut three characters and still have a
// table name.
bool endsWithDb(const std::string& name) {
    return name.size() > 3 && kavro::text::toUpper(name.substr(name.size() - 3)) == ".DB";
}

// The instruction's dictionary name of a project; empty for the main one.
std::string dictionaryNameOf(const std::string& projectFolder) {
    const std::string ini = kavro::fs::resolveNoCase(projectFolder, "opcje.ini");
    int set = -1;
    try {
        std::error_code ec;
        if (std::filesystem::is_regular_file(ini, ec)) set = TIniFile(ini).ReadInteger("Instrukcja", "numer", -1);
    } catch (const std::exception&) {
        set = -1;
    }
    static const char* const names[] = {"i_k1", "i_gi", "i_gi26", "i_k1n", "i_gi2000", "i_gi2005"};
    // Number 2 gives "i_gi26"; a missing file, a missing entry or a number such as 6 gives an
    // empty name.
    return set >= 0 && set < 6 ? names[set] : std::string();
}

}  // namespace

TSearchPoints::TSearchPoints(std::string projectsDir, const tkodk* mainDictionary, bool characterCodes)
    : projectsDir_(std::move(projectsDir)), mainDictionary_(mainDictionary), characterCodes_(characterCodes),
      results_(kavro::db::Table::createInMemory(resultDef())) {}

TSearchPoints::~TSearchPoints() = default;

// Returns names, not paths. A folder that can't be read gives an empty or partial list instead of
// an exception, and sorting makes the search order independent of the file system.
std::vector<std::string> TSearchPoints::ProjectFolders(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code e2;
        if (it->is_symlink(e2) || !it->is_directory(e2)) continue;
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// With clear false, new hits are added after the old ones. All folders are listed before the
// search so that the total is known from the first step: 3 projects plus 2 in an extra folder
// report 1 of 5 up to 5 of 5. When step returns false the search ends, keeping the rows found so
// far.
void TSearchPoints::RunSearch(bool clear, const std::function<bool(const SearchProgress&)>& step) {
    if (clear) {
        results_.close();
        results_ = kavro::db::Table::createInMemory(resultDef());
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> folders;
    folders.emplace_back(projectsDir_, ProjectFolders(projectsDir_));
    for (const std::string& f : Criteria.ExtraFolders) folders.emplace_back(f, ProjectFolders(f));
    SearchProgress progress;
    for (const auto& f : folders) progress.ProjectsTotal += static_cast<int>(f.second.size());
    for (const auto& [folder, projects] : folders) {
        for (const std::string& project : projects) {
            SearchProject(folder, project);
            ++progress.ProjectsDone;
            progress.Found = ResultCount();
            if (step && !step(progress)) return;
        }
    }
}

void TSearchPoints::loadProjectCodes(const std::string& projectFolder) {
    codes_ = nullptr;
    if (!mainDictionary_) return;
    std::string name = dictionaryNameOf(projectFolder);
    if (name.empty()) name = mainDictionary_->TableName;
    // Dictionaries are cached by upper-case name, so projects sharing one load it once. A failed
    // load also stays cached, as an object that isn't loaded again.
    auto& slot = dictionaries_[kavro::text::toUpper(name)];
    if (!slot) {
        slot = std::make_unique<tkodk>();
        slot->TableName = name;
        slot->Folder = mainDictionary_->Folder;
        try {
            slot->Load();
        } catch (const std::exception&) {
            // An unreadable dictionary knows no code.
        }
    }
    codes_ = slot.get();
}

// Tries the upper-case text, then the first ten characters as typed, then the numeric code if the
// text parses as an integer. The id comes from the current project's dictionary, so it must be
// looked up anew for each project.
std::int32_t TSearchPoints::FindCode(const std::string& code) {
    if (!codes_) return -1;
    codes_->SetIndexfieldnames("kod_z");
    codes_->Current.kod_z = kavro::text::toUpper(code);
    if (codes_->FindKey()) return codes_->Current.id_k;
    codes_->Current.kod_z = code.substr(0, 10);
    if (codes_->FindKey()) return codes_->Current.id_k;
    int number = 0;
    if (kavro::ini::parseInteger(code, number)) {
        codes_->SetIndexfieldnames("kod_l");
        codes_->Current.kod_l = number;
        if (codes_->FindKey()) return codes_->Current.id_k;
    }
    return -1;
}

std::string TSearchPoints::codeText(std::int32_t idK) const {
    const CodeRecord* r = codes_ ? codes_->FindById(idK) : nullptr;
    if (!r) return {};
    return characterCodes_ ? r->kod_z : std::to_string(r->kod_l);
}

void TSearchPoints::SearchProject(const std::string& folder, const std::string& project) {
    const std::string projectFolder = folder + "/" + project;
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(projectFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code e2;
        if (endsWithDb(name) && !it->is_symlink(e2) && it->is_regular_file(e2)) files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    // A project without tables ends here, before any dictionary is loaded.
    if (files.empty()) return;
    loadProjectCodes(projectFolder);
    for (const std::string& file : files) searchTable(folder, project, file);
}

void TSearchPoints::searchTable(const std::string& folder, const std::string& project, const std::string& file) {
    std::string where;
    std::vector<kavro::db::Value> params;
    // Adds a condition and its parameter together, since placeholders are matched by position.
    // With XMin 100, XMax unlimited and a code, the text becomes " WHERE x > ? AND kod = ?" with
    // 100 and the code id. Limits are strict: a point at exactly 100 is left out.
    auto bound = [&](const char* condition, double value) {
        if (value >= kNoBound) return;
        where += where.empty() ? " WHERE " : " AND ";
        where += condition;
        params.emplace_back(value);
    };
    bound("x > ?", Criteria.XMin);
    bound("x < ?", Criteria.XMax);
    bound("y > ?", Criteria.YMin);
    bound("y < ?", Criteria.YMax);
    bound("h > ?", Criteria.HMin);
    bound("h < ?", Criteria.HMax);
    auto condition = [&](const char* text) {
        where += where.empty() ? " WHERE " : " AND ";
        where += text;
    };
    if (!Criteria.Code.empty()) {
        condition("kod = ?");
        // An unknown code goes in as -1 rather than dropping the condition, which would let every
        // code through.
        params.emplace_back(static_cast<std::int64_t>(FindCode(Criteria.Code)));
    }
    if (!Criteria.NumberPattern.empty()) {
        condition("numer LIKE ?");
        params.emplace_back(Criteria.NumberPattern);
    }
    if (!Criteria.WithHelperPoints) {
        // The NULL test is needed because in SQL NULL <> value isn't true, and unmarked points
        // would drop out.
        condition("(pomoc IS NULL OR pomoc <> ?)");
        params.emplace_back(kHelperPointMark);
    }
    // Rows are collected here first, so a query that fails halfway adds nothing to results_.
    std::vector<SearchResult> found;
    try {
        kavro::db::Query q(folder + "/" + project);
        q.exec("SELECT numer, kod, x, y, h FROM " + kavro::db::quoteTableName(file) + where, params);
        while (q.next()) {
            SearchResult r;
            r.Numer = q.asString(0);
            r.Kod = codeText(static_cast<std::int32_t>(q.asInteger(1)));
            r.X = q.isNull(2) ? kNoBound : q.asFloat(2);
            r.Y = q.isNull(3) ? kNoBound : q.asFloat(3);
            r.H = q.isNull(4) ? kNoBound : q.asFloat(4);
            found.push_back(std::move(r));
        }
    } catch (const kavro::db::DbError&) {
        // Not a point table (or not readable): skipped.
        return;
    }
    if (found.empty()) return;
    const std::string table = file.substr(0, file.size() - 3);
    int f[9];
    for (int i = 0; i < 9; ++i) f[i] = results_.fieldIndex(kResultFields[i]);
    results_.appendRows(static_cast<int>(found.size()), [&](int k) {
        const SearchResult& r = found[static_cast<std::size_t>(k)];
        // New hits start marked.
        results_.field(f[0]).setBool(true);
        results_.field(f[1]).setString(r.Numer);
        if (!r.Kod.empty()) results_.field(f[2]).setString(r.Kod);
        results_.field(f[3]).setFloat(r.X);
        results_.field(f[4]).setFloat(r.Y);
        results_.field(f[5]).setFloat(r.H);
        results_.field(f[6]).setString(table);
        results_.field(f[7]).setString(project);
        results_.field(f[8]).setString(folder);
    });
}

std::int64_t TSearchPoints::ResultCount() { return results_.recordCount(); }

// Moves the cursor of results_ to the end. Positions in the returned list are the zero-based
// indexes SetMark and OpenTable take.
std::vector<SearchResult> TSearchPoints::Rows() {
    std::vector<SearchResult> out;
    results_.first();
    while (!results_.eof()) {
        SearchResult r;
        r.Ozn = results_.field("Ozn").asBool();
        r.Numer = results_.field("Numer").asString();
        r.Kod = results_.field("Kod").asString();
        r.X = results_.field("x").asFloat();
        r.Y = results_.field("y").asFloat();
        r.H = results_.field("h").asFloat();
        r.Tabela = results_.field("Tabela").asString();
        r.Projekt = results_.field("Projekt").asString();
        r.Sciezka = results_.field("sciezka").asString();
        out.push_back(std::move(r));
        results_.next();
    }
    return out;
}

void TSearchPoints::SetMark(std::int64_t index, bool mark) {
    // Record numbers start at 1, so index 0 is record 1; if the move fails, nothing changes.
    if (!results_.moveToRecNo(index + 1)) return;
    results_.edit();
    results_.field("Ozn").setBool(mark);
    results_.post();
}

void TSearchPoints::SetAllMarks(bool mark) {
    kavro::db::Transaction t(results_);
    results_.first();
    while (!results_.eof()) {
        results_.edit();
        results_.field("Ozn").setBool(mark);
        results_.post();
        results_.next();
    }
    t.commit();
}

void TSearchPoints::CopyMarkedToStore(TPolStr& store) {
    for (const SearchResult& r : Rows()) {
        if (!r.Ozn) continue;
        ClipboardPoint p;
        // Results hold numbers of up to 25 characters; the store gets the first 20.
        p.Numer = r.Numer.substr(0, 20);
        p.X = r.X;
        p.Y = r.Y;
        p.H = r.H;
        p.Code = r.Kod;
        store.AddPoint(p);
    }
}

bool TSearchPoints::OpenTable(std::int64_t index, ProjectTree& tree) {
    if (!results_.moveToRecNo(index + 1)) return false;
    const std::string folder = results_.field("sciezka").asString();
    const std::string project = results_.field("Projekt").asString();
    const std::string table = results_.field("Tabela").asString();
    // Hits from extra folders stop here; otherwise a project of the same name in the tree could be
    // opened instead.
    if (!kavro::text::equalsNoCase(folder, projectsDir_)) return false;
    TreeRow* projectRow = tree.FindProjectRow(project);
    if (!projectRow) return false;
    tree.Model.Expand(projectRow);
    TreeRow* tableRow = tree.FindTableRow(project, table);
    // A missing row and a node of another type both end as null, so the caller gets false.
    auto* node = tableRow ? dynamic_cast<TProjectTableNodeClass*>(tableRow->Node()) : nullptr;
    if (!node) return false;
    node->OpenTableWindow();
    return true;
}

}  // namespace kavro::project
