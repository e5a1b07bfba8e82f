/*
 * Packs named byte strings into a cabinet archive and unpacks them again, with zlib doing the
 * deflate work. WriteCabinet joins the members' data into one stream, cuts it into blocks for
 * deflateBlock, then lays out header, folder entry, file entries and blocks. ReadCabinet first
 * unpacks every folder, through inflateBlock where it is compressed, and then cuts the files out
 * by offset and size. Both sides use CabinetChecksum, and the reader takes its numbers and names
 * through Reader, whose bounds check raises CabinetError on short input.
 */
#include "map/templates/cabinet.h"

#include <zlib.h>

#include <cstdint>
#include <ctime>
#include <limits>

namespace kavro::templates {

namespace {

constexpr std::size_t kBlock = 32768;  // uncompressed bytes of one data block
constexpr unsigned kNameIsUtf8 = 0x80;

void put16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
// Overwrites four bytes already in `s`, for values known only after later parts are written; `at +
// 4` must not pass the end.
void set32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) s[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

[[noreturn]] void damaged(const char* what) { throw CabinetError(std::string("archiwum CAB uszkodzone: ") + what); }

// Bounds-checked little-endian access to bytes it does not own, so the viewed buffer must outlive
// it. Every read goes through at().
class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    std::size_t size() const { return b_.size(); }
    const unsigned char* at(std::size_t off, std::size_t n) const {
        // Tested in two steps so that off + n is never computed and cannot wrap. With 40 bytes,
        // off 36 and n 8, only 4 are left and the read is refused.
        if (off > b_.size() || n > b_.size() - off) damaged("za krótkie");
        return reinterpret_cast<const unsigned char*>(b_.data()) + off;
    }
    unsigned u8(std::size_t off) const { return *at(off, 1); }
    unsigned u16(std::size_t off) const {
        const unsigned char* p = at(off, 2);
        return p[0] | (p[1] << 8);
    }
    std::uint32_t u32(std::size_t off) const {
        const unsigned char* p = at(off, 4);
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    // A zero-terminated string at `off`; `off` moves past the terminator.
    std::string cstr(std::size_t& off) const {
        std::string s;
        for (;;) {
            // A missing terminator ends in u8 throwing at the end of the buffer, so the loop
            // always stops.
            const unsigned c = u8(off++);
            if (c == 0) return s;
            if (s.size() >= 1024) damaged("nazwa za długa");
            s.push_back(static_cast<char>(c));
        }
    }

private:
    std::string_view b_;
};

// Seven bits of years since 1980, four of month, five of day: 15 March 2024 gives 44 << 9 | 3 << 5
// | 15 = 22639.
std::uint16_t dosDate(const std::tm& t) {
    return static_cast<std::uint16_t>(((t.tm_year + 1900 - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}
// Seconds are stored halved to fit five bits, so odd seconds are lost: 13:45:30 gives 13 << 11 |
// 45 << 5 | 15 = 28079.
std::uint16_t dosTime(const std::tm& t) {
    return static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

// One MSZIP block: "CK" and a whole deflate stream that may refer back into
// the previous block (`history`, at most 32 KB).
std::string deflateBlock(const char* p, std::size_t n, std::string_view history) {
    z_stream z{};
    // Negative window bits select raw deflate, without zlib's header and trailer, which is what
    // follows "CK" in a block.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw CabinetError("deflateInit2");
    if (!history.empty())
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(history.data()), static_cast<uInt>(history.size()));
    // deflateBound gives room for the worst case, so the single Z_FINISH call below can complete
    // the stream. The 2 is for the signature.
    std::string out(2 + deflateBound(&z, static_cast<uLong>(n)), '\0');
    out[0] = 'C';
    out[1] = 'K';
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p));
    z.avail_in = static_cast<uInt>(n);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + 2);
    z.avail_out = static_cast<uInt>(out.size() - 2);
    const int rc = deflate(&z, Z_FINISH);
    const std::size_t written = out.size() - 2 - z.avail_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw CabinetError("deflate");
    out.resize(2 + written);
    return out;
}

// One MSZIP block into `out`, with the folder's output so far as history.
void inflateBlock(const unsigned char* p, std::size_t n, std::size_t expect, std::string& out,
                  std::size_t folderStart) {
    if (n < 2 || p[0] != 'C' || p[1] != 'K') damaged("brak sygnatury bloku MSZIP");
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw CabinetError("inflateInit2");
    const std::size_t have = out.size() - folderStart;
    if (have > 0) {
        const std::size_t dict = have < kBlock ? have : kBlock;
        // zlib copies the dictionary into its own window, so the resize below may move `out`
        // without harm. The last 32 KB are the farthest a deflate reference can reach.
        inflateSetDictionary(&z, reinterpret_cast<const Bytef*>(out.data() + out.size() - dict),
                             static_cast<uInt>(dict));
    }
    const std::size_t base = out.size();
    out.resize(base + expect + 1);  // one spare byte shows a block that inflates too far
    z.next_in = const_cast<Bytef*>(p + 2);
    z.avail_in = static_cast<uInt>(n - 2);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + base);
    z.avail_out = static_cast<uInt>(expect + 1);
    const int rc = inflate(&z, Z_FINISH);
    const std::size_t got = expect + 1 - z.avail_out;
    inflateEnd(&z);
    // Both tests are needed: the stream must end, and it must yield exactly the size its block
    // header promised. On success the resize drops the spare byte.
    if (rc != Z_STREAM_END || got != expect) damaged("blok MSZIP");
    out.resize(base + expect);
}

}  // namespace

