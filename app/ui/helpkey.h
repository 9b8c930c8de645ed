// F1 anywhere in the program: the help page of the window in use.
//
// A window names its page once (uiSetHelpTopic), or, when the page depends
// on what is in use inside it (the main window's panes, a tabbed dialog),
// gives a finder that is asked with the widget holding the keyboard. A
// window that names nothing but shows a Help button has that button pressed,
// so F1 and the button always agree; one that has neither answers with the
// page of the window it was opened from. The key filter is installed once by the
// program (uiInstallHelpKey); a window's own F1 shortcut (a Help menu item
// with F1) still takes the key first.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

using HelpTopicFinder = std::function<std::string(QWidget* focus)>;

// The help page of calendar folders (the folder view, its keys and how its
// records are chosen).
inline constexpr const char* kCalendarHelpTopic = "folders.htm#calendar";

// Names the help topic of window ("printing.htm", "queries.htm#find").
void uiSetHelpTopic(QWidget& window, const std::string& topic);
// Gives window a finder; an empty answer falls back to the named topic.
void uiSetHelpTopicFinder(QWidget& window, HelpTopicFinder finder);

// Notes on window the topic of the window it is opened from (opener's
// widget with the keyboard): a shared chooser or question that names no
// page of its own and has no Help button answers F1 with its opener's page,
// not the contents; inside a HelpTopicScope, the scope's topic instead.
// The modal routine calls it for every window it shows.
void uiInheritHelpTopic(QWidget& window, QWidget* opener);

// While it lives, a window opened through the modal routine that names no
// page of its own answers F1 with topic instead of its opener's page: a
// shared chooser opened for one purpose (the records of a calendar, asked
// from the main window's menu) answers with that purpose's page, not with
// the page of the pane that happened to hold the keyboard. Scopes nest; the
// innermost holds.
class HelpTopicScope {
public:
    explicit HelpTopicScope(std::string topic);
    ~HelpTopicScope();
    HelpTopicScope(const HelpTopicScope&) = delete;
    HelpTopicScope& operator=(const HelpTopicScope&) = delete;

private:
    std::string previous_;
};

// The topic for F1 pressed in widget: the first finder or named topic on the
// way from widget up to its window. "" when none names one.
std::string uiHelpTopicFor(QWidget* widget);

// Installs the application's F1 filter: F1 (without modifiers) opens
// uiHelpTopicFor(the widget with the keyboard) through show; without a
// topic, a visible Help button of that window is clicked; else show("")
// opens the contents. Installing again replaces show.
void uiInstallHelpKey(std::function<void(const std::string&)> show);
