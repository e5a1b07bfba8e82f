/*
 * Packs rows of pixels into run-length coded RCF files, unpacks them again, and reads or replaces
 * the placement in an existing header. A writer is driven in order: sizes, BeginWrite, then
 * SetPixel and NextRow for each row, then Finish. Packed rows go to a temporary spool first,
 * because the table of row offsets stands before the rows in the file and is complete only after
 * the last row is packed. The reader checks header and offset table once in parse, and readRow
 * relies on that check. Multi-byte numbers are stored least significant byte first, whatever the
 * machine. The header functions at the end work on file descriptors and do not need a valid offset
 * table.
 */
#include "raster/rcf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The position in this table is the value stored in a type 4 raster, so the order is part of the
// format. Bits 0, 1 and 2 of the index switch red, green and blue: between 0 and 255 in the first
// eight entries, between 85 and 170 in the last eight.
const std::uint8_t Rcf16Colours[16][3] = {
    {0, 0, 0},     {255, 0, 0},    {0, 255, 0},    {255, 255, 0},  {0, 0, 255},    {255, 0, 255},
    {0, 255, 255}, {255, 255, 255}, {85, 85, 85},  {170, 85, 85},  {85, 170, 85},  {170, 170, 85},
    {85, 85, 170}, {170, 85, 170}, {85, 170, 170}, {170, 170, 170}};