// XORs the input as little-endian 32-bit words into `seed`. Passing one call's result as the next
// call's seed chains separate pieces, as is done for a block's data and its size fields.
unsigned CabinetChecksum(const unsigned char* p, std::size_t n, unsigned seed) {
    std::uint32_t c = seed;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        c ^= p[i] | (p[i + 1] << 8) | (p[i + 2] << 16) | (static_cast<std::uint32_t>(p[i + 3]) << 24);
    std::uint32_t last = 0;
    // One to three leftover bytes go in with the first one highest, the reverse of a full word: 01
    // 02 03 adds 0x010203.
    switch (n - i) {
        case 3: last |= static_cast<std::uint32_t>(p[i++]) << 16; [[fallthrough]];
        case 2: last |= static_cast<std::uint32_t>(p[i++]) << 8; [[fallthrough]];
        case 1: last |= p[i]; break;
        default: break;
    }
    return c ^ last;
}

std::string WriteCabinet(const std::vector<CabinetMember>& files) {
    if (files.size() > 0xFFFF) throw CabinetError("za dużo plików");
    std::string all;
    for (const CabinetMember& f : files) all += f.Data;
    if (all.size() > std::numeric_limits<std::uint32_t>::max() / 2) throw CabinetError("za duże dane");
    std::vector<std::string> blocks;
    std::vector<std::size_t> plain;
    for (std::size_t at = 0; at < all.size(); at += kBlock) {
        const std::size_t n = all.size() - at < kBlock ? all.size() - at : kBlock;
        // History is the plain data just before the block. For 70000 bytes the blocks are 32768,
        // 32768 and 4464 long, with histories of 0, 32768 and 32768.
        const std::size_t back = at < kBlock ? at : kBlock;
        blocks.push_back(deflateBlock(all.data() + at, n, std::string_view(all).substr(at - back, back)));
        plain.push_back(n);
    }
    // The block count is a 16-bit field, so data above 65535 * 32768 = 2147450880 bytes stops here
    // although it may pass the size limit above.
    if (blocks.size() > 0xFFFF) throw CabinetError("za duże dane");

    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);

    std::size_t filesSize = 0;
    for (const CabinetMember& f : files) filesSize += 16 + f.Name.size() + 1;
    const std::size_t headerSize = 36, folderSize = 8;
    // Block data starts right after the file entries, and the folder entry needs this offset
    // before they are written. One file named "a.txt" takes 16 + 5 + 1 = 22 bytes, giving 36 + 8 +
    // 22 = 66.
    const std::size_t dataStart = headerSize + folderSize + filesSize;

    std::string s;
    s += "MSCF";
    put32(s, 0);
    put32(s, 0);  // total size, set below
    put32(s, 0);
    put32(s, static_cast<std::uint32_t>(headerSize + folderSize));
    put32(s, 0);
    s.push_back(3);  // version 1.3
    s.push_back(1);
    put16(s, 1);  // folders
    put16(s, static_cast<unsigned>(files.size()));
    put16(s, 0);  // flags
    put16(s, 0);  // set id
    put16(s, 0);  // cabinet number

    put32(s, static_cast<std::uint32_t>(dataStart));
    put16(s, static_cast<unsigned>(blocks.size()));
    put16(s, 1);  // MSZIP

    std::size_t offset = 0;
    for (const CabinetMember& f : files) {
        bool ascii = true;
        for (unsigned char c : f.Name) ascii = ascii && c < 0x80;
        put32(s, static_cast<std::uint32_t>(f.Data.size()));
        // The offset counts uncompressed bytes within the folder, so it grows by the data size and
        // not by block sizes.
        put32(s, static_cast<std::uint32_t>(offset));
        put16(s, 0);
        put16(s, dosDate(t));
        put16(s, dosTime(t));
        put16(s, 0x20 | (ascii ? 0 : kNameIsUtf8));  // archive bit
        s += f.Name;
        s.push_back('\0');
        offset += f.Data.size();
    }
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const std::size_t at = s.size();
        // Room for the checksum, which covers the fields and data appended after it.
        put32(s, 0);
        put16(s, static_cast<unsigned>(blocks[k].size()));
        put16(s, static_cast<unsigned>(plain[k]));
        s += blocks[k];
        // Taken after the appends, since growing `s` may move its buffer.
        const auto* u = reinterpret_cast<const unsigned char*>(s.data());
        // The order is fixed by the format: data first, then the four bytes of the two size fields
        // seeded with that sum. ReadCabinet checks it the same way.
        const unsigned dataSum = CabinetChecksum(u + at + 8, blocks[k].size(), 0);
        set32(s, at, CabinetChecksum(u + at + 4, 4, dataSum));
    }
    set32(s, 8, static_cast<std::uint32_t>(s.size()));
    return s;
}

