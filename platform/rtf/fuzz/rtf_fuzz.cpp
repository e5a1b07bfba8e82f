// Reads any bytes as RTF and lays them out into a text document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QGuiApplication>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>

#include "platform/rtf/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Fonts need a QGuiApplication; it goes before Qt's own statics do.
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_rtf";
        static char* argv[] = {name, nullptr};
        auto* a = new QGuiApplication(argc, argv);
        std::atexit([] { delete app; });
        return a;
    }();
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const kavro::rtf::Document model = kavro::rtf::parse(in);
    QTextDocument doc;
    doc.setTextWidth(400);
    kavro::rtf::layout(model, &doc);
    (void)doc.documentLayout()->documentSize();
    return 0;
}
