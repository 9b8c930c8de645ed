// The scanner service: the picture queue, the SANE scanner and the fake
// (see scanner.h).
#include "ui/scanner.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#ifdef KZM_HAVE_SANE
#include <sane/sane.h>

#include "core/dynlib.h"
#endif

// ---- The picture queue.

std::string ScannerService::LastError() const {
    // The worker thread writes error_ through setError, so the copy handed out is made under the
    // same lock.
    std::lock_guard lock(mutex_);
    return error_;
}

int ScannerService::ImagesWaiting() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(waiting_.size());
}

QImage ScannerService::TakeImage() {
    std::lock_guard lock(mutex_);
    // front() and pop_front() are undefined on an empty deque, so this check and the removal share
    // one lock.
    if (waiting_.empty()) return {};
    QImage picture = std::move(waiting_.front());
    waiting_.pop_front();
    return picture;
}

bool ScannerService::SaveJpeg(const QString& path) {
    QImage picture;
    {
        // The picture is only copied under the lock (QImage shares its pixels, so that is cheap).
        // Encoding and writing run without it, so a delivery from the worker or a poll of
        // ImagesWaiting is not held up by the disk.
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) return false;
        picture = waiting_.front();
    }
    // JPEG has no one-bit pictures: line art is written as grey.
    if (picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB)
        picture = picture.convertToFormat(QImage::Format_Grayscale8);
    if (!picture.save(path, "JPG", 90)) {
        // setError locks mutex_ itself, and the mutex is not recursive, so it must not be held
        // here.
        setError("Cannot write " + path.toStdString());
        return false;
    }
    std::lock_guard lock(mutex_);
    // The lock was released during the write, so the queue may have been emptied meanwhile. A
    // delivery in that time does no harm: deliver adds at the back and the saved picture stays in
    // front.
    if (!waiting_.empty()) waiting_.pop_front();
    return true;
}

void ScannerService::deliver(QImage picture) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(picture));
}

void ScannerService::dropWaiting() {
    std::lock_guard lock(mutex_);
    waiting_.clear();
}

void ScannerService::setError(std::string text) {
    std::lock_guard lock(mutex_);
    error_ = std::move(text);
}

// ---- The SANE scanner.

