/*
 * Keeps a point's code, its text, its place in the symbol palette, its layer and its angle in step
 * while the user edits any of them. The constructor collects the groups and layers once; layout
 * then packs one group's symbols into a grid, and Click and Draw both read that grid by slot
 * number. Typed text becomes a code through lookupText, after which selectCode moves the palette
 * and findLayer the layer lists, so code_ and codeText_ must be set before those two run. The
 * tables are only read until Accept, which checks both texts and may store a code-to-layer row.
 */
#include "core/codes/window/codechooser.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/codes/codesetgroups.h"
#include "core/codes/window/symbolsheet.h"
#include "core/edits/layerrows.h"
#include "core/store/Ttabele.h"
#include "map/graphics/graphics.h"
#include "map/symbols/symbollibrary.h"
#include "platform/db/table.h"

namespace kavro::codes {

namespace {

// Groups and palette are built by trying each id from 1 up to this one. A code with a higher id
// gets no slot, though lookupText can still find it.
constexpr std::int32_t kHighestCode = 2048;

// The dictionary's order is put back when a lookup is done.
class KeepOrder {
public:
    // Restores the field order on every way out of a lookup, including the early return for
    // unreadable text. It does not restore codes_.Current, which the lookup overwrites.
    explicit KeepOrder(tkodk& codes) : codes_(codes), order_(codes.GetIndexfieldnames()) {}
    ~KeepOrder() { codes_.SetIndexfieldnames(order_.empty() ? "id_k" : order_); }

private:
    tkodk& codes_;
    std::string order_;
};

// True only when the entire text is a number that fits: "12" passes, while "", "12a", " 12" and
// "+12" fail. `out` may already be changed on failure, as "12a" stores 12 before the leftover
// letter is noticed.
bool readWhole(const std::string& text, std::int32_t& out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// Reads with a decimal point whatever the locale, so "12,5" fails at the comma. A leading plus is
// skipped by hand because from_chars does not take one, and the last test turns away "inf" and
// "nan", which it does take.
bool readReal(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto r = std::from_chars(begin, end, out);
    return begin != end && r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// Both corners are inclusive and are clipped to the image first. The mask flips red, green and
// blue but not the top byte, and the pixels must be 32 bits wide.
void invertRect(QImage& image, int l, int t, int r, int b) {
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, image.width() - 1);
    b = std::min(b, image.height() - 1);
    for (int y = t; y <= b; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = l; x <= r; ++x) line[x] ^= 0x00FFFFFFu;
    }
}

}  // namespace

CodeChooser::CodeChooser(tkodk& codes, Ttabele& table, const SymbolLibrary& library, const CodeChoiceValues& values,
                         int mode, bool characterCodes)
    : Position(values), codes_(codes), table_(table), library_(library), in_(values), mode_(mode),
      characterCodes_(characterCodes) {
    // groupIndex_ leads from a group to its list entry and groups_ leads back. If only groups 1, 4
    // and 7 have a drawable symbol, groups_ is {1, 4, 7}, groupIndex_[4] is 1 and groupIndex_[2]
    // stays -1.
    groupIndex_.fill(-1);
    std::array<bool, CodeSetGroupCount> present{};
    for (std::int32_t id = 1; id <= kHighestCode; ++id) {
        const CodeRecord* r = codes_.FindById(id);
        if (!r || symbolOf(id) == 0 || r->grupa < 0 || r->grupa >= CodeSetGroupCount) continue;
        present[static_cast<std::size_t>(r->grupa)] = true;
    }
    for (int g = 0; g < CodeSetGroupCount; ++g) {
        if (!present[static_cast<std::size_t>(g)]) continue;
        groupIndex_[static_cast<std::size_t>(g)] = static_cast<int>(groups_.size());
        groups_.push_back(g);
    }
    if (groups_.size() > 1) groupEntry_ = 1;

    kavro::db::Table opis = table_.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    opis.setIndex("");
    std::vector<std::pair<std::int32_t, std::string>> layers;
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
        layers.emplace_back(static_cast<std::int32_t>(opis.field("Nr").asInteger()), opis.field("Nazwa").asString());
    // Layers with an equal Nr stay in the order they were read. The two vectors filled below run
    // in parallel, so one row number serves for both name and number.
    std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [nr, name] : layers) {
        layerNumbers_.push_back(nr);
        layerNames_.push_back(name);
    }

