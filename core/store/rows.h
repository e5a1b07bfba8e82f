#pragma once
// Walking the rows of a cursor.
#include "platform/db/table.h"

namespace kavro::store {

// Calls `f` with each row of the cursor's order (within its range) current.
template <typename F>
void forEachRow(kavro::db::Table& t, F&& f) {
    t.first();
    while (t.hasCurrent()) {
        f();
        t.next();
        if (t.eof()) break;
    }
}

}  // namespace kavro::store