#ifdef KZM_HAVE_SANE
namespace scansane {

// The SANE library is opened by the first question to the scanner, not
// linked: most runs never scan.
#define KZM_SANE_ROUTINES(X)                                                                                     \
    X(sane_init) X(sane_exit) X(sane_strstatus) X(sane_get_devices) X(sane_open) X(sane_close) X(sane_start)   \
        X(sane_get_parameters) X(sane_read) X(sane_cancel)

// The routine list expands here into the members and in sane() into their bindings, so a routine
// added to the list gets both.
struct SaneApi {
    KZM_SANE_ROUTINES(KZM_DYNLIB_MEMBER)
};

// The library's routines, opened at the first call (routines() nullptr,
// with why in error(), when it cannot be loaded).
const DynApi<SaneApi>& sane() {
    static const DynApi<SaneApi> library({"libsane.so.1"},
                                         [](DynLib& lib, SaneApi& api) { KZM_SANE_ROUTINES(KZM_DYNLIB_BIND) });
    return library;
}

// The most bytes one picture may take (a full A4 page at 600 dpi in 16-bit
// colour is about 400 MB).
constexpr size_t kMaxPictureBytes = size_t{1} << 30;

// How long a device may send nothing before the scan counts as failed.
constexpr std::chrono::seconds kReadSilenceLimit{60};

// One frame as the device sent it.
struct SaneFrame {
    SANE_Parameters params{};
    std::vector<unsigned char> bytes;
};

// A sample of a frame: row y, sample index s within the row (pixel * channels
// + channel), scaled to 0..255. Depth 1 is line art: a set bit is black in a
// grey frame and full intensity in a colour channel.
int sample(const SaneFrame& f, int y, int s, bool gray) {
    // Nothing is range-checked here. framesToImage must first make sure that row y is complete in
    // the frame, that a row holds all its samples, and that the depth is 1, 8 or 16.
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(f.params.bytes_per_line);
    switch (f.params.depth) {
    case 1: {
        const unsigned char byte = f.bytes[row + static_cast<size_t>(s / 8)];
        // The leftmost pixel is the highest bit: sample 10 is in byte 1, shifted right by 7 - 2 =
        // 5.
        const bool set = (byte >> (7 - s % 8)) & 1;
        return gray ? (set ? 0 : 255) : (set ? 255 : 0);
    }
    case 16: {
        uint16_t v = 0;
        // Samples of 16 bits are in the machine's byte order; memcpy reads them without relying on
        // alignment. The high byte is kept, so 0xABCD gives 0xAB.
        std::memcpy(&v, &f.bytes[row + static_cast<size_t>(s) * 2], 2);
        return v >> 8;
    }
    default: return f.bytes[row + static_cast<size_t>(s)];
    }
}

// The frames of one scan as a picture; a null image for a layout the program
// does not read.
QImage framesToImage(const std::vector<SaneFrame>& frames, std::string& error) {
    if (frames.empty()) return {};
    const SANE_Parameters& p0 = frames.front().params;
    const int width = p0.pixels_per_line;
    // SANE gives -1 lines when the length is not known in advance; the loop below then takes the
    // height from the data.
    int height = p0.lines;
    for (const SaneFrame& f : frames) {
        if (f.params.depth != 1 && f.params.depth != 8 && f.params.depth != 16) {
            error = "Unsupported sample depth " + std::to_string(f.params.depth);
            return {};
        }
        if (f.params.pixels_per_line != width || f.params.bytes_per_line <= 0) {
            error = "Frames of different widths";
            return {};
        }
        // The division drops an incomplete last line: 30100 bytes at 300 per line make 100 lines.
        // The smallest count over the frames wins, so that sample() stays inside each of them.
        const int lines = static_cast<int>(f.bytes.size() / static_cast<size_t>(f.params.bytes_per_line));
        height = height < 0 ? lines : std::min(height, lines);
    }
    if (width <= 0 || height <= 0) {
        error = "The scanner sent no picture";
        return {};
    }
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (const SaneFrame& f : frames) {
        const SANE_Frame kind = f.params.format;
        const int channels = kind == SANE_FRAME_RGB ? 3 : 1;
        // Compared in bits, because line art packs eight samples into a byte: 100 RGB pixels of
        // depth 8 need 2400 bits, thus at least 300 bytes per line.
        if (static_cast<long long>(f.params.bytes_per_line) * 8 <
            static_cast<long long>(width) * channels * f.params.depth) {
            error = "A frame's lines are too short";
            return {};
        }
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Starts from what earlier frames left in the pixel. In a three-pass scan each
                // frame replaces one channel and keeps the other two, so the passes may come in
                // any order.
                QRgb px = line[x];
                switch (kind) {
                case SANE_FRAME_GRAY: {
                    const int v = sample(f, y, x, true);
                    px = qRgb(v, v, v);
                    break;
                }
                case SANE_FRAME_RGB:
                    px = qRgb(sample(f, y, x * 3, false), sample(f, y, x * 3 + 1, false),
                              sample(f, y, x * 3 + 2, false));
                    break;
                case SANE_FRAME_RED: px = qRgb(sample(f, y, x, false), qGreen(px), qBlue(px)); break;
                case SANE_FRAME_GREEN: px = qRgb(qRed(px), sample(f, y, x, false), qBlue(px)); break;
                case SANE_FRAME_BLUE: px = qRgb(qRed(px), qGreen(px), sample(f, y, x, false)); break;
                default:
                    error = "Unsupported frame format " + std::to_string(static_cast<int>(kind));
                    return {};
                }
                line[x] = px;
            }
        }
    }
    return picture;
}

}  // namespace scansane

#endif

SaneScanner::SaneScanner() = default;

SaneScanner::~SaneScanner() {
    // The worker uses this object and the library, so it has to end before sane_exit and before
    // the members go. Destroying a std::thread that is still joinable would also terminate the
    // program.
    Cancel();
    join();
#ifdef KZM_HAVE_SANE
    // sane_exit is called only after a successful sane_init; an object that was never asked
    // Available() has no value here and skips it.
    if (available_.value_or(false)) scansane::sane().routines()->sane_exit();
#endif
}

bool SaneScanner::Available() {
    // An empty available_ means not asked yet. A failure is kept like a success, so the library is
    // not tried again by this object.
    if (!available_) {
#ifdef KZM_HAVE_SANE
        if (const scansane::SaneApi* api = scansane::sane().routines()) {
            SANE_Int version = 0;
            const SANE_Status status = api->sane_init(&version, nullptr);
            available_ = status == SANE_STATUS_GOOD;
            if (!*available_) setError(std::string("Scanner library: ") + api->sane_strstatus(status));
        } else {
            available_ = false;
            setError("Scanner library: " + scansane::sane().error());
        }
#else
        available_ = false;
        setError("The program was built without scanner support");
#endif
    }
    return *available_;
}

