#pragma once
// The records that the line-record senders write for a list of prepared
// points: handheld collectors, Nikon, Geodimeter, Topcon SSS, TerMap, Pentax
// and Leica GSI. Bytes only; the port and its handshakes are the engines'.
// Texts go out in code page 1250, numbers with '.' whatever the locale.
//
// A point whose record would carry another value (a value text cut into the
// digits before its point, a GSI word too short for it) is not written: it is
// listed in Refused and the other points go on.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/coordinates/walks.h"

namespace kavro::coordinates {

struct RecordOptions {
    int XYDecimals = 3;  // X and Y
    int HDecimals = 3;   // heights
};

struct RefusedPoint {
    std::string Number;  // as stored
    std::string Reason;
};

struct DeviceRecords {
    std::string Opening;                // before the first point
    std::vector<std::string> Points;    // one record per written point, in order
    std::string Closing;                // after the last point
    std::string LastPoll;               // the organiser's answer to its last poll
    std::vector<RefusedPoint> Refused;  // left out, in order
    // Opening, the points, Closing and LastPoll joined.
    std::string Bytes() const;
};

// Psion WorkAbout: "1 1 1 1 1" CR; per point number (10), code (5), X, Y, H
// between blanks, CR ("-99999" for a missing value); CR and ESC CR three times.
DeviceRecords WorkAboutRecords(const std::vector<PreparedPoint>& points, const RecordOptions& options);
// Psion XP and LZ organiser: per poll number (10), X, Y, H, each with CR LF
// ("1e20" for a missing value); an empty-numbered point closes the list; the
// last poll gets TAB 1e20 three times and "!".
DeviceRecords OrganiserRecords(const std::vector<PreparedPoint>& points, const RecordOptions& options);
// Nikon DTM 300: the lines " number ", " X ", " Y " with CR LF (empty for a
// missing value).
DeviceRecords NikonThreeLineRecords(const std::vector<PreparedPoint>& points, const RecordOptions& options);
// Nikon DTM 500 family: "number,X,Y,H,code" CR LF (empty for a missing value).
DeviceRecords NikonLineRecords(const std::vector<PreparedPoint>& points, const RecordOptions& options);
// Geodimeter label file: 5= number (12), 37= X, 38= Y, 39= H (a missing
// value writes no line); ">" at the end. CR LF lines.
DeviceRecords GeodimeterFileRecords(const std::vector<PreparedPoint>& points, const RecordOptions& options);
// Geodimeter over the port: "15=" job first; 5= the number as stored, 37=,
// 38=, 39= (H with the XY decimals; empty for a missing value); ">" CR LF.
DeviceRecords GeodimeterSerialRecords(const std::vector<PreparedPoint>& points, const RecordOptions& options,
                                      const std::string& jobName);
// Topcon SSS: "number,Y,X,H,numeric code" CR LF, four decimals (empty for a
// missing value); EOT CR LF at the end.
DeviceRecords TopconSssRecords(const std::vector<PreparedPoint>& points);
// TerMap: "number X Y H code" CR LF, four decimals ("0" for a missing value).
DeviceRecords TerMapRecords(const std::vector<PreparedPoint>& points);
// Pentax: "number,X,Y,H,code" CR LF, the first four fields at most 10
// characters ("0" for a missing value).
DeviceRecords PentaxRecords(const std::vector<PreparedPoint>& points, const RecordOptions& options);
// Leica GSI: one line of words 11, 81, 82, 83 per point, blocks numbered from
// 1 over the written points; a missing value writes no word.
DeviceRecords GsiRecords(const std::vector<PreparedPoint>& points, bool longWords);

}  // namespace kavro::coordinates
