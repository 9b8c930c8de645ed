// Texts packed inside an imported object's settings (a script's lines and
// their settings, an If line's condition, a rule set's rules, a parameter
// string's encoded values, a tool-bar button's script) travel between text
// stores letter for letter, as the object's names do: from a database of
// Unicode text into one of code page 1252 and back; a letter the target
// lacks refuses the object, with the letter named.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/scriptlines.h"
#include "codepages.h"
#include "core/partext.h"
#include "core/toolbar.h"
#include "core/txtutil.h"
#include "import/storemove.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "records/rulesets.h"
#include "scripttexts.h"

namespace {

using kzmtest::linesOf;
using kzmtest::paramOf;
using kzmtest::scriptOf;

// Code page numbers, passed as the from and to of each move.
constexpr int kUnicode = cp::kUtf8;
constexpr int kWestern = 1252;

// A rule set whose one rule compares a field with text (and notes it in its
// settings).
RuleSet ruleSetEqual(const std::string& text) {
    // The text goes in twice, as the compared value and as a note in the rule's settings, so one
    // rule covers both places. ruleCount is set by hand and must agree with the size of rules.
    RuleSet set;
    frInitRuleSet(set, 1, 900);
    set.rules.resize(1);
    set.rules[0].leftId = 5;
    set.rules[0].op = 3;
    // The value starts with a one-character "0" before the text; readers drop it again with
    // substr(1).
    set.rules[0].value = "0" + text;
    ParSet(set.rules[0].props, "note", text);
    set.ruleCount = 1;
    return set;
}
std::string ruleValue(const std::string& text) {
    // Text that doesn't parse, or parses to no rules, gives "(no rule)", so a broken rule set
    // shows up as a plain mismatch instead of an access past the end.
    const std::optional<RuleSet> set = frRuleSetFromText(text);
    return set && !set->rules.empty() ? set->rules[0].value.substr(1) : std::string("(no rule)");
}

// One kind of packed text: its object made with a text, moved between
// stores, and the text read back out of it.
struct Kind {
    const char* what;
    // Returns whether every letter fitted. unfit receives the letters that didn't, and back
    // receives the text read out of the object after the move, whatever the result.
    std::function<bool(const std::string& text, int from, int to, QString& unfit, std::string& back)> move;
};

// A kind kept in a settings text of a timer's action.
Kind inAction(const char* what, std::function<std::string(const std::string&)> make,
              std::function<std::string(const std::string&)> read) {
    // make and read are captured by value because the returned Kind outlives this call's
    // parameters. The timer's own name is plain ASCII, so any letter reported as unfit comes from
    // the packed action.
    return {what, [make, read](const std::string& text, int from, int to, QString& unfit, std::string& back) {
                TimerDef timer;
                timer.name = "Timer";
                timer.action = make(text);
                const bool fits = ieBetweenStores(timer, from, to, unfit);
                back = read(timer.action);
                return fits;
            }};
}

const std::vector<Kind>& kinds() {
    // Built on the first call and kept, so the returned reference stays valid and both tests run
    // over the same kinds.
    static const std::vector<Kind> all = {
        inAction(
            "a script line's text", [](const std::string& t) { return scriptOf({{stAction, neActionLine("show", t), ""}}); },
            [](const std::string& a) {
                // A script that no longer splits into lines reads back as an empty string, which
                // fails the comparison without indexing an empty list. The other readers guard
                // themselves the same way.
                const ScriptLines l = linesOf(a);
                return l.empty() ? std::string() : paramOf(l[0].text, 0);
            }),
        inAction(
            "a script line's settings",
            [](const std::string& t) {
                // Here the text sits in the line's settings, its third part, while the action
                // itself shows a plain "x". A move that converted only the line's text would be
                // caught.
                std::string props;
                ParSet(props, "note", t);
                return scriptOf({{stAction, neActionLine("show", "x"), props}});
            },
            [](const std::string& a) {
                const ScriptLines l = linesOf(a);
                return l.empty() ? std::string() : ParGet(l[0].props, "note");
            }),
        inAction(
            "an If line's condition",
            [](const std::string& t) {
                // The condition is a whole rule set written as text in the If line, so the letters
                // lie two layers deep: the rule set inside the script.
                return scriptOf({{stIf, frRuleSetToText(ruleSetEqual(t)), ""},
                                 {stAction, neActionLine("show", "x"), ""},
                                 {stEndIf, "", ""}});
            },
            [](const std::string& a) {
                const ScriptLines l = linesOf(a);
                return l.empty() ? std::string() : ruleValue(l[0].text);
            }),
        inAction(
            "a script within a script",
            [](const std::string& t) { return scriptOf({{stAction, scriptOf({{stAction, neActionLine("show", t), ""}}), ""}}); },
            [](const std::string& a) {
                // Unpacks twice: the outer line's text is itself a script, and the wanted
                // parameter is in that inner script's first line.
                const ScriptLines outer = linesOf(a);
                const ScriptLines inner = outer.empty() ? ScriptLines{} : linesOf(outer[0].text);
                return inner.empty() ? std::string() : paramOf(inner[0].text, 0);
            }),
        {"a query's rule set",
         [](const std::string& t, int from, int to, QString& unfit, std::string& back) {
             // Unlike the If line's condition, this rule set is moved as an object, and its rule
             // is read straight from the set without going through text.
             RuleSet set = ruleSetEqual(t);
             const bool fits = ieBetweenStores(set, from, to, unfit);
             back = set.rules.empty() ? std::string() : set.rules[0].value.substr(1);
             return fits;
         }},
        {"an element's input-record rules and sheet",
         [](const std::string& t, int from, int to, QString& unfit, std::string& back) {
             FormRec form;
             form.name = "Form";
             form.elements.resize(1);
             form.elements[0].name = "Name";
             std::string sheet;
             ParSet(sheet, "ts_name", t);
             // One element carries the text in two packings, a rule set's text and a settings
             // string put through txtEncode, so a single move has to handle both.
             ParSet(form.elements[0].props, "inputrec_ruleset", frRuleSetToText(ruleSetEqual(t)));
             ParSet(form.elements[0].props, "inputrec_ts", txtEncode(sheet));
             const bool fits = ieBetweenStores(form, from, to, unfit);
             const std::string& props = form.elements[0].props;
             const std::string rules = ruleValue(ParGet(props, "inputrec_ruleset"));
             const std::string name = ParGet(txtDecode(ParGet(props, "inputrec_ts")), "ts_name");
             // Equal readings are reported once. Differing ones are joined with " / ", which can't
             // match the expected text and shows both in the failure message.
             back = rules == name ? rules : rules + " / " + name;
             return fits;
         }},
        {"a tool-bar button's script",
         [](const std::string& t, int from, int to, QString& unfit, std::string& back) {
             ToolbarButton button;
             button.caption = "Check";
             button.action = scriptOf({{stAction, neActionLine("show", t), ""}});
             const bool fits = ieBetweenStores(button, from, to, unfit);
             const ScriptLines l = linesOf(button.action);
             back = l.empty() ? std::string() : paramOf(l[0].text, 0);
             return fits;
         }},
    };
    return all;
}

TEST(PackedTextsBetweenStores, EveryKindTravelsLetterForLetter) {
    // The two strings spell the same ten letters in different bytes: é is C3 A9 against E9, and €
    // is E2 82 AC against 80. The text shrinks from 14 bytes to 10 one way and grows back the
    // other, so a plain byte copy can't pass.
    const std::string unicode = "Caf\xC3\xA9 Zo\xC3\xAB \xE2\x82\xAC";  // Café Zoë €
    const std::string western = "Caf\xE9 Zo\xEB \x80";                 // the same in code page 1252
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.what);
        for (const auto& [from, to, text, expected] :
             {std::tuple{kUnicode, kWestern, unicode, western}, std::tuple{kWestern, kUnicode, western, unicode}}) {
            QString unfit;
            std::string back;
            // Non-fatal checks let the other direction and the remaining kinds run after a
            // failure; the trace names the kind at fault.
            EXPECT_TRUE(k.move(text, from, to, unfit, back)) << unfit.toStdString();
            EXPECT_EQ(back, expected) << from << " to " << to;
            EXPECT_TRUE(unfit.isEmpty());
        }
    }
}

TEST(PackedTextsBetweenStores, ALetterTheTargetLacksIsNamed) {
    // The literal is split before the "d" because d is a hex digit: unsplit, the escape would be
    // read as B3d instead of the byte B3 followed by a letter.
    const std::string lacks = "Biuro \xC5\x81\xC3\xB3""d\xC5\xBA \xF0\x9F\x93\x81";  // Biuro Łódź 📁
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.what);
        QString unfit;
        std::string back;
        EXPECT_FALSE(k.move(lacks, kUnicode, kWestern, unfit, back));
        // Only Ł, ź and the folder sign are named, in text order; ó exists in code page 1252 and
        // isn't listed. Each appears once, even for kinds that hold the text in two places.
        EXPECT_EQ(unfit, QString::fromUtf8("\xC5\x81\xC5\xBA\xF0\x9F\x93\x81")) << unfit.toStdString();
        // The test text has no question mark of its own, so one found here could only be a
        // substitute for a lost letter.
        EXPECT_EQ(back.find('?'), std::string::npos) << "never written as \"?\": " << back;
    }
}

}  // namespace
