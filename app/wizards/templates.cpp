// The form templates of the wizards (see templates.h).
#include "wizards/templates.h"

#include "core/services.h"
#include "core/vbnum.h"
#include "dialogs/menuicons.h"
#include "dialogs/targets.h"
#include "forms/elementkinds.h"
#include "persist/lookups.h"
#include "wizards/shownrecord.h"

namespace {

// Reads template forms by briefly switching the shared form tables, Head and FormsTable, to
// templates.dat, and packs a template's field list into a string and back. Both readers pass a
// callback to tplWithTemplates, which runs it between opening and closing the source. The callback
// must copy out what it needs, because the tables hold the templates only for that time.
constexpr char kTplCrLf[] = "\r\n";

// Clamps the stored count to the elements really present: -1 gives 0, and 12 with 10 elements
// gives 10.
size_t tplCountOf(const FormRec& form) {
    return std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
}

// Runs read with the store switched to templates.dat; false when it cannot
// be opened.
template <typename Read>
bool tplWithTemplates(Read read) {
    DialogTargets& t = dialogTargets();
    if (!t.ieOpenSource || !t.ieCloseSource) return false;
    // Built before the switch and destroyed after ieCloseSource has run, so its destructor checks
    // the current record once the switch is over.
    const WzShownRecord shown;
    if (!t.ieOpenSource(wzTemplatesPath())) return false;
    read();
    t.ieCloseSource();
    return true;
}

}  // namespace

QString wzTemplatesPath() { return suUserDataFolder() + QStringLiteral("templates.dat"); }

std::vector<TemplateForm> wzTemplateForms() {
    std::vector<TemplateForm> list;
    tplWithTemplates([&list] {
        // Forms count from 1, so slot 0 is passed over; the second test keeps the index inside the
        // table if Head.formCount is larger.
        for (int32_t fi = 1; fi <= Head.formCount && static_cast<size_t>(fi) < FormsTable.size(); ++fi) {
            const FormRec& form = FormsTable[static_cast<size_t>(fi)];
            suEnsureMenuIcon(form.icon);
            TemplateForm t{form.id, form.name, form.icon, {}};
            for (size_t k = 0; k < tplCountOf(form); ++k) {
                const ElementRec& el = form.elements[k];
                if (!neElementHoldsData(el, false)) continue;
                t.fields.push_back({el.name, el.id, edElementIconKey(el)});
            }
            list.push_back(std::move(t));
        }
    });
    return list;
}

bool wzReadTemplateForm(int32_t formId, FormRec& form) {
    bool found = false;
    tplWithTemplates([&] {
        for (int32_t fi = 1; fi <= Head.formCount && static_cast<size_t>(fi) < FormsTable.size(); ++fi) {
            if (FormsTable[static_cast<size_t>(fi)].id != formId) continue;
            form = FormsTable[static_cast<size_t>(fi)];
            found = true;
            break;
        }
    });
    return found;
}

std::string wzTemplateTag(const TemplateForm& t) {
    std::string tag;
    // Fields Name (3) and Date (7) give Name, 3, Date, 7, each followed by CR LF.
    for (const TemplateField& f : t.fields) tag += f.name + kTplCrLf + std::to_string(f.id) + kTplCrLf;
    return tag;
}

std::vector<std::pair<std::string, int32_t>> wzSplitTemplateTag(const std::string& tag) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < tag.size()) {
        const size_t end = tag.find(kTplCrLf, at);
        if (end == std::string::npos) {
            parts.push_back(tag.substr(at));
            break;
        }
        parts.push_back(tag.substr(at, end - at));
        // Steps over both characters of CR LF; a closing one ends the loop without adding an empty
        // part.
        at = end + 2;
    }
    std::vector<std::pair<std::string, int32_t>> pairs;
    // A last name without an id is dropped: five parts give two pairs.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        pairs.emplace_back(parts[i], static_cast<int32_t>(ccValLng(parts[i + 1])));
    return pairs;
}
