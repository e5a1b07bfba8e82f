#include "core/pointtable/pointdocuments.h"

#include <utility>

#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"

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
