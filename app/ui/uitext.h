// Texts crossing between the model and the widgets.
//
// The model keeps texts as the stored bytes (single-byte code page) with CR LF
// between lines; widgets take QString with "\n" between lines. Every text that
// enters or leaves a control passes through these two routines.
#pragma once

#include <QString>

#include <string>
#include <string_view>

class QWidget;

// Stored bytes to a widget text: decoded in the code page in use; CR LF (and a
// lone CR) become "\n". A letter marked by codecFromQStringMarked (a file's
// name in a message, core/sysnames.h) is shown as itself.
QString uiToWidget(std::string_view bytes);
// A widget text to stored bytes: encoded in the code page in use ("?" for
// characters it lacks); every "\n" becomes CR LF.
std::string uiFromWidget(const QString& text);

// The same in a given text store (65001: UTF-8; else a single-byte code
// page): for the texts of a database that is not the open one.
QString uiToWidget(std::string_view bytes, int page);
std::string uiFromWidget(const QString& text, int page);

// A box whose text is written to another database than the open one (the
// database the new-database wizard makes) carries that database's text
// store: the checks of ui/storedbox.h refuse by it, and the box's own
// Text() and SetText() (TextBox, TextBoxM; a TreeViewCtl's nodes and label
// edits) convert in it. Set on the box or on a window holding it.
void uiSetTargetPage(QWidget& box, int page);
// The text store box is written to: the one set on it or on a window
// holding it, else the open database's (codecCodePage()).
int uiTargetPage(const QWidget& box);