std::vector<CabinetMember> ReadCabinet(std::string_view bytes) {
    const Reader r(bytes);
    if (bytes.size() < 36 || bytes.substr(0, 4) != "MSCF") damaged("brak sygnatury MSCF");
    // Byte 25 is the major version; the minor one before it is not checked.
    if (r.u8(25) != 1) damaged("nieznana wersja");
    const unsigned folders = r.u16(26), fileCount = r.u16(28), flags = r.u16(30);
    std::size_t off = 36;
    unsigned folderReserve = 0, dataReserve = 0;
    // The optional header parts must be passed in this order, because the folder entries start
    // where they end. The two reserve sizes read here also widen each folder entry and each block
    // header.
    if (flags & 4) {
        const unsigned headerReserve = r.u16(off);
        folderReserve = r.u8(off + 2);
        dataReserve = r.u8(off + 3);
        off += 4 + headerReserve;
        r.at(off, 0);
    }
    if (flags & 1) {
        r.cstr(off);
        r.cstr(off);
    }
    if (flags & 2) {
        r.cstr(off);
        r.cstr(off);
    }
    // Unpack every folder.
    std::vector<std::string> unpacked(folders);
    std::size_t total = 0;
    for (unsigned f = 0; f < folders; ++f) {
        const std::size_t fo = off + static_cast<std::size_t>(f) * (8 + folderReserve);
        std::size_t data = r.u32(fo);
        const unsigned blocks = r.u16(fo + 4), method = r.u16(fo + 6) & 0x0F;
        if (method != 0 && method != 1) damaged("nieobsługiwana kompresja");
        std::string& out = unpacked[f];
        for (unsigned b = 0; b < blocks; ++b) {
            const std::uint32_t sum = r.u32(data);
            const unsigned packed = r.u16(data + 4), plain = r.u16(data + 6);
            const unsigned char* p = r.at(data + 8 + dataReserve, packed);
            // A stored sum of 0 means the block carries none, so it is accepted unchecked.
            if (sum != 0) {
                const unsigned dataSum = CabinetChecksum(p, packed, 0);
                if (CabinetChecksum(r.at(data + 4, 4), 4, dataSum) != sum) damaged("suma kontrolna");
            }
            if (plain > kBlock) damaged("blok za duży");
            // Counted from the declared size before unpacking, so the limit holds before memory is
            // taken for the block.
            total += plain;
            if (total > CabinetMaxUnpacked) damaged("za duże dane");
            if (method == 0) {
                if (packed != plain) damaged("blok niespakowany");
                out.append(reinterpret_cast<const char*>(p), packed);
            } else {
                // Each folder has its own string, so its history starts at 0 and never reaches
                // into another folder.
                inflateBlock(p, packed, plain, out, 0);
            }
            data += 8 + dataReserve + packed;
        }
    }
    std::vector<CabinetMember> files;
    std::size_t fileOff = r.u32(16), extracted = 0;
    for (unsigned k = 0; k < fileCount; ++k) {
        const std::uint32_t size = r.u32(fileOff), start = r.u32(fileOff + 4);
        const unsigned folder = r.u16(fileOff + 8);
        std::size_t nameOff = fileOff + 16;
        CabinetMember m;
        m.Name = r.cstr(nameOff);
        fileOff = nameOff;
        // Also refuses the special high folder numbers that mark a file continued from or into
        // another cabinet.
        if (folder >= folders) damaged("plik z innego archiwum");
        const std::string& from = unpacked[folder];
        if (start > from.size() || size > from.size() - start) damaged("plik poza danymi");
        // Counted apart from `total`, because several entries may name the same unpacked range and
        // each gets its own copy.
        extracted += size;
        if (extracted > CabinetMaxUnpacked) damaged("za duże dane");
        m.Data = from.substr(start, size);
        files.push_back(std::move(m));
    }
    return files;
}

}  // namespace kavro::templates
