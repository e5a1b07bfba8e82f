/*
 * Turns the text of an ASCII DXF file into a DxfDrawing. DxfPairReader cuts the input into pairs
 * of group code and value, and ReadDxf feeds them to a Parser, a state machine that collects
 * groups in one current entity, layer or block and files it when the next group 0 arrives. Strings
 * stay in the file's own encoding while parsing, because the header that names the encoding is
 * itself part of the input; ReadDxf decodes them at the end. The number, encoding and MTEXT
 * helpers fall back or keep the characters when a value is malformed, so bad input does not stop
 * the reading.
 */
#include "exchange/dxfimport/dxfreader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/text/codepage.h"

namespace kavro::dxf {

namespace {

// Returns a view into the same memory. The carriage return is dropped only at the end, which lets
// files with CRLF line ends pass through readLine().
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The second argument must already be in capitals; only the first is folded. Group values may
// therefore be written in either case.
bool equalsUpper(std::string_view value, std::string_view upper) {
    if (value.size() != upper.size()) return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// Only a to z are changed, so bytes of text that is not decoded yet stay as they are.
std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Appends one code point in one to four bytes. U+0105 gives C4 85: 0x105 >> 6 is 4 and its low six
// bits are 5. Zero and surrogates are filtered out by DecodeDxfText, not here.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// None covers both the gap between sections and the wait for a section's name; awaitingName_ tells
// the two apart. Other swallows the groups of sections that are not read.
enum class Section { None, Header, Tables, Blocks, Entities, Other };

// The entity being read.
struct Current {
    // Decides where the following groups go: Entity to the entity, Vertex to the pending vertex of
    // an open POLYLINE. Under Skipped and Part they are ignored, but only Skipped entities are
    // counted.
    enum class What { None, Entity, Vertex, Skipped, Part } what = What::None;
    DxfEntity e;
    bool polylineOpen = false;  // a POLYLINE waiting for its VERTEX and SEQEND
    bool cut = false;
    bool mesh = false;
    bool isLw = false;
    // The direction vector of an MTEXT from groups 11 and 21, used for the angle only when both
    // came and group 50 did not.
    bool dirX = false, dirY = false;
    double dx = 0, dy = 0;
    bool haveAngle = false;
    std::string mtext;
    DxfVertex vertex;
    int vertexFlags = 0;
};

class Parser {
public:
    explicit Parser(DxfDrawing& d) : d_(d) {}

    void pair(const DxfPair& p) {
        // Group 0 starts or ends something in whatever section it stands, so it is handled before
        // the section is looked at.
        if (p.code == 0) {
            zero(p.value);
            return;
        }
        switch (section_) {
            case Section::None:
                if (p.code == 2 && awaitingName_) {
                    awaitingName_ = false;
                    if (equalsUpper(p.value, "HEADER")) section_ = Section::Header;
                    else if (equalsUpper(p.value, "TABLES")) section_ = Section::Tables;
                    else if (equalsUpper(p.value, "BLOCKS")) section_ = Section::Blocks;
                    else if (equalsUpper(p.value, "ENTITIES")) section_ = Section::Entities;
                    else section_ = Section::Other;
                }
                break;
            case Section::Header: header(p); break;
            case Section::Tables: table(p); break;
            case Section::Blocks:
                // Codes 10, 20 and 30 are the block's base point until its first entity starts,
                // and that entity's coordinates afterwards. After ENDBLK there is no block, so its
                // groups are dropped.
                if (blockHead_) blockGroup(p);
                else if (block_) entity(p);
                break;
            case Section::Entities: entity(p); break;
            case Section::Other: break;
        }
    }

    // Closes an entity left open when the input stops without an ENDSEC or EOF. After either of
    // them nothing is pending and this only resets the state.
    void finish() { endEntity(); }

private:
    void zero(std::string_view v) {
        if (equalsUpper(v, "SECTION")) {
            // The entity must be ended while block_ is still set, since endEntity() uses it to
            // choose between the block's list and the drawing's.
            endEntity();
            block_ = nullptr;
            blockHead_ = false;
            section_ = Section::None;
            awaitingName_ = true;
            return;
        }
        if (equalsUpper(v, "ENDSEC") || equalsUpper(v, "EOF")) {
            endEntity();
            endLayer();
            block_ = nullptr;
            blockHead_ = false;
            section_ = Section::None;
            awaitingName_ = false;
            return;
        }
        switch (section_) {
            case Section::Tables:
                // Any group 0 in this section closes the layer entry before it, whether another
                // entry, ENDTAB or a new TABLE follows.
                endLayer();
                if (equalsUpper(v, "TABLE")) {
                    awaitingTableName_ = true;
                } else if (equalsUpper(v, "ENDTAB")) {
                    inLayerTable_ = false;
                } else if (inLayerTable_ && equalsUpper(v, "LAYER")) {
                    inLayer_ = true;
                    layer_ = DxfLayer{};
                }
                break;
            case Section::Blocks:
                if (equalsUpper(v, "BLOCK")) {
                    // A block without its ENDBLK still gets its last entity. This comes before
                    // emplace_back, which may move the blocks and leave the old block_ pointing
                    // nowhere.
                    endEntity();
                    d_.blocks.emplace_back();
                    block_ = &d_.blocks.back();
                    blockHead_ = true;
                } else if (equalsUpper(v, "ENDBLK")) {
                    endEntity();
                    block_ = nullptr;
                    blockHead_ = false;
                } else if (block_) {
                    blockHead_ = false;
                    startEntity(v);
                }
                break;
            case Section::Entities: startEntity(v); break;
            default: break;
        }
    }

    void header(const DxfPair& p) {
        if (p.code == 9) {
            // A header variable comes as its name in group 9 followed by its value in another
            // group, so the name is remembered until the next one.
            variable_ = upperAscii(p.value);
        } else if (variable_ == "$ACADVER" && p.code == 1) {
            d_.acadVersion = std::string(p.value);
        } else if (variable_ == "$DWGCODEPAGE" && (p.code == 3 || p.code == 1)) {
            d_.codePage = std::string(p.value);
        }
    }

    void table(const DxfPair& p) {
        if (awaitingTableName_ && p.code == 2) {
            // Only the first group 2 after TABLE is the table's name; later ones name the entries.
            // Other tables leave inLayerTable_ false, and their entries are passed over.
            awaitingTableName_ = false;
            inLayerTable_ = equalsUpper(p.value, "LAYER");
            return;
        }
        if (!inLayer_) return;
        // A negative colour marks a layer that is switched off. The sign is dropped, so -3 gives
        // 3, and an unreadable colour gives 7.
        if (p.code == 2) layer_.name = std::string(p.value);
        else if (p.code == 62) layer_.colour = std::abs(DxfInteger(p.value, 7));
    }

    void blockGroup(const DxfPair& p) {
        switch (p.code) {
            case 2: block_->name = std::string(p.value); break;
            case 10: block_->baseX = DxfNumber(p.value, 0); break;
            case 20: block_->baseY = DxfNumber(p.value, 0); break;
            case 30: block_->baseZ = DxfNumber(p.value, 0); break;
            default: break;
        }
    }

    // Kinds left out inside a block are counted with that block, so the drawing's own count covers
    // only its ENTITIES section.
    std::map<std::string, int>& skipped() { return block_ ? block_->skippedKinds : d_.skippedKinds; }

    void endLayer() {
        // An entry without a name is dropped. Clearing inLayer_ makes a second call harmless, as
        // happens when ENDSEC follows ENDTAB.
        if (inLayer_ && !layer_.name.empty()) d_.layers.push_back(layer_);
        inLayer_ = false;
    }

    void startEntity(std::string_view v) {
        // An open POLYLINE takes the VERTEX entities that follow as its own. SEQEND or any other
        // entity ends it, and the last vertex has to be added before that.
        if (c_.polylineOpen) {
            if (equalsUpper(v, "VERTEX")) {
                endVertex();
                c_.what = Current::What::Vertex;
                c_.vertex = DxfVertex{};
                c_.vertexFlags = 0;
                return;
            }
            endVertex();
            if (equalsUpper(v, "SEQEND")) {
                endEntity();
                // SEQEND has groups of its own, such as a layer. As a Part they are ignored and
                // cannot reach the polyline that was just filed.
                c_.what = Current::What::Part;
                return;
            }
            endEntity();  // a polyline without its SEQEND
        } else {
            endEntity();
        }
        c_ = Current{};
        c_.what = Current::What::Entity;
        if (equalsUpper(v, "POINT")) c_.e.kind = DxfKind::Point;
        else if (equalsUpper(v, "LINE")) c_.e.kind = DxfKind::Line;
        else if (equalsUpper(v, "POLYLINE")) {
            c_.e.kind = DxfKind::Polyline;
            c_.polylineOpen = true;
        } else if (equalsUpper(v, "LWPOLYLINE")) {
            c_.e.kind = DxfKind::Polyline;
            c_.isLw = true;
        } else if (equalsUpper(v, "CIRCLE")) c_.e.kind = DxfKind::Circle;
        else if (equalsUpper(v, "ARC")) c_.e.kind = DxfKind::Arc;
        else if (equalsUpper(v, "TEXT")) c_.e.kind = DxfKind::Text;
        else if (equalsUpper(v, "MTEXT")) {
            c_.e.kind = DxfKind::Text;
            c_.e.fromMText = true;
        } else if (equalsUpper(v, "INSERT")) c_.e.kind = DxfKind::Insert;
        else if (equalsUpper(v, "ATTRIB") || equalsUpper(v, "SEQEND") || equalsUpper(v, "VERTEX")) {
            // Parts of an INSERT or of a polyline whose head was not read.
            c_.what = Current::What::Part;
        } else {
            c_.what = Current::What::Skipped;
            ++skipped()[upperAscii(v)];
        }
    }

    void entity(const DxfPair& p) {
        if (c_.what == Current::What::Vertex) {
            vertexGroup(p);
            return;
        }
        if (c_.what != Current::What::Entity) return;
        DxfEntity& e = c_.e;
        // An LWPOLYLINE carries its vertices inline: group 10 starts one, and 20 and 42 complete
        // the latest. Codes 30 and 38 are dropped here; the others, such as layer and flags, go on
        // to the common switch.
        if (c_.isLw) {
            switch (p.code) {
                case 10:
                    e.vertices.emplace_back();
                    e.vertices.back().x = DxfNumber(p.value);
                    return;
                case 20:
                    if (!e.vertices.empty()) e.vertices.back().y = DxfNumber(p.value);
                    return;
                case 42:
                    if (!e.vertices.empty()) e.vertices.back().bulge = DxfNumber(p.value, 0);
                    return;
                case 30:
                case 38: return;
                default: break;
            }
        }
        switch (p.code) {
            case 1:
                if (e.fromMText) c_.mtext += p.value;
                else e.text = std::string(p.value);
                break;
            // A long MTEXT comes in pieces, groups 3 followed by a closing group 1, which are
            // joined in the order they arrive.
            case 3:
                if (e.fromMText) c_.mtext += p.value;
                break;
            case 2: e.block = std::string(p.value); break;
            case 8: e.layer = std::string(p.value); break;
            case 10: e.at.x = DxfNumber(p.value); break;
            case 20: e.at.y = DxfNumber(p.value); break;
            case 30: e.at.z = DxfNumber(p.value); break;
            // Groups 11 and 21 are the end of a LINE but the direction of an MTEXT. Both readings
            // are stored, and endEntity() picks once the entity is complete.
            case 11:
                e.to.x = DxfNumber(p.value);
                c_.dirX = true;
                c_.dx = DxfNumber(p.value, 0);
                break;
            case 21:
                e.to.y = DxfNumber(p.value);
                c_.dirY = true;
                c_.dy = DxfNumber(p.value, 0);
                break;
            case 31: e.to.z = DxfNumber(p.value); break;
            case 40: e.size = DxfNumber(p.value); break;
            case 50:
                e.angle1 = DxfNumber(p.value, 0);
                c_.haveAngle = true;
                break;
            case 51: e.angle2 = DxfNumber(p.value, 0); break;
            case 41:
                if (e.kind == DxfKind::Insert) e.scaleX = DxfNumber(p.value, 1);
                break;
            case 42:
                if (e.kind == DxfKind::Insert) e.scaleY = DxfNumber(p.value, 1);
                break;
            case 43:
                if (e.kind == DxfKind::Insert) e.scaleZ = DxfNumber(p.value, 1);
                break;
            case 44:
                if (e.kind == DxfKind::Insert) e.columnSpacing = DxfNumber(p.value, 0);
                break;
            case 45:
                if (e.kind == DxfKind::Insert) e.rowSpacing = DxfNumber(p.value, 0);
                break;
            case 62: e.colour = DxfInteger(p.value, 256); break;
            // For a polyline these are bits: 1 closed, 8 three-dimensional, 16 and 64 meshes, so 9
            // is a closed 3D line. For an INSERT the same group is the column count, held to at
            // least 1.
            case 70: {
                const int flags = DxfInteger(p.value, 0);
                if (e.kind == DxfKind::Polyline) {
                    e.closed = (flags & 1) != 0;
                    e.threeD = (flags & 8) != 0;
                    c_.mesh = (flags & (16 | 64)) != 0;
                } else if (e.kind == DxfKind::Insert) {
                    e.columns = std::max(1, flags);
                }
                break;
            }
            case 71:
                if (e.fromMText) e.attachment = DxfInteger(p.value, 1);
                else if (e.kind == DxfKind::Insert) e.rows = std::max(1, DxfInteger(p.value, 1));
                break;
            // Groups 1111 and 1112 hold the point number and the code name that the import gives
            // to its helper points.
            case 1111: e.number = std::string(p.value); break;
            case 1112: e.code = std::string(p.value); break;
            default: break;
        }
    }

    void vertexGroup(const DxfPair& p) {
        switch (p.code) {
            case 10: c_.vertex.x = DxfNumber(p.value); break;
            case 20: c_.vertex.y = DxfNumber(p.value); break;
            case 30: c_.vertex.z = DxfNumber(p.value); break;
            case 42: c_.vertex.bulge = DxfNumber(p.value, 0); break;
            case 70: c_.vertexFlags = DxfInteger(p.value, 0); break;
            default: break;
        }
    }

    void addVertex(const DxfVertex& v) {
        // Vertices past the limit are dropped and remembered in cut. An LWPOLYLINE does not pass
        // through here; endEntity() shortens it.
        if (c_.e.vertices.size() >= MaxPolylineVertices) {
            c_.cut = true;
            return;
        }
        c_.e.vertices.push_back(v);
    }

    void endVertex() {
        if (c_.what != Current::What::Vertex) return;
        // Back to Entity, so a second call adds nothing and endEntity() still finds a polyline to
        // file.
        c_.what = Current::What::Entity;
        // Spline frame control points (16) and the faces of a polyface mesh
        // (128 without 64) are no vertices of the line.
        const int f = c_.vertexFlags;
        // Flag 128 alone is a face record and is left out, while 192, which is 128 with 64, is a
        // real mesh vertex and stays.
        if ((f & 16) || ((f & 128) && !(f & 64))) return;
        addVertex(c_.vertex);
    }

    void endEntity() {
        // The pending vertex goes first: endVertex() sets the state back to Entity, without which
        // the test below would throw the whole polyline away.
        if (c_.what == Current::What::Vertex) endVertex();
        if (c_.what != Current::What::Entity) {
            c_ = Current{};
            return;
        }
        DxfEntity& e = c_.e;
        bool keep = true;
        if (e.kind == DxfKind::Polyline) {
            if (c_.isLw) {
                // The limit is applied before vertices without coordinates are removed, so
                // incomplete ones count towards it.
                if (e.vertices.size() > MaxPolylineVertices) {
                    e.vertices.resize(MaxPolylineVertices);
                    c_.cut = true;
                }
                std::erase_if(e.vertices, [](const DxfVertex& v) { return v.x >= Absent || v.y >= Absent; });
            }
            // Meshes are not lines: they are counted as skipped and not kept, and in that case the
            // cut is not counted.
            if (c_.mesh) {
                keep = false;
                ++skipped()[c_.isLw ? "LWPOLYLINE" : "POLYLINE (siatka)"];
            } else if (c_.cut) {
                ++d_.cutPolylines;
            }
        } else if (e.kind == DxfKind::Text && e.fromMText) {
            e.text = MTextToLine(c_.mtext);
            // With no angle given, the direction vector supplies it in degrees: 0, 1 gives 90. A
            // zero vector has no direction and leaves angle1 as it is.
            if (!c_.haveAngle && c_.dirX && c_.dirY && (c_.dx != 0 || c_.dy != 0))
                e.angle1 = std::atan2(c_.dy, c_.dx) * 180.0 / 3.14159265358979323846;
            // For an MTEXT the groups 11 and 21 were a direction, not a point, so they must not
            // stay behind as an end point.
            e.to = DxfVertex{};
        }
        if (keep && block_) {
            block_->entities.push_back(std::move(e));
        } else if (keep) {
            // The vertices have to be counted before the move below, which leaves the entity
            // without a defined content. Those inside blocks are not counted.
            d_.vertexCount += static_cast<std::int64_t>(e.vertices.size());
            d_.entities.push_back(std::move(e));
        }
        c_ = Current{};
    }

    DxfDrawing& d_;
    Section section_ = Section::None;
    bool awaitingName_ = false;
    bool awaitingTableName_ = false;
    bool inLayerTable_ = false;
    bool inLayer_ = false;
    DxfBlock* block_ = nullptr;  // the BLOCK being read
    bool blockHead_ = false;     // its groups before the first entity
    DxfLayer layer_;
    std::string variable_;
    Current c_;
};

}  // namespace

// The views handed out point into the input, which must outlive them. A last line without a line
// feed is still returned; a final line feed does not yield an extra empty line.
bool DxfPairReader::readLine(std::string_view& out) {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) {
        out = rest_;
        rest_ = {};
    } else {
        out = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
    }
    ++line_;
    return true;
}

bool DxfPairReader::next(DxfPair& pair) {
    std::string_view codeLine, valueLine;
    while (readLine(codeLine)) {
        // A group code without its value line ends the reading.
        if (!readLine(valueLine)) return false;
        const std::string_view c = trimmed(codeLine);
        int code = 0;
        const auto [ptr, ec] = std::from_chars(c.data(), c.data() + c.size(), code);
        // The whole line must be a number, so 10x is refused. Its value line has been consumed
        // already, which keeps codes and values in step for the next pair.
        if (ec != std::errc() || ptr != c.data() + c.size() || c.empty()) continue;
        pair.code = code;
        pair.value = trimmed(valueLine);
        return true;
    }
    return false;
}

double DxfNumber(std::string_view value, double fallback) {
    std::string_view v = trimmed(value);
    // std::from_chars does not accept a leading plus sign, so it is removed here. The function
    // ignores the locale, so the decimal point is the same everywhere.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return fallback;
    double out = 0;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // Characters after a valid number are ignored: 12.5m reads as 12.5. Infinities, NaN and
    // numbers out of range give the fallback.
    if (ec != std::errc() || ptr == v.data() || !std::isfinite(out)) return fallback;
    return out;
}

int DxfInteger(std::string_view value, int fallback) {
    std::string_view v = trimmed(value);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    int out = 0;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc() || ptr == v.data()) return fallback;
    // Reading stops at the first character that is no digit, so 7.9 gives 7. A number too large
    // for an int gives the fallback.
    return out;
}

