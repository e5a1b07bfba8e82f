#pragma once
// Tlisttabele: the open project's list of point tables. Windows, computations,
// importers and exporters get the shared table object of a point table by
// name (AcquireTable) and give it back (ReleaseTable); the list counts them.
//
// Handles are shared pointers: a holder's table object never dangles. The
// last release closes the object, and so does the destruction of the list;
// a holder that still keeps the pointer then has a valid, closed object.
//
// Creating the list applies the project's files: opcje.INI to the options
// record it is given (and the code dictionary of its code set), the opening
// time to projekt.INI, the project's recent codes, and the upgrade of its
// point-document tables.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/services/lastcodes.h"
#include "core/store/storeoptions.h"

class Ttabele;
class tkodk;
struct Topcja;

struct Ttabeleitems {
    std::int32_t UseCount = 0;
    std::string Name;  // exactly as acquired
    std::shared_ptr<Ttabele> Table;
};

// Switches the code dictionary `codes` to code set `set`: saves it, loads the
// code-set record of the set's family and, for a set from 0 to 6, names the
// set's code table, then loads it again. Errors are shown, not thrown. A
// negative set or no dictionary does nothing.
void SwitchCodeSet(tkodk* codes, int set);

class Tlisttabele {
public:
    // The project folder exactly as given (without a trailing '/'). The
    // project's opcje.INI is applied to `options` (none: nothing is applied,
    // nor is the code set switched); the store's options are then taken from
    // it, with the code display mode `characterCodes` and the code
    // dictionary `codes` (not owned; switched to the project's code set). An
    // error of the point-document upgrade reaches the caller; the options
    // already applied stay applied.
    explicit Tlisttabele(std::string projectFolder, Topcja* options = nullptr, bool characterCodes = false,
                         tkodk* codes = nullptr);
    // Closes every table object, whatever its use count.
    virtual ~Tlisttabele();
    Tlisttabele(const Tlisttabele&) = delete;
    Tlisttabele& operator=(const Tlisttabele&) = delete;

    // The shared table object of point table `name` (compared exactly, case
    // included), opened on first use; null when <name>.db does not exist.
    // Errors of the opening (kavro::db::DbError) reach the caller and add no
    // entry. Match every non-null result with one ReleaseTable.
    std::shared_ptr<Ttabele> AcquireTable(const std::string& name);
    // Gives back one acquisition; the last one closes the object. A table
    // that no entry holds is ignored.
    void ReleaseTable(const Ttabele* table);
    // Makes the committed changes of every open table durable, with the
    // progress gauge.
    void SaveAll();
    // Makes `codes` (not owned; may be null) the code dictionary of the list
    // and of every table object it holds, e.g. before the old one goes.
    void SetCodeDictionary(tkodk* codes);
    // Line n (0-based) of the project's opis.txt; empty when there is none.
    std::string GetDescriptionLine(int n) const;

    const std::string& ProjectFolder() const { return projectFolder_; }
    // The options each table object gets when it is opened.
    kavro::store::StoreOptions Options;
    const std::vector<Ttabeleitems>& Entries() const { return entries_; }
    // The project's recent object codes, read from its projekt.INI.
    RecentCodes Recent;

private:
    std::string projectFolder_;
    std::vector<Ttabeleitems> entries_;
};

// One acquisition for the life of the handle. Releasing goes through the
// table's own list, so a handle that outlives the list is harmless.
class ScopedTable {
public:
    ScopedTable(Tlisttabele& list, const std::string& name) : table_(list.AcquireTable(name)) {}
    ~ScopedTable() { reset(); }
    ScopedTable(const ScopedTable&) = delete;
    ScopedTable& operator=(const ScopedTable&) = delete;

    void reset();
    explicit operator bool() const { return table_ != nullptr; }
    Ttabele* operator->() const { return table_.get(); }
    Ttabele& operator*() const { return *table_; }
    const std::shared_ptr<Ttabele>& get() const { return table_; }

private:
    std::shared_ptr<Ttabele> table_;
};

// Moves the map scales of an old project's idt.db (fields nazwa, skala) into
// projekt.INI [Dane mapy] and deletes idt.db. idt.db is deleted only after
// projekt.INI was written; an idt.db that cannot be read is left as it is.
// Nothing is reported.
void MigrateIdtTable(const std::string& projectName);
