/*
 * Packs a file name and its bytes into one BLOB and takes them apart again. Both directions pass
 * the name through SafeOleFileName: packing stores the cleaned name, and unpacking refuses a name
 * that cleaning would still change.
 */
#include "core/datasets/oleobject.h"

#include <cstdint>

namespace kavro::datasets {

namespace {
constexpr std::string_view kMagic = "KAVROOLE";
}

std::string PackOleObject(const OleObject& o) {
    const std::string name = SafeOleFileName(o.Name);
    std::string out(kMagic);
    const auto n = static_cast<std::uint32_t>(name.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    out += name;
    out += o.Bytes;
    return out;
}

std::optional<OleObject> UnpackOleObject(std::string_view blob) {
    // The length is checked first, so the reads below stay inside the blob and `blob.size() - at`
    // cannot wrap below zero.
    if (blob.size() < kMagic.size() + 4 || blob.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(blob[kMagic.size() + i])) << (8 * i);
    // For the name "a.txt" the length bytes are 5, 0, 0, 0; the name starts at 12 and the content
    // at 17.
    const std::size_t at = kMagic.size() + 4;
    if (n == 0 || n > OleNameMax || blob.size() - at < n) return std::nullopt;
    OleObject o;
    o.Name = std::string(blob.substr(at, n));
    if (SafeOleFileName(o.Name) != o.Name) return std::nullopt;
    o.Bytes = std::string(blob.substr(at + n));
    return o;
}

std::string SafeOleFileName(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string out;
    for (char c : base)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    if (out.size() > OleNameMax) out.resize(OleNameMax);
    // A name cut inside a UTF-8 character loses the piece.
    if (!out.empty()) {
        // If a two-byte character starts at the last of the 255 bytes, start is 254, need is 2 and
        // one byte is there, so the name shrinks to 254.
        std::size_t start = out.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(out[start]) & 0xC0) == 0x80) --start;
        const unsigned char lead = static_cast<unsigned char>(out[start]);
        const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (out.size() - start < need) out.resize(start);
    }
    if (out.empty() || out == "." || out == "..") return "obiekt";
    return out;
}

}  // namespace kavro::datasets
