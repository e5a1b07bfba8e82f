/*
 * Drives scanners through SANE: lists them, reads their settings and runs scans. ScanSession
 * objects share one initialised library, counted under a mutex, and the last one to go shuts it
 * down. Acquire opens a session and a device, sets the options, then passes what it reads to a
 * FrameAssembler, frame by frame, until the image is complete. ScanJob runs Acquire on its own
 * thread; cancel_ carries the stop request in, while percent_, the guarded preview and result_
 * carry the outcome back.
 */
#include "platform/scan/scan.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace kavro::scan {
namespace {

// A local static is built on first use, and C++ makes that safe between threads. The mutex guards
// sessions and saneUp below.
std::mutex& saneMutex() {
    static std::mutex m;
    return m;
}
// Counts just the sessions whose constructor succeeded, so that it matches the decrements in the
// destructor.
int sessions = 0;
bool saneUp = false;

// An option found by its name, with its number in the handle's list.
struct Option {
    // A failed search leaves -1 and a null descriptor, which active() and settable() report as
    // false.
    SANE_Int Index = -1;
    const SANE_Option_Descriptor* D = nullptr;
    bool active() const { return D && SANE_OPTION_IS_ACTIVE(D->cap); }
    bool settable() const { return active() && SANE_OPTION_IS_SETTABLE(D->cap); }
};

// In SANE option 0 holds the number of options, itself included, so the search starts at 1. An
// option without a name is skipped. Not found and failure to read the count look the same to the
// caller.
Option findOption(SANE_Handle h, const char* name) {
    const SANE_Option_Descriptor* d0 = sane_get_option_descriptor(h, 0);
    SANE_Int count = 0;
    if (!d0 || sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return {};
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (d && d->name && std::strcmp(d->name, name) == 0) return {i, d};
    }
    return {};
}

std::optional<std::string> getString(SANE_Handle h, const Option& o) {
    if (!o.active() || o.D->type != SANE_TYPE_STRING || o.D->size <= 0) return std::nullopt;
    // One byte more than the option's size keeps the text terminated even if the backend fills the
    // whole size; the resize below then cuts it at the first zero.
    std::string buf(static_cast<std::size_t>(o.D->size) + 1, '\0');
    if (sane_control_option(h, o.Index, SANE_ACTION_GET_VALUE, buf.data(), nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

// A one-word numeric option (integer or fixed point), as an integer.
std::optional<int> getNumber(SANE_Handle h, const Option& o) {
    // SANE numeric options can be arrays. Demanding the size of a single word keeps the read below
    // from writing past w.
    if (!o.active() || o.D->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return std::nullopt;
    if (o.D->type != SANE_TYPE_INT && o.D->type != SANE_TYPE_FIXED) return std::nullopt;
    SANE_Word w = 0;
    if (sane_control_option(h, o.Index, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD) return std::nullopt;
    return o.D->type == SANE_TYPE_FIXED ? static_cast<int>(std::lround(SANE_UNFIX(w))) : static_cast<int>(w);
}

// Encodes the value as the option's type demands: 300 stays 300 for an integer, but becomes 300 *
// 65536 = 19660800 in fixed point. False covers a missing or read-only option as well as a refusal
// by the backend.
bool setNumber(SANE_Handle h, const char* name, int value) {
    const Option o = findOption(h, name);
    if (!o.settable() || o.D->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return false;
    SANE_Word w = 0;
    if (o.D->type == SANE_TYPE_INT)
        w = value;
    else if (o.D->type == SANE_TYPE_FIXED)
        w = SANE_FIX(value);
    else
        return false;
    return sane_control_option(h, o.Index, SANE_ACTION_SET_VALUE, &w, nullptr) == SANE_STATUS_GOOD;
}

bool setString(SANE_Handle h, const char* name, const std::string& value) {
    const Option o = findOption(h, name);
    if (!o.settable() || o.D->type != SANE_TYPE_STRING || o.D->size <= 0) return false;
    // Takes the larger of the option's size and the text with its terminator: a 4-letter value
    // gets 10 bytes if the size is 10, and 5 if the size is 3. The rest stays zero.
    std::string buf(static_cast<std::size_t>(std::max<SANE_Int>(o.D->size, static_cast<SANE_Int>(value.size()) + 1)), '\0');
    std::memcpy(buf.data(), value.data(), value.size());
    return sane_control_option(h, o.Index, SANE_ACTION_SET_VALUE, buf.data(), nullptr) == SANE_STATUS_GOOD;
}

std::vector<std::string> stringList(const Option& o) {
    std::vector<std::string> out;
    if (!o.D || o.D->constraint_type != SANE_CONSTRAINT_STRING_LIST || !o.D->constraint.string_list) return out;
    for (const SANE_String_Const* s = o.D->constraint.string_list; *s; ++s) out.emplace_back(*s);
    return out;
}

std::vector<int> wordList(const Option& o) {
    std::vector<int> out;
    if (!o.D || o.D->constraint_type != SANE_CONSTRAINT_WORD_LIST || !o.D->constraint.word_list) return out;
    const SANE_Word* w = o.D->constraint.word_list;
    // The first word is the count, so {3, 1, 8, 16} yields 1, 8 and 16. The clamp turns a negative
    // count into an empty list and stops at 1024 entries.
    for (SANE_Word i = 1; i <= std::clamp<SANE_Word>(w[0], 0, 1024); ++i)
        out.push_back(o.D->type == SANE_TYPE_FIXED ? static_cast<int>(std::lround(SANE_UNFIX(w[i]))) : w[i]);
    return out;
}

std::string shownModeName(const std::string& saneMode) {
    if (saneMode == SANE_VALUE_SCAN_MODE_LINEART) return ModeLineart;
    if (saneMode == SANE_VALUE_SCAN_MODE_GRAY) return ModeGray;
    if (saneMode == SANE_VALUE_SCAN_MODE_COLOR) return ModeColor;
    // Modes outside the three standard ones are shown under the backend's own name.
    return saneMode;
}

ScanStatus statusOf(SANE_Status s) {
    switch (s) {
    case SANE_STATUS_GOOD:
    // End of data counts as success, as it is how SANE closes a normal frame.
    case SANE_STATUS_EOF: return ScanStatus::Done;
    case SANE_STATUS_CANCELLED: return ScanStatus::Cancelled;
    case SANE_STATUS_JAMMED: return ScanStatus::Jammed;
    case SANE_STATUS_NO_DOCS: return ScanStatus::NoDocuments;
    case SANE_STATUS_COVER_OPEN: return ScanStatus::CoverOpen;
    case SANE_STATUS_DEVICE_BUSY: return ScanStatus::Busy;
    default: return ScanStatus::Failed;
    }
}

ScanResult failure(ScanStatus status, const std::string& detail = {}) {
    ScanResult r;
    r.Status = status;
    r.Message = ScanStatusText(status);
    if (!detail.empty()) r.Message += " (" + detail + ")";
    return r;
}

ScanResult failure(SANE_Status s) {
    const ScanStatus status = statusOf(s);
    // SANE's own text is added just for the general failure; the other statuses already have a
    // specific message.
    return failure(status, status == ScanStatus::Failed ? std::string(sane_strstatus(s)) : std::string());
}

FrameFormat formatOf(SANE_Frame f) {
    switch (f) {
    case SANE_FRAME_RGB: return FrameFormat::Rgb;
    case SANE_FRAME_RED: return FrameFormat::Red;
    case SANE_FRAME_GREEN: return FrameFormat::Green;
    case SANE_FRAME_BLUE: return FrameFormat::Blue;
    // Unknown formats also end up as grey, so Acquire has to check the raw SANE value itself.
    default: return FrameFormat::Gray;
    }
}

// An open device, closed at the end of the scope.
struct Device {
    SANE_Handle H = nullptr;
    SANE_Status Status = SANE_STATUS_GOOD;
    explicit Device(const std::string& name) {
        Status = sane_open(name.c_str(), &H);
        // Clearing H keeps the destructor from closing a device that never opened; Status keeps
        // the reason, which Acquire uses to tell a busy device from a missing one.
        if (Status != SANE_STATUS_GOOD) H = nullptr;
    }
    ~Device() {
        if (H) sane_close(H);
    }
    // A copy would close the same handle twice.
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
};

}  // namespace

std::string ScanStatusText(ScanStatus status) {
    switch (status) {
    case ScanStatus::Done: return "Zeskanowano dokument.";
    case ScanStatus::Cancelled: return "Skanowanie przerwano, nie zeskanowano dokumentu.";
    case ScanStatus::Jammed: return "Papier zaciął się w podajniku skanera, nie zeskanowano dokumentu.";
    case ScanStatus::NoDocuments: return "Brak dokumentów w podajniku skanera, nie zeskanowano dokumentu.";
    case ScanStatus::CoverOpen: return "Pokrywa skanera jest otwarta, nie zeskanowano dokumentu.";
    case ScanStatus::Busy: return "Skaner jest zajęty, nie zeskanowano dokumentu.";
    case ScanStatus::NoDevice: return "Nie można otworzyć skanera, nie zeskanowano dokumentu.";
    case ScanStatus::Failed: break;
    }
    return "Błąd skanera, nie zeskanowano dokumentu.";
}

ScanSession::ScanSession() {
    std::lock_guard lock(saneMutex());
    if (!saneUp) {
        SANE_Int version = 0;
        // If this fails, saneUp stays false and the next session tries again, while this one
        // neither counts nor sets ok_.
        saneUp = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
        if (!saneUp) return;
    }
    ++sessions;
    ok_ = true;
}

ScanSession::~ScanSession() {
    if (!ok_) return;
    std::lock_guard lock(saneMutex());
    // The library must stay up while another session lives, so sane_exit waits for the count to
    // reach zero. Clearing saneUp lets a later session initialise it anew.
    if (--sessions == 0 && saneUp) {
        sane_exit();
        saneUp = false;
    }
}

std::vector<ScanSource> ScanSession::Sources() const {
    std::vector<ScanSource> out;
    if (!ok_) return out;
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network scanners too, not just local ones. SANE owns the list and may
    // replace it at the next call, so the strings are copied out.
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return out;
    for (const SANE_Device** d = list; *d; ++d) {
        if (!(*d)->name) continue;
        ScanSource s;
        s.Device = (*d)->name;
        const std::string vendor = (*d)->vendor ? (*d)->vendor : "";
        const std::string model = (*d)->model ? (*d)->model : "";
        // Vendor "A" and model "B" on device "x:1" give "A B (x:1)"; with neither known the label
        // is "x:1 (x:1)".
        s.Label = vendor.empty() ? model : model.empty() ? vendor : vendor + " " + model;
        if (s.Label.empty()) s.Label = s.Device;
        s.Label += " (" + s.Device + ")";
        out.push_back(std::move(s));
    }
    return out;
}

// Returns default settings if the session is not up or the device cannot be opened. The device is
// open just for the length of this call.
SourceSettings ScanSession::Settings(const std::string& device) const {
    SourceSettings s;
    if (!ok_) return s;
    Device dev(device);
    if (!dev.H) return s;
    const Option mode = findOption(dev.H, SANE_NAME_SCAN_MODE);
    const Option depth = findOption(dev.H, SANE_NAME_BIT_DEPTH);
    // An inactive depth option gives an empty list, so offers() is false and the modes below get
    // depth 0, which Acquire takes as leaving the depth alone.
    const std::vector<int> depths = depth.active() ? wordList(depth) : std::vector<int>{};
    auto offers = [&depths](int d) { return std::find(depths.begin(), depths.end(), d) != depths.end(); };
    const std::vector<std::string> names = stringList(mode);
    const bool lineart = std::find(names.begin(), names.end(), SANE_VALUE_SCAN_MODE_LINEART) != names.end();
    for (const std::string& n : names) {
        const bool multibit = n == SANE_VALUE_SCAN_MODE_GRAY || n == SANE_VALUE_SCAN_MODE_COLOR;
        // Without a bilevel mode, bilevel is grey at one bit.
        if (n == SANE_VALUE_SCAN_MODE_GRAY && !lineart && offers(1)) s.Modes.push_back({ModeLineart, n, 1});
        s.Modes.push_back({shownModeName(n), n, multibit && offers(8) ? 8 : 0});
    }
    if (const std::optional<std::string> current = getString(dev.H, mode)) {
        const std::optional<int> d = getNumber(dev.H, depth);
        for (std::size_t i = 0; i < s.Modes.size(); ++i) {
            const ScanMode& m = s.Modes[i];
            if (m.SaneMode != *current) continue;
            const bool bilevel = m.Depth == 1;
            // The made-up bilevel entry and plain grey share a SANE mode, so the device's current
            // depth decides between them: 1 picks the former, 8 the latter.
            if (bilevel != (d && *d == 1 && !lineart && *current == SANE_VALUE_SCAN_MODE_GRAY)) continue;
            s.CurrentMode = static_cast<int>(i);
            break;
        }
    }
    const Option x = findOption(dev.H, SANE_NAME_SCAN_X_RESOLUTION);
    const Option y = findOption(dev.H, SANE_NAME_SCAN_Y_RESOLUTION);
    const Option r = findOption(dev.H, SANE_NAME_SCAN_RESOLUTION);
    std::optional<int> xv = getNumber(dev.H, x);
    // Devices without a readable horizontal option use the general one. If that reads 300 and
    // there is no vertical value, both resolutions become 300 and SeparateResolutions stays false.
    if (!xv) xv = getNumber(dev.H, r);
    const std::optional<int> yv = getNumber(dev.H, y);
    if (xv) {
        s.HasResolution = true;
        s.XResolution = *xv;
        s.YResolution = yv ? *yv : *xv;
        s.SeparateResolutions = yv.has_value();
    }
    return s;
}

ScanResult Acquire(const ScanRequest& request, const ScanProgress& progress, const std::atomic<bool>* cancel,
                   const ScanPreview& preview) {
    // The session is declared before the device, so on return the device is closed first and the
    // library may shut down after it.
    ScanSession session;
    if (!session.Ok()) return failure(ScanStatus::Failed, "SANE");
    Device dev(request.Device);
    if (!dev.H) return failure(dev.Status == SANE_STATUS_DEVICE_BUSY ? ScanStatus::Busy : ScanStatus::NoDevice);
    auto cancelled = [cancel] { return cancel && cancel->load(); };
    if (!request.Mode.SaneMode.empty()) {
        // The mode goes first because setting a SANE option can change which others are active.
        // The helpers look their option up again at each call for the same reason.
        if (!setString(dev.H, SANE_NAME_SCAN_MODE, request.Mode.SaneMode))
            return failure(ScanStatus::Failed, "tryb " + request.Mode.Name);
        if (request.Mode.Depth > 0 && findOption(dev.H, SANE_NAME_BIT_DEPTH).settable() &&
            !setNumber(dev.H, SANE_NAME_BIT_DEPTH, request.Mode.Depth))
            return failure(ScanStatus::Failed, "głębia " + std::to_string(request.Mode.Depth));
    }
    if (request.XResolution > 0) {
        const bool separate = findOption(dev.H, SANE_NAME_SCAN_Y_RESOLUTION).settable();
        // A settable horizontal option takes precedence over the general one. A device with
        // neither is scanned at its own resolution, without an error.
        const bool ok = findOption(dev.H, SANE_NAME_SCAN_X_RESOLUTION).settable()
                            ? setNumber(dev.H, SANE_NAME_SCAN_X_RESOLUTION, request.XResolution)
                            : setNumber(dev.H, SANE_NAME_SCAN_RESOLUTION, request.XResolution);
        if (!ok && findOption(dev.H, SANE_NAME_SCAN_RESOLUTION).D)
            return failure(ScanStatus::Failed, "rozdzielczość " + std::to_string(request.XResolution));
        if (separate && request.YResolution > 0 && !setNumber(dev.H, SANE_NAME_SCAN_Y_RESOLUTION, request.YResolution))
            return failure(ScanStatus::Failed, "rozdzielczość " + std::to_string(request.YResolution));
    }
    FrameAssembler frames(request.MaxImageBytes);
    std::vector<SANE_Byte> buf(64 * 1024);
    // Starts at -1 so that even a first figure of 0 is reported.
    int lastPercent = -1;
    // One turn reads one frame: a grey or RGB scan takes a single turn, and separate red, green
    // and blue passes take three, with sane_start called for each.
    for (;;) {
        if (cancelled()) return failure(ScanStatus::Cancelled);
        SANE_Status s = sane_start(dev.H);
        if (s != SANE_STATUS_GOOD) {
            sane_cancel(dev.H);
            return failure(s);
        }
        SANE_Parameters p{};
        s = sane_get_parameters(dev.H, &p);
        if (s != SANE_STATUS_GOOD) {
            sane_cancel(dev.H);
            return failure(s);
        }
        FrameParameters fp;
        fp.Format = formatOf(p.format);
        fp.LastFrame = p.last_frame != SANE_FALSE;
        fp.BytesPerLine = p.bytes_per_line;
        fp.PixelsPerLine = p.pixels_per_line;
        fp.Lines = p.lines;
        fp.Depth = p.depth;
        // The raw format is tested first, as formatOf would pass an unknown one off as grey. In
        // that case Error() is empty and the message carries no detail.
        if (p.format > SANE_FRAME_BLUE || !frames.Begin(fp)) {
            sane_cancel(dev.H);
            return failure(ScanStatus::Failed, frames.Error());
        }
        for (;;) {
            // The flag is looked at between reads, so a cancel waits for a sane_read in progress
            // to return.
            if (cancelled()) {
                sane_cancel(dev.H);
                return failure(ScanStatus::Cancelled);
            }
            SANE_Int got = 0;
            s = sane_read(dev.H, buf.data(), static_cast<SANE_Int>(buf.size()), &got);
            // This ends the frame, not necessarily the image; EndFrame below finds out whether
            // enough data came.
            if (s == SANE_STATUS_EOF) break;
            if (s != SANE_STATUS_GOOD) {
                sane_cancel(dev.H);
                return failure(s);
            }
            // The count comes from the backend and is checked against the buffer before Add copies
            // that many bytes. Zero is allowed and adds nothing.
            if (got < 0 || got > static_cast<SANE_Int>(buf.size()) ||
                !frames.Add(buf.data(), static_cast<std::size_t>(got))) {
                sane_cancel(dev.H);
                return failure(ScanStatus::Failed, frames.Error());
            }
            const int percent = frames.Percent();
            if (progress && percent != lastPercent) progress(percent);
            // At most one preview per step of ten: going from 19 to 20 makes one, from 20 to 25
            // none. As -1 / 10 is 0, figures below 10 make none, and neither does a scan of
            // unknown length, which stays at 0.
            if (preview && percent / 10 != lastPercent / 10 && percent < 100)
                if (const QImage part = frames.Partial(); !part.isNull()) preview(part);
            lastPercent = percent;
        }
        if (!frames.EndFrame()) {
            sane_cancel(dev.H);
            return failure(ScanStatus::Failed, frames.Error());
        }
        if (frames.Complete()) break;
    }
    // SANE wants this call after the last frame too, to end the scan and not just to abort it.
    sane_cancel(dev.H);
    ScanResult r;
    r.Image = frames.Image();
    // The frames are complete here, so a null image means that QImage could not be created at this
    // size.
    if (r.Image.isNull()) return failure(ScanStatus::Failed, "obraz jest zbyt duży");
    r.Status = ScanStatus::Done;
    if (progress) progress(100);
    return r;
}

ScanJob::~ScanJob() {
    // The worker uses this object's fields, so it must end before they go; destroying a joinable
    // std::thread would also terminate the program.
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
}

void ScanJob::Start(ScanRequest request, std::function<void()> finished, bool preview) {
    // A finished thread stays joinable until joined, so this holds after an ordinary scan too. The
    // call blocks until the old worker ends; just then can cancel_ and result_ be reset without
    // the two runs mixing.
    if (thread_.joinable()) {
        cancel_ = true;
        thread_.join();
    }
    cancel_ = false;
    percent_ = 0;
    running_ = true;
    result_ = {};
    {
        std::lock_guard lock(previewMutex_);
        preview_ = {};
    }
    // The request and the callback are moved into the closure, so the worker does not depend on
    // the caller's arguments once Start returns.
    thread_ = std::thread([this, preview, request = std::move(request), finished = std::move(finished)] {
        ScanPreview show;
        if (preview)
            show = [this](const QImage& part) {
                // Acquire calls this on the worker thread while Preview() may be reading from
                // another, hence the lock.
                std::lock_guard lock(previewMutex_);
                preview_ = part;
            };
        // Written without a lock, so other threads should read it through Wait(), which joins
        // first.
        result_ = Acquire(request, [this](int p) { percent_ = p; }, &cancel_, show);
        running_ = false;
        // Runs on the worker thread, after result_ is set. The callback must not call Wait() or
        // Start() on this job, as the thread would try to join itself.
        if (finished) finished();
    });
}

QImage ScanJob::Preview() const {
    std::lock_guard lock(previewMutex_);
    // QImage shares its pixels between copies, so the lock is held briefly, and a later preview
    // replaces preview_ without altering the returned picture.
    return preview_;
}

// Blocks until the scan ends but does not cancel it. Further calls return the same result until
// the next Start.
ScanResult ScanJob::Wait() {
    if (thread_.joinable()) thread_.join();
    return result_;
}

}  // namespace kavro::scan
