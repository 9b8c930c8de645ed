// Names and texts brought from another database of this program, rewritten
// from the source's text store to this database's (UTF-8 or a single-byte
// code page) letter for letter: a form with its elements, sheets and export
// templates, a folder, a query. A text with a letter this database lacks is
// never written as "?" nor as the source's bytes: the whole object is
// refused and the letters named, as an imported value is.
#pragma once

#include <QString>

#include <string>

#include "persist/model.h"

// Every text of a form, a folder and a query rewritten from fromPage to
// toPage (neTextBetweenStores): true when all fit; else the letters toPage
// lacks are added to unfit.
bool ieFormBetweenStores(FormRec& form, int fromPage, int toPage, QString& unfit);
bool ieFolderBetweenStores(FolderRec& folder, int fromPage, int toPage, QString& unfit);
bool ieQueryBetweenStores(QueryRec& query, int fromPage, int toPage, QString& unfit);
