// The two panels that describe the open folder (RootNow): the folder strip
// RootInfPic across the top of the folder's area (icon, name, colour, and
// the comment or the groove leading to the folder's toolbar) and the
// folder page RootsPic under the folder's view (which view control shows,
// the empty-folder message, the locked box for a user without access).
#pragma once

// Paints the folder strip as wide as the screen in the folder's colour,
// then either the corner groove (the folder has its own toolbar) or the
// folder's comment ("Comments:" when it is blank) in the colour's contrast
// colour, which the record counter label takes too; InfoTitleWidth becomes
// the width of the folder's name on the strip. Nothing without RootInfPic.
void frDrawInfoPanel();

// Whether the shown folder strip is to be drawn again: it is wider than
// drawn, or the control its name stops before (the record counter) moved
// since, as the first layout after a database opens and a counter that
// changed its width do (a name cut for a counter that stood further left
// would stay cut).
bool frInfoPanelOutdated();

// Paints the folder page when it is shown: for a user with read access the
// web view, chart and calendar are shown by content type (none in result
// mode) and an empty record folder gets its message (its root_norecmsg, or
// text 620's two lines) centred; without access the web view and calendar
// are hidden and the locked box is drawn (text 253 line 1 as its title,
// text 253 line 4 and the folder's comment wrapped below it, text 254 line
// 2 in red). Then the date picker shows only beside a visible calendar of a
// folder with xcal_showdates 1. Nothing without RootsPic.
void frDrawRootPanel();
