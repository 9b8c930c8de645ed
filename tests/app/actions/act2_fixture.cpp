// The field, file, variable, user-function and attachment action tests'
// fixture.
#include "act2_fixture.h"

#include "../records/records_fixture.h"
#include "actions/fieldinstall.h"
#include "actions/varactions.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "records/textexpand.h"

namespace kzmtest {

void Actions2Test::SetUp() {
    ActionsDbTest::SetUp();
    FormRec& person = FormsTable[1];
    person.elements.push_back(makeElement(kKindCombo, ekCombo, "Kind", {{"combo_type", "0"}, {"liststr", "a\r\nb"}}));
    person.elements.push_back(makeElement(kSubCombo, ekCombo, "Sub", {{"combo_type", "1"}, {"base_on", "1"}}));
    person.elements.push_back(makeElement(kPhoto, ekImage, "Photo"));
    // The count is kept apart from the vector, so it has to be set again after every push.
    person.elementCount = static_cast<int16_t>(person.elements.size());
    for (const char* key :
         {"writefile", "readfile", "readfilea", "namefile", "dircreate", "dirdelete", "deletefiles", "copyfiles",
          "listfiles", "var_date", "var_form", "var_input_rset", "var_list", "var_math", "var_mathn", "var_mmr",
          "var_openfile", "var_query", "var_root", "var_rset_bool", "var_rset_filter", "var_rset_input",
          "var_rset_inputx", "var_rset_sort", "var_rset_standart", "var_str", "var_strn", "var_user",
          "textformula", "formula", "fieldaction", "openchangeel", "navfield", "clearfield", "refresh",
          "fieldimage", "fieldimage1", "fieldimage2", "spellcheck", "make_mmr", "ufunction", "op_on_recs",
          "links", "attach", "attach_create", "attach_del", "attach_save"}) {
        ActionDef def;
        def.key = key;
        def.name = std::string("FLS: ") + key;
        ActionCatalog.push_back(def);
    }
    bbInstallFieldFileActions();
    // A small expander: "[$name]" gives the variable, "[Id]" the record's id.
    textExpandHooks().expand = [](const std::string& text, const RecordRec& record, const VarFrame& vars, bool) {
        std::string out;
        for (size_t i = 0; i < text.size();) {
            if (text.compare(i, 4, "[Id]") == 0) {
                out += std::to_string(record.id);
                i += 4;
                continue;
            }
            // An unclosed "[$" leaves end at npos, so it is copied through as plain text, one
            // character at a time.
            const size_t end = text.compare(i, 2, "[$") == 0 ? text.find(']', i) : std::string::npos;
            if (end == std::string::npos) {
                out += text[i++];
                continue;
            }
            // With x holding 7, "a[$x]b" meets "[$" at i = 1 and "]" at 4; substr(3, 1) gives "x",
            // i moves to 5, and the result is "a7b".
            out += bbGetVar(vars, text.substr(i + 2, end - i - 2));
            i = end + 1;
        }
        return out;
    };
    becomeUser(kAdminUser);  // full rights unless a test says otherwise
    // Each text carries its id and part number, so a test can tell from a message which one was
    // used.
    for (int16_t id : {1357, 1809, 2650, 4365, 4755, 5490, 514})
        setText(id, {std::to_string(id) + "/0 [*]", std::to_string(id) + "/1 [*]"});
}

void Actions2Test::TearDown() {
    textExpandHooksReset();
    // This frame is global; left filled, its variables would reach the next test.
    ChooserVarFrame = VarFrame{};
    ActionsDbTest::TearDown();
}

std::vector<std::string> Actions2Test::errors() const {
    std::vector<std::string> out;
    for (const auto& line : log_.lines())
        if (line.category == "error") out.push_back(line.text);
    return out;
}

bool Actions2Test::logged(const std::string& fragment) const {
    for (const std::string& line : errors())
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace kzmtest
