// Names and texts moved between text stores on import (storemove.h).
#include "import/storemove.h"

#include "persist/textstore.h"

namespace {

// Rewrites each text in turn; every one is tried, so that unfit names all
// the letters at once.
template <class... Texts>
bool each(int fromPage, int toPage, QString& unfit, Texts&... texts) {
    bool fits = true;
    ((fits = neTextBetweenStores(texts, fromPage, toPage, unfit) && fits), ...);
    return fits;
}

}  // namespace

bool ieFormBetweenStores(FormRec& form, int fromPage, int toPage, QString& unfit) {
    if (fromPage == toPage) return true;
    bool fits = each(fromPage, toPage, unfit, form.name, form.legacyTextA, form.legacyTextB, form.legacyTextC,
                     form.legacyTextD);
    for (std::string& text : form.legacyColTexts) fits = each(fromPage, toPage, unfit, text) && fits;
    for (std::string& text : form.defaultTexts) fits = each(fromPage, toPage, unfit, text) && fits;
    for (SheetRec& sheet : form.sheets) fits = each(fromPage, toPage, unfit, sheet.name, sheet.props) && fits;
    // An element's compiled formula is binary and keeps its bytes.
    for (ElementRec& element : form.elements)
        fits = each(fromPage, toPage, unfit, element.name, element.props) && fits;
    for (TextOutTemplate& t : form.templates) {
        fits = each(fromPage, toPage, unfit, t.name, t.settings) && fits;
        for (std::string& part : t.parts) fits = each(fromPage, toPage, unfit, part) && fits;
    }
    return fits;
}

bool ieFolderBetweenStores(FolderRec& folder, int fromPage, int toPage, QString& unfit) {
    if (fromPage == toPage) return true;
    return each(fromPage, toPage, unfit, folder.name, folder.props);
}

bool ieQueryBetweenStores(QueryRec& query, int fromPage, int toPage, QString& unfit) {
    if (fromPage == toPage) return true;
    return each(fromPage, toPage, unfit, query.name, query.props);
}