namespace {
int red(TColor c) { return c & 0xFF; }
int green(TColor c) { return (c >> 8) & 0xFF; }
int blue(TColor c) { return (c >> 16) & 0xFF; }
// Sum of the channel differences, at most 3 * 255 = 765; the searches below start from 768 so that
// the first candidate is accepted.
int distance(TColor c, int r, int g, int b) {
    return std::abs(red(c) - r) + std::abs(green(c) - g) + std::abs(blue(c) - b);
}

void putU16(std::uint8_t* p, unsigned v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
void putU32(std::uint8_t* p, std::uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF; }
void putF64(std::uint8_t* p, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}
unsigned getU16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t getU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
double getF64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(p[i]) << (8 * i);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// Writes one block, or several for a long count: a header byte, perhaps a second count byte, then
// the literal bytes or the single repeated value. Bit 7 of the header marks a repeat, bit 6 a
// second count byte, and the low six bits begin the count. A repeat of 300 gives 0xEC, 0x04,
// value, since 300 = 4 * 64 + 44. The out pointer is advanced for the caller.
void emitRuns(std::uint8_t*& out, std::size_t count, std::uint8_t flag, const std::uint8_t* literal, std::uint8_t value) {
    while (count > 0) {
        // Six bits plus eight bits of count reach 16383; anything longer continues in a further
        // block.
        std::size_t k = std::min<std::size_t>(count, 16383);
        if (k < 64) {
            *out++ = std::uint8_t(flag | k);
        } else {
            *out++ = std::uint8_t(flag | 0x40 | (k & 0x3F));
            *out++ = std::uint8_t(k >> 6);
        }
        if (literal) {
            std::memcpy(out, literal, k);
            out += k;
            literal += k;
        } else {
            *out++ = value;
        }
        count -= k;
    }
}
}  // namespace

// Weights 1, 4 and 3 add up to 8, hence the shift by 3; adding 4 rounds to nearest. White gives
// (2040 + 4) >> 3 = 255, so the result stays in a byte.
int RcfGrey(TColor c) { return (red(c) + 4 * green(c) + 3 * blue(c) + 4) >> 3; }

int RcfNearest16Index(TColor c) {
    int best = 768, index = 0;
    for (int i = 0; i < 16; ++i) {
        int d = distance(c, Rcf16Colours[i][0], Rcf16Colours[i][1], Rcf16Colours[i][2]);
        // The strict comparison keeps the lowest index when two colours are equally near.
        if (d < best) { best = d; index = i; }
    }
    return index;
}

// Two bits each choose red, green and blue from 0, 85, 170, 255, and the top two bits shift all
// three channels by an XOR with 0, 17, 34 or 51. Index 65 is red level 1 with k = 1: red 85 ^ 17 =
// 68, green and blue 17.
TColor RcfCubeColour(int i) {
    int r = (i & 3) * 85, g = ((i >> 2) & 3) * 85, b = ((i >> 4) & 3) * 85;
    int k = (i >> 6) & 3;
    if (k != 0) { r ^= k * 17; g ^= k * 17; b ^= k * 17; }
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

int RcfNearestCubeIndex(TColor c) {
    int best = 768, index = 0;
    for (int i = 0; i < 256; ++i) {
        TColor t = RcfCubeColour(i);
        int d = distance(c, red(t), green(t), blue(t));
        if (d < best) { best = d; index = i; }
    }
    return index;
}

// Rounds up to whole bytes: a width of 9 takes 2 bytes in a bilevel row and 5 in a 16-colour row.
int RcfRowBytes(int rcfType, int width) {
    switch (rcfType) {
    case 2: case 4: return (width + 1) / 2;
    case 3: case 5: return width;
    default: return (width + 7) / 8;
    }
}

// L is the first byte not yet written, S the start of the current run and c the number of repeats
// after its first byte. A run is coded as a repeat from four equal bytes on; shorter ones stay in
// the surrounding literal. The row 7 7 7 7 5 becomes 0x84 7 0x01 5. Returns the packed length, 0
// for an empty row.
std::size_t RcfPackRow(const std::uint8_t* row, std::size_t n, std::uint8_t* out) {
    std::uint8_t* start = out;
    std::size_t L = 0, c = 0, S = 0;
    std::uint8_t p = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t b = row[i];
        // The test i > L keeps the first byte of the row from matching the initial p = 0, which
        // would put S before the row.
        if (i > L && b == p) {
            if (c == 0) S = i - 1;
            ++c;
        } else {
            if (c >= 3) {
                if (S > L) emitRuns(out, S - L, 0x00, row + L, 0);
                emitRuns(out, c + 1, 0x80, nullptr, row[S]);
                L = i;
            }
            c = 0;
        }
        p = b;
    }
    // What is pending at the end is a literal, a run, or a literal followed by a run; with fewer
    // than three repeats S moves to n and all of it goes out as a literal.
    if (L < n) {
        if (c < 3) S = n;
        if (S > L) emitRuns(out, S - L, 0x00, row + L, 0);
        if (c >= 3) emitRuns(out, c + 1, 0x80, nullptr, row[S]);
    }
    return std::size_t(out - start);
}

// Stops as soon as n bytes are filled, so surplus packed bytes are ignored; readRow depends on
// this. On false, out may already be partly overwritten.
bool RcfUnpackRow(const std::uint8_t* packed, std::size_t len, std::uint8_t* out, std::size_t n) {
    std::size_t in = 0, done = 0;
    while (done < n) {
        if (in >= len) return false;
        std::uint8_t h = packed[in++];
        std::size_t count = h & 0x3F;
        if (h & 0x40) {
            if (in >= len) return false;
            count |= std::size_t(packed[in++]) << 6;
        }
        // A zero count would make no progress, and a count beyond the rest of the row would write
        // past out.
        if (count == 0 || count > n - done) return false;
        if (h & 0x80) {
            if (in >= len) return false;
            std::memset(out + done, packed[in++], count);
        } else {
            if (count > len - in) return false;
            std::memcpy(out + done, packed + in, count);
            in += count;
        }
        done += count;
    }
    return true;
}

// ---- writer ----

Trcf::Trcf(const std::string& fileName, const std::string& text, int rcfType, bool reducedSize)
    : fileName_(fileName), text_(text.substr(0, 255)), type_(rcfType), reduced_(reducedSize),
      row_(65536, 0), packed_(65536 + 16, 0) {
    // Space for the length byte and the text, padded to a multiple of 4: three characters take 4
    // bytes, four take 8, and the longest text of 255 takes 256.
    textBlock_ = text_.empty() ? 0 : int(4 * (text_.size() / 4) + 4);
}

// A writer destroyed before Finish drops its spool and leaves the target file untouched.
Trcf::~Trcf() { closeSpool(); }

void Trcf::closeSpool() {
    if (spool_) {
        std::fclose(spool_);
        spool_ = nullptr;
        ::unlink(spoolPath_.c_str());
    }
    open_ = false;
    offsets_.clear();
    offsets_.shrink_to_fit();
}

namespace {
// A size of the 16-bit header: 0 becomes 1; what 16 bits cannot hold is
// refused rather than wrapped. The reduced profile clamps to its limit.
int headerSize(int value, bool reduced, int reducedLimit, const char* what, const std::string& file) {
    if (reduced) return value <= 0 ? 1 : std::min(value, reducedLimit);
    if (value < 0 || value > 65535)
        throw kavro::RasterError(std::string(what) + " " + std::to_string(value) +
                                 " nie mieści się w pliku RCF (najwyżej 65535): " + file);
    return value == 0 ? 1 : value;
}
}  // namespace

void Trcf::SetWidth(int pixels) {
    // Once writing has begun, the sizes are fixed: the row packing, the offset table and the
    // position of the first row depend on them.
    if (open_) return;
    width_ = headerSize(pixels, reduced_, 32759, "Szerokość rastra", fileName_);
}

void Trcf::SetRowCount(int rows) {
    if (open_) return;
    rows_ = headerSize(rows, reduced_, 16379, "Liczba wierszy rastra", fileName_);
}

// Does nothing when writing is already under way or a size has not been set.
void Trcf::BeginWrite() {
    if (open_ || width_ == 0 || rows_ == 0) return;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    std::string pattern = (dir / "kavro-raster-XXXXXX").string();
    // mkstemp replaces the X characters in place, so it needs a writable, terminated copy;
    // afterwards buf holds the real name.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) throw kavro::RasterError("Nie można utworzyć pliku tymczasowego rastra " + pattern);
    // On success the stream owns the descriptor, and closeSpool closes both through fclose.
    spool_ = ::fdopen(fd, "w+b");
    if (!spool_) {
        ::close(fd);
        ::unlink(buf.data());
        throw kavro::RasterError("Nie można utworzyć pliku tymczasowego rastra " + pattern);
    }
    spoolPath_ = buf.data();
    offsets_.assign(std::size_t(rows_), 0);
    open_ = true;
    written_ = 0;
    spoolSize_ = 0;
    std::fill(row_.begin(), row_.end(), 0);
    // Position of the first row in the finished file, not in the spool: 100 rows and a text of
    // five characters give 40 + 400 + 8 = 448.
    dataBase_ = std::uint32_t(40 + 4 * rows_ + textBlock_);
}

// Changes only the row buffer, which NextRow does not clear: a pixel left unset keeps its value
// from the row before.
void Trcf::SetPixel(int x, TColor colour) {
    if (!open_ || written_ >= rows_) return;
    // Columns outside the row are ignored, never wrapped into it.
    if (x < 0 || x >= width_) return;
    switch (type_) {
    case 1: {
        // The leftmost pixel is the lowest bit, and a set bit means dark: column 10 is bit 2 of
        // byte 1.
        std::uint8_t bit = std::uint8_t(1u << (x % 8));
        if (RcfGrey(colour) < 128) row_[x / 8] |= bit; else row_[x / 8] &= std::uint8_t(~bit);
        break;
    }
    case 2:
    case 4: {
        // Type 2 keeps the upper four bits of the grey value, type 4 an index into Rcf16Colours.
        // Even columns use the low half of the byte, odd columns the high half, and the other half
        // is preserved.
        int v = type_ == 2 ? RcfGrey(colour) >> 4 : RcfNearest16Index(colour);
        std::uint8_t& b = row_[x / 2];
        b = (x % 2 == 0) ? std::uint8_t((b & 0xF0) | v) : std::uint8_t((b & 0x0F) | (v << 4));
        break;
    }
    case 3: row_[x] = std::uint8_t(RcfGrey(colour)); break;
    case 5: {
        // The nearest cube colour is a search of all 256: remembered for the
        // colours met before (a raster repeats few colours many times).
        CubeMemo& m = cubeMemo_[(colour * 2654435761u) >> 20 & (cubeMemo_.size() - 1)];
        // Colours that share a slot simply replace each other, which costs a new search but not a
        // wrong index. The set flag tells an empty slot from a remembered colour.
        if (!m.set || m.colour != colour) m = {colour, std::uint8_t(RcfNearestCubeIndex(colour)), true};
        row_[x] = m.index;
        break;
    }
    default: break;
    }
}

// Packs the row buffer into the spool and notes where the row will start in the finished file.
// Calls after the last row have no effect.
void Trcf::NextRow() {
    if (!open_ || written_ >= rows_) return;
    std::uint64_t offset = spoolSize_ + dataBase_;
    if (offset > std::numeric_limits<std::uint32_t>::max())
        throw kavro::RasterError("Raster " + fileName_ + " jest za duży na plik RCF");
    offsets_[std::size_t(written_)] = std::uint32_t(offset);
    std::size_t n = std::size_t(RcfRowBytes(type_, width_));
    // A row has at most 65535 bytes, which as literals need five blocks of two header bytes: 65545
    // in all, within the 65552 bytes of packed_.
    std::size_t len = RcfPackRow(row_.data(), n, packed_.data());
    if (std::fwrite(packed_.data(), 1, len, spool_) != len)
        throw kavro::RasterError("Nie można zapisać pliku tymczasowego rastra " + spoolPath_);
    spoolSize_ += len;
    ++written_;
}

void Trcf::Finish() {
    if (!open_) return;
    // Removes the spool on every way out of Finish, exceptions included.
    struct Closer {
        Trcf* t;
        ~Closer() { t->closeSpool(); }
    } closer{this};
    // Writes the row filled last, so callers need NextRow only between rows; if they also called
    // it after the last one, this call does nothing.
    NextRow();
    // With rows still missing, no file is made and no error is raised; the spooled rows are
    // dropped.
    if (written_ < rows_) return;
    // Zero-filled, which also supplies the padding after the text.
    std::vector<std::uint8_t> head(std::size_t(dataBase_), 0);
    static const char* magics[] = {"Rcf0", "Rcf1", "Rcf2", "Rcf3", "Rcf4"};
    // Type 1 is written as digit 0 and type 5 as digit 4; a type outside 1 to 5 is marked bilevel,
    // in line with the default of RcfRowBytes.
    std::memcpy(head.data(), (type_ >= 1 && type_ <= 5) ? magics[type_ - 1] : magics[0], 4);
    putF64(&head[4], XTop);
    putF64(&head[12], YLeft);
    putF64(&head[20], Height);
    putF64(&head[28], Width);
    putU16(&head[36], unsigned(width_));
    putU16(&head[38], unsigned(rows_));
    for (int i = 0; i < rows_; ++i) putU32(&head[40 + 4 * std::size_t(i)], offsets_[std::size_t(i)]);
    if (textBlock_ > 0) {
        std::size_t t = 40 + 4 * std::size_t(rows_);
        head[t] = std::uint8_t(text_.size());
        std::memcpy(&head[t + 1], text_.data(), text_.size());
    }
    // Assemble next to the target and rename, so the target is never half-written.
    std::string tmp = fileName_ + ".XXXXXX";
    std::vector<char> buf(tmp.begin(), tmp.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) throw kavro::RasterError("Nie można utworzyć pliku " + fileName_);
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        ::close(fd);
        ::unlink(buf.data());
        throw kavro::RasterError("Nie można utworzyć pliku " + fileName_);
    }
    bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size();
    // A stream must be flushed or repositioned between writing and reading.
    std::fflush(spool_);
    std::rewind(spool_);
    std::vector<std::uint8_t> chunk(1 << 16);
    while (ok) {
        std::size_t got = std::fread(chunk.data(), 1, chunk.size(), spool_);
        // A read of nothing means either the end or an error, and only ferror tells them apart.
        if (got == 0) { ok = !std::ferror(spool_); break; }
        ok = std::fwrite(chunk.data(), 1, got, out) == got;
    }
    // Buffered bytes may fail to reach the disk only at fclose, so its result counts; it stands
    // first so that the file is closed even after an earlier failure.
    ok = (std::fclose(out) == 0) && ok;
    if (ok) ok = std::rename(buf.data(), fileName_.c_str()) == 0;
    if (!ok) {
        ::unlink(buf.data());
        throw kavro::RasterError("Nie można zapisać pliku " + fileName_);
    }
}

