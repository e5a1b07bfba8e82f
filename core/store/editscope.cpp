#include "core/store/editscope.h"

#include <algorithm>
#include <array>

namespace kavro::store {

using kavro::db::Table;
using kavro::db::Transaction;

namespace {

// Transaction takes its cursors as a list; a list of one length carries any
// number up to it, the spare places repeating the first cursor (a file named
// twice is in the transaction once).
constexpr std::size_t kOneScope = 12;

std::unique_ptr<Transaction> scopeOver(const std::vector<Table*>& tables) {
    std::array<Table*, kOneScope> p;
    p.fill(tables.front());
    std::copy(tables.begin(), tables.end(), p.begin());
    return std::make_unique<Transaction>(std::initializer_list<Table*>{
        p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]});
}

}  // namespace

EditScope::EditScope(Table& anchor) : anchor_(&anchor) {}

EditScope::EditScope(Table& anchor, std::initializer_list<Table*> tables) : anchor_(&anchor) { add(tables); }

EditScope::~EditScope() {
    try {
        rollback();
    } catch (...) {
    }
}

bool EditScope::covers(const Table& table) const {
    return table.isOpen() && std::find(files_.begin(), files_.end(), table.path()) != files_.end();
}

void EditScope::add(std::initializer_list<Table*> tables) {
    std::vector<Table*> fresh;
    std::vector<std::string> paths;
    const auto take = [&](Table* t) {
        if (!t || !t->isOpen() || t->path().empty()) return;
        const std::string& path = t->path();
        if (std::find(files_.begin(), files_.end(), path) != files_.end()) return;
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) return;
        fresh.push_back(t);
        paths.push_back(path);
    };
    if (scopes_.empty()) take(anchor_);
    for (Table* t : tables) take(t);
    if (fresh.empty()) return;
    // A closed anchor hands its part to the first file of the transaction.
    if (scopes_.empty()) anchor_ = fresh.front();
    // A later scope names the anchor too: that makes it join the open
    // transaction instead of starting one of its own.
    const bool joining = !scopes_.empty();
    for (std::size_t first = 0; first < fresh.size();) {
        std::vector<Table*> part;
        if (joining || first > 0) part.push_back(anchor_);
        while (first < fresh.size() && part.size() < kOneScope) part.push_back(fresh[first++]);
        scopes_.push_back(scopeOver(part));
    }
    files_.insert(files_.end(), paths.begin(), paths.end());
}

void EditScope::commit() {
    while (!scopes_.empty()) {
        scopes_.back()->commit();
        scopes_.pop_back();
    }
    files_.clear();
}

void EditScope::rollback() {
    while (!scopes_.empty()) {
        std::unique_ptr<Transaction> last = std::move(scopes_.back());
        scopes_.pop_back();
        last->rollback();
    }
    files_.clear();
}

}  // namespace kavro::store
