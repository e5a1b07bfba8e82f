/*
 * File and text helpers beneath the project tree: times as day counts, the project's ini path,
 * checks of typed names, removal to the trash, table metadata and text files by line. Times are
 * days since 1899-12-30 in local time, with 0 meaning not set. The readers of folders, metadata
 * and lines answer trouble with empty or partial results, while the writers let errors reach the
 * caller.
 */
#include "project/tree/projectfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <cmath>
#include <filesystem>

#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/ui/ui.h"

namespace kavro::project {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr qint64 kEpochOffsetDays = 25569;  // 1899-12-30 to 1970-01-01

}  // namespace

TDateTime Now() {
    const QDateTime now = QDateTime::currentDateTime();
    // Local wall-clock time as the day count: the offset from UTC is added.
    const qint64 localMs = now.toMSecsSinceEpoch() + static_cast<qint64>(now.offsetFromUtc()) * 1000;
    // 06:00 local time on 1970-01-02 is 108000000 ms, or 1.25 days, which gives 25570.25.
    return static_cast<double>(kEpochOffsetDays) + static_cast<double>(localMs) / 86400000.0;
}

// Accepts a written date as well as a plain day count, the form WriteTableMeta stores. Empty,
// unreadable, infinite and NaN values become 0.
TDateTime ParseStoredDate(const std::string& text) {
    const std::string_view t = kavro::ini::trimBlanks(text);
    if (t.empty()) return 0;
    TDateTime v = 0;
    if (kavro::ini::parseDateTime(t, v)) return v;
    double d = 0;
    if (kavro::ini::parseFloat(t, d) && std::isfinite(d)) return d;
    return 0;
}

std::string FormatDateTime(TDateTime value) {
    // Written as a negation so that NaN is turned away together with 0 and negative values.
    if (!(value > 0)) return {};
    return kavro::ini::formatDateTime(value);
}

// Tries four spellings in this order and takes the first that is a file. If there is none, the
// result is the lower-case path and found is false; found may be null.
std::string ProjectIniPath(const std::string& projectFolder, bool* found) {
    for (const char* name : {"projekt.ini", "projekt.INI", "PROJEKT.INI", "PROJEKT.ini"}) {
        const std::string p = projectFolder + "/" + name;
        if (QFileInfo(q(p)).isFile()) {
            if (found) *found = true;
            return p;
        }
    }
    if (found) *found = false;
    return projectFolder + "/projekt.ini";
}

std::string TrimSpaces(const std::string& s) {
    // Spaces and tabs alone are cut, so a line break at either end stays. Text made up of blanks
    // gives an empty string.
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string Upper(const std::string& s) { return QString::fromStdString(s).toUpper().toStdString(); }

// Compares by Unicode rules, so "Łąka" equals "łąka", which an ASCII comparison would miss.
bool SameNoCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Returns the message to show, or nothing when the name can be used.
std::optional<std::string> CheckTypedName(const std::string& name, const std::vector<std::string>& existing) {
    if (name.empty()) return std::string("Nazwa jest pusta.");
    if (name == "." || name == "..") return "Niedozwolona nazwa: \"" + name + "\".";
    // The bytes must be unsigned: in a signed char the bytes of Polish letters are negative and
    // would count as control characters.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\') return std::string("Nazwa nie może zawierać znaków \"/\" ani \"\\\".");
        if (c < 0x20 || c == 0x7f) return std::string("Nazwa nie może zawierać znaków sterujących.");
    }
    if (name.find("..") != std::string::npos) return std::string("Nazwa nie może zawierać \"..\".");
    // A name identical to an existing one passes, so the caller has to test for that. With "Droga"
    // present, "droga" is refused and "Droga" is not.
    for (const std::string& e : existing)
        if (e != name && SameNoCase(e, name))
            return "Istnieje już \"" + e + "\", różniące się od \"" + name + "\" tylko wielkością liter.";
    return std::nullopt;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the loop instead of throwing, so a missing folder gives an empty list and a
    // failure midway gives the names read so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

namespace {

// The trash of the user's data folder can be used. Without it Qt's
// moveToTrash may "succeed" into the current folder; the trash then counts
// as not there.
bool homeTrashUsable() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) return false;
    const QString trash = data + "/Trash";
    // Creates both folders when they are missing; mkpath also succeeds when they exist.
    return QDir().mkpath(trash + "/files") && QDir().mkpath(trash + "/info") &&
           QFileInfo(trash + "/files").isWritable() && QFileInfo(trash + "/info").isWritable();
}

