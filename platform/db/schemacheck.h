#pragma once
// Internal to platform/db: a table file is outside input. These checks refuse
// one that holds schema objects the layer does not make (triggers, views,
// virtual or foreign tables, columns or indexes built otherwise than from its
// own field and index definitions), before anything is written into it.
#include <sqlite3.h>

#include <memory>
#include <string>

namespace kavro::db {

class Schema;

// Checks the objects of the database `schemaName` ("main" or an attached
// name) on `db`. With `schema` (the definitions the file holds) the SQL of
// every object is compared with what the layer writes for them; without it
// only the kinds and names of the objects are checked. Throws DbError Damaged.
void checkSchemaObjects(sqlite3* db, const std::string& schemaName, const Schema* schema,
                        const std::string& file);

// Reads the file on a private connection that writes nothing into it (no
// journal or WAL recovery, no new -wal file) and runs the whole check. A file
// left with a hot rollback journal is recovered and checked in a private copy.
// The file must have passed checkTableFile. A lock another process holds is
// waited for busyTimeoutMs at most. Throws DbError.
void inspectTableFile(const std::string& path, int busyTimeoutMs = 2000);

// Whether a -wal or -journal file lies beside the table file. Without one,
// a connection that may write changes nothing in the file when it first
// reads it, so the checks can run on that connection (checkOpenedTableFile);
// with one, the file is inspected first (inspectTableFile).
bool hasJournalBeside(const std::string& path);

// The whole check of inspectTableFile on the connection that will be used;
// returns the definitions the file holds. Throws DbError as
// inspectTableFile does.
std::shared_ptr<Schema> checkOpenedTableFile(sqlite3* db, const std::string& path);

// Applies the connection settings that keep a database's schema from running
// anything: defensive mode, untrusted schema, triggers and views off.
void harden(sqlite3* db);

}  // namespace kavro::db
