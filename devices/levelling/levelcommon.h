#pragma once
// What the level readers share: the options of a conversion, the questions
// it asks, the tasks it builds in memory (each written whole at the end) and
// the messages for the user.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/traverses/levelling/levelling.h"
#include "compute/traverses/levelling/niwtask.h"

namespace kavro::levtransfer {

using levelling::Book;
using levelling::LevellingRow;
using levelling::NoValue;
using levelling::Present;

// The name of a task: `proposed` shown for the user to confirm or edit;
// nullopt when cancelled.
using TaskNameQuestion = std::function<std::optional<std::string>(const std::string& proposed)>;

// The answer when a task of the name exists (on disk or made earlier in
// this run): replace it, try another name, or leave the line out.
enum class ClashChoice { Replace, Rename, Skip };
struct ClashReply {
    ClashChoice choice = ClashChoice::Skip;
    std::string name;  // for Rename
};
using TaskClashQuestion = std::function<ClashReply(const std::string& name)>;

inline constexpr const char* kReplaceQuestion = "Zadanie o nazwie: %1 istnieje. Zastąpić istniejące ?";
inline constexpr const char* kNameCaption = "Podaj (potwierdź) nazwę";
inline constexpr const char* kOtherNameCaption = "Podaj inną nazwę";
inline constexpr const char* kNamePrompt = "Nazwa zadania";
inline constexpr const char* kNoName = "BezNazwy";
inline constexpr const char* kDone = "Konwersja zakończona";

struct LevelOptions {
    std::string folder;  // the project's task folder; empty: no file is looked at
    levelling::NiwNumberFormat format;
    double readingDivisor = 100;    // DL 100 "Odczyt na łacie: "
    double distanceDivisor = 1000;  // DL 100 "Odległość:"
    TaskNameQuestion askName;       // unset: the proposed name is taken
    TaskClashQuestion askClash;     // unset: an existing task is replaced
};

struct LevelTask {
    std::string name;
    std::string path;  // folder/name.niw; empty without a folder
    Book rows;         // as many as came; the file keeps kRows
    int hDecimals = -1;  // heights' decimals when not the options'
};

struct LevelResult {
    std::vector<LevelTask> tasks;
    std::vector<std::string> messages;
};

// The file name of a task: the rule of the tachymetry tasks ("." "\" "/"
// made "_"), with ".niw".
std::string LevelTaskFileName(std::string_view name);

// The tasks of one conversion. A task is named when it is opened (or later,
// once): a name that is taken is replaced only on the user's word, else
// another is asked for until one is free; a skipped task takes no rows.
class LevelTasks {
public:
    explicit LevelTasks(const LevelOptions& options) : options_(options) {}
    // Closes the open task and opens `name`; false when it was skipped.
    bool Open(const std::string& name);
    // Opens a task whose name comes later (SetName, or asked at Close).
    void OpenUnnamed();
    bool Named() const { return open_ && named_; }
    bool SetName(const std::string& name);
    bool IsOpen() const { return open_; }
    // A new row of the open task (nullptr when none is open); the height
    // waiting for the next row goes into it.
    LevellingRow* Add();
    int RowCount() const { return open_ ? static_cast<int>(task_.rows.size()) : 0; }
    LevellingRow* Row(int index);  // 0-based; nullptr outside
    // Key "7" of the next row added.
    void HeightForNext(double h) { nextH_ = h; }
    void Close();
    void Note(std::string message) { result_.messages.push_back(std::move(message)); }
    void SetHeightDecimals(int d) { hDecimals_ = d; }
    // `base`, else `base`_1, `base`_2, ... : the first name not taken.
    std::string FreeName(const std::string& base) const;
    // Closes the open task; the tasks made and the messages.
    LevelResult Take();

private:
    std::optional<std::string> resolve(std::string name);
    bool taken(const std::string& fileName) const;

    const LevelOptions& options_;
    LevelResult result_;
    LevelTask task_;
    bool open_ = false;
    bool named_ = false;
    bool discard_ = false;  // the user left the task out
    double nextH_ = NoValue;
    int hDecimals_ = -1;
};

// Writes every task whole (a replaced file anew); the messages: rows past
// the book's kRows by number, files that could not be written. `written`
// gets the paths of the files written.
std::vector<std::string> SaveLevelTasks(const LevelResult& result, const LevelOptions& options,
                                        std::vector<std::string>* written = nullptr);

// A reading in millimetres kept to one decimal.
double TenthMm(double mm);
// The fields of a line split at `sep`; `closedOnly`: a field counts only
// when a separator follows it.
std::vector<std::string> SplitFields(std::string_view line, char sep, bool closedOnly);
std::string Trim(std::string_view s);
// Positions `from`..`to` (1-based, inclusive) of a line, cut where it ends.
std::string Columns(std::string_view line, std::size_t from, std::size_t to);
// The first `n` bytes.
std::string Cut(std::string s, std::size_t n);
// A number trimmed of blanks (NoValue when none).
double Metres(std::string_view text);

}  // namespace kavro::levtransfer
