#pragma once
// Rich-text documents of the report windows as RTF: our writer for what a
// QTextDocument holds (paragraphs with their alignment, runs with font, size,
// bold, italic, underline, strike-out and colour, merge fields), and the
// reading through platform/rtf that keeps the merge fields.
#include <string>
#include <string_view>

class QTextCursor;
class QTextDocument;

namespace kavro::reports {

struct PageSettings;

// A merge field in a document: text whose anchor is "pole:<name>".
inline constexpr const char* kMergeFieldPrefix = "pole:";

// The document as RTF. Runs name the faces of the file they were read from
// (the fonts that stand in for them are for drawing only); with `page` the
// A4 paper, its orientation and margins go into the document too.
std::string DocumentToRtf(const QTextDocument& doc, const PageSettings* page = nullptr);
void LoadRtfDocument(std::string_view rtf, QTextDocument* doc);

// Inserts the picture of a file at the cursor: a Windows metafile or an
// enhanced metafile (kept as such for saving) at its own size, or a bitmap.
// False when the file holds no picture.
bool InsertPictureFile(QTextCursor& cursor, const std::string& path);

// Inserts a merge field showing `shown` at the cursor.
void InsertMergeField(QTextCursor& cursor, const std::string& name, const std::string& shown);

}  // namespace kavro::reports
