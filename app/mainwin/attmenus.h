// The main window's attachments and links menu items: each calls the
// record-level action of the attachments layer (forms/attlinks.h) with the
// main window as host and its current record.
#pragma once

class MainForm;

// Connects mnuAddFiles (adding files), mnuAttMan (the attachment manager),
// the attachment items mnuAtt2 (opening attachment Index), mnuAddLink
// (adding a link), mnuRecLinkDel (removing links) and the link items
// mnuRecLinks2 (opening the record whose id is the item's data). A failure
// inside an action is logged and goes no further.
void mwAttachRecordMenus(MainForm& m);
