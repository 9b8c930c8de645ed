// The main window's attachments and links menu items: each calls the
// record-level action of the attachments layer (forms/attlinks.h) with the
// main window as host and its current record.
#pragma once

#include <cstdint>

class MainForm;

// Connects mnuAddFiles (adding files), mnuAttMan (the attachment manager),
// the attachment items mnuAtt2 (opening attachment Index), mnuAddLink
// (adding a link), mnuRecLinkDel (removing links) and the link items
// mnuRecLinks2 (the record whose id is the item's data, opened by the
// deferred work through PendingRecordLink). A failure
// inside an action is logged and goes no further.
// Each time the record menu or its attachments or links menu opens, its
// items are brought up to date (mwSyncRecordMenus).
void mwAttachRecordMenus(MainForm& m);
// Shows in m's own attachments and links menus what frFillRecMenus last
// filled into the window's record menus (m.recordMenus): the items with
// their captions, data and visibility (surplus ones hidden), the enabled
// states of the two menus and their separators' visibility. A disabled one
// of the two says why in its tooltip (text kEmptyRecordMenusText, line 0
// the attachments, 1 the links).
void mwSyncRecordMenus(MainForm& m);
inline constexpr int16_t kEmptyRecordMenusText = 6424;
