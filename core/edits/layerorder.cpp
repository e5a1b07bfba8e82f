/*
 * Wraps the table's own renumbering in one edit, which opis joins before a row is written.
 */
#include "core/edits/layerorder.h"

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"

namespace kavro::edits {

void RenumberLayerOrder(Ttabele& t) {
    if (!detail::hasMap(t) || t.Opis.isReadOnly()) return;
    detail::EditContext ctx(t);
    ctx.join(t.Opis);
    t.RenumberLayerOrder();
    ctx.commit();
}

}  // namespace kavro::edits
