// The copy of a user's line-type file into a drawing: any bytes give whole
// group pairs (an even number of lines, each ended by CR LF).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string_view>

#include "exchange/dxf/dxfexport.h"

namespace {

// Counts the lines of what is written to it as it comes, keeping none of it:
// a run's memory does not grow with the size of the input.
class LineCounter : public std::streambuf {
public:
    std::size_t lines = 0;
    bool empty = true;
    bool ended = true;  // the last two characters are CR LF

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) put(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) put(s[i]);
        return n;
    }

private:
    void put(char c) {
        empty = false;
        ended = afterCr_ && c == '\n';
        if (ended) ++lines;
        afterCr_ = c == '\r';
    }
    bool afterCr_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LineCounter counter;
    std::ostream out(&counter);
    kavro::dxf::DxfFile f(out, 3, 2);
    kavro::dxf::DxfCopyLineTypePairs(f, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!counter.empty && !counter.ended) std::abort();  // a line without its end
    if (counter.lines % 2 != 0) std::abort();
    return 0;
}
