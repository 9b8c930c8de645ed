// Tab strip: a row of tabs addressed by unique keys, each with a caption;
// one tab is selected at a time. The script editor chooses its tree pane
// with one.
//
// Click fires when the selected tab changes, by the user or by code
// (SetSelectedKey); selecting the tab already selected fires nothing, and
// neither does adding or removing tabs (the first tab added becomes the
// selected one quietly).
#pragma once

#include <QTabBar>

#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"

class TabStrip : public QTabBar, public Control {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Adds a tab at the end. False, nothing added, for an empty key or one
    // already used.
    bool AddTab(std::string_view key, std::string_view caption);
    // Removes every tab.
    void ClearTabs();
    int TabCount() const { return count(); }
    // Key and caption of the tab at a position (from 0); "" outside.
    std::string TabKey(int position) const;
    std::string TabCaption(int position) const;
    bool HasTab(std::string_view key) const { return position(key) >= 0; }
    // The selected tab's key; "" when there are no tabs.
    std::string SelectedKey() const;
    // Selects the tab of a key (firing Click when it was not selected);
    // false for a key no tab has.
    bool SetSelectedKey(std::string_view key);

signals:
    void Click();

private:
    int position(std::string_view key) const;

    std::vector<std::string> keys_;
    bool quiet_ = false;
};
