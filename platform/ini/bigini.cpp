/*
 * Keeps an INI file in memory as sections of raw text lines and writes it back as a whole.
 * SetFileName() saves pending changes, clears the sections and loads the new file; reads and
 * writes then work on memory alone until UpdateFile(). Typed readers and writers convert to and
 * from text and go through ReadString() and WriteString(). Modified decides whether UpdateFile()
 * does anything, so code that changes lines must set it. CurrentSection remembers the section of
 * the last successful lookup by findKey().
 */
#include "platform/ini/bigini.h"

#include "platform/fs/fs.h"
#include "platform/ini/initext.h"
#include "platform/ini/sectionlist.h"
#include "platform/ui/ui.h"

namespace {

constexpr std::string_view kEol = "\r\n";

// The file on disk: an existing file whose name differs only in case counts.
std::string diskPath(const std::string& name) {
    return kavro::fs::resolveNoCase(kavro::fs::parentPath(name), kavro::fs::fileName(name));
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The value of a line found by key: everything after its first '='.
std::string valueOf(const std::string& line) { return line.substr(line.find('=') + 1); }

// A null section means it was missing and not to be created; a slot of -1 means the key was not
// found. Callers must check the slot before using it as a line number.
struct KeyRef {
    TSectionLines* section = nullptr;
    int slot = -1;
};

// The section lookup shared by the key operations; a hit becomes
// CurrentSection. With `create`, a missing section is appended.
KeyRef findKey(TSectionList& sections, int& currentSection, const std::string& section, const std::string& key,
               bool create) {
    KeyRef ref;
    // On a miss without `create` the current section is left as it was.
    int i = sections.Find(section);
    if (i < 0) {
        if (!create) return ref;
        i = sections.Add(section);
        currentSection = i;
        ref.section = &sections.Section(i);
        return ref;
    }
    currentSection = i;
    ref.section = &sections.Section(i);
    ref.slot = ref.section->Find(key);
    return ref;
}

// Slots and lines are not the same: a slot may hold no line, so each is checked with IsLine()
// before it is read. The callback sees lines in slot order.
template <typename Fn>
void forEachLine(TSectionLines& lines, Fn fn) {
    for (int s = 0; s < lines.SlotCount(); ++s)
        if (lines.IsLine(s)) fn(lines.Line(s));
}

}  // namespace

// The section list must exist before SetFileName() runs, since that clears it and loads into it.
TBigIniFile::TBigIniFile(const std::string& fileName) : sections_(std::make_unique<TSectionList>()) {
    SetFileName(fileName);
}

// Saves pending changes, but no exception may leave a destructor: a failed save is only shown to
// the user. Callers that must react to a failure should call UpdateFile() first.
TBigIniFile::~TBigIniFile() {
    try {
        UpdateFile();
    } catch (const std::exception& e) {
        try {
            kavro::ui::showError(e.what());
        } catch (...) {
        }
    } catch (...) {
    }
}

void TBigIniFile::SetFileName(const std::string& fileName) {
    // Pending changes belong to the old name, so they are written before the name and sections are
    // replaced. If this throws, both are still intact.
    UpdateFile();
    ClearSections();
    fileName_ = fileName;
    // Cleared before loading: a load that drops duplicate sections sets it
    // again so that the file is rewritten without them.
    Modified = false;
    if (!fileName_.empty()) LoadFile(fileName_);
}

void TBigIniFile::LoadFile(const std::string& fileName) {
    CurrentSection = 0;
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(diskPath(fileName));
    } catch (const kavro::fs::FsError& e) {
        throw kavro::IniError(e.what());
    }
    // A file that does not exist is no error: the object simply starts without sections.
    if (!bytes) return;
    const std::string text = kavro::ini::decodeFile(*bytes);
    bytes.reset();

