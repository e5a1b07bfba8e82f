#pragma once
// The fixed-column records of the Zeiss senders: Elta 50R ("For R5"), the
// RecElta recorder, Elta R, C and S ("For M5") and the DiNi level. Bytes
// only, code page 1250; see linerecords.h for DeviceRecords and the points
// that are refused rather than written wrong (a value wider than its field,
// a number the device would cut into another point's).
#include <vector>

#include "devices/coordinates/linerecords.h"
#include "devices/coordinates/walks.h"

namespace kavro::coordinates {

// RecElta: 80 characters per point (Y before X), "END" CR LF at the end.
DeviceRecords RecEltaRecords(const std::vector<PreparedPoint>& points);
// Elta 50R: "For R5" with the number in 7 characters, X, Y and H, CR LF;
// "END" CR LF at the end. Numbers longer than 7 characters are refused.
DeviceRecords Elta50RRecords(const std::vector<PreparedPoint>& points);
// Elta R: "For M5" with address 2, X, Y, H, then CR LF twice; "END" CR LF.
DeviceRecords EltaRRecords(const std::vector<PreparedPoint>& points);
// Elta C and S: "For M5" with the running address from 1, Y, X, H; a lone
// CR LF at the end.
enum class EltaLayout { C, S };
DeviceRecords EltaCSRecords(const std::vector<PreparedPoint>& points, EltaLayout layout);
// DiNi: a height record per point ended by CR; "END" CR at the end. Numbers
// longer than 8 characters are refused.
DeviceRecords DiNiRecords(const std::vector<PreparedPoint>& points);

}  // namespace kavro::coordinates