// ---- reader ----

RcfReader::RcfReader(const std::string& fileName) {
    auto f = std::make_unique<std::ifstream>(fileName, std::ios::binary);
    std::error_code ec;
    // On Linux a directory can be opened as a stream, so it is refused separately.
    if (!*f || std::filesystem::is_directory(fileName, ec))
        throw kavro::RasterError("Nie można otworzyć pliku " + fileName);
    f->seekg(0, std::ios::end);
    size_ = std::uint64_t(f->tellg());
    f->seekg(0);
    in_ = std::move(f);
    parse();
}

RcfReader::RcfReader(FromBytes, std::string bytes) {
    size_ = bytes.size();
    in_ = std::make_unique<std::istringstream>(std::move(bytes));
    parse();
}

RcfReader::~RcfReader() = default;

// Has three outcomes: without the signature it returns with no error text, with the signature but
// damaged contents it sets error_, and only a file that passes the checks down to the last offset
// sets valid_.
void RcfReader::parse() {
    std::uint8_t h[40];
    if (size_ < 4 || !in_->read(reinterpret_cast<char*>(h), 4)) return;
    if (std::memcmp(h, "Rcf", 3) != 0 || (h[3] >> 4) != 3 || (h[3] & 0x0F) > 4) return;
    isRcf_ = true;
    type_ = (h[3] & 0x0F) + 1;
    if (size_ < 40 || !in_->read(reinterpret_cast<char*>(h + 4), 36)) {
        error_ = "Nagłówek pliku RCF jest ucięty";
        return;
    }
    placement_ = {getF64(h + 4), getF64(h + 12), getF64(h + 20), getF64(h + 28)};
    width_ = int(getU16(h + 36));
    rows_ = int(getU16(h + 38));
    if (width_ == 0 || rows_ == 0) {
        error_ = "Plik RCF nie zawiera pikseli";
        return;
    }
    std::uint64_t tableEnd = 40 + 4 * std::uint64_t(rows_);
    if (tableEnd > size_) {
        error_ = "Tablica wierszy pliku RCF jest ucięta";
        return;
    }
    std::vector<std::uint8_t> table(4 * std::size_t(rows_));
    if (!in_->read(reinterpret_cast<char*>(table.data()), std::streamsize(table.size()))) {
        error_ = "Nie można odczytać tablicy wierszy pliku RCF";
        return;
    }
    offsets_.resize(std::size_t(rows_));
    std::uint64_t prev = tableEnd;
    for (int i = 0; i < rows_; ++i) {
        std::uint32_t o = getU32(&table[4 * std::size_t(i)]);
        // Offsets may not go backwards, point into the table or reach the file's end. This keeps
        // end - begin in readRow from going negative. A gap before the first row is allowed, as
        // the text block lies there.
        if (o < prev || o >= size_) {
            error_ = "Uszkodzone położenia wierszy w pliku RCF";
            offsets_.clear();
            return;
        }
        offsets_[std::size_t(i)] = o;
        prev = o;
    }
    valid_ = true;
}

