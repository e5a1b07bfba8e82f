/*
 * Writes, moves, turns and deletes map texts, and empties a layer of its objects, texts and free
 * segments. Each change runs inside an EditContext: rows posted before its commit() are rolled
 * back when the function returns early or throws, so checks that can refuse a change stand ahead
 * of the first write. InsertText computes the anchor and box itself from a style letter and a
 * measured size; the other writers store what the caller has computed. Some functions work on the
 * shared cursor table.N with its TextFields, others open cursors of their own. TextBatch keeps one
 * transaction open over many calls, so later texts can build on earlier ones.
 */
#include "core/edits/maptexts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include <QGuiApplication>

#include "core/edits/editcontext.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/gdi/canvas.h"

namespace kavro::edits {

using detail::EditContext;
using detail::IntegerOr;
using kavro::db::DbError;
using kavro::db::Table;
using kavro::db::Value;

// An empty style or an unknown first letter counts as a lower-case n, so an unknown capital brings
// no underline. The flags are taken before the letter moves two places, because the moved letter
// no longer tells weight or slant. "B1" gives bold, underlined and the letter D; "k" gives italic
// and k.
TextStyle ParseTextStyle(const std::string& style) {
    TextStyle s;
    char c = style.empty() ? 'n' : style[0];
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != 'a' && lower != 'b' && lower != 'k' && lower != 'n') c = 'n';
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s.Bold = l == 'a' || l == 'b';
    s.Italic = l == 'a' || l == 'k';
    s.Underline = std::isupper(static_cast<unsigned char>(c)) != 0;
    if (style.size() > 1) c = static_cast<char>(c + 2);
    s.Letter = c;
    return s;
}

