// A bounded sweep of damaged databases through the program's open path:
// copies of the generated demo database with one damage each (a flipped bit
// or a word set to an extreme, in every part's layout slot and block, and in
// the control block) are loaded, walked (every folder and record), closed
// and loaded again, each in a child process. No child may crash or hang, the
// load must write nothing (every question is answered No), and the second
// load must read every folder and record the first one read.
#include "persist/folders.h"
#include "persist/records.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/services.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist/storelib.h"
#include "testpaths.h"

namespace {

const QString kDemo = QString::fromStdString(kzmtest::programData()) + "/KZM_VN/demo.zqd";

// Exit codes of a child.
enum : int { kSound = 0, kWrittenDuringLoad = 3, kSecondLoadWorse = 4, kNothingRead = 5 };

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint32_t getU32(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void putU32(std::string& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Answers every question No (Cancel where there is no No), so that no
// upgrade or conversion is agreed to.
class RefusingBox final : public MessageBoxService {
public:
    int msgBox(const std::string&, int buttons, const std::string&, bool) override {
        switch (buttons & 7) {
        case vbYesNo:
        case vbYesNoCancel: return vbNo;
        case vbOKCancel:
        case vbRetryCancel: return vbCancel;
        case vbAbortRetryIgnore: return vbAbort;
        default: return vbOK;
        }
    }
};

// What a load could read: whether the database opened, and the folders
// (from the three top-level ones down) and records that read whole.
struct Readable {
    bool opened = false;
    std::set<int32_t> folders, records;
    bool covers(const Readable& o) const {
        if (o.opened && !opened) return false;
        for (int32_t id : o.folders)
            if (!folders.count(id)) return false;
        for (int32_t id : o.records)
            if (!records.count(id)) return false;
        return true;
    }
};

Readable walk() {
    Readable r;
    r.opened = !NoDatabaseOpen;
    if (!r.opened) return r;
    std::deque<int32_t> todo{3, 4, 5};
    std::set<int32_t> seen;
    size_t recordsTried = 0;
    while (!todo.empty() && seen.size() < 2000) {
        const int32_t id = todo.front();
        todo.pop_front();
        if (id <= 0 || !seen.insert(id).second) continue;
        FolderRec f;
        neLoadFolder(id, f, false, true);
        if (f.hidden == 2) continue;
        r.folders.insert(id);
        for (size_t i = 0; i < f.subfolderIds.size() && int32_t(i) < f.subfolderCount; ++i)
            todo.push_back(f.subfolderIds[i]);
        for (size_t i = 0; i < f.recordIds.size() && int32_t(i) < f.recordCount; ++i) {
            if (++recordsTried > 5000) break;
            RecordRec rec;
            neLoadAdRec(f.recordIds[i], rec, true, false);
            if (!RecordLoadFailed) r.records.insert(f.recordIds[i]);
        }
    }
    return r;
}

// The child: load (nothing may be written), walk, close, load and walk
// again. With sound, the first load must read records. Never returns.
[[noreturn]] void child(const std::string& path, bool sound) {
    alarm(20);  // a hang ends the child with SIGALRM
    RefusingBox box;
    setMessageBoxService(&box);
    const QString qpath = QString::fromStdString(path);
    const std::string before = readFile(path);
    neLoadDB(qpath, 0, "", "");
    const Readable first = walk();
    if (readFile(path) != before) _exit(kWrittenDuringLoad);
    if (sound && first.records.empty()) _exit(kNothingRead);
    // A database that did not open was closed by the load: nothing more to do.
    if (!first.opened) _exit(kSound);
    neCloseDB();
    neLoadDB(qpath, 0, "", "");
    const Readable second = walk();
    neCloseDB();
    _exit(second.covers(first) ? kSound : kSecondLoadWorse);
}

struct Damage {
    std::string name;
    size_t offset;
    uint32_t value;  // the word written at offset
};

// Every damage of the sweep, from a fixed seed: for each part's slot, a
// flipped bit in each field and extreme values in two; for its block, the
// leading id or the first content word set to an extreme and two flipped
// bits; a flipped bit in each word of the control block the library reads.
std::vector<Damage> damages(const std::string& base) {
    std::mt19937 rng(54);
    const uint32_t extremes[] = {0, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1};
    size_t e = 0;
    std::vector<Damage> out;
    auto flip = [&](const std::string& name, size_t at) {
        const uint32_t bit = uint32_t(1) << (rng() % 32);
        out.push_back({name + " bit", at, getU32(base, at) ^ bit});
    };
    auto extreme = [&](const std::string& name, size_t at) {
        out.push_back({name + " extreme", at, extremes[e++ % std::size(extremes)]});
    };
    for (size_t w : {0u, 1u, 2u, 1027u}) flip("control word " + std::to_string(w), 144 + 4 * w);
    const uint32_t slotCount = getU32(base, 144);
    const char* fields[] = {"id", "address", "address high", "block size", "free", "next", "parent"};
    for (uint32_t i = 0; i < slotCount; ++i) {
        const size_t slot = 4264 + size_t(28) * i;
        const auto id = static_cast<int32_t>(getU32(base, slot));
        if (id == -1) continue;
        const std::string part = "part " + std::to_string(id) + " ";
        for (size_t f = 0; f < std::size(fields); ++f) flip(part + fields[f], slot + 4 * f);
        // Extremes in two of the fields, taking turns from part to part.
        for (int k = 0; k < 2; ++k) {
            const size_t f = rng() % std::size(fields);
            extreme(part + fields[f], slot + 4 * f);
        }
        const size_t address = getU32(base, slot + 4);
        const uint32_t blockSize = getU32(base, slot + 12);
        if (blockSize >= 4 && id % 2 == 0) extreme(part + "first word", address + 4);
        else extreme(part + "leading id", address);
        for (int k = 0; k < 2 && blockSize >= 4; ++k)
            flip(part + "body", address + 4 + (rng() % (blockSize - 3)));
    }
    return out;
}

// What a child's end says; "" for a sound one.
std::string verdict(int status) {
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "hangs"
                                           : "crashes with signal " + std::to_string(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
    case kSound: return "";
    case kWrittenDuringLoad: return "the load writes";
    case kSecondLoadWorse: return "the second load reads less than the first";
    case kNothingRead: return "the undamaged database reads no record";
    default: return "exit " + std::to_string(WEXITSTATUS(status));
    }
}

// Children running at once, each in a folder of its own.
constexpr int kWorkers = 4;
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStride = 6;  // every sixth damage under the sanitizers (forks are slow)
#else
constexpr size_t kStride = 1;
#endif

TEST(DamageSweep, NoDamagedCopyCrashesIsWrittenByTheLoadOrGetsWorseByTheClose) {
    const std::string base = readFile(kDemo.toStdString());
    ASSERT_GT(base.size(), 11441u) << "the demo database is built into " << kzmtest::programData();
    // In memory where the machine has it: every close syncs the database
    // and its journal, and on a disk the syncs would take most of the time.
    QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/kzm-sweep-XXXXXX")
                                                 : QDir::tempPath() + "/kzm-sweep-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    // The library is loaded once, before the children are forked.
    ASSERT_NE(strovaneApi(), nullptr);

    // Case 0 is the undamaged copy: it must pass and read records.
    const std::vector<Damage> all = damages(base);
    std::vector<const Damage*> cases{nullptr};
    for (size_t i = 0; i < all.size(); i += kStride) cases.push_back(&all[i]);

    std::vector<std::string> failures;
    std::map<pid_t, std::pair<int, std::string>> running;  // pid -> worker, case name
    std::vector<int> freeWorkers;
    for (int w = 0; w < kWorkers; ++w) freeWorkers.push_back(w);
    auto reap = [&] {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        auto it = running.find(pid);
        if (it == running.end()) return;
        const std::string v = verdict(status);
        if (!v.empty()) failures.push_back(it->second.second + ": " + v);
        freeWorkers.push_back(it->second.first);
        running.erase(it);
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        if (freeWorkers.empty()) reap();
        const int w = freeWorkers.back();
        freeWorkers.pop_back();
        // A fresh folder: no journal, copy or converted file of another case.
        const QString folder = dir.filePath(QString("w%1").arg(w));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const std::string path = (folder + "/demo.zqd").toStdString();
        std::string bytes = base;
        if (cases[i]) putU32(bytes, cases[i]->offset, cases[i]->value);
        writeFile(path, bytes);
        fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) child(path, i == 0);
        running[pid] = {w, cases[i] ? cases[i]->name : "undamaged"};
        if (i == 0) {
            reap();
            ASSERT_TRUE(failures.empty()) << failures.front();
        }
    }
    while (!running.empty()) reap();

    std::string report;
    for (size_t i = 0; i < failures.size() && i < 40; ++i) report += failures[i] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << cases.size() - 1
                                  << " damaged copies:\n" << report;
    // About twelve damages for each of the demo's parts (each of its records
    // and folders is one part).
    EXPECT_GE(cases.size() * kStride, 600u) << "the sweep covers every part";
}

}  // namespace
