#pragma once
// The pictures attached to the points of a point table, as the point-table
// window shows them: the table pkt/<table>.db beside the point table, the
// thumbnails of one element, and a document written to a file that the
// desktop's viewer is given.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::pointtable {

// Kind of the element a document belongs to (field typ).
inline constexpr int DocumentOfPoint = 0;

struct PointDocumentThumbnail {
    std::int32_t Id = 0;  // the document's Id, the thumbnail's text
    std::string Mini;     // the thumbnail's bytes (JPEG), empty when missing
};

// <tableFolder>/pkt/<tableName>.db (both names matched without regard to
// case); "" when the folder or the table is missing.
std::string PointDocumentTableFile(const std::string& tableFolder, const std::string& tableName);

// Whether the table's documents table exists and holds at least one row. A
// table that cannot be read holds none.
bool CheckPointDocuments(const std::string& tableFolder, const std::string& tableName);

// The documents of element (typ, id) in the order of their Id; none when
// the documents table is missing.
std::vector<PointDocumentThumbnail> ReadPointDocumentThumbnails(const std::string& tableFolder,
                                                                const std::string& tableName, int typ,
                                                                std::int32_t id);

// The picture (big) of document `documentId`; nullopt when there is no such
// document or it holds no picture.
std::optional<std::string> ReadPointDocument(const std::string& tableFolder, const std::string& tableName,
                                             std::int32_t documentId);

// The file extension for a picture's bytes, from their signature: "jpg",
// "png", "tif", "bmp", "gif", "pdf"; "dat" for anything else.
std::string DocumentFileExtension(std::string_view bytes);

// Opens a file with the desktop's program for its kind; false when none ran.
using DocumentOpener = std::function<bool(const std::string& path)>;

// What the documents panel of the point-table window shows: the thumbnails
// of the active point, read again only when the point or the table changed.
class PointDocumentsView {
public:
    PointDocumentsView(std::string tableFolder, std::string tableName);

    // Shows the documents of element (typ, id). Nothing is read when that is
    // what is shown already; true when the table was read.
    bool Load(int typ, std::int32_t id);
    // Forgets what is shown, so that the next Load reads again.
    void Reset();
    const std::vector<PointDocumentThumbnail>& Thumbnails() const { return thumbnails_; }

    // Writes the picture of document `documentId` to <folder>/<Id>.<kind>
    // and hands that path to `opener`. False when the document has no
    // picture, the file cannot be written or the opener fails.
    bool OpenDocument(std::int32_t documentId, const std::string& folder, const DocumentOpener& opener) const;

private:
    std::string folder_;
    std::string name_;
    std::vector<PointDocumentThumbnail> thumbnails_;
    // The element last shown and the documents table it was read from.
    int typ_ = -1;
    std::int32_t id_ = -1;
    std::string shownFrom_;
    bool shown_ = false;
};

}  // namespace kavro::pointtable
