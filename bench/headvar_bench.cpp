// Static variables set from the network: 300 values of 64 KiB under
// distinct names set one after another into a database head's parameter
// string, as 300 "stat" notices once did, with ParSet against a rewrite of
// the whole string per value (ParParse and rebuild, as ParSet did before it
// changed strings in place). Both are timed in the same run (processor
// time); the ratio is printed. The server now refuses values beyond 1 MiB in
// all; the run goes beyond that to show how the cost grows with the head.
//
// Options:
//   --small   the test suite's run: checks that both ways give the same
//             bytes, times nothing (exit status 1 on a mismatch)
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/partext.h"
#include "parrewrite.h"

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// ParSet as a rewrite of every pair.
void rewriteSet(std::string& s, const std::string& name, const std::string& value) {
    s = kzmtest::parRewritten(s, name, value);
}

// A head's properties before the notices: a few hundred ordinary pairs.
std::string startingHead() {
    std::string s;
    for (int i = 0; i < 300; ++i) ParSet(s, "key" + std::to_string(i), std::string(200, 'h'));
    return s;
}

template <typename Set>
std::string run(int notices, size_t size, Set set) {
    std::string head = startingHead();
    for (int i = 0; i < notices; ++i)
        set(head, "svar_v" + std::to_string(i), std::string(size, static_cast<char>('a' + i % 26)));
    return head;
}

}  // namespace

int main(int argc, char** argv) {
    bool small = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--small") == 0) small = true;
    const int notices = small ? 20 : 300;
    const size_t size = small ? 1000 : 64 * 1024;
    auto inPlace = [](std::string& s, const std::string& n, const std::string& v) { ParSet(s, n, v); };
    if (small) {
        const std::string a = run(notices, size, inPlace);
        const std::string b = run(notices, size, rewriteSet);
        if (a != b) {
            std::fprintf(stderr, "ParSet and the rewrite give different heads (%zu and %zu bytes)\n",
                         a.size(), b.size());
            return 1;
        }
        std::printf("%d values: equal heads of %zu bytes\n", notices, a.size());
        return 0;
    }
    double start = cpuSeconds();
    const std::string a = run(notices, size, inPlace);
    const double inPlaceSeconds = cpuSeconds() - start;
    start = cpuSeconds();
    const std::string b = run(notices, size, rewriteSet);
    const double rewriteSeconds = cpuSeconds() - start;
    std::printf("%d values of %zu bytes, head grows to %zu bytes\n", notices, size, a.size());
    std::printf("ParSet in place: %.3f s\n", inPlaceSeconds);
    std::printf("rewrite per set: %.3f s\n", rewriteSeconds);
    std::printf("ratio:           %.1f\n", rewriteSeconds / inPlaceSeconds);
    return a == b ? 0 : 1;
}
