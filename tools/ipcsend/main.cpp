// kzm-ipcsend: sends one message to a receiver of a running program and
// waits until it has been handled.
//
//   kzm-ipcsend [--timeout MS] ID NUMBER [TEXT]
//       a copy-data message: the handler sees dwdata = NUMBER, lpdata = TEXT
//   kzm-ipcsend [--timeout MS] --message N [--wparam W] [--lparam L] ID
//       message N (176 or 1024) with two numbers
//
// Exit status: 0 handled, 1 not delivered (reason on standard error),
// 2 wrong arguments.
#include <QCoreApplication>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/ipcwire.h"

namespace {

std::optional<int32_t> toInt32(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

int usage() {
    std::fprintf(stderr,
                 "usage: kzm-ipcsend [--timeout MS] ID NUMBER [TEXT]\n"
                 "       kzm-ipcsend [--timeout MS] --message N [--wparam W] [--lparam L] ID\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    IpcMessage message;
    int timeoutMs = kIpcSendTimeoutMs;
    bool plainMessage = false;
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue =
            arg == "--timeout" || arg == "--message" || arg == "--wparam" || arg == "--lparam";
        if (takesValue) {
            if (i + 1 >= argc) return usage();
            const auto value = toInt32(argv[++i]);
            if (!value) return usage();
            if (arg == "--timeout") {
                if (*value < 0) return usage();
                timeoutMs = *value;
            } else if (arg == "--message") {
                message.message = *value;
                plainMessage = true;
            } else if (arg == "--wparam") {
                message.wparam = *value;
            } else {
                message.lparam = *value;
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            return usage();
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (plainMessage) {
        if (positional.size() != 1 ||
            (message.message != kIpcGetSel && message.message != kIpcUser))
            return usage();
    } else {
        if (positional.size() < 2 || positional.size() > 3) return usage();
        const auto number = toInt32(positional[1]);
        if (!number) return usage();
        message.message = kIpcCopyData;
        message.dwdata = *number;
        // The text's bytes as given, and the terminating zero byte.
        message.data = positional.size() == 3 ? std::string(positional[2]) : std::string();
        message.data.push_back('\0');
    }
    const auto id = toInt32(positional[0]);
    if (!id) return usage();
    std::string error;
    if (!ipcSend(*id, message, timeoutMs, &error)) {
        std::fprintf(stderr, "kzm-ipcsend: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
