// The main window's help topic for F1 (see helptopic.h).
#include "mainwin/helptopic.h"

#include "mainwin/mainform.h"
#include "ui/helpkey.h"

namespace {

bool inside(const QWidget* focus, const QWidget& pane) {
    for (const QWidget* w = focus; w; w = w->parentWidget())
        if (w == &pane) return true;
    return false;
}

}  // namespace

std::string mwHelpTopicFor(MainForm& m, const QWidget* focus) {
    struct Pane {
        const QWidget* widget;
        const char* topic;
    };
    const Pane panes[] = {
        {&m.MainList, "folders.htm#tree"},
        {&m.TreeWB, "folders.htm#tree"},
        {&m.MainGrid, "folders.htm#list"},
        {&m.ReportList, "queries.htm#results"},
        {&m.MReportList, "queries.htm#results"},
        {&m.ReportPic, "queries.htm#results"},
        {&m.MReportPic, "queries.htm#results"},
        {&m.RootChartPic, "charts.htm"},
        {&m.xCal, kCalendarHelpTopic},
        {m.xDatesMade() ? &m.xDates() : nullptr, kCalendarHelpTopic},
        {&m.RootWB, "folders.htm#page"},
        {&m.RecordBarPic, "folders.htm#record"},
    };
    for (const Pane& p : panes)
        if (p.widget && inside(focus, *p.widget)) return p.topic;
    // A control of the record's form: on the main window itself, outside
    // the panes above and the window's own bars.
    if (focus && focus != &m && focus->window() == &m && inside(focus, *m.MainClient) && focus != m.MainClient)
        return "folders.htm#record";
    return "folders.htm";
}

void mwAttachHelpTopics(MainForm& m) {
    uiSetHelpTopicFinder(m, [&m](QWidget* focus) { return mwHelpTopicFor(m, focus); });
}
