// Plays any bytes as a WMF and as an EMF into a small image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QGuiApplication>

#include "platform/metafile/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Fonts need a QGuiApplication; it goes before Qt's own statics do.
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_metafile";
        static char* argv[] = {name, nullptr};
        auto* a = new QGuiApplication(argc, argv);
        std::atexit([] { delete app; });
        return a;
    }();
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    namespace mf = kavro::metafile;
    (void)mf::naturalSize(mf::Format::Wmf, in);
    (void)mf::naturalSize(mf::Format::Emf, in);
    (void)mf::standardWmf(in);
    const auto format = mf::detect(in);
    if (!format) return 0;
    const QImage img = mf::render(*format, in, QSize(48, 32));
    if (img.isNull() || img.size() != QSize(48, 32)) std::abort();
    return 0;
}