void SaneScanner::join() {
    // A worker that has finished stays joinable until it is joined. For one still running this
    // blocks until run() returns.
    if (worker_.joinable()) worker_.join();
}

// The order matters: the worker may still deliver a picture just before it ends, so the queue is
// emptied only after the join. The device list stays, but Acquire refuses until Select is called
// again.
void SaneScanner::Reset() {
    Cancel();
    join();
    selected_ = -1;
    dropWaiting();
}

std::vector<std::string> SaneScanner::Sources() {
    // The list stays as it is while the worker uses the library.
    if (busy_ || !Available()) return busy_ ? labels_ : std::vector<std::string>{};
    // busy_ is already false, so the old worker is at the end of run() and this wait is short.
    join();
    devices_.clear();
    labels_.clear();
    // The index counted in the old list, so callers have to Select again after each fresh listing.
    selected_ = -1;
#ifdef KZM_HAVE_SANE
    const scansane::SaneApi& api = *scansane::sane().routines();
    // The array and its strings belong to the library and last only until its next listing, so the
    // names are copied. A null entry ends the array; SANE_FALSE asks for network devices as well
    // as local ones.
    const SANE_Device** list = nullptr;
    const SANE_Status status = api.sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD || !list) {
        setError(std::string("Scanner list: ") + api.sane_strstatus(status));
        return {};
    }
    for (int i = 0; list[i]; ++i) {
        const SANE_Device& d = *list[i];
        const std::string name = d.name ? d.name : "";
        std::string label = std::string(d.vendor ? d.vendor : "") + " " + (d.model ? d.model : "");
        if (label == " ") label.clear();
        // Vendor "V", model "M" and name "test:0" give "V M (test:0)"; with neither vendor nor
        // model the bare name is shown.
        label = label.empty() ? name : label + " (" + name + ")";
        // Both lists grow together, so an index into the labels shown also finds the name that
        // sane_open needs.
        devices_.push_back(name);
        labels_.push_back(label);
    }
#endif
    return labels_;
}

bool SaneScanner::Select(int index) {
    if (index < 0 || index >= static_cast<int>(devices_.size())) return false;
    selected_ = index;
    return true;
}

bool SaneScanner::Busy() const { return busy_; }

bool SaneScanner::Acquire() {
    if (busy_ || selected_ < 0 || !Available()) return false;
    // Assigning a new thread over a joinable one terminates the program, so the finished worker is
    // joined first.
    join();
    // Cleared before the thread starts: a flag left by an earlier Cancel or Reset would end the
    // new scan before its first frame.
    cancelled_ = false;
    // Set here and not in the worker, so that Busy() is true as soon as Acquire returns and a
    // second Acquire is refused.
    busy_ = true;
    // The lambda holds its own copy of the name, so the worker does not read devices_.
    worker_ = std::thread([this, device = devices_[static_cast<size_t>(selected_)]] { run(device); });
    return true;
}

void SaneScanner::Cancel() {
    // The flag is set before the handle is looked at. If the device is still being opened, handle_
    // is null and nothing is cancelled in the library, but the worker sees the flag before it
    // starts a frame.
    cancelled_ = true;
#ifdef KZM_HAVE_SANE
    // Holding the mutex keeps the worker from closing the device while sane_cancel uses the
    // handle.
    std::lock_guard lock(handleMutex_);
    // A device is open only when the library was loaded.
    if (handle_) scansane::sane().routines()->sane_cancel(static_cast<SANE_Handle>(handle_));
#endif
}

