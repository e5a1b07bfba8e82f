/*
 * Turns a text of numbers into symbol elements and carries out bulk changes on the stores and on
 * single drawings. ParseImportText draws its numbers from Reader and runs each element line
 * through ImportElements, so a bad result is reported with its line; ApplyImport later repeats
 * that conversion to fill a store. ApplyImport indexes by the block's symbol number without
 * checking it, so the blocks must have passed the parser's range tests. ExportText repairs nothing
 * itself: RepairOverflow has to run on the stores beforehand.
 */
#include "tools/symbolarz/maintenance.h"

#include <charconv>
#include <cmath>

namespace kavro::symbolarz {

namespace maintenance_detail {

// A value beyond the limit is moved one step towards zero, once: a coordinate of 107374180 becomes
// -2, a size of -107374180 becomes 2.
constexpr double OverflowLimit = 100000000.0;
constexpr double OverflowStep = 107374182.0;

// A line break counts as a blank, so the numbers of one record may be spread over several lines.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Numbers of the import text, a record at a time.
class Reader {
public:
    // Only a view is kept, so the text must outlive the reader.
    explicit Reader(std::string_view t) : t_(t) {}

    // Skips blanks; false at the end of the text.
    bool more() {
        while (at_ < t_.size() && blank(t_[at_])) step();
        return at_ < t_.size();
    }
    int line() const { return line_; }

    std::optional<double> real(bool last) {
        if (!more()) return std::nullopt;
        std::size_t from = at_;
        // from_chars takes a minus sign but no plus sign, so a plus is stepped over here.
        if (t_[from] == '+') ++from;
        double v = 0;
        auto [p, ec] = std::from_chars(t_.data() + from, t_.data() + t_.size(), v);
        // from_chars also accepts "inf" and "nan"; the finite test turns them away.
        if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
        return finish(static_cast<std::size_t>(p - t_.data()), last) ? std::optional<double>(v) : std::nullopt;
    }
    std::optional<long long> integer(bool last) {
        if (!more()) return std::nullopt;
        std::size_t from = at_;
        if (t_[from] == '+') ++from;
        long long v = 0;
        auto [p, ec] = std::from_chars(t_.data() + from, t_.data() + t_.size(), v);
        if (ec != std::errc()) return std::nullopt;
        const std::size_t end = static_cast<std::size_t>(p - t_.data());
        // from_chars stops at the point of "2.5" and reports 2. For a last number finish() would
        // then skip ".5" as the rest of the line, so the fraction or exponent has to be refused
        // here.
        if (end < t_.size() && (t_[end] == '.' || t_[end] == 'e' || t_[end] == 'E')) return std::nullopt;
        return finish(end, last) ? std::optional<long long>(v) : std::nullopt;
    }

private:
    void step() {
        if (t_[at_] == '\n') ++line_;
        ++at_;
    }
    // After a record's last number the rest of its line is skipped; any
    // other number must end at a blank.
    bool finish(std::size_t end, bool last) {
        if (!last && end < t_.size() && !blank(t_[end])) return false;
        at_ = end;
        // Stops in front of the line break, not behind it: the next more() passes it through
        // step(), which is what keeps the line count right.
        if (last) {
            while (at_ < t_.size() && t_[at_] != '\n') ++at_;
        }
        return true;
    }

