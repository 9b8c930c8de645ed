// The record-link and attachment actions as the form runtime serves them:
// "links", "attach", "attach_create" and "attach_del" do their work in the
// action engine (actions/attachactions.h), then rebuild the attachment and
// link menus of the form window that ran them and, for the record the main
// window shows, its strip of attachments and links.
#pragma once

// Registers the four actions. The program calls it once at start-up.
void frInstallAttachActions();
