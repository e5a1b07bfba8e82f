/*
 * Keeps settings as text in one file and holds no parsed copy between calls. A read goes through
 * load(), which parses the whole file into a Data for findKey() and findValue() to search without
 * regard to case; a file that cannot be read gives an empty Data and so the caller's default. A
 * write passes a small change to update(), which takes the lock, parses the file afresh, applies
 * the change and replaces the file with the output of serialize(). escape() and unescape() must
 * stay a matched pair, since parse() relies on line breaks, brackets and '=' in names being
 * escaped.
 */
#include "platform/registry/registry.h"

// The file, one section per key and one line per value:
//
//   [HKEY_CURRENT_USER\Software\Dravinel\Kavro\Login]
//   @=default value
//   User=jan%0Akowalski
//
// Key parts, value names and values are percent-escaped (%XX): '%', control
// characters, '[', ']', '=', bytes that are not UTF-8, and a leading or
// trailing blank or a leading ';', '#' or '@'. "@" alone names the default
// value. Lines starting with ';' or '#' are comments. Lines that do not parse
// are skipped; before a file with such lines is rewritten it is kept as
// "<file>.damaged".

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::registry {
namespace {

using Parts = std::vector<std::string>;

struct Value {
    std::string name;
    std::string data;
};

// Only a key with its own section has an entry; its parents are implied by the leading parts.
// Parts hold unescaped text, never empty and never with a backslash.
struct Key {
    Hive hive;
    Parts parts;
    std::vector<Value> values;
};

// No key is in here twice, because additions go through ensureKey(). Pointers to keys hold only
// until a key is added or erased.
struct Data {
    std::vector<Key> keys;
};

const char* hiveName(Hive h) { return h == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE"; }

std::optional<Hive> parseHive(std::string_view s) {
    if (text::equalsNoCase(s, "HKEY_CURRENT_USER") || text::equalsNoCase(s, "HKCU")) return Hive::CurrentUser;
    if (text::equalsNoCase(s, "HKEY_LOCAL_MACHINE") || text::equalsNoCase(s, "HKLM")) return Hive::LocalMachine;
    return std::nullopt;
}

// Empty parts are dropped, so "\A\\B\" gives {A, B}. An empty result stands for the hive itself.
Parts splitKey(std::string_view key) {
    Parts parts;
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find('\\', start);
        if (end == std::string_view::npos) end = key.size();
        if (end > start) parts.emplace_back(key.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Compares whole parts, so {A, Bc} is not under {A, B}. An empty prefix fits every path, which
// lets subKeys() list the top level of a hive.
bool samePrefix(const Parts& path, const Parts& prefix) {
    if (path.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!text::equalsNoCase(path[i], prefix[i])) return false;
    return true;
}

bool sameKey(const Key& k, Hive hive, const Parts& parts) {
    return k.hive == hive && k.parts.size() == parts.size() && samePrefix(k.parts, parts);
}

// ------------------------------------------------------------ escaping

const char kHex[] = "0123456789ABCDEF";

void appendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// A backslash stays as it is: key parts cannot hold one, and in names and values it is plain text.
// Only the outermost blanks are escaped, so two blanks before "a" become "%20 a".
std::string escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // Copy a well-formed character whole; escape stray bytes.
            std::size_t len = 1;
            while (len < 4 && i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80) ++len;
            // The longest run is tried first, then shorter ones, so a stray byte does not spoil
            // the character before it: C4 85 85 is copied as C4 85 and then written as %85.
            std::size_t good = 0;
            for (std::size_t n = len; n >= 2; --n)
                if (text::isValidUtf8(s.substr(i, n))) { good = n; break; }
            if (good) {
                out.append(s.substr(i, good));
                i += good;
            } else {
                appendEscaped(out, c);
                ++i;
            }
            continue;
        }
        const bool first = i == 0, last = i + 1 == s.size();
        if (c < 0x20 || c == 0x7F || c == '%' || c == '[' || c == ']' || c == '=' ||
            (c == ' ' && (first || last)) || (first && (c == ';' || c == '#' || c == '@')))
            appendEscaped(out, c);
        else
            out += static_cast<char>(c);
        ++i;
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes escape(); nullopt for text our writer never produces.
std::optional<std::string> unescape(std::string_view s) {
    // Takes a little more than escape() writes: lower-case hex digits, a raw tab and a raw '='.
    // The decoded bytes need not be UTF-8, since %B9 has to give back the stray byte.
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '%') {
            // Both digits must be present: "%4" has i = 0 and size 2, so it is refused before s[i
            // + 2] is touched.
            if (i + 2 >= s.size()) return std::nullopt;
            const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F || c == '[' || c == ']') {
            return std::nullopt;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// ------------------------------------------------------------ parsing

Key* findKey(Data& d, Hive hive, const Parts& parts) {
    for (auto& k : d.keys)
        if (sameKey(k, hive, parts)) return &k;
    return nullptr;
}

const Key* findKey(const Data& d, Hive hive, const Parts& parts) {
    // The other overload only searches, so casting const away leaves d as it was.
    return findKey(const_cast<Data&>(d), hive, parts);
}

Value* findValue(Key& k, std::string_view name) {
    for (auto& v : k.values)
        if (text::equalsNoCase(v.name, name)) return &v;
    return nullptr;
}

// Adding a key may move the vector's storage, so pointers from earlier calls must not be used
// afterwards. A key already there keeps its spelling.
Key& ensureKey(Data& d, Hive hive, const Parts& parts) {
    if (Key* k = findKey(d, hive, parts)) return *k;
    d.keys.push_back(Key{hive, parts, {}});
    return d.keys.back();
}

// Only the data is replaced, so a name keeps its first spelling and its place. If a file has the
// same name twice in a key, the later line wins.
void setValue(Key& k, std::string name, std::string data) {
    if (Value* v = findValue(k, name))
        v->data = std::move(data);
    else
        k.values.push_back(Value{std::move(name), std::move(data)});
}

// Creates the key even when no values follow, and gives the existing one when a section is
// repeated. On a bad header nothing is added, because ensureKey() comes last.
Key* parseHeader(Data& d, std::string_view line) {
    if (line.size() < 2 || line.back() != ']') return nullptr;
    std::string_view inner = line.substr(1, line.size() - 2);
    const std::size_t slash = inner.find('\\');
    auto hive = parseHive(inner.substr(0, slash));
    if (!hive) return nullptr;
    Parts parts;
    if (slash != std::string_view::npos) {
        for (auto& raw : splitKey(inner.substr(slash + 1))) {
            auto part = unescape(raw);
            // A part holding a backslash (%5C) is refused: splitKey() would cut it in two, so no
            // caller could ever reach that key.
            if (!part || part->empty() || part->find('\\') != std::string::npos) return nullptr;
            parts.push_back(std::move(*part));
        }
    }
    return &ensureKey(d, *hive, parts);
}

// Sets `damaged` when a line is dropped but never clears it, so the caller starts with false.
Data parse(std::string_view bytes, bool& damaged) {
    Data d;
    Key* current = nullptr;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (!text::isValidUtf8(line)) {
            damaged = true;
            continue;
        }
        if (line[0] == '[') {
            current = parseHeader(d, line);
            // After a bad header `current` is null, so the lines under it are dropped too instead
            // of landing in the section before it.
            if (!current) damaged = true;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos) {
            damaged = true;
            continue;
        }
        // The first '=' separates, as one inside a name is written %3D: "a%3Db=c=d" gives the name
        // "a=b" and the value "c=d".
        std::string_view rawName = line.substr(0, eq);
        // A bare "@" means the empty name, while a name that really is "@" is stored as %40. "=x"
        // has an empty name without the "@" and counts as damaged.
        auto name = rawName == "@" ? std::optional<std::string>(std::string()) : unescape(rawName);
        auto data = unescape(line.substr(eq + 1));
        if (!name || !data || (name->empty() && rawName != "@")) {
            damaged = true;
            continue;
        }
        setValue(*current, std::move(*name), std::move(*data));
    }
    return d;
}

// Only keys and values are written back, so comments in the old file are not carried over.
std::string serialize(const Data& d) {
    std::string out = "; Kavro settings\n";
    for (const auto& k : d.keys) {
        out += "\n[";
        out += hiveName(k.hive);
        for (const auto& p : k.parts) {
            out += '\\';
            out += escape(p);
        }
        out += "]\n";
        for (const auto& v : k.values) {
            out += v.name.empty() ? std::string("@") : escape(v.name);
            out += '=';
            out += escape(v.data);
            out += '\n';
        }
    }
    return out;
}

// The file as it is now; empty when missing, unreadable or damaged.
Data load(const std::string& file) {
    try {
        auto bytes = fs::readFile(file);
        if (!bytes) return {};
        // The flag goes unused here: lines that did parse still serve the read, and keeping a
        // damaged file aside is left to update().
        bool damaged = false;
        return parse(*bytes, damaged);
    } catch (const std::exception&) {
        return {};
    }
}

// Holds an exclusive flock() for its lifetime. The lock is on a file of its own because the
// registry file is replaced on a write, and a lock on the replaced file would not hold back a
// process opening the new one. A failure shows only in locked(), so callers must ask.
class LockFile {
public:
    explicit LockFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd_ < 0) return;
        // flock() waits for the current holder; a signal can break the wait with EINTR, and then
        // it is tried again.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~LockFile() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    bool locked() const { return fd_ >= 0; }

private:
    int fd_;
};

// Re-reads the file under the lock, applies `change` and writes the result.
// `change` returns false when it changed nothing.
template <typename Change>
bool update(const std::string& file, Change change) {
    try {
        // The folder has to exist before the lock file can be created in it.
        const std::string dir = fs::parentPath(file);
        if (!dir.empty()) fs::makeDirectories(dir);
        LockFile lock(file + ".lock");
        if (!lock.locked()) return false;
        const auto bytes = fs::readFile(file);  // throws when it cannot be read: never overwrite that
        bool damaged = false;
        Data d = bytes ? parse(*bytes, damaged) : Data{};
        // Nothing to change counts as success and leaves the file untouched, damaged lines
        // included.
        if (!change(d)) return true;
        // The copy comes first: if it cannot be written, the exception leaves the original in
        // place. `bytes` is set here, since only parse() raises the flag.
        if (damaged) fs::writeFileAtomic(file + ".damaged", *bytes);
        fs::writeFileAtomic(file, serialize(d));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// XDG_CONFIG_HOME counts only as an absolute path. Next comes HOME, and if that is unset or empty,
// the home folder from the user's passwd entry.
std::string defaultFile() {
    std::string config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string h = home && home[0] ? home : "";
        if (h.empty()) {
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) h = pw->pw_dir;
        }
        config = h + "/.config";
    }
    return config + "/kavro/registry.ini";
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The whole text must be one 64-bit integer, blanks around it aside: " +5 " gives 5, while "12x",
// "" and numbers out of range give nullopt.
std::optional<std::int64_t> parseInteger(std::string_view s) {
    s = trimmed(s);
    // from_chars() accepts a '-' but no '+'.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace

// The path is settled here, so later changes to the environment do not move an existing object.
Registry::Registry(std::string fileOverride) : file_(fileOverride.empty() ? defaultFile() : std::move(fileOverride)) {}

// Also true for a mere parent: with only A\B\C stored, A and A\B exist too. The value readers need
// the exact key instead.
bool Registry::keyExists(Hive hive, const std::string& key) const {
    const Parts parts = splitKey(key);
    if (parts.empty()) return true;
    const Data d = load(file_);
    for (const auto& k : d.keys)
        if (k.hive == hive && samePrefix(k.parts, parts)) return true;
    return false;
}

bool Registry::valueExists(Hive hive, const std::string& key, const std::string& name) const {
    Data d = load(file_);
    Key* k = findKey(d, hive, splitKey(key));
    return k && findValue(*k, name);
}

std::string Registry::readString(Hive hive, const std::string& key, const std::string& name,
                                 const std::string& def) const {
    Data d = load(file_);
    Key* k = findKey(d, hive, splitKey(key));
    Value* v = k ? findValue(*k, name) : nullptr;
    // A stored empty string is returned as such; `def` stands in only for a missing key or value.
    return v ? v->data : def;
}

std::int64_t Registry::readInteger(Hive hive, const std::string& key, const std::string& name,
                                   std::int64_t def) const {
    Data d = load(file_);
    Key* k = findKey(d, hive, splitKey(key));
    Value* v = k ? findValue(*k, name) : nullptr;
    if (!v) return def;
    return parseInteger(v->data).value_or(def);
}

// A number comes first, with any nonzero one true, then the words true and false in any case.
// Other text, such as "12x", gives `def`.
bool Registry::readBool(Hive hive, const std::string& key, const std::string& name, bool def) const {
    Data d = load(file_);
    Key* k = findKey(d, hive, splitKey(key));
    Value* v = k ? findValue(*k, name) : nullptr;
    if (!v) return def;
    if (auto n = parseInteger(v->data)) return *n != 0;
    const std::string_view s = trimmed(v->data);
    if (text::equalsNoCase(s, "true")) return true;
    if (text::equalsNoCase(s, "false")) return false;
    return def;
}

std::vector<std::string> Registry::valueNames(Hive hive, const std::string& key) const {
    std::vector<std::string> names;
    const Data d = load(file_);
    if (const Key* k = findKey(d, hive, splitKey(key)))
        for (const auto& v : k->values) names.push_back(v.name);
    return names;
}

// Children are read off the parts of deeper keys: with only A\B\C stored, asking for A gives B. A
// child reached through several keys is listed once, in its first spelling.
std::vector<std::string> Registry::subKeys(Hive hive, const std::string& key) const {
    std::vector<std::string> names;
    const Parts parts = splitKey(key);
    const Data d = load(file_);
    for (const auto& k : d.keys) {
        // The path must be strictly longer, which also keeps the index below in range.
        if (k.hive != hive || k.parts.size() <= parts.size() || !samePrefix(k.parts, parts)) continue;
        const std::string& child = k.parts[parts.size()];
        bool seen = false;
        for (const auto& n : names) seen = seen || text::equalsNoCase(n, child);
        if (!seen) names.push_back(child);
    }
    return names;
}

bool Registry::writeString(Hive hive, const std::string& key, const std::string& name, const std::string& value) {
    const Parts parts = splitKey(key);
    return update(file_, [&](Data& d) {
        Key& k = ensureKey(d, hive, parts);
        // Writing what is already there skips the rewrite. A key just added by ensureKey() has no
        // values, so it never leaves this way and does get saved.
        if (Value* v = findValue(k, name); v && v->data == value) return false;
        setValue(k, name, value);
        return true;
    });
}

bool Registry::writeInteger(Hive hive, const std::string& key, const std::string& name, std::int64_t value) {
    return writeString(hive, key, name, std::to_string(value));
}

bool Registry::writeBool(Hive hive, const std::string& key, const std::string& name, bool value) {
    return writeString(hive, key, name, value ? "1" : "0");
}

bool Registry::deleteValue(Hive hive, const std::string& key, const std::string& name) {
    const Parts parts = splitKey(key);
    return update(file_, [&](Data& d) {
        Key* k = findKey(d, hive, parts);
        if (!k) return false;
        for (auto it = k->values.begin(); it != k->values.end(); ++it) {
            if (text::equalsNoCase(it->name, name)) {
                // erase() invalidates the iterator, so the loop ends at once; setValue() keeps
                // names unique within a key, so one removal is enough.
                k->values.erase(it);
                return true;
            }
        }
        return false;
    });
}

bool Registry::deleteKey(Hive hive, const std::string& key) {
    const Parts parts = splitKey(key);
    if (parts.empty()) return false;  // the hive itself stays
    return update(file_, [&](Data& d) {
        const auto before = d.keys.size();
        // The prefix test takes the subkeys along, but deleting A\B leaves A\Bc alone.
        std::erase_if(d.keys, [&](const Key& k) { return k.hive == hive && samePrefix(k.parts, parts); });
        return d.keys.size() != before;
    });
}

}  // namespace kavro::registry