namespace {

// The lines of a text: CR LF, CR and LF each end one.
std::vector<std::string> textLines(std::string_view text) {
    // Starts with one line, so an empty text still has a line and a height. "a\r\nb" gives two
    // lines, and a break at the very end adds an empty one.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Steps over the LF of a CR LF pair, which would otherwise count as a second break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace

// Works in tenths of a millimetre: the width is that of the widest line, the height the sum of the
// lines. Without a GUI, "AB\nC" at height 2.5 and width 1.2 has a cell of 25 and characters of 12,
// so the result is 24 by 50.
TextSize MeasureMapText(const std::string& text, const std::string& face, double height, double width,
                        const TextStyle& style) {
    // At least 1, so a tiny or zero height never asks for a font of height 0.
    const int cell = std::max(1, static_cast<int>(std::nearbyint(height * 10)));
    const int charWidth = std::max(1, static_cast<int>(std::nearbyint(width * 10)));
    if (!QGuiApplication::instance()) {
        // No fonts without the GUI: every character as wide as asked.
        double w = 0, h = 0;
        for (const std::string& line : textLines(text)) {
            std::size_t chars = 0;
            // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and
            // are passed over, so a Polish letter of two bytes is one character wide.
            for (unsigned char c : line)
                if ((c & 0xC0) != 0x80) ++chars;
            w = std::max(w, static_cast<double>(chars) * charWidth);
            h += cell;
        }
        return {w, h};
    }
    auto canvas = kavro::gdi::Canvas::bitmap(1, 1);
    kavro::gdi::Font font;
    font.family = face;
    // One canvas unit stands for a tenth of a millimetre, so the extents need no conversion of
    // height.
    font.height = cell;
    font.bold = style.Bold;
    font.italic = style.Italic;
    font.underline = style.Underline;
    canvas->setFont(font);
    double w = 0, h = 0;
    for (const std::string& line : textLines(text)) {
        const kavro::gdi::Size extent = canvas->textExtent(line);
        w = std::max(w, static_cast<double>(extent.cx));
        h += extent.cy > 0 ? extent.cy : cell;
    }
    // The character width asked for is an average one, as a font's width.
    const int average = canvas->textMetrics().averageCharWidth;
    // Stretches the width from the font's own average character to the one asked for: 120 units at
    // an average of 10 become 144 when 12 is asked. w is a double, so the division loses no
    // fraction.
    if (average > 0) w = w * charWidth / average;
    return {w, h};
}

// The layer and write checks come before the transaction. An owner's existing text is then looked
// for and either rewritten, its layer and anchor included, or a new row is appended.
std::int32_t InsertText(Ttabele& table, const std::string& text, const std::string& face, double x, double y,
                        double height, std::int32_t angle, std::int32_t layer, std::int32_t ownerId, char ownerKind,
                        bool centre, const std::string& style) {
    if (!detail::hasMap(table)) return 0;
    detail::requireWritable(table);
    {
        Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!opis.findKey({Value(layer)}))
            throw DbError(DbError::Kind::NotFound,
                          "Warstwa " + std::to_string(layer) + " nie istnieje. Napis nie został zapisany.");
    }
    const double ratio = table.Options.TextWidthFactor > 0 ? table.Options.TextWidthFactor : 0.5;
    // W holds the character height and D the average character width, both in millimetres on the
    // sheet. With no positive factor in the options, D is half of W.
    const double W = height, D = height * ratio;
    const TextStyle s = ParseTextStyle(style);
    // The letter must survive the field's width.
    const int fontWidth = table.TextFields.Font->size() > 0 ? table.TextFields.Font->size() : 30;
    // The face is cut to one less than the field's width, 29 of 30, before the letter goes on the
    // end.
    const std::string fontName = face.substr(0, static_cast<std::size_t>(std::max(0, fontWidth - 1))) + s.Letter;

    const TextSize size = MeasureMapText(text, face, W, D, s);
    // Metres on the ground for a tenth of a millimetre on the sheet: 0.1 at 1:1000.
    const double scale = table.MapScale * 0.0001;
    const double theta = angle * std::numbers::pi / 1800;
    // Moves the given middle back to the upper left corner. At angle 0 the text runs along growing
    // y and its lines go down along falling x: with a size of 40 by 20 at 0.1 m a unit, x grows by
    // 1 and y falls by 2.
    if (centre) {
        x -= (size.W * std::sin(theta) - size.H * std::cos(theta)) * scale / 2;
        y -= (size.W * std::cos(theta) + size.H * std::sin(theta)) * scale / 2;
    }
    // The anchor is a corner of the text, so the farthest point lies a whole diagonal away. A box
    // of that radius holds the text at any angle: 30 by 40 units at 0.1 give 5 m each way.
    const double r = scale * std::hypot(size.W, size.H);
    // Without an owner letter the string is empty; a string made from the zero char would hold a
    // NUL byte.
    const std::string kind = ownerKind ? std::string(1, ownerKind) : std::string();

    EditContext ctx(table);
    Table& n = table.N;
    bool found = false;
    if (ownerId != 0 && ownerKind != 0) {
        // The index ignores case; the owner's letter must match exactly.
        Table& byOwner = ctx.textsByOwner();
        byOwner.setRange({Value(kind), Value(ownerId)}, {Value(kind), Value(ownerId)});
        std::int64_t id = 0;
        for (; byOwner.hasCurrent();) {
            if (byOwner.field("Typ_o").asString() == kind) {
                id = byOwner.rowId();
                break;
            }
            byOwner.next();
            if (byOwner.eof()) break;
        }
        n.setIndex("");
        // The row is looked up again on n because the edit below goes through n's current row and
        // its TextFields. A row that can't be found there is appended as new.
        found = id != 0 && n.findKey({Value(id)});
    }
    n.setIndex("");
    if (found)
        n.edit();
    else
        n.append();
    auto& f = table.TextFields;
    f.Warstwa->setInteger(layer);
    f.X->setFloat(x);
    f.Y->setFloat(y);
    f.W->setFloat(W);
    f.D->setFloat(D);
    // The pointer is null where the table has no such column.
    if (f.kolor) f.kolor->setInteger(-1);
    f.Kat->setInteger(angle);
    f.Napis->setString(text);
    f.Font->setString(fontName);
    f.Max_x->setFloat(x + r);
    f.Max_y->setFloat(y + r);
    f.Min_x->setFloat(x - r);
    f.Min_y->setFloat(y - r);
    f.Id_o->setInteger(ownerId);
    f.typ_o->setString(kind);
    n.post();
    // Read after post(), when an appended row has its number.
    const std::int32_t id = static_cast<std::int32_t>(n.rowId());
    ctx.commit();
    return id;
}

namespace {

// A name that fits is returned unchanged. In a field of 30, a longer one keeps its first 29 bytes
// and its last.
std::string fittedFont(Ttabele& table, const std::string& font) {
    const int width = table.TextFields.Font->size() > 0 ? table.TextFields.Font->size() : 30;
    if (font.size() <= static_cast<std::size_t>(width) || font.empty()) return font;
    // The style letter is the last character: it survives the cut.
    return font.substr(0, static_cast<std::size_t>(width - 1)) + font.back();
}

}  // namespace

// Unlike InsertText, it doesn't look for a text the owner already has: each call adds a row. The
// box is simply HalfBox to each side of the anchor, with no measuring here.
std::int32_t AppendMapText(Ttabele& table, const MapTextRow& row) {
    if (!detail::hasMap(table)) return 0;
    detail::requireWritable(table);
    {
        Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        if (row.Layer <= 0 || !opis.findKey({Value(row.Layer)}))
            throw DbError(DbError::Kind::NotFound,
                          "Warstwa " + std::to_string(row.Layer) + " nie istnieje. Napis nie został zapisany.");
    }
    EditContext ctx(table);
    Table& n = table.N;
    n.setIndex("");
    n.append();
    auto& f = table.TextFields;
    f.Warstwa->setInteger(row.Layer);
    f.X->setFloat(row.X);
    f.Y->setFloat(row.Y);
    f.W->setFloat(row.W);
    f.D->setFloat(row.D);
    if (f.kolor) f.kolor->setInteger(row.Colour);
    f.Kat->setInteger(row.Angle);
    f.Napis->setString(row.Text);
    f.Font->setString(fittedFont(table, row.Font));
    f.Max_x->setFloat(row.X + row.HalfBox);
    f.Max_y->setFloat(row.Y + row.HalfBox);
    f.Min_x->setFloat(row.X - row.HalfBox);
    f.Min_y->setFloat(row.Y - row.HalfBox);
    f.Id_o->setInteger(row.OwnerId);
    f.typ_o->setString(row.OwnerKind ? std::string(1, row.OwnerKind) : std::string());
    n.post();
    const std::int32_t id = static_cast<std::int32_t>(n.rowId());
    ctx.commit();
    return id;
}

// Layer, owner and anchor stay as they are. The box is built anew around the stored anchor: X 100
// with a halfBox of 5 gives 95 to 105.
bool RewriteMapText(Ttabele& table, std::int32_t idN, const std::string& text, const std::string& font, double w,
                    double d, std::int32_t angle, double halfBox, bool writeColour, std::int32_t colour) {
    if (!detail::hasMap(table)) return false;
    detail::requireWritable(table);
    EditContext ctx(table);
    Table& n = table.N;
    n.setIndex("");
    if (!n.findKey({Value(idN)})) return false;
    auto& f = table.TextFields;
    const double x = f.X->asFloat(), y = f.Y->asFloat();
    n.edit();
    f.Napis->setString(text);
    f.Font->setString(fittedFont(table, font));
    f.W->setFloat(w);
    f.D->setFloat(d);
    f.Kat->setInteger(angle);
    f.Max_x->setFloat(x + halfBox);
    f.Max_y->setFloat(y + halfBox);
    f.Min_x->setFloat(x - halfBox);
    f.Min_y->setFloat(y - halfBox);
    if (writeColour && f.kolor) f.kolor->setInteger(colour);
    n.post();
    ctx.commit();
    return true;
}

int RewriteMapTexts(Ttabele& table, const std::vector<MapTextChange>& changes) {
    if (!detail::hasMap(table) || changes.empty()) return 0;
    detail::requireWritable(table);
    {
        Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        // All layers are checked before the first row is touched, so one missing layer refuses the
        // whole list.
        for (const MapTextChange& c : changes)
            if (c.Layer && !opis.findKey({Value(*c.Layer)}))
                throw DbError(DbError::Kind::NotFound,
                              "Warstwa " + std::to_string(*c.Layer) + " nie istnieje. Napisy nie zostały zmienione.");
    }
    EditContext ctx(table);
    Table& n = table.N;
    n.setIndex("");
    auto& f = table.TextFields;
    int written = 0;
    for (const MapTextChange& c : changes) {
        // A text that is gone is neither an error nor counted: three changes with one of them gone
        // return 2. Two changes of the same text count twice, and the later one wins.
        if (!n.findKey({Value(c.IdN)})) continue;
        n.edit();
        if (c.Text) f.Napis->setString(*c.Text);
        if (c.Font) f.Font->setString(fittedFont(table, *c.Font));
        if (c.W) f.W->setFloat(*c.W);
        if (c.D) f.D->setFloat(*c.D);
        if (c.Angle) f.Kat->setInteger(*c.Angle);
        if (c.Layer) f.Warstwa->setInteger(*c.Layer);
        n.post();
        ++written;
    }
    ctx.commit();
    return written;
}

// The order matters: objects first, then the layer's texts, then texts left without an owner, and
// free segments last, since a segment counts as free only once the layer's rings have let go of
// it. The single commit comes at the very end.
bool ClearLayer(Ttabele& table, const std::string& layerName) {
    if (!detail::hasMap(table)) return false;
    std::int32_t nr = 0;
    std::string kind;
    {
        Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        detail::setIndexNamed(opis, "nazwai");
        if (!opis.findKey({Value(layerName)})) return false;
        nr = IntegerOr(opis.field("Nr"));
        kind = opis.field("Typ_w").asString();
        for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    detail::requireWritable(table);
    EditContext ctx(table);
    // Texts aren't handled object by object here; freeOrphanTexts does it once, after the loop and
    // the layer's own texts.
    ctx.freeTextsPerObject = false;

    // Objects one by one, each with its chain and helper points. An object
    // of a letter that is not deleted loses its row all the same.
    std::vector<std::int32_t> ids;
    // The numbers are gathered first, because deleting while walking would change the rows under
    // the cursor. The blank first part of the key keeps the range to live objects.
    Table objects = table.O.openAnother(kavro::db::OpenMode::ReadOnly);
    detail::setIndexNamed(objects, "war");
    objects.setRange({Value(), Value(nr)}, {Value(), Value(nr)});
    for (const kavro::db::Field id = objects.field("Id_o"); objects.hasCurrent();) {
        ids.push_back(IntegerOr(id));
        objects.next();
        if (objects.eof()) break;
    }
    for (std::int32_t idO : ids) {
        if (!detail::deleteObject(ctx, idO, true, true)) {
            table.O.setIndex("");
            if (table.O.findKey({Value(idO)})) table.O.deleteRow();
        }
    }
    objects.close();
    table.O.setIndex("");

    const std::string folder = kavro::fs::parentPath(table.N.path());
    kavro::db::Query q(folder);
    // Takes every text on the layer, whoever owns it.
    if (!table.N.isEmpty())
        q.exec("DELETE FROM " + kavro::db::quoteTableName(kavro::fs::fileName(table.N.path())) +
                   " WHERE \"Warstwa\" = ?",
               {Value(nr)});
    detail::freeOrphanTexts(ctx);

    // The free segments of the layer's kind: the layer's rings took theirs
    // along; other layers' rings keep theirs.
    if ((kind == "d" || kind == "u") && !table.CZ.isEmpty()) {
        std::vector<std::int64_t> free;
        q.exec("SELECT \"Id\" FROM " + kavro::db::quoteTableName(kavro::fs::fileName(table.CZ.path())) +
                   " WHERE \"Typ\" = ?",
               {Value(kind)});
        // The candidates are read out and the query closed before any segment row is deleted.
        std::vector<std::int64_t> ofKind;
        while (q.next()) ofKind.push_back(q.asInteger(0));
        q.close();
        Table& links = ctx.linksBySegment();
        // A link from any ring, of whatever layer, keeps the segment.
        for (std::int64_t id : ofKind)
            if (!links.findKey({Value(id)})) free.push_back(id);
        table.CZ.setIndex("");
        for (std::int64_t id : free)
            if (table.CZ.findKey({Value(id)})) table.CZ.deleteRow();
    }
    table.L.setIndex("");
    table.DP.setIndex("");
    table.CZ.setIndex("");
    ctx.commit();
    return true;
}

// Anchor and box shift by the same amount, so the box keeps its size: with dx 2, X 100 and Max_x
// 105 become 102 and 107. A cursor of its own leaves the position of table.N alone.
bool MoveText(Ttabele& table, std::int32_t idN, double dx, double dy) {
    EditContext ctx(table);
    Table n = table.N.openAnother();
    if (!n.findRowId(idN)) return false;
    n.edit();
    for (const char* f : {"X", "Max_x", "Min_x"}) n.field(f).setFloat(n.field(f).asFloat() + dx);
    for (const char* f : {"Y", "Max_y", "Min_y"}) n.field(f).setFloat(n.field(f).asFloat() + dy);
    n.post();
    ctx.commit();
    return true;
}

// The box stays as it is: one built as InsertText does it holds the text at any angle. The angle
// is stored as given, without being brought into one turn.
bool SetTextAngle(Ttabele& table, std::int32_t idN, std::int32_t kat) {
    EditContext ctx(table);
    Table n = table.N.openAnother();
    if (!n.findRowId(idN)) return false;
    n.edit();
    n.field("Kat").setInteger(kat);
    n.post();
    ctx.commit();
    return true;
}

// n reads and writes single rows, while byOwner searches by owner, so a search doesn't move the
// row cursor.
struct TextBatch::Cursors {
    explicit Cursors(Ttabele& table) : ctx(table) {}
    Table n, byOwner;
    // Declared last: rolled back (when not committed) before the cursors close.
    EditContext ctx;
};

TextBatch::TextBatch(Ttabele& table) : c_(std::make_unique<Cursors>(table)) {
    c_->n = table.N.openAnother();
    c_->n.setIndex("");
    c_->byOwner = table.N.openAnother();
    c_->byOwner.setIndex(kavro::store::IndexNamed(c_->byOwner, "id_o"));
}

// Defined here because unique_ptr needs the complete Cursors to destroy it.
TextBatch::~TextBatch() = default;

// The index ignores case, so a range for d may also hold rows of D; the letter is compared
// exactly. With several matches the first in index order is returned.
std::int64_t TextBatch::Find(char ownerKind, std::int32_t ownerId) {
    Table& byOwner = c_->byOwner;
    const std::string kind(1, ownerKind);
    byOwner.setRange({Value(kind), Value(ownerId)}, {Value(kind), Value(ownerId)});
    for (; byOwner.hasCurrent() && !byOwner.eof(); byOwner.next())
        if (byOwner.field("Typ_o").asString() == kind) return byOwner.rowId();
    return 0;
}

// Takes the 0 of a failed Find as it comes and returns none. Blank fields stay unset, so a caller
// can tell a blank angle from an angle of 0.
std::optional<TextRowValues> TextBatch::Read(std::int64_t row) {
    Table& n = c_->n;
    if (row <= 0 || !n.findRowId(row)) return std::nullopt;
    TextRowValues v;
    if (!n.field("X").isNull()) v.X = n.field("X").asFloat();
    if (!n.field("Y").isNull()) v.Y = n.field("Y").asFloat();
    if (!n.field("Kat").isNull()) v.Angle = static_cast<std::int32_t>(n.field("Kat").asInteger());
    if (!n.field("Napis").isNull()) v.Text = n.field("Napis").asString();
    return v;
}

// A positive Row is rewritten, otherwise a row is appended. The owner link is set only on a new
// row, and a rewritten row keeps its layer and colour where none is given. Nothing lasts until
// Commit().
std::int32_t TextBatch::Write(const TextRowWrite& row) {
    Table& n = c_->n;
    if (row.Row > 0) {
        if (!n.findRowId(row.Row)) return 0;
        n.edit();
    } else {
        n.append();
        if (row.OwnerKind) n.field("Typ_o").setString(*row.OwnerKind);
        else n.field("Typ_o").clear();
        n.field("Id_o").setInteger(row.OwnerId);
    }
    if (row.Layer) n.field("Warstwa").setInteger(*row.Layer);
    n.field("X").setFloat(row.X);
    n.field("Y").setFloat(row.Y);
    n.field("W").setFloat(row.W);
    n.field("D").setFloat(row.D);
    n.field("Kat").setInteger(row.Angle);
    n.field("Napis").setString(row.Text);
    n.field("Font").setString(row.Font);
    n.field("Max_x").setFloat(row.MaxX);
    n.field("Min_x").setFloat(row.MinX);
    n.field("Max_y").setFloat(row.MaxY);
    n.field("Min_y").setFloat(row.MinY);
    if (row.Colour && n.fieldIndex("kolor") >= 0) n.field("kolor").setInteger(*row.Colour);
    n.post();
    return static_cast<std::int32_t>(n.rowId());
}

bool TextBatch::Delete(std::int64_t row) {
    Table& n = c_->n;
    if (row <= 0 || !n.findRowId(row)) return false;
    n.deleteRow();
    return true;
}

void TextBatch::Commit() { c_->ctx.commit(); }

// If Write throws, the batch is destroyed uncommitted and rolls back.
std::int32_t WriteTextRow(Ttabele& table, const TextRowWrite& row) {
    TextBatch batch(table);
    const std::int32_t id = batch.Write(row);
    batch.Commit();
    return id;
}

}  // namespace kavro::edits
