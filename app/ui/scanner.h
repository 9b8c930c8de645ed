// The scanner: the one way the program reaches an image scanner.
//
// ScannerService lists the scanner devices (sources), chooses one and
// acquires a picture from it without holding up the window: Acquire starts
// the work and returns at once, and the caller polls ImagesWaiting (cheap,
// never blocking) until the picture is there. Acquired pictures queue as
// QImage values until they are taken or saved as JPEG files.
//
// Three implementations: SaneScanner over the SANE library (the program's
// own, the default), FakeScanner for tests (it delivers a generated
// picture), and whatever a test registers with setScannerService.
#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ScannerService {
public:
    virtual ~ScannerService() = default;

    // True when a scanning interface is present; asked once, the answer is
    // kept for the run.
    virtual bool Available() = 0;
    // Ends a running acquisition (waiting for it to stop), forgets the
    // chosen source and drops every picture waiting.
    virtual void Reset() = 0;
    // Reads the device list again and gives one name per source, in the
    // order Select counts them; empty without sources or interface.
    virtual std::vector<std::string> Sources() = 0;
    // Chooses the source at index (0-based) of the last list. False when the
    // index is outside it.
    virtual bool Select(int index) = 0;
    // Starts acquiring one picture from the chosen source and returns at
    // once. False when no source is chosen or an acquisition is running.
    virtual bool Acquire() = 0;
    // True while an acquisition is running.
    virtual bool Busy() const = 0;
    // Ends a running acquisition; the pictures already waiting stay.
    virtual void Cancel() = 0;

    // The text of the last failure ("" none).
    std::string LastError() const;
    // Count of acquired pictures waiting. Never blocks for long: safe to call
    // from a timer of the window.
    int ImagesWaiting() const;
    // Takes the oldest waiting picture (a null image when none waits).
    QImage TakeImage();
    // Writes the oldest waiting picture as a JPEG file at path and removes it
    // from the queue. False when none waits or the file cannot be written
    // (the picture then stays waiting).
    bool SaveJpeg(const QString& path);

protected:
    // Queues an acquired picture (any thread).
    void deliver(QImage picture);
    // Drops every waiting picture.
    void dropWaiting();
    void setError(std::string text);

private:
    mutable std::mutex mutex_;
    std::deque<QImage> waiting_;
    std::string error_;
};

// The SANE implementation. The library is started on the first question and
// ended when the object goes; each acquisition opens the device on a worker
// thread, reads every frame into one QImage and closes the device. Cancel
// calls sane_cancel on the open device (allowed from any thread), so that a
// read in progress ends soon.
class SaneScanner final : public ScannerService {
public:
    SaneScanner();
    ~SaneScanner() override;
    SaneScanner(const SaneScanner&) = delete;
    SaneScanner& operator=(const SaneScanner&) = delete;

    bool Available() override;
    void Reset() override;
    std::vector<std::string> Sources() override;
    bool Select(int index) override;
    bool Acquire() override;
    bool Busy() const override;
    void Cancel() override;

    // The device names of the last list ("test:0"), beside the names shown.
    const std::vector<std::string>& DeviceNames() const { return devices_; }

private:
    void run(std::string device);
    void join();

    std::optional<bool> available_;
    std::vector<std::string> devices_;
    std::vector<std::string> labels_;
    int selected_ = -1;
    std::thread worker_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> cancelled_{false};
    // The device the worker has open (nullptr none), guarded by handleMutex_.
    std::mutex handleMutex_;
    void* handle_ = nullptr;
};

// A scanner for tests: scripted sources, and a generated picture delivered
// at once on Acquire (or on Deliver when autoDeliver is off). It counts what
// was asked of it.
class FakeScanner final : public ScannerService {
public:
    bool available = true;
    std::vector<std::string> sources;
    bool autoDeliver = true;
    // What the callers did.
    int resets = 0;
    int cancels = 0;
    int acquires = 0;
    int selected = -1;

    bool Available() override { return available; }
    void Reset() override;
    std::vector<std::string> Sources() override { return available ? sources : std::vector<std::string>{}; }
    bool Select(int index) override;
    bool Acquire() override;
    bool Busy() const override { return busy_; }
    void Cancel() override;
    // Ends the running acquisition with the generated picture; false when
    // none runs.
    bool Deliver();

    // The picture the fake delivers: width x height pixels, a gradient with
    // a dark frame, different for each source index.
    static QImage GeneratedPicture(int width, int height, int sourceIndex);

private:
    bool busy_ = false;
};

// The scanner of the run: the registered one, else the program's SANE
// scanner (made on first use).
ScannerService& scannerService();
// Registers a scanner (nullptr: back to the program's own).
void setScannerService(ScannerService* service);
