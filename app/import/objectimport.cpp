// Importing one object of another kind from a source database (see
// objectimport.h).
#include "import/objectimport.h"

#include <algorithm>
#include <functional>

#include "actions/parserservice.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/inputdlg.h"
#include "dialogs/pickers.h"
#include "dialogs/scriptlaunch.h"
#include "export/templates.h"
#include "import/presets.h"
#include "import/source.h"
#include "import/storemove.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/textstore.h"
#include "records/modeltables.h"
#include "views/queryview.h"

namespace {

constexpr int16_t kPresetTexts = 353;  // line 3: the list is full
constexpr int16_t kParserListFull = 7041;  // line 0
constexpr int16_t kPickCaptions = 7042;    // 1 timers, 2 export templates

// What is copied from the source: the one field the kind uses, the
// object's id (or key), its name, and the form it belongs to.
struct Copied {
    TextOutTemplate templ;
    TimerDef timer;
    UserFunctionRec function;
    std::string text;          // a preset's parameter string
    std::string key;           // an export template's key in the open database
    // The id in the source until add gives the object a new one; then the id in the open database.
    int32_t id = 0;
    std::string name;
    int32_t sourceForm = -1;
    int32_t form = -1;         // the mapped form
};

// One kind of object. pick runs with the source open: false when nothing
// was picked. find gives the existing object's position (-1 none) and
// name; add (asNew: the user chose to add under a new id) may refuse.
struct Kind {
    int16_t warning;   // the form is not mapped (0: the kind has no form)
    int16_t question;  // 0 prompt, 1 add, 2 replace
    std::function<bool(Copied&, int32_t requested)> pick;
    std::function<int32_t(const Copied&, std::string& name)> find;
    std::function<bool(Copied&, bool asNew)> add;
    std::function<void(const Copied&, int32_t at)> replace;
    bool refreshMenus = false;  // the query menus refreshed at every end but the form warning
};

// The steps every kind shares: pick and copy in the source, the form
// check, the question when the object exists, then add or replace.
bool importSteps(const Kind& kind, const std::string& sourcePath, int32_t requested, Copied& c, bool& warned) {
    // While the source is open, the global tables that pick reads (FormsTable, TimerList, Head and
    // so on) hold the source's objects. After ieCloseSource the same tables are the open
    // database's again, which is why find, add and replace may run only after it.
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return false;
    const bool picked = kind.pick(c, requested);
    // Must be read before the source closes: the same call made afterwards gives the open
    // database's page, and the conversion below needs both.
    const int sourcePage = neTextStorePage();
    // Closed before the result of pick is looked at, so that a cancelled choice also brings the
    // open database back.
    ieCloseSource();
    if (!picked) return false;
    // The object's names and texts in this database's letters, or refused
    // with the letters named before anything is added.
    if (!ieIntoThisStore(sourcePage, neTextStorePage(), c.templ, c.timer, c.function, c.text, c.name)) return false;
    if (kind.warning != 0) {
        // Source form ids mean nothing in this database; the map gives the form's id here, or -1
        // when it has none. Kinds with a warning number of 0 skip this, and their c.form stays -1.
        c.form = txtIdMapGet(ImportIdMaps.FormIdMap, c.sourceForm);
        if (c.form == -1) {
            // Tells importOne that this ending, unlike a cancelled choice, skips the menu refresh.
            warned = true;
            suMsgBox(txtGet(kind.warning, 0), vbOKOnly | vbExclamation);
            return false;
        }
        // pick built the key with the source's form id. For template 7 of source form 4, mapped to
        // form 9, the key becomes that of form 9 and number 7, so find looks in the right form.
        // Kinds without a key leave it empty.
        if (!c.key.empty()) c.key = neTextOutKey(c.form, c.templ.number);
    }
    std::string existingName;
    const int32_t at = kind.find(c, existingName);
    // Stays -1 when nothing with that id or key exists; 0 is to add, 1 is to replace.
    int option = -1;
    if (at >= 0) {
        // The prompt names the object already here, the two options name the copied one; the two
        // names can differ although the ids match.
        option = suAskTwoOptions(glMsgArg(txtGet(kind.question, 0), existingName),
                                 glMsgArg(txtGet(kind.question, 1), c.name),
                                 glMsgArg(txtGet(kind.question, 2), c.name));
        // Any other answer gives the import up with the database unchanged.
        if (option != 0 && option != 1) return false;
    }
    if (option == 1) {
        kind.replace(c, at);
        return true;
    }
    // asNew is true only if the user chose it over replacing. With option -1 it is false, which
    // lets templates and functions keep their own number.
    return kind.add(c, option == 0);
}

bool importOne(const Kind& kind, const std::string& sourcePath, int32_t requested, Copied& c) {
    bool warned = false;
    const bool done = importSteps(kind, sourcePath, requested, c, warned);
    // The refresh runs even when the import failed or was cancelled, because the source may have
    // been opened and closed in between; only the form warning leaves it out.
    if (kind.refreshMenus && !warned) frSetReportList();
    return done;
}

// ---- Export templates: key "form*number" in the form's template list.

const Kind& templateKind() {
    static const Kind k{
        1835, 1836,
        [](Copied& c, int32_t) {
            const std::string key = suPickExportTemplate("", txtGet(kPickCaptions, 2), "", true);
            if (key.empty()) return false;
            int32_t formId = -1, index = -1;
            // The picked key is taken apart into the form's id and the template's position in that
            // form.
            neParseTextOutKey(key, formId, index);
            const int32_t fi = frFormIndex(formId);
            // Forms stand in FormsTable from position 1 on, so 0 is refused as well as -1.
            if (fi < 1 || index < 0) return false;
            c.templ = FormsTable[static_cast<size_t>(fi)].templates[static_cast<size_t>(index)];
            c.sourceForm = formId;
            c.name = c.templ.name;
            // Rebuilt from the template's number, which stays with the template, whereas its
            // position may differ between databases.
            c.key = neTextOutKey(formId, c.templ.number);
            return true;
        },
        [](const Copied& c, std::string& name) -> int32_t {
            // importSteps has already moved the key to the mapped form, so c.form and the key name
            // the same form here.
            if (!neTextOutExists(c.key)) return -1;
            const int32_t at = neTextOutIndex(c.key);
            name = FormsTable[static_cast<size_t>(frFormIndex(c.form))].templates[static_cast<size_t>(at)].name;
            return at;
        },
        [](Copied& c, bool asNew) {
            const int32_t fi = frFormIndex(c.form);
            // toAddTemplate appends an entry that the lines below take as the last one; a refusal
            // ends here before anything is overwritten.
            if (fi < 1 || !toAddTemplate(fi, c.templ.kind)) return false;
            FormRec& form = FormsTable[static_cast<size_t>(fi)];
            TextOutTemplate& last = form.templates[static_cast<size_t>(form.templateCount - 1)];
            // Saved first, because copying the whole template over the entry also overwrites the
            // number it was just given.
            const int32_t given = last.number;
            last = c.templ;
            if (asNew) last.number = given;
            // Keeps the next number above every number in use: a copied number 12 with a next
            // number of 10 moves the next one to 13. Otherwise a later template could get 12
            // again.
            if (c.templ.number >= form.nextTemplateNumber) form.nextTemplateNumber = c.templ.number + 1;
            return true;
        },
        [](const Copied& c, int32_t at) {
            // The whole template is overwritten, its number included; find matched on form and
            // number, so the key stays as it was.
            FormsTable[static_cast<size_t>(frFormIndex(c.form))].templates[static_cast<size_t>(at)] = c.templ;
        }};
    return k;
}

// ---- Timers: always a new id.

const Kind& timerKind() {
    static const Kind k{
        0, 1843,
        [](Copied& c, int32_t requested) {
            // A requested id other than -1 skips the picker. The picker answers with text, which
            // becomes a number; 0 or less counts as nothing picked.
            const int32_t id = requested == -1 ? vbCLng(ccVal(suPickTimer("-1", txtGet(kPickCaptions, 1)))) : requested;
            const int32_t at = id > 0 ? frTimerIndex(id) : -1;
            if (at < 0) return false;
            c.timer = TimerList.items[static_cast<size_t>(at)];
            c.id = c.timer.id;
            c.name = c.timer.name;
            return true;
        },
        [](const Copied& c, std::string& name) {
            // The same lookup as in pick, but now in the open database's list. An equal id does
            // not mean it is the same timer, hence the question with both names.
            const int32_t at = frTimerIndex(c.id);
            if (at >= 0) name = TimerList.items[static_cast<size_t>(at)].name;
            return at;
        },
        [](Copied& c, bool) {
            // frNewTimer appends an entry and returns its id, or 0 when it refuses.
            const int32_t id = frNewTimer();
            if (id == 0) return false;
            TimerDef& last = TimerList.items[static_cast<size_t>(TimerList.count - 1)];
            last = c.timer;
            // The copy brought the source's id along, so the new one is put back; two timers with
            // one id would make frTimerIndex ambiguous.
            last.id = id;
            // ieImportTimers hands this id to its caller.
            c.id = id;
            return true;
        },
        [](const Copied& c, int32_t at) { TimerList.items[static_cast<size_t>(at)] = c.timer; }};
    return k;
}

// ---- User functions: a free id is kept, the next id then passes it by 2.

const Kind& functionKind() {
    static const Kind k{
        0, 1828,
        [](Copied& c, int32_t requested) {
            const int32_t id = requested == -1 ? suPickUserFunction(-1, "") : requested;
            const int16_t at = id > 0 ? suUserFunctionIndex(id) : int16_t{-1};
            if (at < 0) return false;
            c.function = UserFunctionList.items[static_cast<size_t>(at)];
            c.id = c.function.id;
            c.name = c.function.name;
            return true;
        },
        [](const Copied& c, std::string& name) -> int32_t {
            const int16_t at = suUserFunctionIndex(c.id);
            if (at >= 0) name = UserFunctionList.items[static_cast<size_t>(at)].name;
            return at;
        },
        [](Copied& c, bool asNew) {
            if (!frNewUserFunc()) return false;
            UserFunctionRec& last = UserFunctionList.items[static_cast<size_t>(UserFunctionList.count - 1)];
            // The id frNewUserFunc gave, kept aside because the copy on the next line overwrites
            // it; it is used only when the user chose to add.
            const int32_t given = last.id;
            last = c.function;
            if (asNew) {
                last.id = given;
            } else if (c.function.id >= UserFunctionList.nextId) {
                // An id of 20 with a next id of 15 moves the next id to 22. A kept id below the
                // next id leaves the counter alone.
                UserFunctionList.nextId = c.function.id + 2;
            }
            return true;
        },
        [](const Copied& c, int32_t at) { UserFunctionList.items[static_cast<size_t>(at)] = c.function; }};
    return k;
}

// ---- Parsers: always a new id, through the parsers library; "form_id"
// names the mapped form.

const Kind& parserKind() {
    static const Kind k{
        1840, 1841,
        [](Copied& c, int32_t requested) {
            ParserService* service = parserService();
            // A requested id needs no service. With neither an id nor a service the result is 0,
            // which ends as nothing picked.
            const int32_t id = requested != -1 ? requested : service ? service->psChoose(-1, -1, "") : 0;
            const int32_t at = id > 0 ? psIndexById(id) : -1;
            if (at < 0) return false;
            c.text = ParserList.texts[static_cast<size_t>(at)];
            c.id = id;
            c.name = ParGet(c.text, "name");
            // Read from the parser's own text, so that importSteps can map it; the text itself
            // keeps the source's form id until add or replace changes it.
            c.sourceForm = vbCLng(ccVal(ParGet(c.text, "form_id")));
            return true;
        },
        [](const Copied& c, std::string& name) {
            const int32_t at = psIndexById(c.id);
            if (at >= 0) name = ParGet(ParserList.texts[static_cast<size_t>(at)], "name");
            return at;
        },
        [](Copied& c, bool) {
            ParserService* service = parserService();
            // Set before psAdd, so that the library already receives the text with the mapped
            // form.
            ParSet(c.text, "form_id", std::to_string(c.form));
            // A missing service gives -1 like a full list and ends with the same warning.
            const int32_t id = service ? service->psAdd(c.form, c.text) : -1;
            if (id == -1) {
                suMsgBox(txtGet(kParserListFull, 0), vbOKOnly | vbExclamation);
                return false;
            }
            // The text still holds the source's id. It gets the new one and is then written over
            // the last entry, the one psAdd made, so that the list and the text agree.
            ParSet(c.text, "id", std::to_string(id));
            ParserList.texts[static_cast<size_t>(ParserList.count - 1)] = c.text;
            c.id = id;
            return true;
        },
        [](const Copied& c, int32_t at) {
            // c is const here, so the form id is changed in a local copy.
            std::string text = c.text;
            ParSet(text, "form_id", std::to_string(c.form));
            ParserList.texts[static_cast<size_t>(at)] = text;
        },
        true};
    return k;
}

// ---- Presets: always a fresh id from the counter.

Kind presetKind(bool importPresets) {
    // Returned by value rather than kept static like the other rows, because pick captures the
    // direction and differs between the two calls.
    return Kind{
        0, 1829,
        [importPresets](Copied& c, int32_t) {
            const int32_t id = iePresetChoose(importPresets, -1);
            const int32_t at = id > 0 ? iePresetById(id) : -1;
            if (at < 0) return false;
            c.text = Head.presets[static_cast<size_t>(at)];
            c.id = id;
            c.name = ParGet(c.text, "name");
            return true;
        },
        [](const Copied& c, std::string& name) {
            const int32_t at = iePresetById(c.id);
            if (at >= 0) name = ParGet(Head.presets[static_cast<size_t>(at)], "name");
            return at;
        },
        [](Copied& c, bool) {
            // Tested before the counter moves, so that a refusal leaves Head unchanged.
            if (Head.presetCount >= kPresetSlots) {
                suMsgBox(txtGet(kPresetTexts, 3), vbOKOnly | vbExclamation);
                return false;
            }
            // Raised before use: a counter of 41 gives the new preset the id 42, both in its text
            // and in c.id. The source's id is never kept.
            ++Head.presetCounter;
            ParSet(c.text, "id", std::to_string(Head.presetCounter));
            c.id = Head.presetCounter;
            return iePresetAppend(c.text);
        },
        [](const Copied& c, int32_t at) { Head.presets[static_cast<size_t>(at)] = c.text; }};
}

}  // namespace

void ieImportExportTemplates(const std::string& sourcePath) {
    Copied c;
    // The result is dropped; a caller cannot tell a cancelled import from a finished one.
    importOne(templateKind(), sourcePath, -1, c);
}

bool ieImportTimers(const std::string& sourcePath, int32_t& timerId) {
    Copied c;
    // importOne returns true for both adding and replacing; only adding makes the list longer, so
    // the count tells them apart.
    const int16_t before = TimerList.count;
    if (!importOne(timerKind(), sourcePath, timerId, c)) return false;
    // After a replacement timerId stays as the caller passed it.
    if (TimerList.count > before) timerId = c.id;
    return true;
}

bool ieImportUserFunction(const std::string& sourcePath, int32_t functionId) {
    Copied c;
    return importOne(functionKind(), sourcePath, functionId, c);
}

bool ieImportParsers(const std::string& sourcePath, int32_t parserId) {
    Copied c;
    return importOne(parserKind(), sourcePath, parserId, c);
}

bool ieImportPresets(const std::string& sourcePath, bool importPresets) {
    Copied c;
    return importOne(presetKind(importPresets), sourcePath, -1, c);
}
