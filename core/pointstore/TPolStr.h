#pragma once
// TPolStr: what outlives any single window: the point clipboard that point
// tables are cut or copied into and pasted from, and the program's 15 most
// recently used object codes, kept between runs in bin/kody.q.
//
// The recent-codes file is the list's stream:
//   0x06 len "TStDQue", 0x06 len "TStListNode", 0x01,
//   one value per code, newest first: 0x02 + int8, 0x03 + int16 or 0x04 +
//   int32 (the shortest that holds it, little-endian),
//   0x00.
// The project's own recent codes (projekt.INI [Last_kod],
// core/services/lastcodes.h) are a separate list.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Ttabele;
class tkodk;
struct PointStoreHooks;
struct PointStoreSession;

struct ClipboardPoint {
    std::string Numer;  // at most 20 characters
    std::string Snum;   // at most 20
    double X = 1e20;
    double Y = 1e20;
    double H = 1e20;
    std::string Code;   // code text, at most 5
    std::int32_t Id_p = 0;  // cut points: their Id_p; copied points: 0
};

// One entry of the recent-codes menu.
struct RecentCodeItem {
    std::int32_t Code = -1;
    std::string Caption;  // the code text (5 characters, upper case), " \t", the object name
};

class TPolStr {
public:
    static constexpr std::size_t MaxRecentCodes = 15;

    // Reads the recent codes from `recentCodesFile` when it exists (empty:
    // the program's bin/kody.q).
    explicit TPolStr(std::string recentCodesFile = {});
    // Writes the recent codes (errors are swallowed: the run is ending).
    ~TPolStr();
    TPolStr(const TPolStr&) = delete;
    TPolStr& operator=(const TPolStr&) = delete;

    void AddPoint(const ClipboardPoint& point) { points_.push_back(point); }
    void ClearPoints() { points_.clear(); }
    std::size_t Count() const { return points_.size(); }
    const ClipboardPoint& Point(std::size_t index) const { return points_.at(index); }

    void AddRecentCode(std::int32_t code);
    // The newest code, -1 when there is none.
    std::int32_t LastCode() const { return codes_.empty() ? -1 : codes_.front(); }
    const std::deque<std::int32_t>& RecentCodes() const { return codes_; }
    // The sub-items of the recent-codes menu, newest first, with the codes
    // in the display mode `characterCodes`; a window builds its menu from
    // them and binds each to its handler.
    std::vector<RecentCodeItem> RecentCodesMenuItems(bool characterCodes) const;

    // Writes the recent codes to the file; false when it cannot be written.
    bool SaveRecentCodes() const;
    const std::string& RecentCodesFile() const { return file_; }

    std::int32_t RememberedScale = 1000;
    // The code dictionary that names the recent codes; not owned; null: none.
    tkodk* Codes = nullptr;

private:
    std::string file_;
    std::vector<ClipboardPoint> points_;
    std::deque<std::int32_t> codes_;
};

// The stream bytes of a list of codes (newest first) and back. Reading gives
// nullopt for bytes that do not follow the layout.
std::string WriteRecentCodesStream(const std::deque<std::int32_t>& codes);
std::optional<std::deque<std::int32_t>> ReadRecentCodesStream(std::string_view bytes);

// Point clipboard operations on a table (the point-table window's copy, cut
// and paste). Copy and cut skip helper points; copy without a marked point
// leaves the clipboard as it was. Cut detaches each point from the map
// before its row goes. Paste stores every record through StorePoint and
// ends when the user stops the store. Errors of the table layer are shown
// to the user and end the operation (none reaches the caller; the points
// pasted so far stay, a failed copy or cut leaves the clipboard as it was).
// Cut detaches through `hooks`; paste stores in one batch of `store`, whose
// hooks bring the map along.
void CopyMarkedPoints(Ttabele& table, TPolStr& clipboard);
void CutMarkedPoints(Ttabele& table, TPolStr& clipboard, const PointStoreHooks& hooks);
void PastePoints(Ttabele& table, const TPolStr& clipboard, PointStoreSession& store);
