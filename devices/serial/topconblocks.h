#pragma once
// Topcon GTS block frames: STX, text, block check, ETX, CR, LF. The check is
// the exclusive-or of the character codes of everything between STX and the
// check, as a three-digit decimal number; a data block's text is 128
// characters and a block digit (0-9, counting on from block to block).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::devices {

inline constexpr char kStx = 2;
inline constexpr char kEtx = 3;
inline constexpr char kEot = 4;
inline constexpr char kEnq = 5;
inline constexpr char kAck = 6;
inline constexpr char kNak = 21;
inline constexpr std::size_t kTopconBlockData = 128;

// The three digits of the check of `text`.
std::string TopconCheck(std::string_view text);
// STX, text, its check, ETX, CR, LF.
std::string TopconFrame(std::string_view text);
// A data block: the data filled with blanks (or cut) to 128, the block digit.
std::string TopconDataBlock(std::string_view data, int blockNumber);
// The handshake, the header for `points` points and the end frame of an
// upload.
std::string TopconHandshakeFrame();
std::string TopconHeaderFrame(int points);
std::string TopconEndFrame();

// What lies between one STX and its ETX, checked.
struct TopconBlock {
    std::string text;   // without the check: data and block digit
    bool ok = false;    // the check is three digits and matches
};
// Splits a frame body (between STX and ETX, CR LF dropped) into text and
// check; a body shorter than the check is not ok and keeps all of it.
TopconBlock CheckTopconBody(std::string_view body);

// A captured stream cleaned of its framing: the texts of the blocks
// without block digit and check, joined; bytes outside frames (CR, LF, EOT)
// dropped. Blocks whose check fails are kept (a file has no one to ask
// again) and counted.
struct CleanedTopconStream {
    std::string data;
    int blocks = 0;
    int badBlocks = 0;
};
CleanedTopconStream CleanTopconStream(std::string_view raw);

}  // namespace kavro::devices
