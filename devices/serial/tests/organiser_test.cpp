#include "devices/serial/organiser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavro::devices {
namespace {

std::string feedReception(OrganiserReception& r, const std::string& bytes, std::size_t piece) {
    const std::size_t step = piece == 0 ? bytes.size() : piece;
    for (std::size_t at = 0; at < bytes.size(); at += step) r.Feed(std::string_view(bytes).substr(at, step), 0);
    return r.Raw();
}

struct Got {
    std::string name, text;
    bool complete;
    bool operator==(const Got&) const = default;
};
std::vector<Got> got(const std::vector<OrganiserFile>& files) {
    std::vector<Got> out;
    for (const OrganiserFile& f : files) out.push_back({f.name, f.text, f.complete});
    return out;
}

TEST(OrganiserFiles, FilesComeOutWhateverThePieces) {
    const struct {
        std::string bytes;
        std::vector<Got> files;
        bool ended;
    } cases[] = {
        {"?ST1.TCH#1\t2&!}", {{"ST1.TCH", "1\t2\r\n", true}}, true},
        // Two files; blanks and characters outside "$".."z" are dropped
        // inside a file, "}" there is no end.
        {"?a.tch#1 0\t2}\"#&3&!?b.tch#x!}", {{"a.tch", "10\t2\r\n3\r\n", true}, {"b.tch", "x", true}}, true},
        // Before "?" nothing is a name; "#" without a name opens nothing.
        {"junk#?psion1.txt#5000&!", {{"psion1.txt", "5000\r\n", true}}, false},
        // A name takes only "." to "z"; a folder part comes as it was sent.
        {"? ../../h.INI #[init]&!}", {{"../../h.INI", "[init]\r\n", true}}, true},
        // A file still open when the bytes stop: kept, not complete.
        {"?c.tch#1\t2&3", {{"c.tch", "1\t2\r\n3", false}}, false},
        // The next file's name starts afresh.
        {"?x#1!?y#2!", {{"x", "1", true}, {"y", "2", true}}, false},
    };
    for (const auto& c : cases)
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{0}}) {
            OrganiserReception r;
            // Bytes after "}" are not the transfer's.
            const std::string raw = feedReception(r, c.ended ? c.bytes + "?z#after!" : c.bytes, piece);
            EXPECT_EQ(got(r.Files()), c.files) << c.bytes << " " << piece;
            EXPECT_EQ(r.Done(), c.ended) << c.bytes;
            EXPECT_EQ(raw, c.bytes) << c.bytes;
        }
}

TEST(OrganiserFiles, AStoppedReceptionKeepsWhatCame) {
    OrganiserReception r;
    r.Feed("?a.tch#1&!?b.tch#2", 0);
    r.Stop();
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(got(r.Files()), (std::vector<Got>{{"a.tch", "1\r\n", true}, {"b.tch", "2", false}}));
}

TEST(OrganiserFileName, OnlyAPlainNameWithTheExtension) {
    const struct {
        const char* received;
        const char* ext;
        const char* kept;
    } cases[] = {
        {"ST1.TCH", ".tch", "ST1.TCH"},
        {"station10.tch", ".tch", "station10.tch"},
        {"../../ST2.TCH", ".tch", "ST2.TCH"},
        {"..\\..\\ST3.tch", ".tch", "ST3.tch"},
        {"C:ST4.tch", ".tch", "ST4.tch"},
        {"../../h.INI", ".tch", ""},
        {"init.INI", ".tch", ""},
        {".tch", ".tch", ""},
        {"../.tch", ".tch", ""},
        {"a.tchx", ".tch", ""},
        {"psion1.txt", ".txt", "psion1.txt"},
        {"", ".tch", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(OrganiserFileName(c.received, c.ext), c.kept) << c.received;
}

}  // namespace
}  // namespace kavro::devices
