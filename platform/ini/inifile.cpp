/*
 * Answers queries and makes changes on an INI file that is checked on disk at every call. Each
 * query gets a parsed Snapshot from current(), which reuses the cached one or reads the file
 * again, and looks up section and key in it. Each change goes through edit(), which copies the
 * newest lines, alters the copy, writes the whole file and only then replaces cache_. A Snapshot
 * is not altered once it is in cache_, so a reader may go on using the one it holds.
 */
#include "platform/ini/inifile.h"

#include <sys/stat.h>
#include <time.h>

#include <unordered_map>

#include "platform/fs/fs.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"

namespace {

std::string diskPath(const std::string& name) {
    return kavro::fs::resolveNoCase(kavro::fs::parentPath(name), kavro::fs::fileName(name));
}

std::string_view trim(std::string_view s) { return kavro::ini::trimBlanks(s); }
std::string_view unquote(std::string_view v) { return kavro::ini::unquoteValue(v); }

// A section header's name; false for any other line.
bool headerName(std::string_view line, std::string_view& name) {
    line = trim(line);
    if (line.empty() || line.front() != '[') return false;
    // The first ']' ends the name and the rest of the line is ignored: "[ Main ] x" gives "Main".
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = trim(line.substr(1, close - 1));
    return true;
}

// A key line's key and value; false for comments and lines without '='.
bool keyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view t = trim(line);
    if (t.empty() || t.front() == ';') return false;
    // The first '=' splits the line: "a=b=c" has the key "a" and the value "b=c". Blanks are
    // trimmed before the quotes go, so blanks inside quotes survive.
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = trim(t.substr(0, eq));
    value = unquote(trim(t.substr(eq + 1)));
    return true;
}

// In nanoseconds. A file changed at 10.0 s and read at 11.0 s is read again at the next access;
// only a reading taken after 12.0 s is reused.
constexpr long long kSettleNs = 2'000'000'000;

// All fields of a missing file keep their defaults, so two such stamps are equal and the empty
// Snapshot is reused until the file appears. Device and inode help to notice a file replaced by a
// rename when size and time agree.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

long long nowNs() {
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

FileStamp stampOf(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

}  // namespace

// Sections and keys are held as line numbers into lines, so after a change to lines they are stale
// until index() runs again.
struct TIniFile::Snapshot {
    struct Section {
        std::string name;
        int header = 0;  // line of the header
        int end = 0;     // line after the section's last line
        std::unordered_map<std::string, int> keys;  // folded key -> first line
    };

    FileStamp stamp;
    long long takenNs = 0;  // when the stamp was taken
    std::vector<std::string> lines;
    bool lfOnly = false;
    std::vector<Section> sections;
    std::unordered_map<std::string, int> byName;  // folded name -> first section

    // A section ends at the next header or at the end of the lines: "[A]", "x=1", "", "[B]" gives
    // A header 0 and end 3, B header 3 and end 4. Lines before the first header belong to no
    // section and cannot be looked up, but edit() still writes them back.
    void index() {
        sections.clear();
        byName.clear();
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            std::string_view name, key, value;
            if (headerName(lines[static_cast<std::size_t>(i)], name)) {
                if (!sections.empty()) sections.back().end = i;
                Section s;
                s.name = std::string(name);
                s.header = i;
                // The size before push_back is the new section's index. try_emplace keeps an
                // existing entry, so the first of equal names wins.
                byName.try_emplace(kavro::text::foldCase(name), static_cast<int>(sections.size()));
                sections.push_back(std::move(s));
            } else if (!sections.empty() && keyValue(lines[static_cast<std::size_t>(i)], key, value)) {
                sections.back().keys.try_emplace(kavro::text::foldCase(key), i);
            }
        }
        if (!sections.empty()) sections.back().end = static_cast<int>(lines.size());
    }

    // The result points into this Snapshot, so the caller must hold the shared pointer while using
    // it.
    const Section* find(const std::string& section) const {
        auto it = byName.find(kavro::text::foldCase(trim(section)));
        return it == byName.end() ? nullptr : &sections[static_cast<std::size_t>(it->second)];
    }

    int findKey(const Section& s, const std::string& key) const {
        auto it = s.keys.find(kavro::text::foldCase(trim(key)));
        return it == s.keys.end() ? -1 : it->second;
    }

    std::string value(int line) const {
        std::string_view key, v;
        keyValue(lines[static_cast<std::size_t>(line)], key, v);
        return std::string(v);
    }
};

TIniFile::TIniFile(const std::string& fileName) : fileName_(fileName) { current(); }

std::shared_ptr<const TIniFile::Snapshot> TIniFile::current() const {
    const std::string path = diskPath(fileName_);
    // The stamp is taken before the bytes are read: a change in between leaves an old stamp in the
    // cache, and the next call notices the difference.
    FileStamp stamp = stampOf(path);
    // File systems stamp times in coarse ticks: a file changed shortly before
    // it was read may change again within the same tick, unseen by the stamp.
    if (cache_ && cache_->stamp == stamp && cache_->stamp.mtimeNs + kSettleNs < cache_->takenNs) return cache_;
    auto snap = std::make_shared<Snapshot>();
    snap->takenNs = nowNs();
    snap->stamp = stamp;
    if (stamp.exists) {
        std::optional<std::string> bytes;
        try {
            bytes = kavro::fs::readFile(path);
        } catch (const kavro::fs::FsError& e) {
            throw kavro::IniError(e.what());
        }
        if (bytes) {
            std::size_t nl = bytes->find('\n');
            // The first line end decides, and edit() then gives every line that same end. Without
            // a '\n' the flag stays false, which means CR LF.
            snap->lfOnly = nl != std::string::npos && (nl == 0 || (*bytes)[nl - 1] != '\r');
            std::string text = kavro::ini::decodeFile(*bytes);
            for (std::string_view l : kavro::ini::splitLines(text)) snap->lines.emplace_back(l);
        }
    }
    snap->index();
    cache_ = snap;
    return cache_;
}

