// The frame assembler fed what a backend might send: a script of frame
// starts, data and frame ends.
#include <cstddef>
#include <cstdint>

#include "platform/scan/scan.h"

// Results of Begin, Add and EndFrame are ignored, so the script goes on after a failure and may
// call them in any order. Images are capped at 4194304 bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kavro::scan::FrameAssembler a(std::int64_t{1} << 22);
    std::size_t i = 0;
    auto u16 = [&] {
        // Low byte first. Near the end it yields 0 but still advances i, which may then pass size;
        // hence the checks in the data case.
        const unsigned v = i + 1 < size ? unsigned(data[i]) | unsigned(data[i + 1]) << 8 : 0;
        i += 2;
        return v;
    };
    while (i < size) {
        const std::uint8_t op = data[i++];
        switch (op % 3) {
        case 0: {
            // Format, depth, three 16-bit numbers and the last-frame flag: 1 + 1 + 6 + 1 = 9.
            if (i + 9 > size) return 0;
            kavro::scan::FrameParameters p;
            p.Format = static_cast<kavro::scan::FrameFormat>(data[i++] % 5);
            p.Depth = data[i++];
            p.PixelsPerLine = static_cast<int>(u16());
            p.BytesPerLine = static_cast<int>(u16());
            // The signed cast lets 0xFFFF become -1, an unknown height.
            p.Lines = static_cast<std::int16_t>(u16());
            p.LastFrame = data[i++] & 1;
            a.Begin(p);
            break;
        }
        case 1: {
            const std::size_t n = u16();
            const std::size_t take = i < size ? (n < size - i ? n : size - i) : 0;
            a.Add(data + (i < size ? i : size), take);
            i += take;
            a.Percent();
            break;
        }
        default: a.EndFrame(); break;
        }
    }
    const QImage img = a.Image();
    if (!img.isNull()) (void)img.pixel(img.width() - 1, img.height() - 1);
    return 0;
}