    std::string_view t_;
    std::size_t at_ = 0;
    int line_ = 1;
};

bool usable(double v) { return std::isfinite(v) && std::fabs(v) <= MaxSymbolCoordinate; }

// Appends the value with three decimals, right-aligned to eight characters: 1.5 becomes "
// 1.500". A longer number is written in full, and one that does not fit the buffer leaves eight
// blanks.
void fixed3(std::string& out, double v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    const std::string_view s(buf, ec == std::errc() ? static_cast<std::size_t>(p - buf) : 0);
    if (s.size() < 8) out.append(8 - s.size(), ' ');
    out.append(s);
}

}  // namespace maintenance_detail

using namespace maintenance_detail;

std::vector<SymbolElement> ImportElements(const ImportBlock& b) {
    std::vector<SymbolElement> out;
    for (const ImportLine& l : b.Lines) {
        // A and C count upward while the library's Y counts downward, hence the swapped
        // subtraction. With P = 100 and Q = 200 the point A = 101, B = 203 becomes x = 3, y = -1.
        const double x1 = l.B - b.Q, y1 = b.P - l.A, x2 = l.D - b.Q, y2 = b.P - l.C;
        switch (l.Code) {
            case 0: out.push_back({x1, y1, x2, y2, 'l', 0}); break;
            case 1: {
                const double dx = x2 - x1, dy = y2 - y1;
                // m is the distance of the centre from the chord's middle, in chord lengths. A
                // chord from (0, 0) to (6, 0) with E = 5 gives sqrt(25/36 - 0.25) = 0.667 and the
                // centre (3, -4); E = -5 puts it on the other side, at (3, 4). The parser has
                // refused the empty chord and the short radius that would break this formula.
                double m = std::sqrt(l.E * l.E / (dx * dx + dy * dy) - 0.25);
                if (l.E < 0) m = -m;
                // The ends go out before the 'a' because ReadDrawing takes an arc's ends from the
                // points gathered ahead of it.
                out.push_back({x1, y1, x2, y2, '2', 0});
                out.push_back({m * dy + (x1 + x2) / 2, -m * dx + (y1 + y2) / 2, l.E, 0, 'a', 0});
                break;
            }
            // Circles use A, B and the radius E only; C and D must still be present as numbers in
            // the text.
            case 2: out.push_back({x1, y1, l.E, 0, 'e', 0}); break;
            case 3: out.push_back({x1, y1, l.E, 0, 'k', 0}); break;
            case 4: out.push_back({x1, y1, l.E, 0, 'm', 0}); break;
            case 5: out.push_back({x1, y1, l.E, 0, 'n', 0}); break;
            case 6: out.push_back({x1, y1, x2, y2, '2', 0}); break;
            case 7: out.push_back({x1, y1, 0, 0, '1', 0}); break;
            case 8: out.push_back({x1, y1, x2, y2, 'p', 0}); break;
            case 9: out.push_back({x1, y1, x2, y2, 'q', 0}); break;
            case 10: out.push_back({x1, y1, x2, y2, 'r', 0}); break;
            default: break;
        }
    }
    return out;
}

ReadResult<std::vector<ImportBlock>> ParseImportText(std::string_view text) {
    using R = ReadResult<std::vector<ImportBlock>>;
    // A block is a header of symbol, P, Q and count, followed by that many records of A to E and a
    // code. The header "12 100 200 2" thus claims the next two records, and whatever follows them
    // is read as a new header.
    Reader r(text);
    std::vector<ImportBlock> blocks;
    auto fail = [](int line, const std::string& what) {
        return R::Fail("Wiersz " + std::to_string(line) + ": " + what + ". Nic nie zostało wczytane.");
    };
    while (r.more()) {
        ImportBlock b;
        b.LineNo = r.line();
        const auto symbol = r.integer(false);
        const auto p = r.real(false);
        const auto q = r.real(false);
        if (!symbol || !p || !q) return fail(b.LineNo, "nagłówek symbolu nie jest liczbami");
        const auto n = r.integer(true);
        if (!n) return fail(b.LineNo, "brak liczby elementów w nagłówku symbolu");
        if (*symbol < 1 || *symbol > SymbolCount)
            return fail(b.LineNo, "numer symbolu " + std::to_string(*symbol) + " spoza zakresu 1..1024");
        // A count of 0 is accepted: ApplyImport then only removes the symbol's old elements.
        if (*n < 0 || *n > MaxSymbolElements)
            return fail(b.LineNo, "liczba elementów " + std::to_string(*n) + " spoza zakresu 0.." +
                                      std::to_string(MaxSymbolElements));
        if (!usable(*p) || !usable(*q)) return fail(b.LineNo, "punkt wstawienia poza zakresem");
        b.Symbol = static_cast<int>(*symbol);
        b.P = *p;
        b.Q = *q;
        for (long long i = 0; i < *n; ++i) {
            ImportLine l;
            if (!r.more()) return fail(r.line(), "brak elementu symbolu " + std::to_string(b.Symbol));
            l.LineNo = r.line();
            // Declarators of one declaration are evaluated left to right, so the five reads take
            // the numbers in text order. As arguments of a single call they would have no fixed
            // order.
            const auto a = r.real(false), bb = r.real(false), c = r.real(false), d = r.real(false), e = r.real(false);
            if (!a || !bb || !c || !d || !e) return fail(l.LineNo, "element nie jest liczbami");
            const auto code = r.integer(true);
            if (!code) return fail(l.LineNo, "brak kodu elementu");
            l.A = *a;
            l.B = *bb;
            l.C = *c;
            l.D = *d;
            l.E = *e;
            // The detour through unsigned keeps the low byte of negative codes defined: 257 counts
            // as 1, and -1 as 255, for which ImportElements writes nothing.
            l.Code = static_cast<int>(static_cast<unsigned long long>(*code) & 0xFF);
            // A block of just this line, with the header's insertion point, lets the real
            // conversion be tested line by line.
            ImportBlock one;
            one.P = b.P;
            one.Q = b.Q;
            one.Lines.push_back(l);
            if (l.Code == 1) {
                const double dx = (l.D - l.B), dy = (l.C - l.A);
                const double chord2 = dx * dx + dy * dy;
                if (chord2 == 0) return fail(l.LineNo, "łuk o zerowej cięciwie");
                // The radius is compared with half the chord, squared: for a chord of 6, radius 2
                // gives 4/36 = 0.11 and is refused, while radius 3 gives exactly 0.25 and puts the
                // centre on the chord.
                if (l.E * l.E / chord2 < 0.25) return fail(l.LineNo, "promień łuku krótszy niż połowa cięciwy");
            }
            // The converted values are tested, not the ones read: the shift by P and Q or a flat
            // arc's far centre can leave the range although the input numbers look ordinary.
            for (const SymbolElement& el : ImportElements(one))
                if (!usable(el.X1) || !usable(el.Y1) || !usable(el.X2) || !usable(el.Y2))
                    return fail(l.LineNo, "współrzędna poza zakresem");
            b.Lines.push_back(l);
        }
        blocks.push_back(std::move(b));
    }
    return R::Ok(std::move(blocks));
}

std::string ApplyImport(SymbolStore& store, const std::vector<ImportBlock>& blocks) {
    // Work goes on in a copy, so an error in a later block also discards the blocks before it.
    SymbolStore work = store;
    for (const ImportBlock& b : blocks) {
        // The old elements go before the total is taken, so a replaced symbol is not counted
        // twice. If a symbol occurs in two blocks, the later one wins.
        work.Remove(b.Symbol);
        StoreEntry& e = work.Index[static_cast<std::size_t>(b.Symbol - 1)];
        const std::vector<SymbolElement> el = ImportElements(b);
        if (work.Total() + static_cast<int>(el.size()) > MaxSymbolElements)
            return "Wiersz " + std::to_string(b.LineNo) + ": symbol nr " + std::to_string(b.Symbol) +
                   " nie mieści się w bibliotece (najwyżej " + std::to_string(MaxSymbolElements) +
                   " elementów). Nic nie zostało wczytane.";
        if (el.empty()) continue;
        const int h = work.InsertionPlace(b.Symbol);
        work.Insert(b.Symbol, h, el);
        e.First = static_cast<std::int16_t>(h);
        e.Last = static_cast<std::int16_t>(h + static_cast<int>(el.size()) - 1);
    }
    store = std::move(work);
    return {};
}

bool RepairOverflow(std::array<SymbolStore, ScaleCount>& stores) {
    bool repaired = false;
    for (SymbolStore& s : stores) {
        for (StoreEntry& e : s.Index) {
            // The flag follows the sign after the step: -107374180 becomes 2 with flag 1,
            // -107374190 becomes -8 with flag 0.
            if (e.LoadedSize < -OverflowLimit) {
                e.LoadedSize += OverflowStep;
                e.Flag = e.LoadedSize >= 0 ? 1 : 0;
                repaired = true;
            }
        }
        for (SymbolElement& el : s.Elements) {
            for (double* v : {&el.X1, &el.Y1, &el.X2, &el.Y2}) {
                if (*v > OverflowLimit) {
                    *v -= OverflowStep;
                    repaired = true;
                }
            }
        }
    }
    return repaired;
}

std::string ExportText(const std::array<SymbolStore, ScaleCount>& stores) {
    std::string out;
    for (int c = 0; c < ScaleCount; ++c) {
        const SymbolStore& s = stores[static_cast<std::size_t>(c)];
        out += "plik " + std::to_string(c) + "\r\nsr data\r\n";
        for (int n = 1; n <= SymbolCount; ++n) {
            const StoreEntry& e = s.Index[static_cast<std::size_t>(n - 1)];
            if (e.First <= 0) continue;
            out += std::to_string(n) + "\t" + std::to_string(e.First) + "\t" + std::to_string(e.Last) + "\t";
            fixed3(out, SymbolSize(s.ElementsOf(n), e.Flag));
            out += "\r\n";
        }
        out += "sr1 data\r\n";
        for (std::size_t j = 0; j < s.Elements.size(); ++j) {
            const SymbolElement& el = s.Elements[j];
            // Numbered from 1 to agree with First and Last in the index lines above.
            out += std::to_string(j + 1);
            for (double v : {el.X1, el.Y1, el.X2, el.Y2}) {
                out += '\t';
                fixed3(out, v);
            }
            out += '\t';
            out += el.Kind;
            out += '\t' + std::to_string(el.Width) + "\r\n";
        }
    }
    return out;
}

void Renumber(std::array<SymbolStore, ScaleCount>& stores) {
    // Built apart and value-initialised, so entries are never overwritten before they are read and
    // the places behind the last symbol end up blank.
    std::array<std::array<StoreEntry, SymbolCount>, ScaleCount> fresh {};
    int next = 0;
    for (int n = 1; n <= SymbolCount; ++n) {
        bool any = false;
        // A symbol used in one scale moves in all of them, which keeps its number the same
        // everywhere. Symbols 3 and 7 become 1 and 2; only index entries move, the elements stay
        // where they are.
        for (const SymbolStore& s : stores) any = any || s.HasElements(n);
        if (!any) continue;
        for (int c = 0; c < ScaleCount; ++c)
            fresh[static_cast<std::size_t>(c)][static_cast<std::size_t>(next)] =
                stores[static_cast<std::size_t>(c)].Index[static_cast<std::size_t>(n - 1)];
        ++next;
    }
    for (int c = 0; c < ScaleCount; ++c) stores[static_cast<std::size_t>(c)].Index = fresh[static_cast<std::size_t>(c)];
}

void WidenThinLines(SymbolDrawing& d) {
    ReplaceWidth(d, 0, 1, true, true, true);
}

bool DoubleSmallCircles(SymbolStore& store) {
    bool any = false;
    for (SymbolElement& el : store.Elements) {
        // X2 is the radius in millimetres. A further run doubles again whatever is still small:
        // 0.05 becomes 0.1, then 0.2, and then stays.
        if ((el.Kind == 'e' || el.Kind == 'k' || el.Kind == 'm' || el.Kind == 'n') && el.X2 <= 0.15) {
            el.X2 *= 2;
            any = true;
        }
    }
    return any;
}

void ReplaceWidth(SymbolDrawing& d, int from, int to, bool lines, bool circles, bool arcs) {
    // A read-only drawing may lack figures of its symbol; marking it changed would let StoreSymbol
    // replace the full symbol with the part that was read.
    if (d.ReadOnly || from == to || from < 0 || to < 0 || from > 6 || to > 6) return;
    const auto f = static_cast<std::uint8_t>(from), t = static_cast<std::uint8_t>(to);
    // Exact positions are left in force, since DrawingElements combines them with the current
    // width.
    auto change = [&](std::uint8_t& w) {
        if (w == f) {
            w = t;
            d.Changed = true;
        }
    };
    if (lines)
        for (Polyline& p : d.Polylines) change(p.Width);
    if (circles)
        for (Circle& c : d.Circles) change(c.Width);
    if (arcs)
        for (Arc& a : d.Arcs) change(a.Width);
}

}  // namespace kavro::symbolarz
