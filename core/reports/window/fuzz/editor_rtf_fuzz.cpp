// Reads any bytes as a report into the editor's document, writes it with our
// RTF writer and reads that again: the written RTF must be one balanced
// group, and its tables must come back with the same rows and cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include <QGuiApplication>
#include <QTextDocument>

#include "core/reports/tests/rtf_check.h"
#include "core/reports/window/rtfdocument.h"
#include "platform/rtf/rtf.h"

namespace {

// Rows and cells of every table, as text.
std::string shape(const kavro::rtf::Document& d) {
    std::string s;
    for (const kavro::rtf::Block& b : d.blocks) {
        const auto* t = std::get_if<kavro::rtf::Table>(&b);
        if (!t) continue;
        s += "T";
        for (const kavro::rtf::Row& r : t->rows) s += " " + std::to_string(r.cells.size());
        s += ";";
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_editor_rtf";
        static char* argv[] = {name, nullptr};
        auto* a = new QGuiApplication(argc, argv);
        std::atexit([] { delete app; });
        return a;
    }();
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    QTextDocument doc;
    kavro::reports::LoadRtfDocument(in, &doc);
    const std::string once = kavro::reports::DocumentToRtf(doc);
    if (!reports_test::rtfProblem(once).empty()) std::abort();
    // Written and read again, the document writes the same tables.
    QTextDocument again;
    kavro::reports::LoadRtfDocument(once, &again);
    const std::string twice = kavro::reports::DocumentToRtf(again);
    if (shape(kavro::rtf::parse(once)) != shape(kavro::rtf::parse(twice))) std::abort();
    return 0;
}
