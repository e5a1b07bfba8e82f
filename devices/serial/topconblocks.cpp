/*
 * Builds the frames of a Topcon upload and takes received ones apart again. Data blocks and the
 * header go through TopconFrame, which adds the check. In the other direction CleanTopconStream
 * cuts a raw stream into frame bodies and has CheckTopconBody verify each one before joining their
 * data.
 */
#include "devices/serial/topconblocks.h"

#include <cctype>
#include <cstdio>

namespace kavro::devices {

// Codes are at most 255, so the result stays below 256 and three digits are enough.
std::string TopconCheck(std::string_view text) {
    unsigned x = 0;
    for (const char c : text) x ^= static_cast<unsigned char>(c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03u", x);
    return buf;
}

std::string TopconFrame(std::string_view text) {
    std::string f;
    // The 7 extra bytes are STX, three check digits, ETX, CR and LF.
    f.reserve(text.size() + 7);
    f += kStx;
    f += text;
    f += TopconCheck(text);
    f += kEtx;
    f += "\r\n";
    return f;
}

std::string TopconDataBlock(std::string_view data, int blockNumber) {
    std::string text(data.substr(0, kTopconBlockData));
    text.resize(kTopconBlockData, ' ');
    // The second modulo keeps a negative number within 0-9: -3 gives -3 + 10 = 7.
    text += static_cast<char>('0' + ((blockNumber % 10) + 10) % 10);
    return TopconFrame(text);
}

// The closing 000 equals the check of "F00F", whose paired characters cancel out.
std::string TopconHandshakeFrame() { return std::string(1, kStx) + "F00F000" + kEtx + "\r\n"; }

std::string TopconHeaderFrame(int points) {
    char count[16];
    // Keeps the count at four digits: 12345 points give "2345", a negative count "0000".
    std::snprintf(count, sizeof count, "%04d", points < 0 ? 0 : points % 10000);
    return TopconFrame(std::string("          +00001.000000100010-20") + count + "S");
}

std::string TopconEndFrame() { return std::string(1, kStx) + kEot + kEtx + "\r\n"; }

TopconBlock CheckTopconBody(std::string_view body) {
    TopconBlock b;
    if (body.size() < 3) {
        b.text = std::string(body);
        return b;
    }
    const std::string_view check = body.substr(body.size() - 3);
    b.text = std::string(body.substr(0, body.size() - 3));
    bool digits = true;
    for (const char c : check) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    b.ok = digits && TopconCheck(b.text) == check;
    return b;
}

CleanedTopconStream CleanTopconStream(std::string_view raw) {
    CleanedTopconStream out;
    std::string body;
    bool inFrame = false;
    for (const char c : raw) {
        // An STX inside an unfinished frame starts over and drops what that frame had gathered.
        if (c == kStx) {
            inFrame = true;
            body.clear();
        } else if (c == kEtx && inFrame) {
            inFrame = false;
            // The end frame has no check, so it is skipped before the counting.
            if (body.size() == 1 && body[0] == kEot) continue;
            ++out.blocks;
            TopconBlock b = CheckTopconBody(body);
            if (!b.ok) ++out.badBlocks;
            // The block digit goes with the check; a body too short for
            // them gives its bytes and nothing before it is taken back.
            if (body.size() >= 4)
                b.text.pop_back();
            else
                b.text = body;
            out.data += b.text;
        } else if (inFrame && c != '\r' && c != '\n') {
            body += c;
        }
    }
    if (inFrame) out.data += body;  // a stream cut short: what came
    return out;
}

}  // namespace kavro::devices