bool trashOne(const QString& path) {
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash)) return false;
    // The new place counts as trash if its path is absolute and the entry lies directly in a
    // folder called "files".
    if (QDir::isAbsolutePath(inTrash) && QFileInfo(inTrash).dir().dirName() == "files") return true;
    // Moved somewhere that is no trash: put it back.
    std::error_code ec;
    std::filesystem::rename(inTrash.toStdString(), path.toStdString(), ec);
    return false;
}

}  // namespace

// Works in two passes: first everything that can go to the trash goes there, then one question
// covers all that is left. When the user declines, the answer is false, but what was already moved
// stays in the trash.
bool MoveToTrash(const std::vector<std::string>& paths) {
    std::vector<std::string> left;
    const bool trash = homeTrashUsable();
    for (const std::string& path : paths) {
        const QString p = q(path);
        const QFileInfo info(p);
        // exists follows a link, so a link with a missing target needs the second test. Paths that
        // are already gone count as done.
        if (!info.exists() && !info.isSymLink()) continue;
        if (!trash || !trashOne(p)) left.push_back(path);
    }
    if (left.empty()) return true;
    std::string list;
    for (const std::string& l : left) list += "\n" + l;
    if (!kavro::ui::askYesNo("Kosz jest niedostępny. Czy usunąć na zawsze:" + list + " ?")) return false;
    bool all = true;
    for (const std::string& path : left) {
        std::error_code ec;
        // Deletes folders with their contents; for a symbolic link the link itself goes, not its
        // target.
        std::filesystem::remove_all(path, ec);
        if (ec) {
            kavro::ui::showError("Nie można usunąć " + path + "\n" + ec.message());
            // A failure is reported and remembered, and the remaining paths are still tried.
            all = false;
        }
    }
    return all;
}

bool MoveToTrash(const std::string& path) { return MoveToTrash(std::vector<std::string>{path}); }

TableMeta ReadTableMeta(const std::string& projectFolder, const std::string& table) {
    TableMeta m;
    try {
        TIniFile ini(kavro::fs::resolveNoCase(projectFolder, table + ".ini"));
        m.User = ini.ReadString("main", "user", "");
        m.Created = ParseStoredDate(ini.ReadString("main", "data", ""));
        m.Modified = ParseStoredDate(ini.ReadString("main", "data_mod", ""));
        // Keys opis1 to opis5 fill Opis[0] to Opis[4]. If reading throws an IniError, the fields
        // not reached keep their defaults.
        for (int i = 0; i < 5; ++i) m.Opis[i] = ini.ReadString("main", "opis" + std::to_string(i + 1), "");
    } catch (const kavro::IniError&) {
    }
    return m;
}

void WriteTableMeta(const std::string& projectFolder, const std::string& table, const TableMeta& m) {
    TIniFile ini(kavro::fs::resolveNoCase(projectFolder, table + ".ini"));
    // Stored as a number, which ParseStoredDate turns back into the same kind of day count.
    ini.WriteString("main", "data", kavro::ini::formatFloat(m.Created));
    ini.WriteString("main", "data_mod", kavro::ini::formatFloat(m.Modified));
    ini.WriteString("main", "user", m.User);
    for (int i = 0; i < 5; ++i) ini.WriteString("main", "opis" + std::to_string(i + 1), m.Opis[i]);
}

// An unreadable file, a missing one and an empty result of the read all give an empty list, so the
// caller cannot tell them apart.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(path);
    } catch (const kavro::fs::FsError&) {
        return lines;
    }
    if (!bytes) return lines;
    const std::string text = kavro::ini::decodeFile(*bytes);
    // The lines are taken as views, so text has to live through the loop; emplace_back makes the
    // copies that are returned.
    for (std::string_view l : kavro::ini::splitLines(text)) lines.emplace_back(l);
    return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its line end as well: "a" and "b" become "a\r\nb\r\n".
    for (const std::string& l : lines) text += l + "\r\n";
    kavro::fs::writeFileAtomic(path, kavro::ini::encodeFile(text));
}

}  // namespace kavro::project
