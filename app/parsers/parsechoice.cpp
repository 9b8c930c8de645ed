// Choosing a parser from a list or by keywords.
#include "parsechoice.h"

#include <exception>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/launchers.h"
#include "dialogs/listdlg.h"
#include "dialogs/targets.h"
#include "dialogs/wizardpage.h"
#include "parseengine.h"
#include "parserdefs.h"
#include "parserform.h"
#include "parserhooks.h"
#include "persist/access.h"

namespace {

// Two ways lead from the definitions in ParserList to a parser. psChoose shows a list and hands
// back an id for the caller to use, while psAutoSelect filters the definitions by their keywords
// and runs the parser itself through psParseText. psAutoParse wraps psAutoSelect and, when that
// returns false, may offer the new-parser wizard. List keys carry a four-character prefix before
// the number: psChoose puts parser ids there, psAutoSelect positions in ParserList, so the two
// kinds of key must not be mixed.
constexpr int16_t kChooseCaption = 2072;
constexpr int16_t kCreateNewText = 2085;
constexpr int16_t kNothingToChoose = 1841;
constexpr int16_t kAutoListText = 3795;
constexpr int16_t kOfferNewText = 2065;

std::string trimmedBlanks(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// There is one entry more than there are CR LF pairs, so an empty string gives one empty line and
// "a\r\n" gives "a" and an empty line; fitsKeywords skips such empty entries.
std::vector<std::string> crlfLines(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", start)) {
        lines.push_back(s.substr(start, at - start));
        start = at + 2;
    }
    lines.push_back(s.substr(start));
    return lines;
}

// Every kw_good line must occur in the text and no kw_bad line may. A definition with neither fits
// every text. The comparison is case-sensitive.
bool fitsKeywords(const std::string& def, const std::string& text) {
    for (const std::string& line : crlfLines(ParGet(def, "kw_good"))) {
        // Blanks are trimmed before psBr turns "[BR]" into CR LF, so a keyword may begin or end
        // with a line break.
        const std::string word = psBr(trimmedBlanks(line));
        if (!word.empty() && text.find(word) == std::string::npos) return false;
    }
    for (const std::string& line : crlfLines(ParGet(def, "kw_bad"))) {
        const std::string word = psBr(trimmedBlanks(line));
        if (!word.empty() && text.find(word) != std::string::npos) return false;
    }
    return true;
}

// There is no bounds check: i must lie from 0 to ParserList.count - 1.
const std::string& defAt(int32_t i) { return ParserList.texts[static_cast<size_t>(i)]; }

void openEditor(int16_t sourceType, int32_t parserId) {
    const auto& editor = dialogTargets().psOpenEditor;
    if (editor) editor(sourceType, parserId);
}

}  // namespace

int32_t psChoose(int16_t sourceType, int32_t defaultId, const std::string& prompt) {
    std::vector<std::string> texts, keys, icons;
    for (int32_t i = 0; i < ParserList.count; ++i) {
        const std::string& def = defAt(i);
        if (sourceType != -1 && ParGetNum(def, "src_type") != sourceType) continue;
        texts.push_back(ParGet(def, "name"));
        // The stored id goes through a number so that its key is spelled like the default's key:
        // id 7 gives "ffff7", which matches defaultId 7.
        keys.push_back("ffff" + std::to_string(static_cast<int64_t>(ccVal(ParGet(def, "id")))));
        icons.emplace_back("act_dbi");
    }
    if (parserHooks().mayDesign() && wizardPageFactory(kNewParserWizard)) {
        texts.push_back(txtGet(kCreateNewText, 0));
        keys.push_back("ffff" + std::to_string(kCreateParserChoice));
        icons.emplace_back("act_dbi");
    }
    if (texts.empty()) {
        suMsgBox(txtGet(kNothingToChoose, 3), vbExclamation);
        return 0;
    }
    const std::string answer =
        suSelectFromList(texts, keys, icons, static_cast<int32_t>(texts.size()), false,
                         "ffff" + std::to_string(defaultId), txtGet(kChooseCaption, 0), prompt);
    // Skipping the prefix turns "ffff-11" into -11, which is kCreateParserChoice; an answer of
    // four characters or fewer is read as an empty number.
    const auto result = static_cast<int32_t>(ccVal(answer.size() > 4 ? answer.substr(4) : std::string()));
    if (result != kCreateParserChoice) return result;
    if (suShowWizard(kNewParserWizard, std::to_string(sourceType), "")) {
        psEditorAskUseOnOk();
        // The wizard appends its definition, so the new parser is the last one in the list.
        openEditor(sourceType, psIdAt(ParserList.count - 1));
    }
    return -1;
}

bool psAutoSelect(const std::string& text, RecordRec& record) {
    std::vector<std::string> texts, keys, icons;
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < ParserList.count; ++i) {
        const std::string& def = defAt(i);
        if (ParGetNum(def, "src_type") != 0 || !fitsKeywords(def, text)) continue;
        texts.push_back(ParGet(def, "name"));
        keys.push_back("ffff" + std::to_string(i));
        icons.emplace_back("dbnext");
        positions.push_back(i);
    }
    if (positions.empty()) return false;
    // A single match runs without asking, and the result is psParseText's own.
    if (positions.size() == 1) {
        VarFrame vars;
        return psParseText(text, record, defAt(positions.front()), vars);
    }
    const std::string answer = suSelectFromList(texts, keys, icons, static_cast<int32_t>(texts.size()), false, "",
                                                txtGet(kAutoListText, 0), txtGet(kAutoListText, 1));
    if (answer.size() > 4) {
        const int32_t position = suKeyNumber(answer);
        // The position comes back from the dialog as text, so it is checked before defAt indexes
        // with it.
        if (position >= 0 && position < ParserList.count) {
            VarFrame vars;
            psParseText(text, record, defAt(position), vars);
        }
    }
    // Closing the list without a pick also counts as handled, which keeps psAutoParse from
    // offering a new parser when several already fit.
    return true;
}

bool psAutoParse(const std::string& text, RecordRec& record) {
    try {
        if (trimmedBlanks(text).empty()) return false;
        {
            // Values of a mail refused for letters the database lacks are
            // told when the parse ends.
            PsUnfitReport unfit;
            // The enclosing scope ends the report before the offer below, so refused values are
            // told first.
            if (psAutoSelect(text, record)) return true;
        }
        // The offer needs the new-parser wizard; without its page there is
        // nothing to offer.
        if (!wizardPageFactory(kNewParserWizard) || !neIsAdmin(true)) return false;
        if (suMsgBox(txtGet(kOfferNewText, 0), vbYesNoCancel + vbQuestion) == vbYes &&
            suShowWizard(kNewParserWizard, "0", codecMarkedPlain(text)))
            openEditor(0, -1);
        return false;
    } catch (const std::exception&) {
        return false;
    }
}
