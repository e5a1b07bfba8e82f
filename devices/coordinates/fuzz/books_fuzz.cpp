// Any bytes as an organiser transfer of books, and as a book's text. Nothing
// may crash; rows keep their limit, texts their 10 characters, values are
// finite; a book that came is written as a task that reads back the same
// rows, and a name that is no plain file name writes nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "devices/coordinates/books.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/text/codepage.h"

using namespace kavro::coordinates;
using namespace kavro::fieldbook;

namespace {

// The limit counts characters, not bytes, so a text with multi-byte letters may be longer than 10
// bytes and still pass.
void checkText(const std::string& s) {
    if (kavro::text::lengthInChars(s) > 10) std::abort();
}
// A missing value is let past the size limit, but like every other value it must be finite. Real
// values must stay below 1e15 in magnitude, negative ones included.
void checkValue(double v) {
    if (!std::isfinite(v) || (v != NoValue && std::fabs(v) >= 1e15)) std::abort();
}

void check(const BookRows& rows) {
    if (rows.Angles.size() > static_cast<std::size_t>(kMaxBookRecords) ||
        rows.Sides.size() > static_cast<std::size_t>(kMaxBookRecords))
        std::abort();
    for (const auto& r : rows.Angles) {
        checkText(r.Station), checkText(r.LeftTarget), checkText(r.RightTarget);
        for (const double v : {r.LeftI, r.LeftII, r.RightI, r.RightII}) checkValue(v);
    }
    for (const auto& r : rows.Sides) {
        checkText(r.Start), checkText(r.End);
        for (const double v : {r.Hz, r.V, r.Dp}) checkValue(v);
    }
}

// A value missing on one side only is a mismatch. For present values the tolerance is 0.6 of the
// last written decimal: half a unit for the rounding and a little slack. With 4 decimals that is
// 0.00006. The relative term matters for large numbers, where neighbouring doubles lie further
// apart than that.
bool near(double written, double read, int decimals) {
    if (!Present(written) || !Present(read)) return Present(written) == Present(read);
    return std::fabs(written - read) <= 0.6 * std::pow(10.0, -decimals) + 1e-12 * std::fabs(written);
}

// The task written from this transfer holds the book's rows.
void roundTrip(const std::vector<kavro::devices::OrganiserFile>& files, BookKind kind, const std::string& folder) {
    DziFormat format;
    const BookConversion c = ConvertBook(files, kind, folder, "", format);
    const kavro::devices::OrganiserFile* file = FindBookFile(files, kind);
    // Without a file for this book the conversion must neither report success nor leave the
    // default task on disk. The disk check holds only because each successful run below removes
    // its task again.
    if (!file) {
        if (c.Written || std::filesystem::exists(folder + "/" + DefaultBookTask(kind) + ".dzi")) std::abort();
        return;
    }
    const BookRows rows = ReadBookRows(file->text, kind);
    // Exactly one of the two must be true. Equal flags mean that a book over the limit was
    // written, or that one within it was refused.
    if (c.Written == rows.TooLong) std::abort();
    if (!c.Written) return;
    FieldBooks books;
    if (!ReadDziTask(c.TaskPath, books, format).Read) std::abort();
    // The scratch folder is shared by all inputs of the process. A task left here would trip the
    // existence check of a later input that has no such book.
    std::filesystem::remove(c.TaskPath);
    if (kind == BookKind::Angles) {
        for (std::size_t i = 0; i < rows.Angles.size(); ++i) {
            const auto &w = rows.Angles[i], &r = books.Angles[i];
            if (w.Station != r.Station || w.LeftTarget != r.LeftTarget || w.RightTarget != r.RightTarget) std::abort();
            if (!near(w.LeftI, r.LeftI, 4) || !near(w.LeftII, r.LeftII, 4) || !near(w.RightI, r.RightI, 4) ||
                !near(w.RightII, r.RightII, 4))
                std::abort();
        }
        // The rows were compared one by one above. This count catches extra stations that the
        // reader might find beyond the rows written.
        if (CountedStations(books) > static_cast<int>(rows.Angles.size())) std::abort();
    } else {
        for (std::size_t i = 0; i < rows.Sides.size(); ++i) {
            const auto &w = rows.Sides[i], &r = books.Sides[i];
            if (w.Start != r.Start || w.End != r.End) std::abort();
            // The angles are compared at four decimals, the distance at the coordinate decimals of
            // the format, so the tolerance for Dp follows that setting.
            if (!near(w.Hz, r.Hz, 4) || !near(w.V, r.V, 4) || !near(w.Dp, r.Dp, format.XYDecimals)) std::abort();
        }
        if (CountedSides(books) > static_cast<int>(rows.Sides.size())) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The raw bytes also go straight to the row reader, so it is exercised even when they do not
    // form a valid transfer.
    for (const BookKind kind : {BookKind::Angles, BookKind::Sides}) check(ReadBookRows(bytes, kind));

    // The bytes as the organiser's transfer, the first line a task name.
    const std::size_t lf = bytes.find('\n');
    // "ab\nxyz" gives the name "ab" and the transfer "xyz". Without a line feed the name is empty
    // and all the bytes are the transfer.
    const std::string name(bytes.substr(0, lf == std::string_view::npos ? 0 : lf));
    kavro::devices::OrganiserFiles received;
    received.Feed(lf == std::string_view::npos ? bytes : bytes.substr(lf + 1));
    const std::vector<kavro::devices::OrganiserFile> files = received.Files();

    // A scratch folder of the run's own, removed at its end.
    static const struct Scratch {
        Scratch() : path(kavro::testing::FuzzScratchFile("books-fuzz", "")) {
            std::filesystem::create_directories(path);
        }
        ~Scratch() {
            // The overload with an error code keeps a failed removal from throwing, which inside a
            // destructor would end the process.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::string path;
    } scratch;
    const std::string& folder = scratch.path;
    const std::string path = BookTaskPath(folder, name, BookKind::Angles);
    // An empty path is the accepted way to refuse a name. Any other result must lie directly in
    // the folder, so a name with "../" or a subfolder that got through would be caught here.
    if (!path.empty() && std::filesystem::path(path).parent_path() != std::filesystem::path(folder)) std::abort();
    for (const BookKind kind : {BookKind::Angles, BookKind::Sides}) roundTrip(files, kind, folder);
    return 0;
}
