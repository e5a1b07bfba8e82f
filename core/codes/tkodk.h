#pragma once
// tkodk: the object-code dictionary of one code table of a surveying
// instruction, held in memory with three orders (by id_k, by kod_z, by kod_l)
// and a display list for the code table window.
//
// Its data comes from the code table <Folder>/<TableName>.db, imported once
// into the stream file <Folder>/<TableName> (no extension); from then on only
// the stream file is read and written (see codestream.h for its layout).
//
// Lookups follow one pattern: choose the order (SetIndexfieldnames), put the
// key into Current, call FindKey, and on true read Current. Character codes
// are looked up in upper case (Polish letters too) and ordered byte by byte
// as code page 1250, a proper prefix first.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/services/lastcodes.h"

namespace kavro {
// A code dictionary's stream file is damaged, or the dictionary refuses to
// overwrite it. The message is Polish text for the user and names the file.
class CodeDictionaryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
}  // namespace kavro

struct CodeRecord {
    std::int32_t id_k = 0;     // unique in a dictionary; what points and objects store
    std::string kod_z;         // character code, at most 10 characters
    std::int32_t kod_l = 0;    // numeric code
    std::int32_t grupa = 0;    // group number
    std::string n_obiektu;     // object name, at most 170 characters
    std::int32_t symbol = -1;  // symbol number, -1 none

    bool operator==(const CodeRecord&) const = default;
};

constexpr std::size_t CodeCharLength = 10;
constexpr std::size_t CodeNameLength = 170;

class tkodk {
public:
    tkodk();
    ~tkodk();
    tkodk(const tkodk&) = delete;
    tkodk& operator=(const tkodk&) = delete;

    std::string TableName;  // e.g. "i_k1", without extension
    std::string Folder;     // folder of the code table and of the stream file
    CodeRecord Current;     // search keys in, found records out

    // Empties the dictionary and fills it from Folder/TableName: imports the
    // .db table when there is no stream file yet (and writes the stream file),
    // then reads the stream file. Neither file: an empty dictionary. Errors of
    // the table and file layers and CodeDictionaryError reach the caller; the
    // dictionary is then empty and LoadFailed() is true. IndexMode is 0.
    void Load();
    // Writes the stream file from the identifier order, replacing the old one
    // atomically. Refused (CodeDictionaryError) while LoadFailed(): a file
    // that could not be loaded is never overwritten by an empty dictionary.
    void Save();
    void WriteStream() { Save(); }
    // Path of the stream file (an existing file's own spelling of the name).
    std::string StreamPath() const;
    // True after a Load that failed, until a Load succeeds.
    bool LoadFailed() const { return loadFailed_; }

    // "id_k" mode 0, "kod_z" mode 1, "kod_l" mode 2, without regard to case;
    // any other text leaves the mode.
    void SetIndexfieldnames(std::string_view name);
    std::string GetIndexfieldnames() const;  // lower case
    int IndexMode() const { return indexMode_; }
    int GetRecordcount() const;

    // Looks up Current's key field of the current mode (kod_z cut to 10
    // characters and upper-cased; the lowest id_k of equal codes) and copies
    // the found record into Current. After a failed lookup Current holds the
    // next record of the order (or the key with id_k -1) in modes 1 and 2,
    // the key in mode 0.
    bool FindKey();
    // The first record of the current order into Current, Eof cleared; on an
    // empty dictionary nothing changes.
    void First();
    // The record after Current's in the current order (the first when
    // Current's is not there) into Current; sets Eof and leaves Current when
    // there is none.
    void Next();
    bool Eof() const { return eof_; }

    std::int32_t HighestId() const { return highestId_; }
    // HighestId + 1 into HighestId and Current.id_k.
    void NewId();
    // Stores Current (kod_z upper-cased, texts cut to their lengths) as the
    // record of its id_k, new (at the end of the rows) or replacing (keeping
    // its row). Writes no file.
    void Post();
    // Removes the record with Current's id_k from every order and the rows.
    void Delete();
    // Reorders the rows by "kod_z", "kod_l" or "grupa" (then id_k); other
    // names leave them.
    void SortList(std::string_view fieldName);

    // The display list of the code table window.
    int RowCount() const;
    const CodeRecord& Row(int index) const;  // 0-based; std::out_of_range outside
    // The record with the highest id_k; nullptr when empty.
    const CodeRecord* LastRecord() const;
    // Lookup by id_k that leaves Current and the mode alone; nullptr when absent.
    const CodeRecord* FindById(std::int32_t id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int indexMode_ = 0;
    bool eof_ = false;
    bool loadFailed_ = false;
    std::int32_t highestId_ = 0;
};

// The lookup of code ids that fills the recent codes from `dictionary`
// (none for nullptr). The dictionary must outlive it.
LastCodeLookup RecentCodeLookup(const tkodk* dictionary);
