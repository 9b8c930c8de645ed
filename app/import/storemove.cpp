// Names and texts moved between text stores on import (storemove.h).
#include "import/storemove.h"

#include "actions/storetexts.h"
#include "core/storedtext.h"
#include "persist/textstore.h"

namespace {

// The letters of more that unfit does not name yet, added to it (each whole,
// a letter beyond the first plane with both its halves).
void addLetters(QString& unfit, const QString& more) {
    for (const char32_t u : more.toUcs4()) {
        const QString letter = QString::fromUcs4(&u, 1);
        if (!unfit.contains(letter)) unfit += letter;
    }
}

// Rewrites each in turn; every one is tried, so that unfit names all the
// letters at once.
template <class... Texts>
bool each(int fromPage, int toPage, QString& unfit, Texts&... texts) {
    bool fits = true;
    ((fits = ieBetweenStores(texts, fromPage, toPage, unfit) && fits), ...);
    return fits;
}

}  // namespace

// The text with every text packed inside it (a script's lines, a rule set's
// conditions, a parameter string's encoded values), letter for letter.
bool ieBetweenStores(std::string& text, int fromPage, int toPage, QString& unfit) {
    if (fromPage == toPage) return true;
    const StoreTexts texts(fromPage, toPage);
    texts(text);
    addLetters(unfit, texts.unfit());
    return texts.unfit().isEmpty();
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
    // A rule's formula side or value is encoded, its compiled part kept.
    const StoreTexts texts(fromPage, toPage);
    for (Rule& r : set.rules) texts.rule(r);
    addLetters(unfit, texts.unfit());
    return texts.unfit().isEmpty() && fits;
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