void TIniFile::edit(Edit what, const std::string& section, const std::string& key, const std::string& value) {
    // Starting from the file as it is now carries along what others wrote before this call. The
    // line numbers in now fit the copied lines until the first change.
    std::shared_ptr<const Snapshot> now = current();
    auto next = std::make_shared<Snapshot>();
    next->lfOnly = now->lfOnly;
    next->lines = now->lines;
    std::vector<std::string>& lines = next->lines;
    const Snapshot::Section* s = now->find(section);
    const std::string line = std::string(trim(key)) + "=" + value;

    switch (what) {
    case Edit::Write:
        if (!s) {
            std::string header(1, '[');
            header.append(trim(section)).push_back(']');
            lines.push_back(std::move(header));
            lines.push_back(line);
        } else if (int k = now->findKey(*s, key); k >= 0) {
            // An identical line ends the call without a write; "k = 1" is not identical to "k=1"
            // and is replaced.
            if (lines[static_cast<std::size_t>(k)] == line) return;
            lines[static_cast<std::size_t>(k)] = line;
        } else {
            // Steps back over blank lines so that they still separate the section from the next
            // header. With "[A]", "x=1", "", "[B]" the position goes from 3 to 2, right below
            // "x=1".
            int at = s->end;
            while (at > s->header + 1 && trim(lines[static_cast<std::size_t>(at - 1)]).empty()) --at;
            lines.insert(lines.begin() + at, line);
        }
        break;
    case Edit::DeleteKey: {
        int k = s ? now->findKey(*s, key) : -1;
        if (k < 0) return;
        lines.erase(lines.begin() + k);
        break;
    }
    // Takes comments and blank lines up to the next header too. A later section of the same name
    // stays and is found from then on.
    case Edit::EraseSection:
        if (!s) return;
        lines.erase(lines.begin() + s->header, lines.begin() + s->end);
        break;
    }

    const std::string_view eol = next->lfOnly ? "\n" : "\r\n";
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += eol;
    }
    const std::string path = diskPath(fileName_);
    try {
        // The encoding is chosen from the whole text, so one character outside code page 1250
        // turns the entire file to UTF-8.
        kavro::fs::writeFileAtomic(path, kavro::ini::encodeFile(text));
    } catch (const kavro::fs::FsError& e) {
        throw kavro::IniError(e.what());
    }
    next->takenNs = nowNs();
    // The file was written just now, so its time usually lies within kSettleNs of takenNs and the
    // next access reads it again.
    next->stamp = stampOf(path);
    next->index();
    cache_ = std::move(next);
}

// def stands in for a missing section or key; a line "k=" gives empty text instead.
std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    auto snap = current();
    const Snapshot::Section* s = snap->find(section);
    int k = s ? snap->findKey(*s, key) : -1;
    return k < 0 ? def : snap->value(k);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    int v = 0;
    return kavro::ini::parseInteger(ReadString(section, key, ""), v) ? v : def;
}

// Any number but 0 is true; a word such as "true" is no number and gives def.
bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    double v = 0;
    return kavro::ini::parseFloat(ReadString(section, key, ""), v) ? v : def;
}

void TIniFile::ReadSection(const std::string& section, TStrings& keys) const {
    keys.clear();
    auto snap = current();
    const Snapshot::Section* s = snap->find(section);
    if (!s) return;
    for (int i = s->header + 1; i < s->end; ++i) {
        std::string_view key, value;
        if (keyValue(snap->lines[static_cast<std::size_t>(i)], key, value)) keys.emplace_back(key);
    }
}

void TIniFile::ReadSections(TStrings& sections) const {
    sections.clear();
    auto snap = current();
    for (std::size_t i = 0; i < snap->sections.size(); ++i) {
        const auto& s = snap->sections[i];
        // Only the first of sections sharing a name is seen.
        if (snap->byName.at(kavro::text::foldCase(s.name)) == static_cast<int>(i)) sections.push_back(s.name);
    }
}

// Lines are rebuilt from the parsed parts: k = "v" comes out as k=v, and comments are left out.
void TIniFile::ReadSectionValues(const std::string& section, TStrings& lines) const {
    lines.clear();
    auto snap = current();
    const Snapshot::Section* s = snap->find(section);
    if (!s) return;
    for (int i = s->header + 1; i < s->end; ++i) {
        std::string_view key, value;
        if (keyValue(snap->lines[static_cast<std::size_t>(i)], key, value))
            lines.push_back(std::string(key) + "=" + std::string(value));
    }
}

bool TIniFile::SectionExists(const std::string& section) const { return current()->find(section) != nullptr; }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    auto snap = current();
    const Snapshot::Section* s = snap->find(section);
    return s && snap->findKey(*s, key) >= 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    edit(Edit::Write, section, key, value);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, kavro::ini::formatFloat(value));
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) { edit(Edit::DeleteKey, section, key, {}); }

void TIniFile::EraseSection(const std::string& section) { edit(Edit::EraseSection, section, {}, {}); }
