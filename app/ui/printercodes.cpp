// Printer setting codes and their Qt counterparts.
#include "ui/printercodes.h"

#include <algorithm>

namespace {

using P = QPageSize;

// Ascending by code. Rows marked false are aliases of the canonical row of
// the same page size: "11x17" is the tabloid sheet, and the transverse and
// turned sheets are their plain sheet fed the other way (the page's own
// orientation is a separate setting).
const std::vector<PrnPaperCode> kPaper = {
    {1, P::Letter, true},         {2, P::LetterSmall, true},
    {3, P::Tabloid, true},        {4, P::Ledger, true},
    {5, P::Legal, true},          {6, P::Statement, true},
    {7, P::ExecutiveStandard, true}, {8, P::A3, true},
    {9, P::A4, true},             {10, P::A4Small, true},
    {11, P::A5, true},            {12, P::JisB4, true},
    {13, P::JisB5, true},         {15, P::Quarto, true},
    {16, P::Imperial10x14, true}, {17, P::Tabloid, false},
    {18, P::Note, true},          {19, P::Envelope9, true},
    {20, P::Envelope10, true},    {21, P::Envelope11, true},
    {22, P::Envelope12, true},    {23, P::Envelope14, true},
    {24, P::AnsiC, true},         {25, P::AnsiD, true},
    {26, P::AnsiE, true},         {27, P::EnvelopeDL, true},
    {28, P::EnvelopeC5, true},    {29, P::EnvelopeC3, true},
    {30, P::EnvelopeC4, true},    {31, P::EnvelopeC6, true},
    {32, P::EnvelopeC65, true},   {33, P::EnvelopeB4, true},
    {34, P::EnvelopeB5, true},    {35, P::EnvelopeB6, true},
    {36, P::EnvelopeItalian, true}, {37, P::EnvelopeMonarch, true},
    {38, P::EnvelopePersonal, true}, {39, P::FanFoldUS, true},
    {40, P::FanFoldGerman, true}, {41, P::FanFoldGermanLegal, true},
    {42, P::B4, true},            {43, P::Postcard, true},
    {44, P::Imperial9x11, true},  {45, P::Imperial10x11, true},
    {46, P::Imperial15x11, true}, {47, P::EnvelopeInvite, true},
    {50, P::LetterExtra, true},   {51, P::LegalExtra, true},
    {52, P::TabloidExtra, true},  {53, P::A4Extra, true},
    {54, P::Letter, false},       {55, P::A4, false},
    {56, P::LetterExtra, false},  {57, P::SuperA, true},
    {58, P::SuperB, true},        {59, P::LetterPlus, true},
    {60, P::A4Plus, true},        {61, P::A5, false},
    {62, P::JisB5, false},        {63, P::A3Extra, true},
    {64, P::A5Extra, true},       {65, P::B5Extra, true},
    {66, P::A2, true},            {67, P::A3, false},
    {68, P::A3Extra, false},      {69, P::DoublePostcard, true},
    {70, P::A6, true},            {71, P::EnvelopeKaku2, true},
    {72, P::EnvelopeKaku3, true}, {73, P::EnvelopeChou3, true},
    {74, P::EnvelopeChou4, true}, {75, P::Letter, false},
    {76, P::A3, false},           {77, P::A4, false},
    {78, P::A5, false},           {79, P::JisB4, false},
    {80, P::JisB5, false},        {81, P::Postcard, false},
    {82, P::DoublePostcard, false}, {83, P::A6, false},
    {84, P::EnvelopeKaku2, false}, {85, P::EnvelopeKaku3, false},
    {86, P::EnvelopeChou3, false}, {87, P::EnvelopeChou4, false},
    {88, P::JisB6, true},         {89, P::JisB6, false},
    {90, P::Imperial12x11, true}, {91, P::EnvelopeYou4, true},
    {92, P::EnvelopeYou4, false}, {93, P::Prc16K, true},
    {94, P::Prc32K, true},        {95, P::Prc32KBig, true},
    {96, P::EnvelopePrc1, true},  {97, P::EnvelopePrc2, true},
    {98, P::EnvelopePrc3, true},  {99, P::EnvelopePrc4, true},
    {100, P::EnvelopePrc5, true}, {101, P::EnvelopePrc6, true},
    {102, P::EnvelopePrc7, true}, {103, P::EnvelopePrc8, true},
    {104, P::EnvelopePrc9, true}, {105, P::EnvelopePrc10, true},
    {106, P::Prc16K, false},      {107, P::Prc32K, false},
    {108, P::Prc32KBig, false},   {109, P::EnvelopePrc1, false},
    {110, P::EnvelopePrc2, false}, {111, P::EnvelopePrc3, false},
    {112, P::EnvelopePrc4, false}, {113, P::EnvelopePrc5, false},
    {114, P::EnvelopePrc6, false}, {115, P::EnvelopePrc7, false},
    {116, P::EnvelopePrc8, false}, {117, P::EnvelopePrc9, false},
    {118, P::EnvelopePrc10, false},
};

// Pairs a stored paper bin code with its Qt bin. Unlike the paper table it needs no canonical
// flag: each code and each bin stands in one row, so the lookups in both directions give one
// answer.
struct SourceCode {
    int16_t code;
    QPrinter::PaperSource source;
};

// The codes have a gap (12 and 13 are absent), so a row is found by comparing codes, not by index:
// code 14 is the twelfth row, Cassette. A second row for the same bin would never be reached by
// prnCodeFromSource, which takes the first match.
const SourceCode kSources[] = {
    {1, QPrinter::OnlyOne},         {2, QPrinter::Lower},
    {3, QPrinter::Middle},          {4, QPrinter::Manual},
    {5, QPrinter::Envelope},        {6, QPrinter::EnvelopeManual},
    {7, QPrinter::Auto},            {8, QPrinter::Tractor},
    {9, QPrinter::SmallFormat},     {10, QPrinter::LargeFormat},
    {11, QPrinter::LargeCapacity},  {14, QPrinter::Cassette},
    {15, QPrinter::FormSource},
};

}  // namespace

