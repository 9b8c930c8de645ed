// Steps the acceptance checks share for the special folders a user makes
// from the Add menu: a calendar of the open orders and an HTML page, each
// made as a user makes it (the menu item, then its windows answered), and
// where a text of a page is shown, to click it.
#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class HtmlView;
class OptionsForm;
class TFForm;

namespace acc {

class PathResponder;

// Selects a folder below Orders, as a user does: Orders opened in the
// tree first. False when it is not shown.
bool selectOrdersFolder(const QString& name);

// Queues the answers of the record-set picker: the records of the folder
// whose name starts with folder.
void pickFolderRecords(PathResponder& path, const std::string& folder);

// Add > Special folder > Calendar on the records of the folder Orders >
// Open, its settings answered with OK; the settings window is handed to
// inspect first. The new folder's id (shown in the main window), 0 when
// none was made; unexpected windows fail the check.
int32_t makeOrdersCalendar(const std::function<void(OptionsForm&)>& inspect);

// Add > Special folder > HTML page beside the shown folder; the page's
// text is written by write, which gets the text window before its OK.
// What went wrong on the way into problems ("" nothing).
void makePageFolder(const std::function<void(TFForm&)>& write, std::string& problems);

// Where the text is shown in the page, in the viewport's pixels (null when
// it is not shown).
QPoint pageTextPoint(HtmlView& view, const QString& text);

}  // namespace acc