DxfEncoding DxfTextEncoding(std::string_view acadVersion, std::string_view codePage) {
    const std::string version = upperAscii(trimmed(acadVersion));
    // With the length fixed at six, comparing as text orders the versions correctly: AC1015 comes
    // before AC1021 and AC1032 after it. From AC1021 on DXF text is UTF-8, so the code page is not
    // consulted.
    if (version.size() == 6 && version.compare(0, 2, "AC") == 0 && version >= "AC1021") return DxfEncoding::Utf8;
    const std::string page = upperAscii(trimmed(codePage));
    if (page.empty() || page == "ANSI_1250") return DxfEncoding::Cp1250;
    if (page == "DOS852") return DxfEncoding::Cp852;
    return DxfEncoding::Cp1250OrUtf8;
}

std::string DecodeDxfText(std::string_view bytes, DxfEncoding encoding) {
    std::string text;
    switch (encoding) {
        case DxfEncoding::Cp1250: text = kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp1250); break;
        case DxfEncoding::Cp852: text = kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp852); break;
        case DxfEncoding::Utf8:
        case DxfEncoding::Cp1250OrUtf8: text = kavro::text::decodeLegacyText(bytes, kavro::text::CodePage::Cp1250); break;
    }
    // Most texts have no escapes and leave here. The search runs on the decoded text, so the code
    // below sees only UTF-8.
    if (text.find('\\') == std::string::npos && text.find("%%") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape such as \U+0105 is seven characters long and must fit completely. Six are
        // skipped here and the loop's own step takes the seventh.
        if (c == '\\' && i + 6 < text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') && text[i + 2] == '+') {
            std::uint32_t cp = 0;
            bool ok = true;
            for (std::size_t k = 3; k < 7; ++k) {
                const int h = hexDigit(text[i + k]);
                if (h < 0) {
                    ok = false;
                    break;
                }
                cp = cp * 16 + static_cast<std::uint32_t>(h);
            }
            // Zero, surrogates and bad hex digits are not converted; the escape then stays in the
            // text as it was written.
            if (ok && cp != 0 && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                appendUtf8(out, cp);
                i += 6;
                continue;
            }
        }
        // Control codes of three characters: 45%%d becomes 45° and 100%%% becomes 100%. An unknown
        // letter leaves the characters in place.
        if (c == '%' && i + 2 < text.size() && text[i + 1] == '%') {
            const char k = text[i + 2];
            if (k == 'd' || k == 'D') {
                out += "°";
                i += 2;
                continue;
            }
            if (k == 'p' || k == 'P') {
                out += "±";
                i += 2;
                continue;
            }
            if (k == 'c' || k == 'C') {
                out += "Ø";
                i += 2;
                continue;
            }
            if (k == '%') {
                out += '%';
                i += 2;
                continue;
            }
            // These switch underlining, overlining and strike-through; they draw nothing, so they
            // are removed without a replacement.
            if (k == 'u' || k == 'U' || k == 'o' || k == 'O' || k == 'k' || k == 'K') {
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string MTextToLine(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        // Bare braces only group formatting and vanish; written with a backslash they are text and
        // are kept further down. A lone backslash at the very end is kept as well.
        if (c == '{' || c == '}') continue;
        if (c != '\\' || i + 1 >= t.size()) {
            out += c;
            continue;
        }
        const char k = t[i + 1];
        switch (k) {
            // Line and column breaks and the fixed space become a blank, as the result is a single
            // line. Case matters: a small p sets paragraph properties and is handled below.
            case 'P':
            case 'N':
            case 'X':
            case '~':
                out += ' ';
                ++i;
                break;
            case '\\':
            case '{':
            case '}':
                out += k;
                ++i;
                break;
            case 'L':
            case 'l':
            case 'O':
            case 'o':
            case 'K':
            case 'k': ++i; break;
            case 'S': {
                // Stacked text a^b, a/b or a#b: shown as a/b.
                const std::size_t end = t.find(';', i + 2);
                const std::string_view body = t.substr(i + 2, end == std::string_view::npos ? std::string_view::npos : end - i - 2);
                for (char s : body) out += (s == '^' || s == '#') ? '/' : s;
                // The index is left on the semicolon, which the loop then steps over. Without one
                // the rest of the text belongs to the stack, and the loop ends.
                i = end == std::string_view::npos ? t.size() : end;
                break;
            }
            case 'f':
            case 'F':
            case 'H':
            case 'h':
            case 'W':
            case 'w':
            case 'Q':
            case 'q':
            case 'T':
            case 't':
            case 'A':
            case 'a':
            case 'C':
            case 'c':
            case 'p': {
                // These codes carry a parameter up to the semicolon, which is dropped whole:
                // {\fArial|b0;Las} leaves Las. Without a semicolon the rest of the text goes too.
                const std::size_t end = t.find(';', i + 2);
                i = end == std::string_view::npos ? t.size() : end;
                break;
            }
            default:
                // \U+XXXX and anything unknown stay for the decoder.
                out += c;
                // Only the backslash has been copied; the character after it is read as plain text
                // on the next turn, which keeps a \U+0105 whole.
                break;
        }
    }
    return out;
}

DxfDrawing ReadDxf(std::string_view bytes) {
    DxfDrawing d;
    Parser parser(d);
    DxfPairReader reader(bytes);
    DxfPair p;
    bool eof = false;
    while (!eof && reader.next(p)) {
        // The EOF pair is still passed to the parser, which ends the open entity on it. Whatever
        // follows it in the file is not read.
        if (p.code == 0 && equalsUpper(p.value, "EOF")) eof = true;
        parser.pair(p);
    }
    parser.finish();
    // The header is complete only now. Had strings been decoded on the way, those read before the
    // version and code page would have been taken in the wrong encoding.
    const DxfEncoding enc = DxfTextEncoding(d.acadVersion, d.codePage);
    for (DxfLayer& l : d.layers) l.name = DecodeDxfText(l.name, enc);
    const auto decode = [enc](DxfEntity& e) {
        e.layer = DecodeDxfText(e.layer, enc);
        if (!e.text.empty()) e.text = DecodeDxfText(e.text, enc);
        if (!e.block.empty()) e.block = DecodeDxfText(e.block, enc);
        if (!e.number.empty()) e.number = DecodeDxfText(e.number, enc);
        if (!e.code.empty()) e.code = DecodeDxfText(e.code, enc);
    };
    // Block names and the names in INSERTs get the same decoding, so that they still match each
    // other.
    for (DxfBlock& b : d.blocks) {
        b.name = DecodeDxfText(b.name, enc);
        for (DxfEntity& e : b.entities) decode(e);
    }
    for (DxfEntity& e : d.entities) decode(e);
    return d;
}

// Red is in the lowest byte: index 1, red, gives 255, and index 5, blue, gives 16711680, which is
// 0xFF0000.
std::int32_t DxfColourToRgb(int index) {
    switch (index) {
        case 1: return 255;
        case 2: return 65535;
        case 3: return 32768;
        case 5: return 16711680;
        case 6: return 8388736;
        case 7: return 0;
        case 16: return 32896;
        case 30: return 65280;
        default: return index;
    }
}

}  // namespace kavro::dxf
