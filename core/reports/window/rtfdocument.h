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

// A merge field in a document: text whose anchor is "pole:<name>".
inline constexpr const char* kMergeFieldPrefix = "pole:";

std::string DocumentToRtf(const QTextDocument& doc);
void LoadRtfDocument(std::string_view rtf, QTextDocument* doc);

// Inserts the picture of a file at the cursor: a Windows metafile or an
// enhanced metafile (kept as such for saving) at its own size, or a bitmap.
// False when the file holds no picture.
bool InsertPictureFile(QTextCursor& cursor, const std::string& path);

// Inserts a merge field showing `shown` at the cursor.
void InsertMergeField(QTextCursor& cursor, const std::string& name, const std::string& shown);

}  // namespace kavro::reports