// Fills out with rowBytes() bytes, which the caller must provide. Rows can be read in any order.
void RcfReader::readRow(int i, std::uint8_t* out) {
    if (!valid_ || i < 0 || i >= rows_) throw kavro::RasterError("Brak takiego wiersza w pliku RCF");
    std::uint64_t begin = offsets_[std::size_t(i)];
    // The last row has no following offset and is taken to run to the end of the file.
    std::uint64_t end = i + 1 < rows_ ? offsets_[std::size_t(i) + 1] : size_;
    // A row of n bytes never packs into more than n + 2 * ceil(n / 16383) bytes.
    std::size_t n = std::size_t(rowBytes());
    std::uint64_t len = std::min<std::uint64_t>(end - begin, n + 2 * (n / 16383 + 1) + 2);
    packed_.resize(std::size_t(len));
    // Clears the state a failed read leaves behind, so that one bad row does not block the reading
    // of others.
    in_->clear();
    in_->seekg(std::streamoff(begin));
    if (!in_->read(reinterpret_cast<char*>(packed_.data()), std::streamsize(len)))
        throw kavro::RasterError("Nie można odczytać wiersza pliku RCF");
    if (!RcfUnpackRow(packed_.data(), packed_.size(), out, n))
        throw kavro::RasterError("Uszkodzony wiersz pliku RCF");
}

