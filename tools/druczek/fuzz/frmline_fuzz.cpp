// .frm text over any bytes: every line that reads as an item is written again
// and reads back to the same values; the editor and the main program's reader
// find the same items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/forms/formchain.h"
#include "map/forms/frmformat.h"
#include "platform/text/codepage.h"
#include "tools/druczek/formsheeteditor.h"

using namespace kavro::forms;

namespace {

// Ends the process through abort, so the fuzzer records a failed check as a crash; unlike assert,
// it also works in builds with NDEBUG.
void check(bool ok) {
    if (!ok) std::abort();
}

// The text a written item should read back with. Line breaks turn into blanks before the leading
// blanks are dropped, so a leading break goes too: CR, blank, "ab", LF, "c" gives "ab c". Blanks
// at the end stay.
std::string writtenText(std::string t) {
    for (char& c : t)
        if (c == '\r' || c == '\n') c = ' ';
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    return t.substr(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool shortLines = true;
    std::size_t pos = 0;
    // The bound includes the size, so empty input and the empty piece after a final newline are
    // each handled as a line. Without a further newline eol is the size, pos becomes size + 1 and
    // the loop ends.
    while (pos <= bytes.size()) {
        std::size_t eol = bytes.find('\n', pos);
        if (eol == std::string_view::npos) eol = bytes.size();
        std::string_view line = bytes.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Lines over 255 bytes or with an inner CR only rule out the record count below; their
        // items still go through the round trip.
        if (line.size() > 255 || line.find('\r') != std::string_view::npos) shortLines = false;
        const FrmLineParts p = SplitFormLine(line);
        if (p.Keyword == FrmKeyword::Line) {
            if (const auto l = ParseFormLine(p.Rest)) {
                const std::string w = FormLineToText(*l);
                const FrmLineParts q = SplitFormLine(w);
                // When both ends coincide, the written form must not read as an item. The continue
                // is possible here because pos has already moved on.
                if (l->X1 == l->X2 && l->Y1 == l->Y2) {
                    check(q.Keyword == FrmKeyword::None);
                    continue;
                }
                const auto back = ParseFormLine(q.Rest);
                check(q.Keyword == FrmKeyword::Line && back);
                check(back->X1 == l->X1 && back->Y1 == l->Y1 && back->X2 == l->X2 && back->Y2 == l->Y2);
                check(back->Colour == l->Colour && back->LineType == l->LineType && back->Width == l->Width);
            }
        } else if (p.Keyword == FrmKeyword::Text) {
            if (const auto t = ParseFormText(p.Rest)) {
                const auto back = ParseFormText(SplitFormLine(FormTextToText(*t)).Rest);
                check(back.has_value());
                check(back->BottomX == t->BottomX && back->LeftY == t->LeftY && back->TopX == t->TopX &&
                      back->RightY == t->RightY && back->Height == t->Height);
                check(back->Colour == t->Colour && back->Flags == t->Flags && back->VAlign == t->VAlign &&
                      back->HAlign == t->HAlign);
                // Text is the one field that may differ after writing, and only in the way
                // writtenText describes.
                check(back->Text == writtenText(t->Text));
            }
        } else if (p.Keyword == FrmKeyword::WorkField) {
            if (const auto f = ParseFormWorkField(p.Rest)) {
                const auto back = ParseFormWorkField(SplitFormLine(FormWorkFieldToText(*f)).Rest);
                check(back && back->BottomX == f->BottomX && back->LeftY == f->LeftY && back->TopX == f->TopX &&
                      back->RightY == f->RightY);
            }
        }
    }

    // The editor's items and the main program's records, one for one.
    kavro::druczek::FormSheetEditor editor;
    editor.SetText(std::string(bytes));
    (void)editor.FindItem({400, 300});
    FormChain chain;
    if (!chain.LoadText(bytes, {}).Ok || !shortLines) return 0;
    std::size_t records = 0;
    chain.Walk([&](std::int32_t, std::int16_t kind) {
        // Walk also visits records that are no items, such as the settings record, so the three
        // item kinds are picked out before counting.
        if (kind == KindLine || kind == KindText || kind == KindWorkField) ++records;
    });
    check(records == editor.Items().size());
    // Saving writes the keywords in capitals; the main program reads the same.
    FormChain saved;
    check(saved.LoadText(FormTextToFile(kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp1250)), {}).Ok);
    return 0;
}
