#include "core/edits/mapscale.h"

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"

namespace kavro::edits {

void ChangeMapScale(Ttabele& t, double scale) {
    if (!detail::hasMap(t) || scale == t.MapScale) return;
    detail::EditContext ctx(t);
    ctx.join(t.Opis);
    const double before = t.MapScale;
    try {
        t.SetMapScale(scale);
        ctx.commit();
    } catch (...) {
        t.MapScale = before;  // the rows go back with the transaction
        throw;
    }
}

}  // namespace kavro::edits
