// The property panel's pages, title, element menus and sheet lists: which
// frames the chosen page entry shows for the kind in the panel, the title
// above them, the enabled, ticked and visible states of the element
// commands of the Edit menu, and the lists of the form's sheets. They read
// the model and the panel and change only controls.
#pragma once

class Control;

// Shows the frames of the chosen page entry (none for a multi-selection,
// whose list takes the panel's place) and hides every other.
void edShowPropertyPage();
// Top 480 and Height 2535 twips.
void edPlacePageFrame(Control& frame);
// Draws the name, " - " and the page entry's caption above the frames.
void edDrawPageTitle();
// The element commands of the Edit menu for the element, the form or the
// multi-selection in the panel.
void edUpdateContextMenus();
// The form's sheets into the sheet list tabList(0) and the sheet menu.
void edFillSheetList();
