// Names and texts brought from another database of this program, rewritten
// from the source's text store to this database's (UTF-8 or a single-byte
// code page) letter for letter: every kind of object an import brings (a
// form with its elements, sheets and export templates, a folder, a query
// and its rule set, an export template, a timer, a user function, a parser
// or preset, report areas and styles, the tool bar, the variables). A text
// with a letter this database lacks is never written as "?" nor as the
// source's bytes: the whole object is refused and the letters named, as an
// imported value is.
//
// ieBetweenStores is the one routine, overloaded per kind; an import copies
// its objects while the source is open, notes the source's store
// (neTextStorePage) and, with this database open again, hands them all to
// ieIntoThisStore before anything is added.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/toolbar.h"
#include "persist/model.h"

// Every text of the object rewritten from fromPage to toPage
// (neTextBetweenStores; a formula's compiled part keeps its bytes): true
// when all fit; else the letters toPage lacks are added to unfit (every text
// is tried, so that all of them are named at once).
bool ieBetweenStores(std::string& text, int fromPage, int toPage, QString& unfit);
bool ieBetweenStores(FormRec& form, int fromPage, int toPage, QString& unfit);
bool ieBetweenStores(FolderRec& folder, int fromPage, int toPage, QString& unfit);
bool ieBetweenStores(QueryRec& query, int fromPage, int toPage, QString& unfit);
bool ieBetweenStores(RuleSet& set, int fromPage, int toPage, QString& unfit);
bool ieBetweenStores(TextOutTemplate& templ, int fromPage, int toPage, QString& unfit);
bool ieBetweenStores(TimerDef& timer, int fromPage, int toPage, QString& unfit);
bool ieBetweenStores(UserFunctionRec& function, int fromPage, int toPage, QString& unfit);
bool ieBetweenStores(ReportArea& area, int fromPage, int toPage, QString& unfit);
bool ieBetweenStores(ReportTemplate& report, int fromPage, int toPage, QString& unfit);
bool ieBetweenStores(ToolbarButton& button, int fromPage, int toPage, QString& unfit);

// An object that may be absent (nothing to rewrite then), and a list of
// objects, each in turn.
template <class T>
bool ieBetweenStores(std::optional<T>& object, int fromPage, int toPage, QString& unfit) {
    return !object || ieBetweenStores(*object, fromPage, toPage, unfit);
}
template <class T>
bool ieBetweenStores(std::vector<T>& objects, int fromPage, int toPage, QString& unfit) {
    bool fits = true;
    for (T& object : objects) fits = ieBetweenStores(object, fromPage, toPage, unfit) && fits;
    return fits;
}
template <class T, size_t N>
bool ieBetweenStores(std::array<T, N>& objects, int fromPage, int toPage, QString& unfit) {
    bool fits = true;
    for (T& object : objects) fits = ieBetweenStores(object, fromPage, toPage, unfit) && fits;
    return fits;
}

// Tells the refusal naming unfit (stTellUnfit).
void ieTellUnfitImport(const QString& unfit);

// With this database open again: every object copied from a source whose
// text store was fromPage, rewritten into this database's store. False,
// after the refusal naming every letter this database lacks was told, when
// one does not fit; the caller then adds nothing.
template <class... Objects>
bool ieIntoThisStore(int fromPage, int toPage, Objects&... objects) {
    if (fromPage == toPage) return true;
    QString unfit;
    bool fits = true;
    ((fits = ieBetweenStores(objects, fromPage, toPage, unfit) && fits), ...);
    if (!fits) ieTellUnfitImport(unfit);
    return fits;
}
