// The print window's zoom stretch (see prnstretch.h).
//
// Reductions of a 32-bit page (every zoom level below 100 per cent) are
// averaged here: each result pixel is the mean of the source pixels its
// area covers, weighed by how much of each it covers, so thin lines and
// small text stay grey instead of breaking up. The weights are sixteenths
// along each axis, which keeps a pixel's four channels in the 16-bit lanes
// of one 64-bit word through both passes: first the covered source rows are
// summed, two rows at a time (SSE2 where the processor has it), then the covered columns of
// that sum. Bands of rows run on the global thread pool. Anything else
// (enlarging, reductions beyond a seventh, other formats) goes through
// Qt's smooth scaling, which averages the same way.
#include "reports/prnstretch.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int kMaxTaps = 8;      // source pixels one result pixel may cover along an axis
constexpr int kMaxReduction = 7; // a reduction covering more falls back to Qt
constexpr int kWeightSum = 16;   // the weights of one result pixel along one axis
constexpr int kMinBandRows = 48; // fewer result rows per band are not worth a thread

// The source pixels one result position covers along an axis: the first,
// how many and the share of each in sixteenths (summing to 16).
struct Taps {
    int first = 0;
    int count = 0;
    uint16_t w[kMaxTaps] = {};
};

// Result position j of dst covers the source span [j*src/dst, (j+1)*src/dst).
std::vector<Taps> tapsOf(int src, int dst) {
    std::vector<Taps> out(static_cast<size_t>(dst));
    for (int j = 0; j < dst; ++j) {
        // In units of 1/dst source pixel, so every bound is a whole number.
        const int64_t a = int64_t{j} * src, b = int64_t{j + 1} * src;
        const int first = static_cast<int>(a / dst);
        const int last = std::min(static_cast<int>((b - 1) / dst), first + kMaxTaps - 1);
        Taps& t = out[static_cast<size_t>(j)];
        t.first = first;
        t.count = last - first + 1;
        int sum = 0, largest = 0;
        for (int i = first; i <= last; ++i) {
            const int64_t lo = std::max(a, int64_t{i} * dst), hi = std::min(b, int64_t{i + 1} * dst);
            const auto share = static_cast<uint16_t>(((hi - lo) * kWeightSum + src / 2) / src);
            t.w[i - first] = share;
            sum += share;
            if (share > t.w[largest]) largest = i - first;
        }
        // Rounding leftovers go to the largest share: the weights sum to 16.
        t.w[largest] = static_cast<uint16_t>(t.w[largest] + kWeightSum - sum);
    }
    return out;
}

// acc[i] = w0 * r0[i] + w1 * r1[i] (a first pass), or acc[i] += the same,
// over n bytes; w1 0 leaves r1 unread.
void addRows(const uint8_t* __restrict r0, uint16_t w0, const uint8_t* __restrict r1, uint16_t w1,
             uint16_t* __restrict acc, int n, bool first) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i v0 = _mm_set1_epi16(static_cast<short>(w0)), v1 = _mm_set1_epi16(static_cast<short>(w1));
    for (; i + 16 <= n; i += 16) {
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(b0, zero), v0);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(b0, zero), v0);
        if (w1 != 0) {
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
            lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(b1, zero), v1));
            hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(b1, zero), v1));
        }
        auto* sum = reinterpret_cast<__m128i*>(acc + i);
        if (!first) {
            lo = _mm_add_epi16(lo, _mm_loadu_si128(sum));
            hi = _mm_add_epi16(hi, _mm_loadu_si128(sum + 1));
        }
        _mm_storeu_si128(sum, lo);
        _mm_storeu_si128(sum + 1, hi);
    }
#endif
    for (; i < n; ++i)
        acc[i] = static_cast<uint16_t>((first ? 0 : acc[i]) + r0[i] * w0 + (w1 != 0 ? r1[i] * w1 : 0));
}

// The result image's pixels, taken once before the bands start (the
// image's own row access may detach it, which threads must not race on).
struct Target {
    uchar* bits;
    qsizetype bytesPerLine;
    int width;
};

// Result rows [y0, y1) of the target from src.
void stretchRows(const QImage& src, const Target& dst, const std::vector<Taps>& across, const std::vector<Taps>& down,
                 int y0, int y1) {
    const int sw = src.width(), dw = dst.width;
    // One 64-bit word per source pixel: its four channels summed over the
    // covered rows (at most 16 x 255 each); padded for the reads below.
    std::vector<uint64_t> sums(static_cast<size_t>(sw) + kMaxTaps);
    auto* lanes = reinterpret_cast<uint16_t*>(sums.data());
    constexpr uint64_t kHalf = 0x0080008000800080ull, kLow = 0x00FF00FF00FF00FFull;
    for (int y = y0; y < y1; ++y) {
        const Taps& t = down[static_cast<size_t>(y)];
        // The covered rows two at a time.
        for (int k = 0; k < t.count; k += 2) {
            const uint16_t w1 = k + 1 < t.count ? t.w[k + 1] : 0;
            addRows(src.constScanLine(t.first + k), t.w[k], src.constScanLine(t.first + (w1 != 0 ? k + 1 : k)), w1,
                    lanes, sw * 4, k == 0);
        }
        auto* out = reinterpret_cast<uint32_t*>(dst.bits + y * dst.bytesPerLine);
        for (int x = 0; x < dw; ++x) {
            const Taps& h = across[static_cast<size_t>(x)];
            const uint64_t* p = sums.data() + h.first;
            // At most 16 x 16 x 255 per lane: no lane overflows into the next.
            uint64_t s = p[0] * h.w[0] + p[1] * h.w[1];
            for (int k = 2; k < h.count; ++k) s += p[k] * h.w[k];
            s = ((s + kHalf) >> 8) & kLow;
            out[x] = static_cast<uint32_t>((s & 0xFFu) | ((s >> 8) & 0xFF00u) | ((s >> 16) & 0xFF0000u) |
                                           ((s >> 24) & 0xFF000000u));
        }
    }
}

bool averagedHere(const QImage& page, int w, int h) {
    const auto f = page.format();
    return (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied) && w <= page.width() &&
           h <= page.height() && page.width() <= kMaxReduction * w && page.height() <= kMaxReduction * h;
}

}  // namespace

QImage prnStretchPage(const QImage& page, int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (page.isNull()) return {};
    if (w == page.width() && h == page.height()) return page;
    if (!averagedHere(page, w, h)) return page.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QImage out(w, h, page.format());
    if (out.isNull()) return {};
    const Target target{out.bits(), out.bytesPerLine(), w};
    const std::vector<Taps> across = tapsOf(page.width(), w), down = tapsOf(page.height(), h);
    const int bands = std::clamp(std::min(QThread::idealThreadCount(), h / kMinBandRows), 1, 8);
    // The other bands go to the pool's threads when one is free, else run
    // here; the first runs here while they work.
    QSemaphore done;
    int queued = 0;
    for (int i = 1; i < bands; ++i) {
        const int y0 = h * i / bands, y1 = h * (i + 1) / bands;
        auto band = [&, y0, y1] {
            stretchRows(page, target, across, down, y0, y1);
            done.release();
        };
        if (QThreadPool::globalInstance()->tryStart(band))
            ++queued;
        else
            stretchRows(page, target, across, down, y0, y1);
    }
    stretchRows(page, target, across, down, 0, h / bands);
    done.acquire(queued);
    return out;
}
