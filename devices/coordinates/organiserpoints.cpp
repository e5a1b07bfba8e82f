/*
 * Exchanges points with a Psion organiser in both directions. For reception, the points file is
 * picked from the received files, its tab-separated lines become points, and these are stored in
 * one begin/end session. For sending, OrganiserSending is a small state machine driven by the '?'
 * polls in the incoming bytes, and each poll releases the next piece of the prepared records. Feed
 * and Tick return the bytes to send and do no port work themselves.
 */
#include "devices/coordinates/organiserpoints.h"

#include <cctype>
#include <utility>

#include "compute/traverses/fieldbooks/dzitask.h"
#include "platform/text/codepage.h"

namespace kavro::coordinates {

namespace {

constexpr std::size_t kLineLength = 150;

std::string PointTrimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// Takes the field off the front of `line`. Without a tab the whole rest is the field and `line`
// becomes empty, so later fields of a short line read as empty text.
std::string_view NextTabField(std::string_view& line) {
    const std::size_t tab = line.find('\t');
    const std::string_view field = line.substr(0, tab);
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    return field;
}

double PointValue(std::string_view field) { return kavro::fieldbook::ParseDziNumber(PointTrimmed(field)); }

bool IsPointsFile(const std::string& received) {
    const std::string name = devices::OrganiserFileName(received, ".txt");
    // The equal length keeps the index below inside both names. Only the received name is lowered,
    // so the constant has to be in lower case.
    if (name.size() != std::string_view(kOrganiserPointsFile).size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kOrganiserPointsFile[i]) return false;
    return true;
}

}  // namespace

devices::PortSettings OrganiserPortSettings(const std::string& device) {
    devices::PortSettings s;
    s.device = device;
    s.baud = 9600;
    s.parity = devices::PortParity::Odd;
    s.dataBits = 7;
    s.stopBits = 2;
    return s;
}

std::vector<PointRecord> ReadOrganiserPoints(std::string_view text) {
    std::vector<PointRecord> out;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = line.substr(0, kLineLength);
        PointRecord p;
        p.number = kavro::text::leftChars(PointTrimmed(NextTabField(line)), PointRecord::NumberLength);
        // Blank lines and lines that start with a tab have no number and are skipped.
        if (p.number.empty()) continue;
        p.X = PointValue(NextTabField(line));
        p.Y = PointValue(NextTabField(line));
        // The height takes all that is left of the line, including any further tabs.
        p.H = PointValue(line);
        out.push_back(std::move(p));
    }
    return out;
}

OrganiserPoints OrganiserPointsFromFiles(const std::vector<devices::OrganiserFile>& files) {
    OrganiserPoints out;
    // If several complete files match, the last one is used.
    const devices::OrganiserFile* found = nullptr;
    for (const devices::OrganiserFile& f : files)
        if (f.complete && IsPointsFile(f.name)) found = &f;
    if (!found) {
        out.Message = std::string("Nie odebrano pliku ") + kOrganiserPointsFile + ". Nie zapisano punktów.";
        return out;
    }
    out.Received = true;
    out.Points = ReadOrganiserPoints(found->text);
    return out;
}

std::string StoreOrganiserPoints(const std::vector<PointRecord>& points, PointStoreSession& session,
                                 Ttabele& table) {
    BeginPointStore(session);
    std::size_t stored = 0;
    try {
        for (const PointRecord& p : points) {
            // Looked at before each point, so the point during which the user stops is still
            // counted. A stop during the fourth of ten reports 4 of 10; one during the last point
            // gives no message.
            if (session.StoreAborted) break;
            StorePoint(session, p, nullptr, &table);
            ++stored;
        }
    } catch (...) {
        // The session is closed after a failure as well. A second exception from closing is
        // dropped so that the first one reaches the caller.
        try {
            EndPointStore(session, &table);
        } catch (...) {
        }
        throw;
    }
    EndPointStore(session, &table);
    if (stored < points.size())
        return "Zapis punktów przerwany: zapisano " + std::to_string(stored) + " z " + std::to_string(points.size()) +
               ".";
    return {};
}

OrganiserSending::OrganiserSending(DeviceRecords records) : records_(std::move(records)) {}

std::string OrganiserSending::Feed(std::string_view bytes, double) {
    std::string out;
    for (const char c : bytes) {
        // Once the exchange has ended, the remaining bytes are neither recorded nor answered.
        if (done_) break;
        raw_ += c;
        if (c == '?') out += onPoll();
    }
    return out;
}

// With two points, the first poll gets no bytes, the second the first point, the third the second
// point with Closing, and the fourth LastPoll. With no points, the first poll gets Closing and the
// second LastPoll.
std::string OrganiserSending::onPoll() {
    switch (state_) {
        case State::WaitingFirst:
            if (!records_.Points.empty()) {
                state_ = State::SendingPoints;
                return {};
            }
            state_ = State::WaitingLast;
            return records_.Closing;
        case State::SendingPoints: {
            // The index stays in range because the state changes as soon as the last record is
            // taken.
            std::string out = records_.Points[sent_++];
            if (sent_ == records_.Points.size()) {
                state_ = State::WaitingLast;
                out += records_.Closing;
            }
            return out;
        }
        case State::WaitingLast:
            state_ = State::Done;
            done_ = true;
            return records_.LastPoll;
        case State::Done: break;
    }
    return {};
}

std::string OrganiserSending::Tick(double) {
    if (!abort_ || done_) return {};
    aborted_ = true;
    done_ = true;
    // Must be worked out before the state is overwritten. Closing is sent only when some but not
    // all points have gone: before the first there is no list to close, and after the last it went
    // out with that point.
    const bool midList = state_ == State::SendingPoints && sent_ > 0;
    state_ = State::Done;
    return midList ? records_.Closing : std::string();
}

}  // namespace kavro::coordinates
