// Side-by-side start measure: the program opening a copy of the demo
// database against the comparison desktop database program (kexi-3.2)
// opening a fresh empty project, started alternately on the X display named
// by DISPLAY (a virtual screen with a window manager).
//
// One measure for both: from just before the process is spawned until its
// first normal top-level window (not a splash) is listed by the window
// manager, is mapped, and has answered a _NET_WM_PING sent to it (the answer
// comes from the program's event loop, so the window is up and the program
// takes input). Each process is killed once measured. The least of the
// rounds of each is printed with their ratio and the load; the comparison's
// first start (cold caches) is printed apart and is not among the rounds.
//
//   start_bench --program=PATH --db=demo.zqd [--rounds=N] [--kexi=PATH]
//
// Without DISPLAY, an X server that answers, or the comparison program, it
// says why and exits 0 (nothing measured).

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Atoms {
    xcb_atom_t clientList, pid, type, typeNormal, protocols, ping;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
}

// The 32-bit values of a window property (empty when absent).
std::vector<uint32_t> prop32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    std::vector<uint32_t> v;
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr);
    if (r && r->format == 32) {
        const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(r));
        v.assign(d, d + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return v;
}

bool viewable(xcb_connection_t* c, xcb_window_t w) {
    auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return v;
}

class Display {
public:
    bool open() {
        conn_ = xcb_connect(nullptr, nullptr);
        if (!conn_ || xcb_connection_has_error(conn_)) return false;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        a_ = {atom(conn_, "_NET_CLIENT_LIST"), atom(conn_, "_NET_WM_PID"), atom(conn_, "_NET_WM_WINDOW_TYPE"),
              atom(conn_, "_NET_WM_WINDOW_TYPE_NORMAL"), atom(conn_, "WM_PROTOCOLS"), atom(conn_, "_NET_WM_PING")};
        // Property changes of the root (the client list) and the pongs,
        // which clients send to the root with the structure or substructure masks.
        const uint32_t mask =
            XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
        return true;
    }
    ~Display() {
        if (conn_) xcb_disconnect(conn_);
    }

    // Waits until a normal top-level window of process pid is managed,
    // mapped and answers a ping; the elapsed time since start, or nothing
    // after the deadline.
    std::optional<double> waitUsable(pid_t pid, Clock::time_point start, std::chrono::seconds limit) {
        const auto deadline = start + limit;
        std::set<xcb_window_t> seen;
        xcb_window_t target = XCB_WINDOW_NONE;
        bool pinged = false;
        const uint32_t stamp = 0x5eed0000u + static_cast<uint32_t>(pid & 0xffff);
        while (Clock::now() < deadline) {
            if (target == XCB_WINDOW_NONE) {
                for (const uint32_t w : prop32(conn_, root_, a_.clientList, XCB_ATOM_WINDOW)) {
                    if (!seen.insert(w).second) continue;
                    const auto p = prop32(conn_, w, a_.pid, XCB_ATOM_CARDINAL);
                    if (p.empty() || static_cast<pid_t>(p[0]) != pid) continue;
                    const auto t = prop32(conn_, w, a_.type, XCB_ATOM_ATOM);
                    if (!t.empty() && t[0] != a_.typeNormal) continue;
                    const auto pr = prop32(conn_, w, a_.protocols, XCB_ATOM_ATOM);
                    if (std::find(pr.begin(), pr.end(), a_.ping) == pr.end()) continue;
                    target = w;
                    if (std::getenv("START_BENCH_TRACE")) std::fprintf(stderr, "window %#x of %d\n", w, pid);
                }
            }
            if (target != XCB_WINDOW_NONE && !pinged && viewable(conn_, target)) {
                xcb_client_message_event_t ev{};
                ev.response_type = XCB_CLIENT_MESSAGE;
                ev.format = 32;
                ev.window = target;
                ev.type = a_.protocols;
                ev.data.data32[0] = a_.ping;
                ev.data.data32[1] = stamp;
                ev.data.data32[2] = target;
                xcb_send_event(conn_, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
                xcb_flush(conn_);
                pinged = true;
                if (std::getenv("START_BENCH_TRACE")) std::fprintf(stderr, "pinged %#x\n", target);
            }
            while (auto* e = xcb_poll_for_event(conn_)) {
                const bool pong = (e->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                                  reinterpret_cast<xcb_client_message_event_t*>(e)->data.data32[0] == a_.ping &&
                                  reinterpret_cast<xcb_client_message_event_t*>(e)->data.data32[1] == stamp;
                std::free(e);
                if (pong && pinged) return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
            if (xcb_connection_has_error(conn_)) return std::nullopt;
            usleep(1000);
        }
        return std::nullopt;
    }

private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    Atoms a_{};
};

// Spawns argv in a process group of its own, with HOME and the XDG folders
// under home, so that both programs keep their settings of the earlier
// rounds and none of the user's.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        if (s.rfind("HOME=", 0) == 0 || s.rfind("XDG_CONFIG_HOME=", 0) == 0 || s.rfind("XDG_DATA_HOME=", 0) == 0 ||
            s.rfind("XDG_CACHE_HOME=", 0) == 0)
            continue;
        env.push_back(s);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    env.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
    env.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
    std::vector<char*> a, ev;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : env) ev.push_back(const_cast<char*>(s.c_str()));
    ev.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, a[0], &fa, &attr, a.data(), ev.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    return pid;
}

