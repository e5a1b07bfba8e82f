/*
 * Gives an SQLite connection a collation that ignores letter case and its own upper() and lower(),
 * all based on the text library's case rules. registerCollation installs the three; the
 * extension's entry point calls the same function after taking over SQLite's routine table.
 */
#include "platform/db/collation.h"

// Built twice: into the table layer, linked with SQLite, and into the
// loadable extension (KAVRO_SQLITE_EXTENSION), which reaches SQLite through
// the routines the loading program hands it.
#ifdef KAVRO_SQLITE_EXTENSION
#include <sqlite3ext.h>
// Declares the pointer through which the SQLite calls of the extension build go;
// SQLITE_EXTENSION_INIT2 fills it.
SQLITE_EXTENSION_INIT1
#else
#include <sqlite3.h>
#endif

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "platform/text/codepage.h"

namespace kavro::db {
namespace {

// SQLite hands over lengths, as the texts need not end with a NUL.
int collateNoCase(void*, int la, const void* a, int lb, const void* b) {
    return text::compareNoCase(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(la)),
                               std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lb)));
}

// Wraps a text function as an SQLite callback. The function is a template argument, so no user
// data has to be passed at registration.
template <std::string (*Map)(std::string_view)>
void caseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* t = sqlite3_value_text(argv[0]);
    // Asked after sqlite3_value_text, which may convert the value, so that the length is that of
    // the UTF-8 text.
    const int n = sqlite3_value_bytes(argv[0]);
    // NULL values were dealt with above, so a null pointer here means that memory ran out.
    if (!t) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // No exception may leave into SQLite.
    try {
        const std::string r =
            Map(std::string_view(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)));
        // SQLITE_TRANSIENT makes SQLite copy the text, as r is destroyed at the end of this block.
        sqlite3_result_text(ctx, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (...) {
        sqlite3_result_error(ctx, "case mapping failed", -1);
    }
}

std::string toUpperFn(std::string_view s) { return text::toUpper(s); }
std::string toLowerFn(std::string_view s) { return text::toLower(s); }

}  // namespace

int registerCollation(sqlite3* db) {
    int rc = sqlite3_create_collation_v2(db, "kavro_nocase", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
    // Deterministic functions may be used in indexes; innocuous ones stay usable in views and
    // triggers when the schema is not trusted.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Replaces the built-in function of this name with one argument. Each step runs just when the
    // one before succeeded, so rc keeps the first error.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, caseFunction<toUpperFn>, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, caseFunction<toLowerFn>, nullptr, nullptr,
                                        nullptr);
    return rc;
}

}  // namespace kavro::db

#ifdef KAVRO_SQLITE_EXTENSION
// The entry point that SQLite derives from the file name kavro_sqlite.so.
extern "C" __attribute__((visibility("default"))) int sqlite3_kavrosqlite_init(sqlite3* db, char** errorMessage,
                                                                                 const sqlite3_api_routines* api) {
    // Must come before any other SQLite call, since those go through the pointer it sets.
    SQLITE_EXTENSION_INIT2(api);
    const int rc = kavro::db::registerCollation(db);
    if (rc != SQLITE_OK && errorMessage)
        *errorMessage = sqlite3_mprintf("kavro_sqlite: %s", sqlite3_errstr(rc));
    return rc;
}
#endif
