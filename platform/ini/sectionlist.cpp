/*
 * Keeps the lines of each ini section in a vector and finds sections and keys through hash maps on
 * case-folded names. Deleting a line only marks its slot as dead; squeeze() later closes the holes
 * and drops the key index, which the next Find builds again. A slot number is therefore good only
 * until a call that may squeeze, such as Lines() or Delete(). While loading, AddUnchecked appends
 * sections without naming them in byName_, and EraseDuplicates then fills that map and removes
 * repeats.
 */
#include "platform/ini/sectionlist.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace {

// The key of a line, folded; false for a line without '='.
bool foldedKey(const std::string& line, std::string& key) {
    // Only the first '=' splits: "w=a=b" has the key "w", and "=x" has an empty key that is
    // indexed like others.
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = kavro::text::foldCase(std::string_view(line).substr(0, eq));
    return true;
}

}  // namespace

const TStrings& TSectionLines::Lines() {
    if (holes_ > 0) squeeze();
    return lines_;
}

int TSectionLines::Find(std::string_view key) {
    if (!indexed_) buildIndex();
    auto it = keys_.find(kavro::text::foldCase(key));
    return it == keys_.end() ? -1 : it->second.slot;
}

void TSectionLines::Append(std::string line) {
    lines_.push_back(std::move(line));
    // dead_ is either empty or exactly as long as lines_.
    if (!dead_.empty()) dead_.push_back(0);
    if (indexed_) index(SlotCount() - 1);
}

void TSectionLines::Replace(int slot, std::string line) {
    std::string& old = lines_[static_cast<std::size_t>(slot)];
    std::size_t a = old.find('='), b = line.find('=');
    // With the same key, neither the first slot nor the count changes, so the index is left alone.
    bool sameKey = a != std::string::npos && b != std::string::npos &&
                   kavro::text::equalsNoCase(std::string_view(old).substr(0, a), std::string_view(line).substr(0, b));
    // Must run before the line is overwritten, because unindex reads the old key from the slot.
    if (indexed_ && !sameKey) unindex(slot);
    old = std::move(line);
    if (indexed_ && !sameKey) index(slot);
}

void TSectionLines::Delete(int slot) {
    if (!IsLine(slot)) return;
    if (indexed_) unindex(slot);
    if (dead_.empty()) dead_.assign(lines_.size(), 0);
    dead_[static_cast<std::size_t>(slot)] = 1;
    lines_[static_cast<std::size_t>(slot)].clear();
    lines_[static_cast<std::size_t>(slot)].shrink_to_fit();
    ++holes_;
    // With 40 slots the 21st hole triggers this (42 > 40); with 20 slots it is the 17th, as 16
    // holes are always tolerated.
    if (holes_ > 16 && holes_ * 2 > SlotCount()) squeeze();
}

void TSectionLines::index(int slot) {
    std::string key;
    if (!foldedKey(Line(slot), key)) return;
    auto [it, added] = keys_.try_emplace(std::move(key), KeyEntry{slot, 1});
    if (!added) {
        // Replace can give an early slot a key already held further down: slot 2 then takes over
        // from slot 5.
        it->second.slot = std::min(it->second.slot, slot);
        ++it->second.count;
    }
}

void TSectionLines::unindex(int slot) {
    std::string key;
    if (!foldedKey(Line(slot), key)) return;
    auto it = keys_.find(key);
    if (it == keys_.end()) return;
    if (--it->second.count == 0) {
        keys_.erase(it);
        return;
    }
    if (it->second.slot != slot) return;
    // The first of several lines with this key goes: the next one takes over.
    std::string other;
    // The stored slot is the lowest one, so searching after it is enough.
    for (int s = slot + 1; s < SlotCount(); ++s) {
        if (IsLine(s) && foldedKey(Line(s), other) && other == key) {
            it->second.slot = s;
            return;
        }
    }
    keys_.erase(it);  // not reached while the counts are right
}

void TSectionLines::buildIndex() {
    keys_.clear();
    keys_.reserve(lines_.size());
    indexed_ = true;
    for (int s = 0; s < SlotCount(); ++s)
        if (IsLine(s)) index(s);
}

void TSectionLines::squeeze() {
    std::size_t out = 0;
    for (std::size_t s = 0; s < lines_.size(); ++s) {
        if (dead_[s]) continue;
        if (out != s) lines_[out] = std::move(lines_[s]);
        ++out;
    }
    lines_.resize(out);
    dead_.clear();
    holes_ = 0;
    // Slots moved; the index is rebuilt on the next lookup.
    indexed_ = false;
    keys_.clear();
}

int TSectionList::IndexOf(std::string_view name) {
    int i = Find(name);
    if (i >= 0) LastFoundIndex = i;
    return i;
}

int TSectionList::Find(std::string_view name) const {
    if (sections_.empty()) return -1;
    auto it = byName_.find(kavro::text::foldCase(name));
    return it == byName_.end() ? -1 : it->second->position;
}

int TSectionList::Add(const std::string& name) {
    AddUnchecked(name);
    // Entries sit on the heap, so this pointer stays valid when the vector grows or shifts.
    Entry* e = sections_.back().get();
    byName_.emplace(kavro::text::foldCase(name), e);
    return e->position;
}

TSectionLines& TSectionList::AddUnchecked(const std::string& name) {
    auto e = std::make_unique<Entry>();
    e->name = name;
    e->position = Count();
    sections_.push_back(std::move(e));
    return sections_.back()->lines;
}

void TSectionList::Delete(int index) {
    auto pos = sections_.begin() + index;
    auto it = byName_.find(kavro::text::foldCase((*pos)->name));
    // The map may hold another section of the same name, whose entry must stay.
    if (it != byName_.end() && it->second == pos->get()) byName_.erase(it);
    sections_.erase(pos);
    for (int i = index; i < Count(); ++i) sections_[static_cast<std::size_t>(i)]->position = i;
}

void TSectionList::Clear() {
    sections_.clear();
    byName_.clear();
    LastFoundIndex = 0;
}

bool TSectionList::EraseDuplicates(TBigIniFile::DuplicateSectionFn callback, void* context) {
    byName_.clear();
    byName_.reserve(sections_.size());
    std::vector<char> discard(sections_.size(), 0);
    bool any = false;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        Entry* later = sections_[i].get();
        auto [it, added] = byName_.try_emplace(kavro::text::foldCase(later->name), later);
        if (added) continue;
        Entry* earlier = it->second;
        any = true;
        bool keepEarlier = !callback ||
                           callback(context, earlier->name, earlier->lines.Lines(), later->lines.Lines());
        if (keepEarlier) {
            discard[i] = 1;
        } else {
            // Positions still equal vector indexes here, since compaction starts only after this
            // loop.
            discard[static_cast<std::size_t>(earlier->position)] = 1;
            // A third section of this name is now compared with the later one.
            it->second = later;
        }
    }
    if (!any) return false;
    std::size_t out = 0;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (discard[i]) continue;
        if (out != i) sections_[out] = std::move(sections_[i]);
        sections_[out]->position = static_cast<int>(out);
        ++out;
    }
    sections_.resize(out);
    return true;
}
