// The character set an export writes its text files in. Texts are held in
// the database's code page; a text file, spreadsheet or web page is written
// in UTF-8, the character set of the desktop's editors and browsers, unless
// its template names another one: its setting "charset", else a
// "charset=" or an XML "encoding=" in its parts.
#pragma once

#include <QString>

#include <string>

#include "persist/model.h"

// The character set template t names ("charset" setting first, then the
// first "charset=" or "encoding=" of its parts, in any letter case, the
// value with or without quotes), in lower case; "utf-8" when it names none.
std::string toOutputCharset(const TextOutTemplate& t);

// bytes (in the database's code page) in the character set charset:
// "utf-8" (also "utf8"), "windows-N" or "cpN" for a code page the program
// knows, "iso-8859-1" or "latin1". Any other name gives UTF-8
// (core/textcharset.h).
std::string toEncodeOutput(std::string bytes, const std::string& charset);

// A web page (path ending ".htm" or ".html", any letter case) with a
// <head> or <html> tag that names no character set gets a <meta charset>
// tag naming charset (UTF-8 for a name the program does not know, as it is
// then written) right after its <head> tag, else in a head of its own after
// the <html> tag, so that a browser reads its letters as written. Any other
// file, a fragment without either tag and a page that names a character
// set come back unchanged.
std::string toDeclareHtmlCharset(std::string page, const std::string& charset, const std::string& path);

// The letters of bytes (stored texts) that charset cannot hold, each once;
// "" for UTF-8 and for a name the program does not know (written as UTF-8).
QString toOutputUnfit(const std::string& bytes, const std::string& charset);

// Why the export to charset was not written: the sentence names the
// letters unfit and the character set (a text of the system: the letters
// may be ones the database lacks).
QString toOutputUnfitText(const QString& unfit, const std::string& charset);
