// Printer setting codes: the stored printer keys keep the 16-bit codes of the
// original printer settings (paper size, orientation, duplex, colour, paper
// bin, print quality), so stored sets stay readable everywhere. This module
// maps each code to the Qt value that stands for it and back.
//
// A code without a Qt counterpart (0 for a missing key, a driver's own code)
// maps to nothing, and the caller skips the setting; a Qt value without a code
// maps to nothing as well.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cstdint>
#include <optional>
#include <vector>

// Orientation codes.
inline constexpr int16_t kPrnPortrait = 1;
inline constexpr int16_t kPrnLandscape = 2;
// Duplex codes: simplex, long edge ("vertical"), short edge ("horizontal").
inline constexpr int16_t kPrnSimplex = 1;
inline constexpr int16_t kPrnDuplexLong = 2;
inline constexpr int16_t kPrnDuplexShort = 3;
// Colour codes.
inline constexpr int16_t kPrnMonochrome = 1;
inline constexpr int16_t kPrnColour = 2;
// Print quality codes below zero name a quality class; codes above zero are
// resolutions in dots per inch.
inline constexpr int16_t kPrnQualityDraft = -1;
inline constexpr int16_t kPrnQualityLow = -2;
inline constexpr int16_t kPrnQualityMedium = -3;
inline constexpr int16_t kPrnQualityHigh = -4;

// One row of the paper-size table. A canonical row is the code a page size
// maps back to; the other rows of the same page size are its aliases (the
// same sheet fed turned, or another name of the same sheet).
struct PrnPaperCode {
    int16_t code;
    QPageSize::PageSizeId size;
    bool canonical;
};

// Every paper-size code that has a Qt page size, ascending by code.
const std::vector<PrnPaperCode>& prnPaperTable();

std::optional<QPageSize::PageSizeId> prnPageSizeFromCode(int16_t code);
// The canonical code of a page size.
std::optional<int16_t> prnCodeFromPageSize(QPageSize::PageSizeId size);

std::optional<QPageLayout::Orientation> prnOrientationFromCode(int16_t code);
int16_t prnCodeFromOrientation(QPageLayout::Orientation orientation);

std::optional<QPrinter::DuplexMode> prnDuplexFromCode(int16_t code);
// DuplexAuto reads as long edge (what automatic duplex prints in portrait).
int16_t prnCodeFromDuplex(QPrinter::DuplexMode mode);

std::optional<QPrinter::ColorMode> prnColorFromCode(int16_t code);
int16_t prnCodeFromColor(QPrinter::ColorMode mode);

// Paper bins: 1 upper (the only bin), 2 lower, 3 middle, 4 manual, 5 envelope,
// 6 envelope manual, 7 automatic, 8 tractor, 9 small format, 10 large format,
// 11 large capacity, 14 cassette, 15 form source.
std::optional<QPrinter::PaperSource> prnSourceFromCode(int16_t code);
std::optional<int16_t> prnCodeFromSource(QPrinter::PaperSource source);

// The resolution a print quality code asks for: a positive code is the
// resolution itself; the quality classes have no Qt counterpart.
std::optional<int> prnResolutionFromQuality(int16_t code);
