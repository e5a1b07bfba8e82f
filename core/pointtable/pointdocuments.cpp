#include "core/pointtable/pointdocuments.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "core/store/pointtable.h"
#include "platform/fs/fs.h"
#include "raster/g4writer.h"
#include "raster/tiffpicture.h"

namespace kavro::pointtable {

std::string PointDocumentTableFile(const std::string& tableFolder, const std::string& tableName) {
    if (!kavro::store::IsValidTableName(tableName)) return {};
    const std::string folder = kavro::fs::resolveNoCase(tableFolder, "pkt");
    if (!kavro::fs::isDirectory(folder)) return {};
    const std::string file = kavro::store::TableFilePath(folder, tableName);
    if (!kavro::fs::exists(file) || kavro::fs::isDirectory(file)) return {};
    return file;
}

bool CheckPointDocuments(const std::string& tableFolder, const std::string& tableName) {
    const std::string file = PointDocumentTableFile(tableFolder, tableName);
    if (file.empty()) return false;
    try {
        kavro::db::Query q(kavro::fs::parentPath(file));
        q.exec("SELECT Id FROM " + kavro::db::quoteTableName(kavro::fs::fileName(file)) + " LIMIT 1");
        return q.next();
    } catch (const kavro::db::DbError&) {
        return false;
    }
}

std::vector<PointDocumentThumbnail> ReadPointDocumentThumbnails(const std::string& tableFolder,
                                                                const std::string& tableName, int typ,
                                                                std::int32_t id) {
    std::vector<PointDocumentThumbnail> out;
    const std::string file = PointDocumentTableFile(tableFolder, tableName);
    if (file.empty()) return out;
    kavro::db::Query q(kavro::fs::parentPath(file));
    q.exec("SELECT Id, mini FROM " + kavro::db::quoteTableName(kavro::fs::fileName(file)) +
               " WHERE id_pkt = ? AND typ = ? ORDER BY Id",
           {kavro::db::Value(std::int64_t{id}), kavro::db::Value(std::int64_t{typ})});
    while (q.next()) {
        PointDocumentThumbnail t;
        t.Id = static_cast<std::int32_t>(q.asInteger(0));
        const kavro::db::Value mini = q.value(1);
        if (!mini.isNull()) t.Mini = mini.bytes();
        out.push_back(std::move(t));
    }
    return out;
}

std::optional<std::string> ReadPointDocument(const std::string& tableFolder, const std::string& tableName,
                                             std::int32_t documentId) {
    const std::string file = PointDocumentTableFile(tableFolder, tableName);
    if (file.empty()) return std::nullopt;
    kavro::db::Query q(kavro::fs::parentPath(file));
    q.exec("SELECT big FROM " + kavro::db::quoteTableName(kavro::fs::fileName(file)) + " WHERE Id = ?",
           {kavro::db::Value(std::int64_t{documentId})});
    if (!q.next()) return std::nullopt;
    const kavro::db::Value big = q.value(0);
    if (big.isNull() || big.bytes().empty()) return std::nullopt;
    return big.bytes();
}

std::optional<PointDocumentRecord> ReadPointDocumentRecord(const std::string& tableFolder,
                                                           const std::string& tableName, std::int32_t documentId) {
    const std::string file = PointDocumentTableFile(tableFolder, tableName);
    if (file.empty()) return std::nullopt;
    kavro::db::Query q(kavro::fs::parentPath(file));
    q.exec("SELECT big, opis FROM " + kavro::db::quoteTableName(kavro::fs::fileName(file)) + " WHERE Id = ?",
           {kavro::db::Value(std::int64_t{documentId})});
    if (!q.next()) return std::nullopt;
    PointDocumentRecord r;
    const kavro::db::Value big = q.value(0);
    if (!big.isNull()) r.Big = big.bytes();
    const kavro::db::Value opis = q.value(1);
    if (!opis.isNull()) r.Opis = opis.bytes();
    return r;
}

bool WritePointDocumentDescription(const std::string& tableFolder, const std::string& tableName,
                                   std::int32_t documentId, const std::string& opis) {
    const std::string file = PointDocumentTableFile(tableFolder, tableName);
    if (file.empty()) return false;
    kavro::db::Query q(kavro::fs::parentPath(file));
    q.exec("UPDATE " + kavro::db::quoteTableName(kavro::fs::fileName(file)) + " SET opis = ? WHERE Id = ?",
           {kavro::db::Value(opis), kavro::db::Value(std::int64_t{documentId})});
    return q.rowsAffected() > 0;
}

std::string DocumentFileExtension(std::string_view b) {
    auto starts = [b](std::string_view sig) { return b.substr(0, sig.size()) == sig; };
    using namespace std::string_view_literals;
    if (starts("\xFF\xD8\xFF"sv)) return "jpg";
    if (starts("\x89PNG\r\n\x1A\n"sv)) return "png";
    if (starts("II*\0"sv) || starts("MM\0*"sv)) return "tif";
    if (starts("GIF87a"sv) || starts("GIF89a"sv)) return "gif";
    if (starts("%PDF-"sv)) return "pdf";
    if (b.size() >= 14 && starts("BM"sv)) return "bmp";
    return "dat";
}

QImage DecodeDocumentPicture(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
    if (DocumentFileExtension(bytes) == "tif") return kavro::raster::DecodeTiffPicture(bytes);
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

int CountDocumentColours(const QImage& picture, int limit) {
    if (picture.isNull()) return 0;
    const QImage rgb = picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_ARGB32)
                                                 : picture.convertToFormat(QImage::Format_RGB32);
    std::unordered_set<QRgb> seen;
    seen.reserve(static_cast<std::size_t>(limit) * 2 + 2);
    QRgb last = 0;
    bool any = false;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x];
            if (any && c == last) continue;  // runs of one colour are the common case
            any = true;
            last = c;
            if (seen.insert(c).second && static_cast<int>(seen.size()) > limit) return limit + 1;
        }
    }
    return static_cast<int>(seen.size());
}

