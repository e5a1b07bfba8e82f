#include "compute/special/cranedata.h"

namespace kavro::crane {

bool CraneSectionRow::Empty() const {
    return numer.empty() && !Present(chainage) && !Present(a) && !Present(b) && !Present(R) && !Present(Hl) &&
           !Present(Hp);
}

bool CraneCoordRow::Empty() const { return numer.empty() && !Present(X) && !Present(Y) && !Present(H); }

bool CraneResultRow::Used() const {
    return !leftNumber.empty() || Present(leftX) || Present(R) || !rightNumber.empty() || Present(rightX);
}

int CountFilledRows(const CraneTask& t) {
    int n = 0;
    if (t.options.DataKind == 1) {
        for (const CraneCoordRow& r : t.coords) {
            if (r.numer.empty() || !Present(r.X) || !Present(r.Y)) break;
            ++n;
        }
    } else {
        for (const CraneSectionRow& r : t.sections) {
            if (r.numer.empty() || !Present(r.chainage)) break;
            ++n;
        }
    }
    return n;
}

int CountRowsToKeep(const CraneTask& t) {
    int n = 0;
    if (t.options.DataKind == 1) {
        for (int i = 0; i < static_cast<int>(t.coords.size()); ++i)
            if (!t.coords[i].Empty()) n = i + 1;
    } else {
        for (int i = 0; i < static_cast<int>(t.sections.size()); ++i)
            if (!t.sections[i].Empty()) n = i + 1;
    }
    return n;
}

void ClearTask(CraneTask& t) {
    const bool horizontal = t.options.HorizontalOnly;
    const int decimals = t.options.CorrectionDecimals;
    t = CraneTask{};
    t.options.HorizontalOnly = horizontal;
    t.options.CorrectionDecimals = decimals;
}

}  // namespace kavro::crane
