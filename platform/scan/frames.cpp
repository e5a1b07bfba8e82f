/*
 * Turns the raw bytes of scanner frames into a QImage. Each frame goes through Begin, which checks
 * its figures, then Add for the data in chunks, then EndFrame, which moves the lines from frame_
 * to pixels_. A grey or RGB frame completes the image alone; red, green and blue passes share
 * pixels_ until seenChannels_ holds all three. After a failure error_ stays set, so Begin refuses
 * further frames. Image and Partial build pictures without changing the assembler's state.
 */
#include <QImage>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/scan/scan.h"

namespace kavro::scan {
namespace {

// At this width a 16-bit RGB line takes 1048576 * 3 * 2 = 6291456 bytes, so line sizes stay well
// within an int.
constexpr int kMaxWidth = 1 << 20;

int channelsOf(FrameFormat f) { return f == FrameFormat::Rgb ? 3 : 1; }

// The three bits add up to 7, which EndFrame takes as a full set. Zero doubles as the test for a
// frame that is not a colour pass.
unsigned passBit(FrameFormat f) {
    switch (f) {
    case FrameFormat::Red: return 1;
    case FrameFormat::Green: return 2;
    case FrameFormat::Blue: return 4;
    default: return 0;
    }
}

// Gives the sample's place within an interleaved pixel. Whatever is neither red nor green yields
// 2, so call it only for a colour pass.
int passIndex(FrameFormat f) { return f == FrameFormat::Red ? 0 : f == FrameFormat::Green ? 1 : 2; }

}  // namespace

// Returns false so that callers can end with "return fail(...)". Clearing started_ and complete_
// also stops Percent, Partial and Image from using the released buffers.
bool FrameAssembler::fail(std::string why) {
    error_ = std::move(why);
    frame_.clear();
    frame_.shrink_to_fit();
    pixels_.clear();
    pixels_.shrink_to_fit();
    complete_ = false;
    started_ = false;
    return false;
}

bool FrameAssembler::Begin(const FrameParameters& p) {
    if (!error_.empty()) return false;
    if (p.Depth != 1 && p.Depth != 8 && p.Depth != 16) return fail("nieobsługiwana głębia barw");
    if (p.PixelsPerLine <= 0 || p.PixelsPerLine > kMaxWidth) return fail("błędna szerokość obrazu");
    if (p.Lines == 0 || p.Lines < -1) return fail("błędna wysokość obrazu");
    // Bits are rounded up to whole bytes: 10 grey pixels at one bit need (10 + 7) / 8 = 2 bytes. A
    // longer line is accepted as padded.
    const std::int64_t need = (std::int64_t{p.PixelsPerLine} * channelsOf(p.Format) * p.Depth + 7) / 8;
    if (p.BytesPerLine < need) return fail("błędna długość wiersza obrazu");
    // Computed in 64 bits and checked before the reserve below. With Lines at -1 the length is
    // unknown, and Add applies max_ instead.
    if (p.Lines > 0 && std::int64_t{p.BytesPerLine} * p.Lines > max_) return fail("obraz jest zbyt duży");
    const bool pass = passBit(p.Format) != 0;
    if (pass) {
        // The second and third pass repeat the first one's figures.
        if (seenChannels_ != 0 &&
            (p.PixelsPerLine != width_ || p.Depth != depth_ || (height_ > 0 && p.Lines > 0 && p.Lines != height_)))
            return fail("kolejne przebiegi skanowania różnią się rozmiarem");
        if (seenChannels_ & passBit(p.Format)) return fail("powtórzony przebieg skanowania");
    } else if (seenChannels_ != 0) {
        // A grey or RGB frame cannot follow a colour pass, since pixels_ already holds the
        // interleaved samples.
        return fail("niepełny obraz barwny");
    }
    p_ = p;
    started_ = true;
    complete_ = false;
    frame_.clear();
    if (p.Lines > 0) frame_.reserve(static_cast<std::size_t>(p.BytesPerLine) * static_cast<std::size_t>(p.Lines));
    return true;
}

bool FrameAssembler::Add(const unsigned char* data, std::size_t size) {
    if (!started_) return fail("dane obrazu przed jego początkiem");
    // Chunks need not end at a line boundary; just the total counts. With 50 lines of 100 bytes
    // the limit is 5000, so 20 bytes on top of 4990 are refused before being copied.
    const std::int64_t limit = p_.Lines > 0 ? std::int64_t{p_.BytesPerLine} * p_.Lines : max_;
    if (static_cast<std::int64_t>(frame_.size()) + static_cast<std::int64_t>(size) > limit)
        return fail(p_.Lines > 0 ? "skaner przesłał więcej danych, niż zapowiedział" : "obraz jest zbyt duży");
    frame_.insert(frame_.end(), data, data + size);
    return true;
}

// A colour pass counts for a third of the scan: with one pass done and the second half read, (1 +
// 0.5) * 100 / 3 gives 50. Unknown length gives 0.
int FrameAssembler::Percent() const {
    if (!started_ || p_.Lines <= 0) return 0;
    const double whole = double(p_.BytesPerLine) * p_.Lines;
    const int passes = passBit(p_.Format) ? 3 : 1;
    const int done = passBit(p_.Format) ? __builtin_popcount(seenChannels_) : 0;
    return std::clamp(static_cast<int>((done + frame_.size() / whole) * 100.0 / passes), 0, 100);
}

bool FrameAssembler::EndFrame() {
    if (!started_) return fail("koniec obrazu przed jego początkiem");
    const std::size_t bpl = static_cast<std::size_t>(p_.BytesPerLine);
    int lines = p_.Lines;
    if (lines > 0) {
        // A declared height must be met exactly; Add has already refused a surplus, so a mismatch
        // here means too little data.
        if (frame_.size() != bpl * static_cast<std::size_t>(lines)) return fail("skaner przerwał przesyłanie obrazu");
    } else {
        // Whole lines alone count: 1050 bytes at 100 a line make 10 lines and the last 50 bytes
        // are dropped. Begin guarantees that bpl is not zero.
        lines = static_cast<int>(std::min<std::size_t>(frame_.size() / bpl, std::numeric_limits<int>::max()));
        if (lines == 0) return fail("skaner nie przesłał obrazu");
    }
    const bool pass = passBit(p_.Format) != 0;
    if (pass && seenChannels_ != 0 && lines != height_) {
        // A pass of unknown length must end where the first one did.
        return fail("kolejne przebiegi skanowania różnią się rozmiarem");
    }
    width_ = p_.PixelsPerLine;
    height_ = lines;
    depth_ = p_.Depth;
    colour_ = pass || p_.Format == FrameFormat::Rgb;
    const int bytesPerSample = depth_ == 16 ? 2 : 1;
    if (!pass) {
        // Kept as sent, but for the padding at each line's end.
        const std::size_t row = static_cast<std::size_t>((std::int64_t{width_} * channelsOf(p_.Format) * depth_ + 7) / 8);
        pixels_.resize(row * static_cast<std::size_t>(height_));
        for (int y = 0; y < height_; ++y)
            std::memcpy(pixels_.data() + row * static_cast<std::size_t>(y), frame_.data() + bpl * static_cast<std::size_t>(y), row);
        complete_ = true;
    } else {
        // Three passes go into one buffer of interleaved samples, one byte or
        // two for each, bilevel passes spread to a byte a sample.
        const std::size_t sample = static_cast<std::size_t>(bytesPerSample);
        // Checked against max_ again because the buffer for three passes is larger than one frame,
        // and a bilevel sample grows from a bit to a byte.
        const std::size_t need = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3 * sample;
        if (static_cast<std::int64_t>(need) > max_) return fail("obraz jest zbyt duży");
        // The first pass alone allocates; clearing the buffer on a later one would wipe the
        // colours already stored.
        if (seenChannels_ == 0) pixels_.assign(need, 0);
        const std::size_t c = static_cast<std::size_t>(passIndex(p_.Format));
        for (int y = 0; y < height_; ++y) {
            const unsigned char* src = frame_.data() + bpl * static_cast<std::size_t>(y);
            unsigned char* dst = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 3 * sample;
            for (int x = 0; x < width_; ++x) {
                // For green, c is 1, so pixel 2 lands at byte (2 * 3 + 1) * 1 = 7 with 8-bit
                // samples and at byte 14 with 16-bit ones.
                unsigned char* d = dst + (static_cast<std::size_t>(x) * 3 + c) * sample;
                if (depth_ == 1)
                    *d = (src[x / 8] & (0x80u >> (x % 8))) ? 0xFF : 0;
                else
                    std::memcpy(d, src + static_cast<std::size_t>(x) * sample, sample);
            }
        }
        seenChannels_ |= passBit(p_.Format);
        complete_ = seenChannels_ == 7;
        if (!complete_ && p_.LastFrame) return fail("niepełny obraz barwny");
    }
    frame_.clear();
    frame_.shrink_to_fit();
    started_ = false;
    return true;
}

// Runs the whole lines received so far through a second assembler, so the scan in progress is
// untouched. Colour passes give a null image, as does a frame with no full line yet. The cost
// grows with the data already received.
QImage FrameAssembler::Partial() const {
    if (!started_ || passBit(p_.Format) != 0 || p_.BytesPerLine <= 0) return {};
    const std::size_t bpl = static_cast<std::size_t>(p_.BytesPerLine);
    const int lines = static_cast<int>(std::min<std::size_t>(frame_.size() / bpl, std::numeric_limits<int>::max()));
    if (lines == 0) return {};
    FrameAssembler part(max_);
    FrameParameters p = p_;
    p.Lines = lines;
    if (!part.Begin(p) || !part.Add(frame_.data(), bpl * static_cast<std::size_t>(lines)) || !part.EndFrame()) return {};
    return part.Image();
}

QImage FrameAssembler::Image() const {
    if (!complete_) return {};
    const std::size_t w = static_cast<std::size_t>(width_);
    // p_ still describes the last frame after EndFrame. A later Begin replaces it but also clears
    // complete_, so the two cannot disagree here.
    const bool pass = passBit(p_.Format) != 0;
    QImage img;
    if (!colour_) {
        const std::size_t row = (w * static_cast<std::size_t>(depth_) + 7) / 8;
        const QImage::Format f = depth_ == 1 ? QImage::Format_Mono
                                : depth_ == 8 ? QImage::Format_Grayscale8 : QImage::Format_Grayscale16;
        img = QImage(width_, height_, f);
        if (img.isNull()) return {};
        // A set bit of a bilevel scan is black.
        if (depth_ == 1) img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        // Lines are copied one by one because QImage pads its scan lines to 32 bits, while pixels_
        // has no padding.
        for (int y = 0; y < height_; ++y) std::memcpy(img.scanLine(y), pixels_.data() + row * static_cast<std::size_t>(y), row);
        return img;
    }
    if (depth_ == 16) {
        img = QImage(width_, height_, QImage::Format_RGBX64);
        if (img.isNull()) return {};
        for (int y = 0; y < height_; ++y) {
            const unsigned char* src = pixels_.data() + static_cast<std::size_t>(y) * w * 6;
            auto* dst = reinterpret_cast<quint16*>(img.scanLine(y));
            for (std::size_t x = 0; x < w; ++x) {
                // Three 16-bit samples fill 6 of the 8 bytes of a pixel; the fourth sample is set
                // to full so the picture is opaque.
                std::memcpy(dst + x * 4, src + x * 6, 6);
                dst[x * 4 + 3] = 0xFFFF;
            }
        }
        return img;
    }
    img = QImage(width_, height_, QImage::Format_RGB888);
    if (img.isNull()) return {};
    for (int y = 0; y < height_; ++y) {
        // Single-pass bilevel lines are still packed, 4 bytes for 10 pixels, while bilevel passes
        // were spread to 30 bytes by EndFrame and can be copied as they are.
        const unsigned char* src = pixels_.data() + static_cast<std::size_t>(y) * (depth_ == 1 && !pass ? (w * 3 + 7) / 8 : w * 3);
        unsigned char* dst = img.scanLine(y);
        if (depth_ == 8 || pass) {
            std::memcpy(dst, src, w * 3);
        } else {
            // Single-pass bilevel colour: a bit a sample, set is full.
            for (std::size_t i = 0; i < w * 3; ++i) dst[i] = (src[i / 8] & (0x80u >> (i % 8))) ? 0xFF : 0;
        }
    }
    return img;
}

}  // namespace kavro::scan
