/*
 * Row rules and row edits for the crane-rail task, which holds section rows and coordinate rows
 * side by side. DataKind selects the list that the counting and deleting functions work on.
 * Section rows grow and shrink but keep at least one row when deleting, while deleting and pasting
 * coordinate rows leave that list's length fixed. The edits return false without changing anything
 * when a position or amount does not fit.
 */
#include "compute/special/cranedata.h"

namespace kavro::crane {

// The extra values and the status do not count: a row holding only those is still empty.
bool CraneSectionRow::Empty() const {
    return numer.empty() && !Present(chainage) && !Present(a) && !Present(b) && !Present(R) && !Present(Hl) &&
           !Present(Hp);
}

bool CraneCoordRow::Empty() const { return numer.empty() && !Present(X) && !Present(Y) && !Present(H); }

bool CraneResultRow::Used() const {
    return !leftNumber.empty() || Present(leftX) || Present(R) || !rightNumber.empty() || Present(rightX);
}

// Stops at the first incomplete row, even if complete ones follow. With rows 0, 1 and 3 filled
// this gives 2, while CountRowsToKeep gives 4.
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

// Both options must be read before the assignment, which resets everything in the task.
void ClearTask(CraneTask& t) {
    const bool horizontal = t.options.HorizontalOnly;
    const int decimals = t.options.CorrectionDecimals;
    t = CraneTask{};
    t.options.HorizontalOnly = horizontal;
    t.options.CorrectionDecimals = decimals;
}

bool InsertSectionRow(CraneTask& t, int row) {
    if (row < 0 || row > static_cast<int>(t.sections.size())) return false;
    t.sections.insert(t.sections.begin() + row, CraneSectionRow{});
    return true;
}

bool DeleteRow(CraneTask& t, int row) {
    if (t.options.DataKind == 1) {
        if (row < 0 || row >= static_cast<int>(t.coords.size())) return false;
        t.coords.erase(t.coords.begin() + row);
        // Replaces the erased row at the end, so the list keeps its length.
        t.coords.push_back(CraneCoordRow{});
        return true;
    }
    if (row < 0 || row >= static_cast<int>(t.sections.size())) return false;
    if (t.sections.size() == 1) t.sections[0] = CraneSectionRow{};
    else t.sections.erase(t.sections.begin() + row);
    return true;
}

// A list of 298 rows can still grow to 299; at 299 it stays as it is.
bool GrowSections(CraneTask& t, int row) {
    const int n = static_cast<int>(t.sections.size());
    if (row != n - 1 || n >= kMaxSections - 1) return false;
    t.sections.push_back(CraneSectionRow{});
    return true;
}

bool PasteCoordRows(CraneTask& t, int cursor, const std::vector<PastedPoint>& points) {
    int n = 0;
    while (n < static_cast<int>(t.coords.size()) && !t.coords[static_cast<std::size_t>(n)].Empty()) ++n;
    const int c = static_cast<int>(points.size());
    if (c == 0 || n + c > kCoordRows) return false;
    // With 5 leading rows and cursor 2, three points take rows 2 to 4 and the old row 2 moves to
    // 5. A cursor outside the leading rows appends at 5.
    const int at = cursor >= 0 && cursor < n ? cursor : n;
    std::vector<CraneCoordRow> made(static_cast<std::size_t>(c));
    for (int i = 0; i < c; ++i) {
        const PastedPoint& p = points[static_cast<std::size_t>(i)];
        CraneCoordRow& r = made[static_cast<std::size_t>(i)];
        std::size_t cut = 0;
        // Cuts by characters, not bytes: each pass takes one lead byte and its UTF-8 continuation
        // bytes (10xxxxxx), so a multi-byte letter is never split.
        for (int k = 0; cut < p.numer.size() && k < kNumberChars; ++k) {
            ++cut;
            while (cut < p.numer.size() && (static_cast<unsigned char>(p.numer[cut]) & 0xC0) == 0x80) ++cut;
        }
        r.numer = p.numer.substr(0, cut);
        r.X = p.X;
        r.Y = p.Y;
        r.H = p.H;
    }
    t.coords.insert(t.coords.begin() + at, made.begin(), made.end());
    // The insertion made the list longer by the pasted count; this brings it back to the fixed
    // length from the end.
    t.coords.resize(kCoordRows);
    return true;
}

}  // namespace kavro::crane