    // Group 1 is laid out first so that there is a palette even if the starting code is unknown or
    // its group has no list entry. The code text has to be set before findLayer, which uses it to
    // mark the row in the layer's code list.
    group_ = 1;
    layout();
    code_ = in_.Code;
    selectCode(code_);
    CodeRecord r;
    if (findById(code_, r)) {
        codeText_ = codeTextOf(r);
        name_ = r.n_obiektu;
    }
    findLayer();
    angleText_ = FloatToStrDot(in_.Angle);
}

std::string CodeChooser::Caption() const {
    switch (mode_) {
    case 0: return "Zmiana kodu punktu";
    case 1: return "Tworzenie kopi punktu";
    default: return "Symbole";
    }
}

std::vector<std::string> CodeChooser::GroupEntries() const {
    std::vector<std::string> out;
    for (int g : groups_) out.push_back(CodeSetGroupName(g));
    return out;
}

std::string CodeChooser::codeTextOf(const CodeRecord& r) const {
    return characterCodes_ ? r.kod_z : std::to_string(r.kod_l);
}

bool CodeChooser::findById(std::int32_t id, CodeRecord& out) const {
    if (id < 1) return false;
    const CodeRecord* r = codes_.FindById(id);
    if (!r) return false;
    out = *r;
    return true;
}

// Returns 0 for an unknown code, a symbol number out of range or a symbol the library has no
// elements for. Callers take 0 as "nothing to draw" and leave the code out of the palette.
std::int32_t CodeChooser::symbolOf(std::int32_t code) const {
    const CodeRecord* r = codes_.FindById(code);
    if (!r || r->symbol < 1 || r->symbol > SymbolCount) return 0;
    const SymbolIndexEntry* e = library_.Entry(r->symbol);
    return e && e->First != 0 ? r->symbol : 0;
}

// Gives the id of the code, or -1. Character codes are cut to CodeCharLength before the search, so
// longer text finds the code that equals its beginning. The id is copied into the return value
// before `keep` puts the old order back.
std::int32_t CodeChooser::lookupText(const std::string& text) const {
    KeepOrder keep(codes_);
    if (characterCodes_) {
        codes_.SetIndexfieldnames("kod_z");
        codes_.Current = {};
        codes_.Current.kod_z = text.substr(0, CodeCharLength);
    } else {
        std::int32_t n = 0;
        if (!readWhole(text, n)) return -1;
        codes_.SetIndexfieldnames("kod_l");
        codes_.Current = {};
        codes_.Current.kod_l = n;
    }
    return codes_.FindKey() ? codes_.Current.id_k : -1;
}

int CodeChooser::CellAt(int row, int column) const {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return 0;
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Slot numbers start at 1, because 0 marks an empty cell in cells_ and "no slot" in slot_. Every
// access to slots_ therefore subtracts 1.
int CodeChooser::lastSlotWith(std::int32_t code) const {
    for (int k = static_cast<int>(slots_.size()); k >= 1; --k)
        if (slots_[static_cast<std::size_t>(k - 1)].Code == code) return k;
    return 0;
}

void CodeChooser::layout() {
    slots_.clear();
    for (std::int32_t id = 1; id <= kHighestCode && slots_.size() < kMaxSlots; ++id) {
        const CodeRecord* r = codes_.FindById(id);
        if (!r || r->grupa != group_) continue;
        const std::int32_t symbol = symbolOf(id);
        if (symbol == 0) continue;
        const SymbolBox box = SymbolBoxOf(library_.ElementsOf(symbol), kColumns);
        Slot s;
        s.Code = id;
        s.Height = box.Height;
        s.Width = box.Width;
        s.CentreX = box.CentreX;
        s.CentreY = box.CentreY;
        slots_.push_back(s);
    }
    rowsUsed_ = PackSymbolBoxes(slots_, cells_);
    top_ = 0;
    // Slot numbers belong to one layout only, so the selection is found again from code_. It
    // becomes 0 when the current code is not in this group.
    slot_ = lastSlotWith(code_);
}

void CodeChooser::ChooseGroupEntry(int entry) {
    if (entry < 0 || entry >= static_cast<int>(groups_.size())) return;
    groupEntry_ = entry;
    group_ = groups_[static_cast<std::size_t>(entry)];
    layout();
}

void CodeChooser::Scroll(int position) {
    if (!ScrollShown()) return;
    top_ = std::clamp(position, 0, ScrollMaximum());
}

// Callers set code_ to the same code first, since layout also reads it. An unknown code clears the
// name and the selection but leaves the group and its palette showing.
void CodeChooser::selectCode(std::int32_t code) {
    name_.clear();
    CodeRecord r;
    if (findById(code, r)) {
        if (r.grupa >= 0 && r.grupa < CodeSetGroupCount) {
            const int entry = groupIndex_[static_cast<std::size_t>(r.grupa)];
            if (entry >= 0) ChooseGroupEntry(entry);
        }
        name_ = r.n_obiektu;
        slot_ = lastSlotWith(code);
    } else {
        slot_ = 0;
    }
}

void CodeChooser::findLayer() {
    layer_ = 0;
    layerRow_ = -1;
    kavro::db::Table owik = table_.Owik.openAnother(kavro::db::OpenMode::ReadOnly);
    owik.setIndex("");
    for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next()) {
        // The first row with this code decides its layer, even if further rows place it on others.
        // If that layer is not in the name list, layer_ is still set while layerRow_ stays -1.
        if (owik.field("Kod").isNull() || owik.field("Kod").asInteger() != code_) continue;
        layer_ = static_cast<std::int32_t>(owik.field("Id_w").asInteger());
        const auto it = std::find(layerNumbers_.begin(), layerNumbers_.end(), layer_);
        if (it != layerNumbers_.end()) layerRow_ = static_cast<int>(it - layerNumbers_.begin());
        break;
    }
    fillLayerCodes();
}

