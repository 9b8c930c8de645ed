// File and font dialogs behind the model's forms.
//
// Filters keep the form the model stores: "description|pattern|description|
// pattern...", patterns separated by ";" ("Pictures|*.bmp;*.jpg|All|*.*"); a
// text without "|" is one pattern list ("*.*"). Answers with several files
// keep the form "folder" Chr(0) "name1" Chr(0) "name2"...; one file is its
// full path. Paths cross as UTF-8. The dialogs run through uiShowModal, so
// tests answer them with a responder (object names below).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

#include "core/fontrec.h"

inline constexpr char kOpenDialogObjectName[] = "kzmOpenFileDialog";
inline constexpr char kSaveDialogObjectName[] = "kzmSaveFileDialog";
inline constexpr char kFontDialogObjectName[] = "kzmFontDialog";

// The Qt name filters of a model filter.
QStringList uiFileFilters(std::string_view filter);
// The extension a save dialog adds to a name typed without one, for a Qt
// name filter that names exactly one plain extension ("Files (*.zqd)" gives
// "zqd"); "" for "*", several patterns or a wildcard in the extension.
QString uiFilterSuffix(const QString& nameFilter);
// The answer text of chosen files (empty list: "").
std::string uiFileAnswer(const QStringList& paths);

// The open-file dialog: title, proposed file name (may hold a folder), several
// files allowed or not. The answer as above, or nullopt when cancelled.
std::optional<std::string> uiOpenFileDialog(std::string_view filter, std::string_view title,
                                            std::string_view proposedName, bool multiSelect);
// The save-file dialog; with confirmOverwrite an existing file is confirmed
// by the dialog. The chosen path, or nullopt when cancelled.
std::optional<std::string> uiSaveFileDialog(std::string_view filter, std::string_view title,
                                            std::string_view proposedName, bool confirmOverwrite);
// The font dialog, starting from a font; the chosen font, or nullopt when
// cancelled. The chosen family name is kept as the model's font name.
std::optional<FontRec> uiFontDialog(const FontRec& initial, std::string_view title);
