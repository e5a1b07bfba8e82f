#pragma once
// One transaction over every table file that an edit writes, also when the
// edit learns of a file only on the way (a layer's data set). The first
// scope is taken over the anchor file (normally the point table) and the
// files given with it; each file added later joins it through a scope taken
// together with the anchor, so that every file commits with the anchor's
// transaction and an error rolls all of them back. Inside a transaction that
// is already open on the anchor (a batch), everything joins that one.
//
// Scopes are closed last-in first-out: commit() and the destructor close the
// later ones first. Closed cursors are left out.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/table.h"

namespace kavro::store {

class EditScope {
public:
    // `anchor` must outlive the scope. Closed, the first file added takes
    // its place.
    explicit EditScope(kavro::db::Table& anchor);
    // Opens at once over the anchor and `tables`.
    EditScope(kavro::db::Table& anchor, std::initializer_list<kavro::db::Table*> tables);
    ~EditScope();
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

    // Puts the tables' files into the transaction (opening it over the anchor
    // and them when it is not open yet). Files already in it, closed cursors
    // and memory tables add nothing.
    void add(std::initializer_list<kavro::db::Table*> tables);
    void add(kavro::db::Table& table) { add({&table}); }
    // Whether the file of `table` is in the transaction.
    bool covers(const kavro::db::Table& table) const;
    bool isOpen() const { return !scopes_.empty(); }

    void commit();
    void rollback();

private:
    kavro::db::Table* anchor_;
    std::vector<std::string> files_;
    std::vector<std::unique_ptr<kavro::db::Transaction>> scopes_;
};

}  // namespace kavro::store
