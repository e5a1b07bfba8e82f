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

class QImage;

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

// What the document viewer shows of a document: its picture (empty when it
// holds none) and its description (opis).
struct PointDocumentRecord {
    std::string Big;
    std::string Opis;
};
// Document `documentId`; nullopt when the table or the document is missing.
std::optional<PointDocumentRecord> ReadPointDocumentRecord(const std::string& tableFolder, const std::string& tableName,
                                                           std::int32_t documentId);
// Writes the description of document `documentId`; false when the table or
// the document is missing. Throws the store's error when it cannot be written.
bool WritePointDocumentDescription(const std::string& tableFolder, const std::string& tableName,
                                   std::int32_t documentId, const std::string& opis);

// The file extension for a picture's bytes, from their signature: "jpg",
// "png", "tif", "bmp", "gif", "pdf"; "dat" for anything else.
std::string DocumentFileExtension(std::string_view bytes);

// How a picture is kept, by its number of colours: more than 256 a JPEG of
// quality 75, fewer than 3 a TIFF with CCITT group 4 compression, else PNG.
enum class DocumentStorageForm { Jpeg, Tiff, Png };
inline constexpr int DocumentJpegQuality = 75;
inline constexpr int DocumentThumbnailWidth = 150;

// A stored picture's bytes as an image (every kind Qt reads, and TIFF);
// null when they cannot be read.
QImage DecodeDocumentPicture(std::string_view bytes);

// Distinct colours of the picture, counted up to `limit` + 1.
int CountDocumentColours(const QImage& picture, int limit = 256);
DocumentStorageForm ChooseDocumentStorageForm(const QImage& picture);
// The picture at 150 pixels wide, its height in proportion (at least 1).
QImage DocumentThumbnail(const QImage& picture);

struct EncodedDocument {
    DocumentStorageForm Form = DocumentStorageForm::Png;
    std::string Big;   // the picture in its storage form
    std::string Mini;  // the thumbnail, JPEG
};
// Empty bytes when the picture is null or cannot be encoded.
EncodedDocument EncodeDocument(const QImage& picture);

// Stores the picture for element (typ, id) of the table, making pkt/<table>.db
// first when it is missing; the new document's Id. Throws the store's error
// when the folder or table cannot be made or written; -1 when the picture
// cannot be encoded.
std::int32_t AddPointDocument(const std::string& tableFolder, const std::string& tableName, int typ, std::int32_t id,
                              const QImage& picture);
// Deletes document `documentId`; false when the table or the document is missing.
bool DeletePointDocument(const std::string& tableFolder, const std::string& tableName, std::int32_t documentId);

// What the main window's documents panel shows, whichever window is active:
// the current table (of the active map or point-table window, "" for none)
// and the element last shown, each thumbnail with the table it was read from.
class DocumentsPanelState {
public:
    struct Thumbnail {
        std::int32_t Id = 0;
        std::string Mini;
        std::string Folder;  // the table the document belongs to
        std::string Table;
    };

    // The active window's table; another table than before clears the view
    // and the element shown.
    void SetCurrentTable(const std::string& tableFolder, const std::string& tableName);
    const std::string& CurrentFolder() const { return folder_; }
    const std::string& CurrentTable() const { return table_; }

    // Shows element (typ, id) of the current table; nothing is read when it
    // is shown already. True when the view changed.
    bool Load(int typ, std::int32_t id);
    // Forgets the element shown, so that the next Load reads again.
    void Reset() { shown_ = false; }

    // Whether "Dodaj" has an element: one shown for the current table.
    bool HasElement() const { return !table_.empty() && shown_ && id_ >= 0 && shownTable_ == table_ && shownFolder_ == folder_; }
    int ShownTyp() const { return typ_; }
    std::int32_t ShownId() const { return id_; }
    // Stores the picture for the element shown and reads the view again; the
    // new Id, -1 without an element or an encodable picture.
    std::int32_t Add(const QImage& picture);
    // Deletes the thumbnail's document from the table it came from and reads
    // the view again; false for a thumbnail not shown.
    bool Delete(std::int32_t documentId);
    // The picture of a thumbnail shown, from its own table.
    std::optional<std::string> Picture(std::int32_t documentId) const;
    const Thumbnail* Find(std::int32_t documentId) const;

    const std::vector<Thumbnail>& Thumbnails() const { return thumbnails_; }
    // How often the documents table was read (for the same element twice: once).
    int Reads() const { return reads_; }

private:
    void clear();
    std::string folder_, table_;
    std::string shownFolder_, shownTable_;
    int typ_ = -1;
    std::int32_t id_ = -1;
    bool shown_ = false;
    bool shownHadTable_ = false;
    std::vector<Thumbnail> thumbnails_;
    int reads_ = 0;
};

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
