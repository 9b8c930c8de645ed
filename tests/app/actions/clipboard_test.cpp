// The "clipboard" variable of scripts reads and writes the desktop's
// clipboard in the open database's text store: a text another window of the
// program put there (from another database, perhaps in another text store)
// arrives with the same letters.
#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "actions/actionhooks.h"
#include "core/codec.h"

namespace {

TEST(ActionClipboard, TextsTravelInTheTextStoreOfTheOpenDatabase) {
    const QString name = QString::fromUtf8("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9""e");
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    ActionHooks& hooks = actionHooks();
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode);
        codecSetUnicode(unicode);
        const std::string stored = codecFromQString(name);  // 1252 or UTF-8
        clipboard->setText(name);
        EXPECT_EQ(hooks.clipboardText(), stored);
        clipboard->clear();
        hooks.setClipboardText(stored);
        EXPECT_EQ(clipboard->text(), name);
    }
    codecSetUnicode(false);
}

}  // namespace
