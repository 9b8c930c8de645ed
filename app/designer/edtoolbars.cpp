// The tool bars' table (edtoolbars.h).
#include "designer/edtoolbars.h"

namespace {

using S = EditorButton::Style;

// The braces fill EditorButton by member order. text and line are both int16_t, so swapping the
// two in the struct or here would compile and quietly show wrong tooltips.
EditorButton tool(int16_t bar, const char* key, const char* image, int16_t text, int16_t line) {
    return {bar, key, image, text, line, S::Check};
}
EditorButton command(int16_t bar, const char* key, const char* image, int16_t text, int16_t line) {
    return {bar, key, image, text, line, S::Plain};
}
EditorButton gap(int16_t bar, const char* key = "") { return {bar, key, "", 0, 0, S::Separator}; }

}  // namespace

const std::vector<EditorButton>& edToolbarTable() {
    static const std::vector<EditorButton> table = {
        // 0: text fields.
        tool(0, "elma0", "2text", 260, 0), tool(0, "elma1", "2pass", 260, 1), gap(0),
        tool(0, "elma2", "2number", 260, 2), tool(0, "elma3", "2formula", 260, 3), gap(0),
        tool(0, "elma4", "2date", 260, 4), tool(0, "elma5", "2time", 260, 5),
        // 1: links and relations.
        tool(1, "elmc0", "2mail", 262, 0), tool(1, "elmc1", "2url", 262, 1), gap(1, "sep0"),
        tool(1, "elmc5", "rel2", 262, 5), gap(1), tool(1, "elmc2", "rel1", 262, 2),
        tool(1, "elmc3", "rel0", 262, 3), gap(1), tool(1, "elmc4", "rootid", 262, 4),
        // 2: lists and choices.
        tool(2, "elmb1", "2c", 261, 1), tool(2, "elmb2", "2m", 261, 2), tool(2, "elmb4", "2f", 261, 4),
        tool(2, "elmb5", "2p", 261, 5), gap(2), tool(2, "elmb13", "2id", 261, 10),
        // 3: the form commands.
        command(3, "fnew", "fnew", 75, 1), command(3, "fclone", "fclone", 75, 2), command(3, "fdel", "fdel", 75, 3),
        gap(3), command(3, "fup", "fup", 73, 2), command(3, "fdown", "fdown", 73, 2), gap(3),
        command(3, "fprop", "fprop", 73, 3),
        // 4: the edit commands.
        command(4, "cut", "cut", 1607, 0), command(4, "copy", "copy", 1607, 1),
        command(4, "paste", "paste", 1607, 2), command(4, "del", "del", 1607, 3),
        // 5: labels, buttons and pictures.
        tool(5, "elmb0", "2l", 261, 0), tool(5, "elmb6", "rb", 261, 6), tool(5, "elmb7", "addat", 261, 7), gap(5),
        tool(5, "elmb11", "addgr", 261, 8), tool(5, "elmb12", "stim", 261, 9),
        // 6: images, files and rich text.
        tool(6, "elmb3", "2i", 261, 3), tool(6, "elmb15", "file", 3900, 0), gap(6),
        tool(6, "elmb14", "rtf", 3500, 0),
    };
    return table;
}

TextRef edToolbarCaption(int bar) {
    if (bar == 6) return {3900, 1};
    return {134, static_cast<int16_t>(bar)};
}