void CodeChooser::fillLayerCodes() {
    layerCodes_.clear();
    layerCodeRow_ = -1;
    if (layerNames_.empty() || layer_ <= 0) return;
    kavro::db::Table owik = table_.Owik.openAnother(kavro::db::OpenMode::ReadOnly);
    owik.setIndex("");
    for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next()) {
        if (owik.field("Id_w").isNull() || owik.field("Id_w").asInteger() != layer_) continue;
        CodeRecord r;
        const std::int32_t code = owik.field("Kod").isNull() ? 0 : static_cast<std::int32_t>(owik.field("Kod").asInteger());
        // A row without a known code is listed as empty text rather than skipped, so the list has
        // one entry for each row of the layer.
        layerCodes_.push_back(findById(code, r) ? codeTextOf(r) : std::string());
        if (layerCodeRow_ < 0 && layerCodes_.back() == codeText_) layerCodeRow_ = static_cast<int>(layerCodes_.size()) - 1;
    }
}

void CodeChooser::SetCodeText(const std::string& text) {
    codeText_ = text;
    code_ = lookupText(text);
    selectCode(code_);
    findLayer();
}

// The angle is stored as typed and not checked here, so a half-typed number is no error until
// Accept.
void CodeChooser::SetAngleText(const std::string& text) {
    angleText_ = text;
    code_ = lookupText(codeText_);
    selectCode(code_);
    findLayer();
}

void CodeChooser::Click(int x, int y) {
    // The same margins as in Draw. In a scrolled palette 252 wide they are 6 and 25, so with top_
    // at 2 a press at (80, 100) gives column 74 / 30 = 2 and row 75 / 30 + 2 = 4.
    const int x0 = (ImageWidth() - kColumns * kCell) / 2, y0 = (kImageHeight - kVisibleRows * kCell) / 2;
    const int column = (x - x0) / kCell, row = (y - y0) / kCell + top_;
    if (column < 0 || column >= kColumns || row < 0 || row >= rowsUsed_) return;
    const int k = CellAt(row, column);
    if (k == 0) return;
    slot_ = k;
    code_ = slots_[static_cast<std::size_t>(k - 1)].Code;
    CodeRecord r;
    if (findById(code_, r)) {
        codeText_ = codeTextOf(r);
        name_ = r.n_obiektu;
    }
    findLayer();
}

void CodeChooser::ClickLayer(int row) {
    if (row < 0 || row >= static_cast<int>(layerNames_.size())) return;
    layerRow_ = row;
    layer_ = layerNumbers_[static_cast<std::size_t>(row)];
    fillLayerCodes();
}

void CodeChooser::ClickLayerCode(int row) {
    if (row < 0 || row >= static_cast<int>(layerCodes_.size())) return;
    // A copy is needed: SetCodeText ends up in fillLayerCodes, which clears layerCodes_ and would
    // leave a reference dangling.
    const std::string text = layerCodes_[static_cast<std::size_t>(row)];
    SetCodeText(text);
}

