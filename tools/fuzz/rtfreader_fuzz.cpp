// libFuzzer target for the RTF reader: any input is read without a crash,
// what the writer makes of it reads back well formed with the same text.
// Built by build_rtf_fuzz.sh (not part of the normal build).
#include "ui/rtfdoc.h"
#include "ui/rtfreader.h"
#include "ui/rtfwriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTextDocument doc;
    rtfRead(std::string_view(reinterpret_cast<const char*>(data), size), doc, 1252);
    const std::string written = rtfWrite(doc, 1252);
    QTextDocument back;
    if (!rtfRead(written, back, 1252).wellFormed || rtfdoc::plainText(back) != rtfdoc::plainText(doc)) {
        std::fprintf(stderr, "unstable round trip:\n%s\n", written.c_str());
        std::abort();
    }
    return 0;
}