void SaneScanner::run(std::string device) {
#ifdef KZM_HAVE_SANE
    // The worker runs only after Available() loaded the library.
    const scansane::SaneApi& api = *scansane::sane().routines();
    SANE_Handle h = nullptr;
    SANE_Status status = api.sane_open(device.c_str(), &h);
    if (status != SANE_STATUS_GOOD) {
        setError("Cannot open " + device + ": " + api.sane_strstatus(status));
        // Cleared after the error is stored, so a caller that finds the scanner idle can read why.
        busy_ = false;
        return;
    }
    {
        std::lock_guard lock(handleMutex_);
        handle_ = h;
    }
    std::vector<scansane::SaneFrame> frames;
    std::string error;
    size_t total = 0;
    bool last = false;
    // Each turn reads one frame: a single one for grey or interleaved colour, three for a device
    // that sends red, green and blue in separate passes.
    while (!last && error.empty() && !cancelled_) {
        status = api.sane_start(h);
        scansane::SaneFrame frame;
        // Asked after sane_start, because only then are the parameters exact rather than an
        // estimate.
        if (status == SANE_STATUS_GOOD) status = api.sane_get_parameters(h, &frame.params);
        if (status != SANE_STATUS_GOOD) {
            error = std::string("Scan failed: ") + api.sane_strstatus(status);
            break;
        }
        last = frame.params.last_frame != SANE_FALSE;
        unsigned char buffer[32768];
        // A backend that keeps answering "nothing yet" is waited for in
        // short naps; a cancel or a long silence ends the frame.
        auto lastData = std::chrono::steady_clock::now();
        for (;;) {
            if (cancelled_) break;
            SANE_Int got = 0;
            status = api.sane_read(h, buffer, sizeof buffer, &got);
            // The normal end of a frame also leaves here, as SANE_STATUS_EOF; the check after the
            // loop tells it from a failure.
            if (status != SANE_STATUS_GOOD) break;
            if (got <= 0) {
                if (std::chrono::steady_clock::now() - lastData > scansane::kReadSilenceLimit) {
                    error = "The scanner stopped sending the picture";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            // The limit counts from the latest data, so a slow scan may take longer than 60
            // seconds in all.
            lastData = std::chrono::steady_clock::now();
            // total runs over all frames of the scan, so three passes share the one limit.
            total += static_cast<size_t>(got);
            if (total > scansane::kMaxPictureBytes) {
                error = "The picture is too large";
                break;
            }
            frame.bytes.insert(frame.bytes.end(), buffer, buffer + got);
        }
        // A silence or size error set in the loop is kept. A cancel can also arrive here with a
        // status other than EOF and get an error text, but cancelled_ is tested first below.
        if (error.empty() && status != SANE_STATUS_EOF)
            error = std::string("Scan failed: ") + api.sane_strstatus(status);
        frames.push_back(std::move(frame));
    }
    {
        // sane_cancel also ends a scan that ran to its end. handle_ is cleared under the same lock
        // and before sane_close, so Cancel cannot reach a closed device.
        std::lock_guard lock(handleMutex_);
        api.sane_cancel(h);
        handle_ = nullptr;
    }
    api.sane_close(h);
    // A cancel wins over everything else: even a picture already read in full is dropped.
    if (cancelled_) {
        setError("Scan cancelled");
    } else if (!error.empty()) {
        setError(error);
    } else {
        QImage picture = scansane::framesToImage(frames, error);
        if (picture.isNull())
            setError(error);
        else
            deliver(std::move(picture));
    }
#else
    (void)device;
#endif
    // This comes last, after the picture is queued or the error stored, so a caller that sees
    // Busy() turn false finds the result in place.
    busy_ = false;
}

// ---- The fake.

void FakeScanner::Reset() {
    // Does not go through Cancel(), so a reset leaves the cancels count alone.
    ++resets;
    busy_ = false;
    selected = -1;
    dropWaiting();
}

bool FakeScanner::Select(int index) {
    if (index < 0 || index >= static_cast<int>(sources.size())) return false;
    selected = index;
    return true;
}

bool FakeScanner::Acquire() {
    if (busy_ || selected < 0) return false;
    ++acquires;
    // Has to be set before Deliver(), which refuses when nothing is running.
    busy_ = true;
    if (autoDeliver) Deliver();
    return true;
}

void FakeScanner::Cancel() {
    // Counts each call, also when no acquisition is running.
    ++cancels;
    busy_ = false;
}

bool FakeScanner::Deliver() {
    if (!busy_) return false;
    busy_ = false;
    deliver(GeneratedPicture(40, 30, selected));
    return true;
}

QImage FakeScanner::GeneratedPicture(int width, int height, int sourceIndex) {
    // Red grows to the right and green downwards, each reaching 255 at the last pixel: at width
    // 40, x = 20 gives 20 * 255 / 39 = 130. max(1, ...) avoids dividing by zero for a side of one
    // pixel. Blue is 60 per source index, wrapping at 256, so index 5 gives 44.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1),
                                        (sourceIndex * 60) % 256));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // drawRect with a one-pixel pen covers one pixel more than the size given, hence the - 1 to
    // keep the right and bottom edges inside.
    painter.drawRect(0, 0, width - 1, height - 1);
    return picture;
}

// ---- The scanner of the run.

namespace {
ScannerService* registeredScanner = nullptr;
}

ScannerService& scannerService() {
    // The registered scanner is not owned: whoever registers it keeps it alive until another one
    // or nullptr is set. While one is registered, the program's own is not created.
    if (registeredScanner) return *registeredScanner;
    static SaneScanner own;
    return own;
}

void setScannerService(ScannerService* service) { registeredScanner = service; }
