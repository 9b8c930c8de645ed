// The field and element actions: they work on one field of the context
// record as its host window shows it: write a text formula or a math
// formula into it ("textformula", "formula"), run its change or event
// action ("fieldaction"), focus it or open its change dialog ("navfield",
// "openchangeel"), empty it ("clearfield"), refresh its control
// ("refresh"), load or export its picture ("fieldimage", "fieldimage1",
// "fieldimage2"), spell-check it ("spellcheck"), link records to it
// ("make_mmr") or copy what it holds into a variable ("var_mmr",
// "var_root").
//
// p0 is a field reference ("<field id> <form id>"); "var_mmr" and
// "var_root" take a variable name in p0 and the reference in p1. Common
// checks before every key, in order: no record (id -1) ends all but the two
// variable keys silently; a record the user may not change is reported
// (text 4365/1 with the action's name) for all but those two; an unknown
// field (text 1357/0), a reference to another form (text 1357/1 with that
// form's name) and a field that form lacks (text 1357/0) end the action.
// Window steps go through actionDialogHooks().
#pragma once

// Registers the handlers of the field and element actions.
void bbInstallFieldActions();