CodeChooser::Refusal CodeChooser::Accept(CodeChoiceValues& out) {
    // Empty text is not looked up and code_ stays as it is, which allows a point without a code.
    // Both refusals come before the table is written, so a refused OK stores no row.
    if (!codeText_.empty()) {
        code_ = lookupText(codeText_);
        if (code_ < 0) return Refusal::Code;
    }
    double angle = 0;
    if (!readReal(angleText_, angle)) return Refusal::Angle;
    // Brings the angle into one turn: 725 loses two turns and gives 5, and -90 gives 270.
    angle -= std::trunc(angle / 360) * 360;
    if (angle < 0) angle += 360;
    if (code_ < 1) {
        layer_ = 1;
    } else {
        bool known = false;
        kavro::db::Table owik = table_.Owik.openAnother(kavro::db::OpenMode::ReadOnly);
        owik.setIndex("");
        for (owik.first(); owik.hasCurrent() && !owik.eof() && !known; owik.next())
            known = !owik.field("Kod").isNull() && owik.field("Kod").asInteger() == code_;
        owik.close();
        if (!known) {
            // A code without a row goes to the layer selected in the list, or to layer 1 if none
            // is. For a code that has a row, layer_ is returned as last found or clicked and
            // nothing is stored.
            layer_ = layerRow_ >= 0 ? layerNumbers_[static_cast<std::size_t>(layerRow_)] : 1;
            kavro::edits::AddCodeLayerRow(table_, code_, layer_);
        }
    }
    // Starting from Position passes on the number, coordinates and colour; only the three checked
    // values are then replaced.
    out = Position;
    out.Code = code_;
    out.Layer = layer_;
    out.Angle = angle;
    return Refusal::None;
}

void CodeChooser::Draw(QImage& image) const {
    const int width = ImageWidth();
    // The width changes when the scroll bar appears or goes, and invertRect depends on the 32-bit
    // format, so an image that differs in either is replaced.
    if (image.width() != width || image.height() != kImageHeight || image.format() != QImage::Format_RGB32)
        image = QImage(width, kImageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int x0 = (width - kColumns * kCell) / 2, y0 = (kImageHeight - kVisibleRows * kCell) / 2;
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        std::vector<bool> drawn(slots_.size() + 1, false);
        for (int r = top_; r < top_ + kVisibleRows && r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const int k = CellAt(r, c);
                // A symbol may cover several cells, so it is drawn at the first visible one and
                // then skipped. If its box starts above the view, `top` can be negative (row 3
                // with top_ at 4 gives -30 + 25 = -5) and the painter clips it.
                if (k == 0 || drawn[static_cast<std::size_t>(k)]) continue;
                drawn[static_cast<std::size_t>(k)] = true;
                const Slot& s = slots_[static_cast<std::size_t>(k - 1)];
                const int left = s.Column * kCell + x0, top = (s.Row - top_) * kCell + y0;
                p.setPen(QPen(Qt::black, 0));
                p.setBrush(Qt::white);
                p.drawRect(QRect(QPoint(left + 2, top + 2),
                                 QPoint(left + s.Width * kCell - 2, top + s.Height * kCell - 2)));
                const CodeRecord* rec = codes_.FindById(s.Code);
                if (!rec) continue;
                // Width * 15 is half the box in pixels, and the symbol's own centre, times 10, is
                // taken off to bring it to the middle. For left 6, width 2 and centre 0.5 the
                // origin is 6 + 30 - 5 = 31.
                DrawSymbolElements(p, library_.ElementsOf(rec->symbol),
                                   left + s.Width * 15 - static_cast<int>(std::nearbyint(s.CentreX * 10)),
                                   top + s.Height * 15 - static_cast<int>(std::nearbyint(s.CentreY * 10)));
            }
        }
    }
    // The painter's block has ended by now, so the pixels can be changed directly. A slot that
    // found no place in the grid has Row -1 and gets no highlight.
    if (slot_ > 0) {
        const Slot& s = slots_[static_cast<std::size_t>(slot_ - 1)];
        if (s.Row >= 0) {
            const int left = s.Column * kCell + x0 + 1, top = (s.Row - top_) * kCell + y0 + 1;
            invertRect(image, left, top, left + s.Width * kCell - 2, top + s.Height * kCell - 2);
        }
    }
}

}  // namespace kavro::codes