// ---- header ----

namespace {
bool isRcfSignature(const std::uint8_t* h) {
    return h[0] == 'R' && h[1] == 'c' && h[2] == 'f' && h[3] >= '0' && h[3] <= '4';
}

// Reads up to n bytes at offset; the count read, -1 on an error.
long readAt(int fd, std::uint8_t* out, std::size_t n, off_t offset) {
    std::size_t done = 0;
    while (done < n) {
        // pread may deliver less than asked, hence the loop; a count below n therefore means that
        // the file ended.
        ssize_t got = ::pread(fd, out + done, n - done, offset + off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += std::size_t(got);
    }
    return long(done);
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, otherwise the loop could spin forever.
        if (put <= 0) return false;
        p += put;
        n -= std::size_t(put);
    }
    return true;
}

// Closes its descriptor at the end of the scope. Setting fd to -1 gives up ownership; a copy would
// close the same descriptor twice.
struct Fd {
    int fd = -1;
    ~Fd() { if (fd >= 0) ::close(fd); }
};
}  // namespace

// Returns as much as the file holds: the colour kind from 4 bytes, the placement from 36, the text
// from 44 on. A file that is not regular, cannot be read or lacks the signature gives no value.
std::optional<RcfHeader> ReadRcfHeader(const std::string& fileName) {
    Fd f{::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::uint8_t h[44] = {};
    const long got = readAt(f.fd, h, sizeof h, 0);
    if (got < 4 || !isRcfSignature(h)) return std::nullopt;
    RcfHeader r;
    r.ColourKind = h[3] - '0';
    if (got >= 36) {
        r.HasPlacement = true;
        r.Placement = {getF64(h + 4), getF64(h + 12), getF64(h + 20), getF64(h + 28)};
    }
    if (got < 44) return r;
    const std::uint64_t tableEnd = 40 + 4 * std::uint64_t(getU16(h + 38));
    const std::uint64_t firstRow = getU32(h + 40);
    // Without at least one byte between the table and the first row there is no text block.
    if (firstRow <= tableEnd || tableEnd >= std::uint64_t(st.st_size)) return r;
    std::uint8_t block[256];
    const std::size_t want = std::size_t(std::min<std::uint64_t>(firstRow - tableEnd, sizeof block));
    const long blockGot = readAt(f.fd, block, want, off_t(tableEnd));
    if (blockGot <= 0) return r;
    // The stored length is trusted only as far as bytes were read: a length byte of 200 in a block
    // of 8 bytes yields 7 characters.
    const std::size_t length = std::min<std::size_t>(block[0], std::size_t(blockGot) - 1);
    r.TextBlock.assign(reinterpret_cast<const char*>(block + 1), length);
    return r;
}

// Copies the file with a new placement and renames the copy over it. Returns false, with the file
// unchanged, when it lacks the signature or is shorter than 36 bytes; other failures throw.
bool RewriteRcfPlacement(const std::string& fileName, const RasterPlacement& p) {
    const auto failed = [&fileName] { return kavro::RasterError("Nie można zapisać pliku " + fileName); };
    // A link is followed, so that the file it names is the one rewritten.
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::canonical(fileName, ec);
    if (ec) throw kavro::RasterError("Nie można otworzyć pliku " + fileName);
    Fd in{::open(target.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw kavro::RasterError("Nie można otworzyć pliku " + fileName);
    // Signature and four doubles. The sizes, offsets, text and rows after them are copied as they
    // are, and since nothing moves, the offsets stay valid.
    std::uint8_t head[36];
    if (readAt(in.fd, head, 4, 0) != 4 || !isRcfSignature(head)) return false;
    if (readAt(in.fd, head, sizeof head, 0) != long(sizeof head)) return false;
    putF64(head + 4, p.XTop);
    putF64(head + 12, p.YLeft);
    putF64(head + 20, p.Height);
    putF64(head + 28, p.Width);

    std::string tmp = target.string() + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    Fd out{::mkstemp(name.data())};
    if (out.fd < 0) throw failed();
    // mkstemp creates a file for its owner alone, so the permissions of the old file are carried
    // over.
    bool ok = ::fchmod(out.fd, st.st_mode & 07777) == 0 && writeAll(out.fd, head, sizeof head);
    std::vector<std::uint8_t> chunk(1 << 16);
    off_t at = off_t(sizeof head);
    while (ok) {
        const long got = readAt(in.fd, chunk.data(), chunk.size(), at);
        if (got < 0) ok = false;
        if (got <= 0) break;
        ok = writeAll(out.fd, chunk.data(), std::size_t(got));
        at += off_t(got);
    }
    // The copy must be as long as the file was when it was opened.
    ok = ok && at == st.st_size && ::fsync(out.fd) == 0;
    // Closed by hand because close can report a write error; fd is then reset so that the
    // destructor does not close it again.
    ok = ::close(out.fd) == 0 && ok;
    out.fd = -1;
    if (ok) ok = std::rename(name.data(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(name.data());
        throw failed();
    }
    // The rename itself made durable.
    Fd dir{::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // The result is ignored, since the new file is already in place by now.
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}