DocumentStorageForm ChooseDocumentStorageForm(const QImage& picture) {
    const int colours = CountDocumentColours(picture);
    if (colours > 256) return DocumentStorageForm::Jpeg;
    if (colours < 3) return DocumentStorageForm::Tiff;
    return DocumentStorageForm::Png;
}

QImage DocumentThumbnail(const QImage& picture) {
    if (picture.isNull()) return {};
    const int h = std::max(1, static_cast<int>(static_cast<long long>(picture.height()) * DocumentThumbnailWidth /
                                                   std::max(1, picture.width())));
    QImage source = picture;
    // A large picture is halved first: the smooth scaling then averages
    // every pixel at a fraction of the cost.
    while (source.width() >= 4 * DocumentThumbnailWidth && source.height() >= 4 * h)
        source = source.scaled(source.width() / 2, source.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return source.scaled(DocumentThumbnailWidth, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

std::string encodeQt(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) return {};
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A picture of at most two colours: the darker one is black.
std::string encodeBilevel(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const auto* first = reinterpret_cast<const QRgb*>(rgb.constScanLine(0));
    QRgb a = first[0], b = a;
    for (int y = 0; y < rgb.height() && a == b; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (line[x] != a) {
                b = line[x];
                break;
            }
    }
    // One colour: black only when it is dark.
    const QRgb dark = qGray(a) <= qGray(b) ? a : b;
    const bool single = a == b;
    const bool singleDark = single && qGray(a) < 128;
    std::vector<std::uint8_t> row(static_cast<std::size_t>((rgb.width() + 7) / 8));
    return kavro::raster::EncodeG4Tiff(rgb.width(), rgb.height(), [&](int y) {
        std::fill(row.begin(), row.end(), std::uint8_t{0});
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (single ? singleDark : line[x] == dark) row[static_cast<std::size_t>(x / 8)] |= std::uint8_t(0x80u >> (x % 8));
        return row.data();
    });
}

}  // namespace

EncodedDocument EncodeDocument(const QImage& picture) {
    EncodedDocument d;
    if (picture.isNull()) return d;
    d.Form = ChooseDocumentStorageForm(picture);
    switch (d.Form) {
    case DocumentStorageForm::Jpeg: d.Big = encodeQt(picture.convertToFormat(QImage::Format_RGB32), "JPEG", DocumentJpegQuality); break;
    case DocumentStorageForm::Tiff: d.Big = encodeBilevel(picture); break;
    case DocumentStorageForm::Png: d.Big = encodeQt(picture, "PNG", -1); break;
    }
    if (d.Big.empty()) return d;
    d.Mini = encodeQt(DocumentThumbnail(picture).convertToFormat(QImage::Format_RGB32), "JPEG", DocumentJpegQuality);
    if (d.Mini.empty()) d.Big.clear();
    return d;
}

std::int32_t AddPointDocument(const std::string& tableFolder, const std::string& tableName, int typ, std::int32_t id,
                              const QImage& picture) {
    if (!kavro::store::IsValidTableName(tableName)) return -1;
    const EncodedDocument d = EncodeDocument(picture);
    if (d.Big.empty()) return -1;
    ::CreatePointDocumentTable(tableFolder, tableName);
    const std::string file = PointDocumentTableFile(tableFolder, tableName);
    if (file.empty()) return -1;
    kavro::db::Table t = kavro::db::Table::open(file);
    t.append();
    t["id_pkt"].setInteger(id);
    t["typ"].setInteger(typ);
    t["big"].setBlob(d.Big);
    t["mini"].setBlob(d.Mini);
    t.post();
    return static_cast<std::int32_t>(t["Id"].asInteger());
}

bool DeletePointDocument(const std::string& tableFolder, const std::string& tableName, std::int32_t documentId) {
    const std::string file = PointDocumentTableFile(tableFolder, tableName);
    if (file.empty()) return false;
    kavro::db::Query q(kavro::fs::parentPath(file));
    q.exec("SELECT Id FROM " + kavro::db::quoteTableName(kavro::fs::fileName(file)) + " WHERE Id = ?",
           {kavro::db::Value(std::int64_t{documentId})});
    if (!q.next()) return false;
    kavro::db::Query d(kavro::fs::parentPath(file));
    d.exec("DELETE FROM " + kavro::db::quoteTableName(kavro::fs::fileName(file)) + " WHERE Id = ?",
           {kavro::db::Value(std::int64_t{documentId})});
    return true;
}

void DocumentsPanelState::clear() {
    thumbnails_.clear();
    shown_ = false;
    shownHadTable_ = false;
    typ_ = -1;
    id_ = -1;
    shownFolder_.clear();
    shownTable_.clear();
}

void DocumentsPanelState::SetCurrentTable(const std::string& tableFolder, const std::string& tableName) {
    if (tableFolder == folder_ && tableName == table_) return;
    folder_ = tableFolder;
    table_ = tableName;
    clear();
}

bool DocumentsPanelState::Load(int typ, std::int32_t id) {
    const std::string file = table_.empty() ? std::string() : PointDocumentTableFile(folder_, table_);
    if (shown_ && typ == typ_ && id == id_ && shownTable_ == table_ && shownFolder_ == folder_ &&
        shownHadTable_ == !file.empty())
        return false;
    const bool had = !thumbnails_.empty();
    thumbnails_.clear();
    shown_ = true;
    typ_ = typ;
    id_ = id;
    shownFolder_ = folder_;
    shownTable_ = table_;
    shownHadTable_ = !file.empty();
    if (file.empty()) return had;
    ++reads_;
    for (PointDocumentThumbnail& t : ReadPointDocumentThumbnails(folder_, table_, typ, id))
        thumbnails_.push_back({t.Id, std::move(t.Mini), folder_, table_});
    return true;
}

std::int32_t DocumentsPanelState::Add(const QImage& picture) {
    if (!HasElement()) return -1;
    const std::int32_t newId = AddPointDocument(folder_, table_, typ_, id_, picture);
    shown_ = false;
    Load(typ_, id_);
    return newId;
}

const DocumentsPanelState::Thumbnail* DocumentsPanelState::Find(std::int32_t documentId) const {
    for (const Thumbnail& t : thumbnails_)
        if (t.Id == documentId) return &t;
    return nullptr;
}

bool DocumentsPanelState::Delete(std::int32_t documentId) {
    const Thumbnail* t = Find(documentId);
    if (!t) return false;
    const bool done = DeletePointDocument(t->Folder, t->Table, documentId);
    shown_ = false;
    Load(typ_, id_);
    return done;
}

std::optional<std::string> DocumentsPanelState::Picture(std::int32_t documentId) const {
    const Thumbnail* t = Find(documentId);
    if (!t) return std::nullopt;
    return ReadPointDocument(t->Folder, t->Table, documentId);
}

PointDocumentsView::PointDocumentsView(std::string tableFolder, std::string tableName)
    : folder_(std::move(tableFolder)), name_(std::move(tableName)) {}

bool PointDocumentsView::Load(int typ, std::int32_t id) {
    const std::string file = PointDocumentTableFile(folder_, name_);
    if (shown_ && typ == typ_ && id == id_ && file == shownFrom_ && !file.empty()) return false;
    thumbnails_.clear();
    typ_ = typ;
    id_ = id;
    shown_ = true;
    // Without a documents table only the element is kept: the table made
    // later for it is read on the next Load.
    shownFrom_.clear();
    if (file.empty()) return false;
    thumbnails_ = ReadPointDocumentThumbnails(folder_, name_, typ, id);
    shownFrom_ = file;
    return true;
}

void PointDocumentsView::Reset() {
    shown_ = false;
    shownFrom_.clear();
}

bool PointDocumentsView::OpenDocument(std::int32_t documentId, const std::string& folder,
                                      const DocumentOpener& opener) const {
    if (!opener) return false;
    const std::optional<std::string> big = ReadPointDocument(folder_, name_, documentId);
    if (!big) return false;
    // The file is named by the document's number alone: nothing of the
    // table's contents reaches the path.
    const std::string path = folder + "/" + std::to_string(documentId) + "." + DocumentFileExtension(*big);
    try {
        kavro::fs::writeFileAtomic(path, *big);
    } catch (const kavro::fs::FsError&) {
        return false;
    }
    return opener(path);
}

}  // namespace kavro::pointtable