    TSectionLines* current = nullptr;
    for (std::string_view raw : kavro::ini::splitLines(text)) {
        if (raw == "\x1a" || raw.empty()) continue;
        if (DropCommentLines && raw.front() == ';') continue;
        // A header needs both brackets, so it has at least two characters, and "[]" gives a
        // section with an empty name. Blanks before or after the brackets make it an ordinary
        // line.
        if (raw.front() == '[' && raw.back() == ']') {
            // Repeated names are let in here and dealt with once, by EraseDuplicates() at the end.
            current = &sections_->AddUnchecked(std::string(raw.substr(1, raw.size() - 2)));
            continue;
        }
        // Lines ahead of the first header belong to no section and are dropped.
        if (!current) continue;
        std::string line(raw);
        if (DropWhiteSpace) {
            // Strips blanks only around the first '=': "key = a b" becomes "key=a b". The index
            // moves left with each erased blank before the sign, so it keeps pointing at it.
            std::size_t eq = line.find('=');
            if (eq != std::string::npos) {
                while (eq > 0 && isBlank(line[eq - 1])) line.erase(--eq, 1);
                while (eq + 1 < line.size() && isBlank(line[eq + 1])) line.erase(eq + 1, 1);
            }
        }
        // Follows the blank removal so that an opening quote can stand right after the '='. One
        // matching pair is taken off: k="a b" becomes k=a b.
        if (DropQuotes) {
            std::size_t eq = line.find('=');
            // A value of one quotation mark alone is not enclosed in quotes.
            if (eq != std::string::npos && eq > 0 && line.size() - eq - 1 >= 2) {
                char q = line.back();
                if ((q == '"' || q == '\'') && line[eq + 1] == q) {
                    line.pop_back();
                    line.erase(eq + 1, 1);
                }
            }
        }
        // Removes control characters as well as spaces. The cast keeps bytes of 128 and above, as
        // in UTF-8 letters, from comparing as negative and being cut off.
        if (TrimRight)
            while (!line.empty() && static_cast<unsigned char>(line.back()) < 33) line.pop_back();
        if (DropLinesWithoutEquals && line.find('=') == std::string::npos) continue;
        current->Append(std::move(line));
    }
    // Only dropped duplicates mark the file as changed. Lines altered or skipped by the Drop
    // options and TrimRight reach the disk when something else causes a save.
    if (sections_->EraseDuplicates(OnDuplicateSection, OnDuplicateSectionContext)) Modified = true;
}

void TBigIniFile::ClearSections() { sections_->Clear(); }

void TBigIniFile::DeleteKey(const std::string& section, const std::string& key) {
    // Passing true appends a missing section even though there is nothing to delete. Having no
    // lines, it is left out by UpdateFile(), while ReadSections() lists it.
    KeyRef ref = findKey(*sections_, CurrentSection, section, key, true);
    if (ref.slot < 0) return;
    ref.section->Delete(ref.slot);
    Modified = true;
}

void TBigIniFile::EraseSection(const std::string& section) {
    int i = sections_->IndexOf(section);
    if (i < 0) return;
    sections_->Delete(i);
    Modified = true;
    // Deleting shifts the indexes of later sections, so the remembered ones are reset or brought
    // back into range.
    sections_->LastFoundIndex = 0;
    if (CurrentSection >= sections_->Count()) CurrentSection = 0;
}

void TBigIniFile::UpdateFile() {
    if (!Modified) return;
    if (!fileName_.empty()) {
        std::string text;
        // The first pass adds up the exact size so that the text is allocated once. The 6 covers
        // two brackets, the header's line end and the blank line's: section A with k=1 takes 1 + 6
        // + 3 + 2 = 12 bytes.
        std::size_t size = 0;
        for (int i = 0; i < sections_->Count(); ++i) {
            TSectionLines& lines = sections_->Section(i);
            if (lines.Count() == 0) continue;
            size += sections_->Name(i).size() + 6;
            forEachLine(lines, [&](const std::string& l) { size += l.size() + 2; });
        }
        text.reserve(size);
        for (int i = 0; i < sections_->Count(); ++i) {
            TSectionLines& lines = sections_->Section(i);
            if (lines.Count() == 0) continue;
            text += '[';
            text += sections_->Name(i);
            text += ']';
            text += kEol;
            forEachLine(lines, [&](const std::string& l) {
                text += l;
                text += kEol;
            });
            text += kEol;
        }
        try {
            // A failed write throws before Modified is cleared, so the changes stay pending and a
            // later call tries again.
            kavro::fs::writeFileAtomic(diskPath(fileName_), kavro::ini::encodeFile(text));
        } catch (const kavro::fs::FsError& e) {
            throw kavro::IniError(e.what());
        }
    }
    // Also reached without a file name, where there is nothing to write to.
    Modified = false;
}

bool TBigIniFile::SectionExists(const std::string& section) { return sections_->IndexOf(section) >= 0; }

std::string TBigIniFile::ReadValue(const std::string& section, const std::string& key, const std::string& def) {
    return ReadString(section, key, def);
}

// Appends to the target without clearing it, in the layout UpdateFile() writes: header, lines,
// then an empty line, with sections that have no lines left out.
void TBigIniFile::GetStrings(TStrings& target) {
    for (int i = 0; i < sections_->Count(); ++i) {
        TSectionLines& lines = sections_->Section(i);
        if (lines.Count() == 0) continue;
        std::string header(1, '[');
        header.append(sections_->Name(i)).push_back(']');
        target.push_back(std::move(header));
        forEachLine(lines, [&](const std::string& l) { target.push_back(l); });
        target.emplace_back();
    }
}

