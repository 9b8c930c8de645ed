// Names and texts moved between text stores on import (storemove.h).
#include "import/storemove.h"

#include "core/storedtext.h"
#include "persist/textstore.h"

namespace {

// Rewrites each in turn; every one is tried, so that unfit names all the
// letters at once.
template <class... Texts>
bool each(int fromPage, int toPage, QString& unfit, Texts&... texts) {
    bool fits = true;
    ((fits = ieBetweenStores(texts, fromPage, toPage, unfit) && fits), ...);
    return fits;
}

}  // namespace

bool ieBetweenStores(std::string& text, int fromPage, int toPage, QString& unfit) {
    return fromPage == toPage || neTextBetweenStores(text, fromPage, toPage, unfit);
}

bool ieBetweenStores(FormRec& form, int fromPage, int toPage, QString& unfit) {
    if (fromPage == toPage) return true;
    // An element's compiled formula is binary and keeps its bytes.
    bool fits = each(fromPage, toPage, unfit, form.name, form.legacyTextA, form.legacyTextB, form.legacyTextC,
                     form.legacyTextD, form.legacyColTexts, form.defaultTexts, form.templates);
    for (SheetRec& sheet : form.sheets) fits = each(fromPage, toPage, unfit, sheet.name, sheet.props) && fits;
    for (ElementRec& element : form.elements) fits = each(fromPage, toPage, unfit, element.name, element.props) && fits;
    return fits;
}

bool ieBetweenStores(FolderRec& folder, int fromPage, int toPage, QString& unfit) {
    return each(fromPage, toPage, unfit, folder.name, folder.props);
}

bool ieBetweenStores(QueryRec& query, int fromPage, int toPage, QString& unfit) {
    return each(fromPage, toPage, unfit, query.name, query.props);
}

bool ieBetweenStores(RuleSet& set, int fromPage, int toPage, QString& unfit) {
    bool fits = each(fromPage, toPage, unfit, set.name, set.props);
    for (Rule& r : set.rules) fits = each(fromPage, toPage, unfit, r.leftText, r.value, r.props) && fits;
    return fits;
}

bool ieBetweenStores(TextOutTemplate& templ, int fromPage, int toPage, QString& unfit) {
    return each(fromPage, toPage, unfit, templ.name, templ.settings, templ.parts);
}

bool ieBetweenStores(TimerDef& timer, int fromPage, int toPage, QString& unfit) {
    return each(fromPage, toPage, unfit, timer.name, timer.options, timer.action, timer.schedule);
}

bool ieBetweenStores(UserFunctionRec& function, int fromPage, int toPage, QString& unfit) {
    return each(fromPage, toPage, unfit, function.name, function.action, function.props);
}

bool ieBetweenStores(ReportArea& area, int fromPage, int toPage, QString& unfit) {
    bool fits = each(fromPage, toPage, unfit, area.name, area.props);
    for (ReportItem& item : area.items) fits = each(fromPage, toPage, unfit, item.props, item.text2) && fits;
    return fits;
}

bool ieBetweenStores(ReportTemplate& report, int fromPage, int toPage, QString& unfit) {
    return each(fromPage, toPage, unfit, report.name, report.props);
}

bool ieBetweenStores(ToolbarButton& button, int fromPage, int toPage, QString& unfit) {
    return each(fromPage, toPage, unfit, button.caption, button.tip, button.icon, button.action, button.options);
}

void ieTellUnfitImport(const QString& unfit) { stTellUnfit(unfit); }
