#pragma once
// Scanners through SANE: the sources, their colour modes and resolutions,
// and the acquisition of one image into a QImage on a worker thread with
// progress and cancel.
#include <QImage>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavro::scan {

struct ScanSource {
    std::string Device;  // SANE device name, e.g. "test:0"
    std::string Label;   // vendor and model, as the list shows them
};

// A colour mode as the dialog lists it: its shown name, and the SANE mode
// and bit depth that give it (Depth 0: the backend's own).
struct ScanMode {
    std::string Name;
    std::string SaneMode;
    int Depth = 0;
};

inline constexpr const char* ModeLineart = "Czarno&Biały";
inline constexpr const char* ModeGray = "Odcienie szarości";
inline constexpr const char* ModeColor = "RGB";

struct SourceSettings {
    std::vector<ScanMode> Modes;
    int CurrentMode = -1;  // index in Modes; -1 when the source has no mode option
    // True when the source sets X and Y apart; else one value serves both.
    bool SeparateResolutions = false;
    bool HasResolution = false;
    int XResolution = 0;
    int YResolution = 0;
};

enum class ScanStatus { Done, Cancelled, Jammed, NoDocuments, CoverOpen, Busy, NoDevice, Failed };

struct ScanResult {
    ScanStatus Status = ScanStatus::Failed;
    QImage Image;         // null unless Status is Done
    std::string Message;  // why there is no image, in Polish
};

// What the user says of the scan.
std::string ScanStatusText(ScanStatus status);

// One use of SANE, from sane_init to sane_exit; several may live at once
// (SANE starts with the first and ends with the last). SANE takes its list
// of configuration folders (SANE_CONFIG_DIR) once in a process and reads the
// files in them each time it starts.
class ScanSession {
public:
    ScanSession();
    ~ScanSession();
    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;
    bool Ok() const { return ok_; }

    // The scanners attached to this machine and the network's, in SANE's order.
    std::vector<ScanSource> Sources() const;
    // The modes and resolutions of a source; empty when it cannot be opened.
    SourceSettings Settings(const std::string& device) const;

private:
    bool ok_ = false;
};

struct ScanRequest {
    std::string Device;
    ScanMode Mode;         // empty SaneMode: the source's current mode
    int XResolution = 0;   // 0: the source's current one
    int YResolution = 0;   // a source with one resolution takes XResolution
    std::int64_t MaxImageBytes = std::int64_t{1} << 30;
};

// Percent of the image transferred, 0..100 (called on the scanning thread).
using ScanProgress = std::function<void(int percent)>;

// The lines received so far of a one-pass image (called on the scanning
// thread, after every tenth of the transfer).
using ScanPreview = std::function<void(const QImage& part)>;

// Acquires one image synchronously, on the calling thread. `cancel` set by
// another thread ends the transfer with Cancelled.
ScanResult Acquire(const ScanRequest& request, const ScanProgress& progress = {},
                   const std::atomic<bool>* cancel = nullptr, const ScanPreview& preview = {});

// Acquire on a thread of its own.
class ScanJob {
public:
    ScanJob() = default;
    ~ScanJob();  // cancels and waits
    ScanJob(const ScanJob&) = delete;
    ScanJob& operator=(const ScanJob&) = delete;

    // `finished` is called on the scanning thread when the result is ready.
    // With `preview`, Preview() follows the transfer.
    void Start(ScanRequest request, std::function<void()> finished = {}, bool preview = false);
    void Cancel() { cancel_ = true; }
    bool Running() const { return running_; }
    int Percent() const { return percent_; }
    // The part of the image received so far; null before the first tenth.
    QImage Preview() const;
    // Waits for the thread; the result of the last Start.
    ScanResult Wait();

private:
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
    std::atomic<int> percent_{0};
    mutable std::mutex previewMutex_;
    QImage preview_;
    ScanResult result_;
};

// SANE's frame formats, as numbers of their own so that callers need no SANE header.
enum class FrameFormat { Gray, Rgb, Red, Green, Blue };

struct FrameParameters {
    FrameFormat Format = FrameFormat::Gray;
    bool LastFrame = true;
    int BytesPerLine = 0;
    int PixelsPerLine = 0;
    int Lines = 0;  // -1: not known until the frame ends (hand scanners)
    int Depth = 8;
};

// Builds the image from the frames a backend sends; checks every figure the
// backend gives before anything is allocated.
class FrameAssembler {
public:
    explicit FrameAssembler(std::int64_t maxBytes = std::int64_t{1} << 30) : max_(maxBytes) {}
    // Starts a frame; false (with Error()) when its parameters cannot be used.
    bool Begin(const FrameParameters& p);
    // The frame's bytes, in pieces of any size; false when there are more than it holds.
    bool Add(const unsigned char* data, std::size_t size);
    // Ends the frame; false when it is short.
    bool EndFrame();
    // Percent of the frame received; 0 while its length is unknown.
    int Percent() const;
    bool Complete() const { return complete_; }
    // The image of the frames received; null until Complete().
    QImage Image() const;
    // The whole lines of a one-pass frame in progress; null for others.
    QImage Partial() const;
    const std::string& Error() const { return error_; }

private:
    bool fail(std::string why);
    std::int64_t max_;
    FrameParameters p_;
    bool started_ = false;
    bool complete_ = false;
    int width_ = 0, height_ = 0, depth_ = 0;
    bool colour_ = false;
    unsigned seenChannels_ = 0;  // bits of the three-pass frames received
    std::vector<unsigned char> frame_;    // the current frame's bytes
    std::vector<unsigned char> pixels_;   // the assembled channels, 3 per pixel for colour
    std::string error_;
};

}  // namespace kavro::scan
