/*
 * Checks names and builds paths of table files, removes old lock files, and changes tables either
 * as whole files or through their definitions. In an upgrade the table is copied beside itself,
 * the caller's work changes the copy, and the copy is synced and renamed over the table. An
 * upgrade that cannot be done throws and leaves the table as it was. Syncing is best effort and
 * reports nothing.
 */
#include "core/store/tablefiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::store {

namespace {

namespace stdfs = std::filesystem;
using kavro::db::DbError;

// A missing file counts as empty, because file_size then sets ec; a table without a -wal file
// therefore passes the checks in UpgradeTableFile.
bool nonEmptyFile(const std::string& path) {
    std::error_code ec;
    const auto size = stdfs::file_size(path, ec);
    return !ec && size > 0;
}

// A path that cannot be opened is left unsynced. A directory is opened read-only, since POSIX
// refuses to open one for writing.
void syncPath(const std::string& path, bool directory) {
    const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// The order of the fields counts: (Id, Nr) equals (ID, nr) but not (Nr, Id).
bool sameFields(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!kavro::text::equalsNoCase(a[i], b[i])) return false;
    return true;
}

}  // namespace

bool IsValidTableName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\0') return false;
    return true;
}

std::string TableFilePath(const std::string& folder, const std::string& name) {
    return kavro::fs::resolveNoCase(folder, name + ".db");
}

void DeleteStaleLockFiles(const std::string& folder) {
    for (const char* name : {"paradox.lck", "pdoxusrs.lck"}) {
        const std::string path = kavro::fs::resolveNoCase(folder, name);
        std::error_code ec;
        if (stdfs::is_regular_file(path, ec)) stdfs::remove(path, ec);  // one held elsewhere stays
    }
}

void UpgradeTableFile(const std::string& path, const std::function<void(const std::string& copyPath)>& work) {
    const std::string folder = kavro::fs::parentPath(path);
    // The copy lies in the table's own folder, so that the rename stays within one file system and
    // replaces the file in one step: dane/x.db is copied to dane/.x.db-upgrade.db.
    const std::string copyPath = (folder.empty() ? std::string() : folder + "/") + "." +
                                 kavro::fs::fileName(path) + "-upgrade.db";
    // Changes still in the log are not in the main file, and a copy of that file alone would miss
    // them.
    if (nonEmptyFile(path + "-wal"))
        throw DbError(DbError::Kind::Locked, "Tabela jest używana przez inny program: " + path,
                      "the write-ahead log is not empty");
    kavro::db::deleteTable(copyPath);  // left over from an upgrade that was cut short
    std::error_code ec;
    stdfs::copy_file(path, copyPath, stdfs::copy_options::overwrite_existing, ec);
    if (ec)
        throw DbError(DbError::Kind::Io, "Nie można zmienić struktury tabeli: " + path, ec.message());
    try {
        work(copyPath);
        // The rename moves only the main file, so rows left in the copy's log would be lost.
        if (nonEmptyFile(copyPath + "-wal"))
            throw DbError(DbError::Kind::State, "Nie można zmienić struktury tabeli: " + path,
                          "the copy is still open");
        // The contents must reach the disk before the new name does, or a power cut could leave
        // the table's name on an incomplete file.
        syncPath(copyPath, false);
        if (std::rename(copyPath.c_str(), path.c_str()) != 0)
            throw DbError(DbError::Kind::Io, "Nie można zmienić struktury tabeli: " + path, kavro::fs::SystemErrorText(errno));
    } catch (...) {
        // A failure to delete the copy must not replace the exception being passed on.
        try {
            kavro::db::deleteTable(copyPath);
        } catch (...) {
        }
        throw;
    }
    for (const char* suffix : {"-wal", "-shm"}) stdfs::remove(copyPath + suffix, ec);
    // The rename is a change to the folder, so it is durable only once the folder is synced.
    syncPath(folder.empty() ? std::string(".") : folder, true);
}

void SetFieldInAllRows(const std::string& path, std::string_view field, const kavro::db::Value& value) {
    kavro::db::Query q(kavro::fs::parentPath(path));
    q.exec("UPDATE " + kavro::db::quoteTableName(kavro::fs::fileName(path)) + " SET " + quoteIdentifier(field) +
               " = ?",
           {value});
}

kavro::db::FieldDef FieldDefinition(const kavro::db::Table& table, std::string_view field) {
    const int i = table.fieldIndex(field);
    if (i < 0)
        throw DbError(DbError::Kind::NotFound,
                      "Tabela " + table.path() + " nie ma pola " + std::string(field));
    return table.fields()[static_cast<std::size_t>(i)];
}

// Looks for an index of the same name or, for a primary one, the primary index under whatever
// name. If its kind, fields and (unless primary) case rule match, nothing is done; otherwise it is
// dropped and def added.
void EnsureIndex(kavro::db::Table& table, const kavro::db::IndexDef& def) {
    for (const kavro::db::IndexDef& have : table.indexes()) {
        const bool sameName = kavro::text::equalsNoCase(have.name, def.name);
        const bool samePrimary = def.primary && have.primary;
        if (!sameName && !samePrimary) continue;
        if (have.primary == def.primary && sameFields(have.fields, def.fields) &&
            (def.primary || have.caseInsensitive == def.caseInsensitive))
            return;
        table.dropIndex(have.name);
        break;
    }
    table.addIndex(def);
}

std::string IndexNamed(const kavro::db::Table& table, std::string_view name) {
    for (const std::string& n : table.indexNames())
        if (kavro::text::equalsNoCase(n, name)) return n;
    return {};
}

}  // namespace kavro::store
