#pragma once
// The dialogs of the point store, behind an interface: the store dialog for a
// number that exists with other values, the change-number dialog and the
// twin-point chooser. The program installs the Qt implementation
// (core/pointstore/qtstoredialogs.h); tests install ScriptedStoreDialogs.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/optiondefaults.h"

// The buttons of the store dialog, and closing it by its title bar.
enum class StoreButton {
    StoreNew,       // "  Zapisz &nowy"
    KeepExisting,   // "Zostaw &istniejący"
    StoreAverages,  // "&Zapisz średnie "
    StoreAll,       // "Zapisz &wszystkie"
    Stop,           // "&Przerwij"
    ChangeNumber,   // "Z&mień numer": closes only with a confirmed new number
    NoCheck,        // "&Bez kontroli"
    Closed          // the title bar's close box
};

// One row of the store dialog's table: label, number, code and the values
// (1e20 and above are shown empty).
struct StoreDialogRow {
    std::string label;
    std::string number;
    std::string code;
    double X = 1e20;
    double Y = 1e20;
    double H = 1e20;
};

struct StoreDialogView {
    std::string caption;
    std::array<StoreDialogRow, 4> rows;  // existing, new, averages, increments
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int hDecimals = kavro::options::defaults::HDecimals;
    bool xyOnly = false;  // the toggle starts down
    // Runs the change-number dialog: the typed free number, or nullopt when
    // it was cancelled (the store dialog then stays open).
    std::function<std::optional<std::string>()> askNewNumber;
};

struct StoreDialogAnswer {
    StoreButton button = StoreButton::Closed;
    bool xyOnly = false;    // the toggle when the dialog closed
    std::string newNumber;  // ChangeNumber: the confirmed number
};

// One candidate of the twin-point chooser.
struct TwinPointRow {
    std::int32_t id = 0;
    std::string number;
    std::string code;
    std::int32_t codeId = -1;
    std::string layer;
    double X = 1e20;  // 1e20: an empty cell
    double Y = 1e20;
    double H = 1e20;
};

class PointStoreDialogs {
public:
    virtual ~PointStoreDialogs() = default;
    virtual StoreDialogAnswer ShowStoreDialog(const StoreDialogView& view) = 0;
    // The typed number once OK was pressed (OK is enabled only while
    // isFree(typed) holds); nullopt when cancelled.
    virtual std::optional<std::string> ShowChangeNumber(const std::function<bool(const std::string&)>& isFree) = 0;
    // The index of the chosen row, or nullopt when closed without OK.
    virtual std::optional<std::size_t> ChooseTwinPoint(const std::vector<TwinPointRow>& rows, int xyDecimals,
                                                       int hDecimals) = 0;
};

// The dialogs in use; never null (until one is installed, a scripted set
// that closes every dialog is in force).
PointStoreDialogs& CurrentStoreDialogs();
// Installs `dialogs` (not owned) and returns the previous set.
PointStoreDialogs* InstallStoreDialogs(PointStoreDialogs* dialogs);

class ScopedStoreDialogs {
public:
    explicit ScopedStoreDialogs(PointStoreDialogs* d) : previous_(InstallStoreDialogs(d)) {}
    ~ScopedStoreDialogs() { InstallStoreDialogs(previous_); }
    ScopedStoreDialogs(const ScopedStoreDialogs&) = delete;
    ScopedStoreDialogs& operator=(const ScopedStoreDialogs&) = delete;

private:
    PointStoreDialogs* previous_;
};

// For tests: answers from queues, records what was shown. An empty queue
// closes the dialog (store dialog: Closed; change number and twin chooser:
// cancel). A ChangeNumber answer runs the view's askNewNumber; when that is
// cancelled the next queued answer is taken, as the open dialog would.
class ScriptedStoreDialogs : public PointStoreDialogs {
public:
    void queueStore(StoreButton b, bool xyOnly = false) { store_.push_back({b, xyOnly, {}}); }
    // A typed number for the change-number dialog; OK is pressed when it is
    // free, otherwise the dialog is cancelled.
    void queueNumber(std::string typed) { numbers_.push_back(std::move(typed)); }
    void queueTwin(std::optional<std::size_t> choice) { twins_.push_back(choice); }

    StoreDialogAnswer ShowStoreDialog(const StoreDialogView& view) override;
    std::optional<std::string> ShowChangeNumber(const std::function<bool(const std::string&)>& isFree) override;
    std::optional<std::size_t> ChooseTwinPoint(const std::vector<TwinPointRow>& rows, int xyDecimals,
                                               int hDecimals) override;

    std::vector<StoreDialogView> storeViews;        // copies, without askNewNumber
    std::vector<std::vector<TwinPointRow>> twinRows;
    int changeNumberShown = 0;

private:
    std::deque<StoreDialogAnswer> store_;
    std::deque<std::string> numbers_;
    std::deque<std::optional<std::size_t>> twins_;
};