void killGroup(pid_t pid) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    usleep(300 * 1000);  // the window manager drops the windows before the next start
}

std::string arg(int argc, char** argv, const std::string& key, const std::string& fallback) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(key + "=", 0) == 0) return std::string(argv[i]).substr(key.size() + 1);
    return fallback;
}

std::string load() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

struct Subject {
    std::string name;
    fs::path home;
    fs::path source;  // the file copied fresh for each round
    fs::path file;
    std::vector<std::string> argv;
    std::vector<double> ms;
};

std::optional<double> runOnce(Display& d, Subject& s) {
    fs::copy_file(s.source, s.file, fs::copy_options::overwrite_existing);
    const auto start = Clock::now();
    const pid_t pid = spawn(s.argv, s.home);
    if (pid < 0) return std::nullopt;
    const auto t = d.waitUsable(pid, start, std::chrono::seconds(60));
    killGroup(pid);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = arg(argc, argv, "--program", "");
    const std::string db = arg(argc, argv, "--db", "");
    const std::string kexi = arg(argc, argv, "--kexi", "/usr/bin/kexi-3.2");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = std::max(1, std::atoi(arg(argc, argv, "--rounds", "10").c_str()));
    if (program.empty() || db.empty()) {
        std::fprintf(stderr, "usage: start_bench --program=KZM_VN --db=demo.zqd [--rounds=N] [--kexi=PATH]\n");
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::printf("start_bench: skipped, DISPLAY is not set (start Xvfb and a window manager first)\n");
        return 0;
    }
    if (access(kexi.c_str(), X_OK) != 0) {
        std::printf("start_bench: skipped, the comparison program %s is not installed\n", kexi.c_str());
        return 0;
    }
    Display d;
    if (!d.open()) {
        std::printf("start_bench: skipped, no X server answers on DISPLAY=%s\n", std::getenv("DISPLAY"));
        return 0;
    }

    const fs::path work = fs::temp_directory_path() / ("start_bench." + std::to_string(getpid()));
    fs::create_directories(work / "ours");
    fs::create_directories(work / "kexi");
    // A fresh empty project of the comparison program, made once; each round
    // opens a fresh copy of it, as ours opens a fresh copy of the demo database.
    const fs::path emptyProject = work / "empty.kexi";
    {
        // It writes the file, then shows a message that stays until closed.
        const pid_t pid = spawn({kexi, "--createdb", emptyProject.string()}, work / "kexi");
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline && !(fs::exists(emptyProject) && fs::file_size(emptyProject) > 0))
            usleep(50 * 1000);
        usleep(1000 * 1000);
        if (pid > 0) killGroup(pid);
        if (!fs::exists(emptyProject)) {
            std::printf("start_bench: skipped, %s --createdb made no project\n", kexi.c_str());
            fs::remove_all(work);
            return 0;
        }
    }
    Subject ours{"KZM_VN", work / "ours", db, work / "ours" / "demo.zqd", {}, {}};
    ours.argv = {program, ours.file.string()};
    Subject comp{"kexi-3.2", work / "kexi", emptyProject, work / "kexi" / "project.kexi", {}, {}};
    comp.argv = {kexi, comp.file.string()};

    std::printf("load before: %s\n", load().c_str());
    const auto coldKexi = runOnce(d, comp);
    const auto firstOurs = runOnce(d, ours);  // makes the user data folder
    std::printf("first start (cold caches, not counted): kexi-3.2 %.0f ms, KZM_VN %.0f ms\n",
                coldKexi.value_or(-1), firstOurs.value_or(-1));
    for (int r = 0; r < rounds; ++r) {
        for (Subject* s : {&ours, &comp}) {
            const auto t = runOnce(d, *s);
            if (!t) {
                std::printf("round %d: %s showed no usable window within 60 s\n", r + 1, s->name.c_str());
                fs::remove_all(work);
                return 1;
            }
            s->ms.push_back(*t);
        }
        std::printf("round %2d: KZM_VN %6.0f ms   kexi-3.2 %6.0f ms\n", r + 1, ours.ms.back(), comp.ms.back());
    }
    const auto least = [](const Subject& s) { return *std::min_element(s.ms.begin(), s.ms.end()); };
    const auto median = [](Subject s) {
        std::sort(s.ms.begin(), s.ms.end());
        return s.ms[s.ms.size() / 2];
    };
    std::printf("least of %d: KZM_VN %.0f ms, kexi-3.2 %.0f ms, ratio KZM_VN/kexi %.2f (goal at most 0.50)\n", rounds,
                least(ours), least(comp), least(ours) / least(comp));
    std::printf("median:      KZM_VN %.0f ms, kexi-3.2 %.0f ms, ratio %.2f\n", median(ours), median(comp),
                median(ours) / median(comp));
    std::printf("load after: %s\n", load().c_str());
    fs::remove_all(work);
    return 0;
}
