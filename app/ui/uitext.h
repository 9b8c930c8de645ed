// Texts crossing between the model and the widgets.
//
// The model keeps texts as the stored bytes (single-byte code page) with CR LF
// between lines; widgets take QString with "\n" between lines. Every text that
// enters or leaves a control passes through these two routines.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Stored bytes to a widget text: decoded in the code page in use; CR LF (and a
// lone CR) become "\n". A letter marked by codecFromQStringMarked (a file's
// name in a message, core/sysnames.h) is shown as itself.
QString uiToWidget(std::string_view bytes);
// A widget text to stored bytes: encoded in the code page in use ("?" for
// characters it lacks); every "\n" becomes CR LF.
std::string uiFromWidget(const QString& text);
