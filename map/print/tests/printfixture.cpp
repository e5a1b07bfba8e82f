/*
 * Finds the dark spots of a rendered page so that a test can measure the distance between them.
 * The image is scanned row by row, and each dark pixel not yet seen starts a flood fill over its
 * four neighbours, whose mean position becomes the centre. The blobs therefore come in the order
 * of their topmost pixels.
 */
#include "map/print/tests/printfixture.h"

#include <vector>

namespace print_test {

std::vector<Blob> DarkBlobs(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
    const int w = image.width(), h = image.height();
    std::vector<unsigned char> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<Blob> blobs;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (line[x] >= 128 || seen[static_cast<std::size_t>(y) * w + x]) continue;
            Blob b;
            double sx = 0, sy = 0;
            stack.push_back({x, y});
            // Pixels are marked when pushed, not when popped, so none enters the stack or the sums
            // twice.
            seen[static_cast<std::size_t>(y) * w + x] = 1;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                sx += cx;
                sy += cy;
                ++b.Pixels;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    unsigned char& s = seen[static_cast<std::size_t>(ny) * w + nx];
                    if (s || image.constScanLine(ny)[nx] >= 128) continue;
                    s = 1;
                    stack.push_back({nx, ny});
                }
            }
            // At least the starting pixel was counted, so the divisor is never 0.
            b.Column = sx / b.Pixels;
            b.Row = sy / b.Pixels;
            blobs.push_back(b);
        }
    }
    return blobs;
}

}  // namespace print_test