// Hands out the table itself, not a copy. The vector is filled when the program's statics are set
// up, so the initialiser of a static in another source file must not rely on it.
const std::vector<PrnPaperCode>& prnPaperTable() { return kPaper; }

// Finds the row by binary search, which works only while kPaper stays ascending by code; a row
// added out of order could make other codes unfindable.
std::optional<QPageSize::PageSizeId> prnPageSizeFromCode(int16_t code) {
    auto it = std::lower_bound(kPaper.begin(), kPaper.end(), code,
                               [](const PrnPaperCode& row, int16_t c) { return row.code < c; });
    // The search stops at the first row whose code is not below the wanted one, so the code must
    // still be compared. Code 14 has no row: the search lands on 15 and the answer is nothing.
    // Code 119 runs off the end, which is tested first because the end must not be dereferenced.
    if (it == kPaper.end() || it->code != code) return std::nullopt;
    return it->size;
}

// Walks the table, since it is ordered by code and not by size, and passes over aliases. A round
// trip can therefore change a code: 54 gives Letter, and Letter gives 1.
std::optional<int16_t> prnCodeFromPageSize(QPageSize::PageSizeId size) {
    for (const PrnPaperCode& row : kPaper) {
        if (row.canonical && row.size == size) return row.code;
    }
    return std::nullopt;
}

// Code 0, read for a missing key, matches neither constant, so prnApplySettings leaves the
// printer's orientation alone.
std::optional<QPageLayout::Orientation> prnOrientationFromCode(int16_t code) {
    if (code == kPrnPortrait) return QPageLayout::Portrait;
    if (code == kPrnLandscape) return QPageLayout::Landscape;
    return std::nullopt;
}

// Has an answer for every value, so the dialog can store the result without a fallback: what is
// not landscape is stored as portrait.
int16_t prnCodeFromOrientation(QPageLayout::Orientation orientation) {
    return orientation == QPageLayout::Landscape ? kPrnLandscape : kPrnPortrait;
}

// Simplex is a real code (1) and switches duplex off, while 0 gives nothing and leaves the
// printer's mode as it is.
std::optional<QPrinter::DuplexMode> prnDuplexFromCode(int16_t code) {
    switch (code) {
    case kPrnSimplex: return QPrinter::DuplexNone;
    case kPrnDuplexLong: return QPrinter::DuplexLongSide;
    case kPrnDuplexShort: return QPrinter::DuplexShortSide;
    default: return std::nullopt;
    }
}

// Automatic duplex does not survive a round trip: it is stored as 2, which reads back as
// DuplexLongSide.
int16_t prnCodeFromDuplex(QPrinter::DuplexMode mode) {
    switch (mode) {
    case QPrinter::DuplexNone: return kPrnSimplex;
    case QPrinter::DuplexShortSide: return kPrnDuplexShort;
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto: return kPrnDuplexLong;
    }
    // Reached only by a value outside the four modes above; the function must still return a code,
    // and simplex is the one chosen.
    return kPrnSimplex;
}

std::optional<QPrinter::ColorMode> prnColorFromCode(int16_t code) {
    if (code == kPrnMonochrome) return QPrinter::GrayScale;
    if (code == kPrnColour) return QPrinter::Color;
    return std::nullopt;
}

// Only Color gives the colour code; anything else is stored as monochrome.
int16_t prnCodeFromColor(QPrinter::ColorMode mode) {
    return mode == QPrinter::Color ? kPrnColour : kPrnMonochrome;
}

std::optional<QPrinter::PaperSource> prnSourceFromCode(int16_t code) {
    for (const SourceCode& row : kSources) {
        if (row.code == code) return row.source;
    }
    return std::nullopt;
}

// A bin without a row, such as Qt's CustomSource, gives nothing; sysPrinterDialog then writes back
// the code the string already held.
std::optional<int16_t> prnCodeFromSource(QPrinter::PaperSource source) {
    for (const SourceCode& row : kSources) {
        if (row.source == source) return row.code;
    }
    return std::nullopt;
}

// 600 gives a resolution of 600, while the classes -1 to -4 and the 0 of a missing key give
// nothing, so the printer keeps its own resolution.
std::optional<int> prnResolutionFromQuality(int16_t code) {
    if (code > 0) return code;
    return std::nullopt;
}
