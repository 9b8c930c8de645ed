// The action engine's services and their defaults.
#include "actionhooks.h"

#include <QClipboard>
#include <QGuiApplication>

#include "actionline.h"
#include "core/codec.h"
#include "persist/lookups.h"
#include "scriptrun.h"

namespace {

ActionHooks& hooksInstance() {
    static ActionHooks hooks;
    return hooks;
}

// The clipboard of a run without an application object: one text.
std::string& memoryClipboard() {
    static std::string text;
    return text;
}

void setDefaults(ActionHooks& h) {
    h = ActionHooks{};
    h.runScriptText = bbRunScriptTextNow;
    h.describeActionLine = [](const std::string& line, bool /*codeForm*/) {
        return bbPlainDescribeActionLine(line);
    };
    h.recordReadable = neIsRecordReadable;
    memoryClipboard().clear();
    // The desktop's clipboard once the program has its application object
    // (its text read and written in the database's text store, as another
    // window of the program, with another database, may have put it there;
    // a letter the database lacks is marked as in a fetched page's text, so
    // that a field refuses it and names it);
    // a text kept for the run before that (tools, headless tests).
    h.clipboardText = [] {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return codecFromQStringMarked(QGuiApplication::clipboard()->text());
        return memoryClipboard();
    };
    h.setClipboardText = [](const std::string& text) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::clipboard()->setText(codecToQString(text));
        else
            memoryClipboard() = text;
    };
}

}  // namespace

ActionHooks& actionHooks() {
    static const bool once = [] {
        setDefaults(hooksInstance());
        return true;
    }();
    (void)once;
    return hooksInstance();
}

void actionHooksReset() {
    setDefaults(hooksInstance());
}
