// Launchers of the big editors of later libraries: the query editor and the
// export-template editor with its group list. The windows are reached
// through dialogTargets().
#pragma once

#include <cstdint>
#include <string>

// The query editor on queryId: nothing (0) without operation right 0, or
// after neIsAdmin refused. Pick mode shows OK and the caption (text 1201/0
// when not picking or empty), else Test. Returns the query current when it
// closed; its cancel state goes to SelectFieldForm.CancelButt.Tag.
int32_t suOpenQueryEditor(int32_t queryId, bool pick, const std::string& caption, int32_t filterFormId);

// The export-template group (0..4) chosen from texts 3650/0..4 (caption
// 3653/0); a cancel gives 0 and the list's cancel signal.
int16_t suPickExportTemplateGroup();

// The export-template editor on a group (-1: asked first; a cancel ends)
// after the local-mode and full-rights checks. A group without templates
// asks (1752/0) to make one (wizard 8 with "1") and, when made, opens
// again; the editor shown and left without templates opens again.
void suOpenTextOutEditor(int16_t group, int16_t formIndex, int16_t templateIndex);
