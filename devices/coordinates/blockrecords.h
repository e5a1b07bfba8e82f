#pragma once
// The Topcon GTS coordinate upload (point lines packed into numbered
// 128-character blocks) and the Sokkia SDR records, for the file and for the
// port. Bytes only; the handshakes and acknowledgements are the engines'.
#include <string>
#include <vector>

#include "devices/coordinates/linerecords.h"
#include "devices/coordinates/walks.h"

namespace kavro::coordinates {

// "+", the number (upper case, at most 15, blank-filled to 10), then "_ x",
// "_ y", "_ z" with the millimetres of X, Y, H; no line end.
std::string TopconPointLine(const PreparedPoint& point);

// The frames of an upload, in sending order.
struct TopconUpload {
    std::string Handshake;
    std::string Header;               // the count of the points sent
    std::vector<std::string> Blocks;  // at least one; block digits 0-9 and again
    std::string End;
    std::vector<RefusedPoint> Refused;  // past the 9999 that the header can count
};
TopconUpload TopconUploadFrames(const std::vector<PreparedPoint>& points);

// SDR for the data collector's transfer program: the header 00, the job 10
// (the name cut or filled to 6), one 08 record per point; CR LF lines.
DeviceRecords SdrFileRecords(const std::vector<PreparedPoint>& points, const std::string& jobName);
// SDR over the port (`file` false) or its copy in the file (true): STX, the
// header 00, the job ABC, 08 records filled to 84 (85 in the file), the end.
DeviceRecords SdrSerialRecords(const std::vector<PreparedPoint>& points, bool file);

}  // namespace kavro::coordinates
