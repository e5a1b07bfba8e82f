#pragma once
// Internal to platform/db: the VFS that the layer's connections open their
// files with. It is SQLite's default VFS (whatever was the default when it was
// first asked for) except for the WAL: SQLite writes each WAL frame as two
// writes (its 24-byte header, then its page), and this VFS gathers the frames
// of one transaction and writes them together when the frame that commits it
// is complete (or before any other use of the WAL file: a read, a sync, a
// truncation, its size, a file control, closing it; or when the gathered
// frames reach 64 KB). Only that pattern is gathered: any other write goes
// straight through.
//
// Nothing changes for recovery: a frame reaches other connections only
// through the WAL index once its transaction committed, which is after the
// write of its commit frame returned, and a kill before that write leaves
// the transaction uncommitted whether its earlier frames were on disk or not.
// Syncs come after every gathered byte is written.
namespace kavro::db {

// The VFS's name; registers it (over the default VFS of that moment) on
// first use. A test's VFS that is to see every write wraps this one.
const char* walWritesVfs();
// The VFS for sqlite3_open_v2: this one, or nullptr (the default) when another
// VFS was made the default since (a test's, over this one).
const char* connectionVfs();

}  // namespace kavro::db