bool TBigIniFile::ReadBool(const std::string& section, const std::string& key, bool def) {
    // Any nonzero integer is true. The default travels through as 1 or 0, so text that is not an
    // integer yields it too.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

TDateTime TBigIniFile::ReadDate(const std::string& section, const std::string& key, TDateTime def) {
    TDateTime v = 0;
    // The default covers both a missing key and text that does not parse; the other typed readers
    // work the same way.
    return kavro::ini::parseDate(ReadString(section, key, ""), v) ? v : def;
}

TDateTime TBigIniFile::ReadDateTime(const std::string& section, const std::string& key, TDateTime def) {
    TDateTime v = 0;
    return kavro::ini::parseDateTime(ReadString(section, key, ""), v) ? v : def;
}

double TBigIniFile::ReadFloat(const std::string& section, const std::string& key, double def) {
    double v = 0;
    return kavro::ini::parseFloat(ReadString(section, key, ""), v) ? v : def;
}

int TBigIniFile::ReadInteger(const std::string& section, const std::string& key, int def) {
    int v = 0;
    return kavro::ini::parseInteger(ReadString(section, key, ""), v) ? v : def;
}

void TBigIniFile::ReadSection(const std::string& section, TStrings& target) {
    int i = sections_->IndexOf(section);
    if (i < 0) return;
    forEachLine(sections_->Section(i), [&](const std::string& l) {
        std::size_t eq = l.find('=');
        // Lines without '=' and lines that begin with it have no key to list. Found names are
        // appended; the target is not cleared.
        if (eq == std::string::npos || eq == 0) return;
        if (DropCommentLines && l.front() == ';') return;
        target.push_back(l.substr(0, eq));
    });
}

void TBigIniFile::ReadSections(TStrings& target) {
    // Unlike ReadSection(), this replaces the target's contents. Sections without lines are listed
    // too.
    target.clear();
    target.reserve(static_cast<std::size_t>(sections_->Count()));
    for (int i = 0; i < sections_->Count(); ++i) target.push_back(sections_->Name(i));
}

void TBigIniFile::ReadSectionValues(const std::string& section, TStrings& target) {
    // The target is cleared before the lookup, so with this option a missing section leaves it
    // empty, not holding old lines.
    if (ClearBeforeReadSectionValues) target.clear();
    int i = sections_->IndexOf(section);
    if (i < 0) return;
    forEachLine(sections_->Section(i), [&](const std::string& l) { target.push_back(l); });
}

std::string TBigIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) {
    KeyRef ref = findKey(*sections_, CurrentSection, section, key, false);
    if (ref.slot < 0) return def;
    // Only the first '=' separates, so a=b=c yields b=c. The lookup also makes this section the
    // current one.
    return valueOf(ref.section->Line(ref.slot));
}

TDateTime TBigIniFile::ReadTime(const std::string& section, const std::string& key, TDateTime def) {
    TDateTime v = 0;
    return kavro::ini::parseTime(ReadString(section, key, ""), v) ? v : def;
}

bool TBigIniFile::HasSection(const std::string& section) { return SectionExists(section); }

void TBigIniFile::Flush() { UpdateFile(); }

bool TBigIniFile::ValueExists(const std::string& section, const std::string& key) {
    // The keys ReadSection lists: no empty key, no comment with DropCommentLines.
    if (key.empty() || (DropCommentLines && key.front() == ';')) return false;
    // Searches without findKey(), so asking whether a key exists does not move CurrentSection.
    int i = sections_->IndexOf(section);
    return i >= 0 && sections_->Section(i).Find(key) >= 0;
}

void TBigIniFile::WriteValue(const std::string& section, const std::string& key, const std::string& value) {
    WriteString(section, key, value);
}

void TBigIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TBigIniFile::WriteDate(const std::string& section, const std::string& key, TDateTime value) {
    WriteString(section, key, kavro::ini::formatDate(value));
}

void TBigIniFile::WriteDateTime(const std::string& section, const std::string& key, TDateTime value) {
    WriteString(section, key, kavro::ini::formatDateTime(value));
}

void TBigIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, kavro::ini::formatFloat(value));
}

void TBigIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TBigIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    // An empty key is a command, not an entry: it erases the named section, and with section and
    // value empty as well it saves pending changes.
    if (key.empty()) {
        if (!section.empty() || !value.empty())
            EraseSection(section);
        else
            UpdateFile();
        return;
    }
    std::string line = key + "=" + value;
    // Creates the section if needed, so the section pointer is valid below even when the key is
    // new.
    KeyRef ref = findKey(*sections_, CurrentSection, section, key, true);
    if (ref.slot < 0) {
        ref.section->Append(std::move(line));
        Modified = true;
    } else if (ref.section->Line(ref.slot) != line) {
        // Reached only if the whole line differs. Writing the value already stored leaves Modified
        // alone and so causes no save; a key spelled differently from the stored line counts as a
        // change.
        ref.section->Replace(ref.slot, std::move(line));
        Modified = true;
    }
}

void TBigIniFile::WriteTime(const std::string& section, const std::string& key, TDateTime value) {
    WriteString(section, key, kavro::ini::formatTime(value));
}
