#pragma once
// The point search over every point table of every project of the projects
// folder and of further folders: a coordinate window (bounds exclusive), an
// object code and a point-number pattern; the finds in an in-memory table.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/table.h"

class tkodk;
class TPolStr;

namespace kavro::project {

class ProjectTree;

// 1e20 or more: no bound.
struct SearchCriteria {
    double XMin = 1e20, XMax = 1e20, YMin = 1e20, YMax = 1e20, HMin = 1e20, HMax = 1e20;
    std::string Code;           // empty: any code
    std::string NumberPattern;  // SQL LIKE, "%" and "_" as typed; empty: any number
    bool WithHelperPoints = false;
    std::vector<std::string> ExtraFolders;
};

struct SearchProgress {
    int ProjectsDone = 0;
    int ProjectsTotal = 0;
    std::int64_t Found = 0;
};

// A row of the result table.
struct SearchResult {
    bool Ozn = true;
    std::string Numer, Kod;
    double X = 1e20, Y = 1e20, H = 1e20;
    std::string Tabela, Projekt, Sciezka;
};

class TSearchPoints {
public:
    // `mainDictionary` gives the dictionaries' folder and the name used when
    // a project names no instruction; may be null (then no code is found).
    TSearchPoints(std::string projectsDir, const tkodk* mainDictionary, bool characterCodes);
    ~TSearchPoints();

    SearchCriteria Criteria;

    // "Szukaj od nowa" (clear) or "Szukaj dalej": walks the projects of the
    // projects folder, then of each extra folder. `step` is called after each
    // project; it returns false to stop there ("Przerwij").
    void RunSearch(bool clear, const std::function<bool(const SearchProgress&)>& step = {});

    // The projects of a folder: its subfolders that are neither hidden nor
    // symbolic links, by name.
    static std::vector<std::string> ProjectFolders(const std::string& folder);
    // Searches the point tables of project `project` in `folder`.
    void SearchProject(const std::string& folder, const std::string& project);

    // The code's id_k in the dictionary of the project last searched; -1
    // when it has none.
    std::int32_t FindCode(const std::string& code);

    std::int64_t ResultCount();
    // Every result row in order.
    std::vector<SearchResult> Rows();
    // The mark of row `index` (0-based).
    void SetMark(std::int64_t index, bool mark);
    void SetAllMarks(bool mark);
    // A point of each marked row into the point clipboard.
    void CopyMarkedToStore(TPolStr& store);
    // "Otwórz tabele" for row `index`: the table's row in the tree is opened
    // when the project lies in the projects folder. False when nothing opened.
    bool OpenTable(std::int64_t index, ProjectTree& tree);

private:
    void loadProjectCodes(const std::string& projectFolder);
    void searchTable(const std::string& folder, const std::string& project, const std::string& file);
    std::string codeText(std::int32_t idK) const;

    std::string projectsDir_;
    const tkodk* mainDictionary_;
    bool characterCodes_;
    // The dictionaries read so far, by name; read only.
    std::map<std::string, std::unique_ptr<tkodk>> dictionaries_;
    tkodk* codes_ = nullptr;
    kavro::db::Table results_;
};

}  // namespace kavro::project
