// A window's menu bar that shows only while one of its menus is shown: a
// window whose menus are all hidden (a record window on a new record) keeps
// no empty strip. The access key of a hidden menu does nothing, as the
// menu is not there to open.
#pragma once

#include <QMenuBar>

class ShownMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit ShownMenuBar(QWidget* parent = nullptr);

    // True when at least one menu of the bar is shown.
    bool HasShownMenu() const;

protected:
    void actionEvent(QActionEvent* event) override;
    bool event(QEvent* event) override;
};
