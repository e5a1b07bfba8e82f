#pragma once
// The sections of a TBigIniFile: names in file order, each with its lines as
// read ("key=value" or any other text). Lookups of sections and of keys are
// hashed on the case-folded name; a section's key index is built on its first
// key lookup and kept up to date by the edits below.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ini/bigini.h"

// One section's lines. Deleted lines leave a hole that is squeezed out once
// holes outnumber lines, so deleting keys one by one stays cheap. Line
// positions ("slots") passed to and returned by these functions count holes.
class TSectionLines {
public:
    // Number of lines, without holes.
    int Count() const { return static_cast<int>(lines_.size()) - holes_; }
    // The lines in order, holes squeezed out.
    const TStrings& Lines();

    int SlotCount() const { return static_cast<int>(lines_.size()); }
    bool IsLine(int slot) const { return dead_.empty() || !dead_[static_cast<std::size_t>(slot)]; }
    const std::string& Line(int slot) const { return lines_[static_cast<std::size_t>(slot)]; }

    // Slot of the first line whose text before its first '=' equals key
    // without regard to case; -1 when none.
    int Find(std::string_view key);
    void Append(std::string line);
    void Replace(int slot, std::string line);
    void Delete(int slot);

private:
    struct KeyEntry {
        int slot;   // first line with this key
        int count;  // lines with this key
    };
    void index(int slot);
    void unindex(int slot);
    void buildIndex();
    void squeeze();

    std::vector<std::string> lines_;
    std::vector<char> dead_;  // empty while there are no holes
    int holes_ = 0;
    bool indexed_ = false;
    std::unordered_map<std::string, KeyEntry> keys_;
};

class TSectionList {
public:
    int Count() const { return static_cast<int>(sections_.size()); }
    const std::string& Name(int index) const { return sections_[static_cast<std::size_t>(index)]->name; }
    TSectionLines& Section(int index) { return sections_[static_cast<std::size_t>(index)]->lines; }
    const TStrings& SectionLines(int index) { return Section(index).Lines(); }

    // Index of the section named so (without regard to case), -1 when absent;
    // a hit is remembered in LastFoundIndex.
    int IndexOf(std::string_view name);
    // The same without touching LastFoundIndex.
    int Find(std::string_view name) const;

    // Appends an empty section; the name must not be present yet.
    int Add(const std::string& name);
    void Delete(int index);
    void Clear();

    // Appends a section without looking for its name; EraseDuplicates must
    // run before the next lookup. Used while loading a file.
    TSectionLines& AddUnchecked(const std::string& name);

    // Removes all but one of the sections that share a name. Without a
    // callback the one met first in the file stays; a callback returning
    // false discards the earlier one instead. True when any was removed.
    bool EraseDuplicates(TBigIniFile::DuplicateSectionFn callback, void* context);

    int LastFoundIndex = 0;

private:
    struct Entry {
        std::string name;
        TSectionLines lines;
        int position = 0;
    };

    std::vector<std::unique_ptr<Entry>> sections_;
    std::unordered_map<std::string, Entry*> byName_;
};
