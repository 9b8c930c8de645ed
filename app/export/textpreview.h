// The template editor's preview window: the text a template writes for the
// first records, shown read-only in a window of its own with a Close
// button, so that trying a template leaves no file for the user to find.
#pragma once

#include <QString>

// Object names of the window and its text.
inline constexpr char kTextPreviewObjectName[] = "kzmTextPreview";
inline constexpr char kTextPreviewTextObjectName[] = "kzmTextPreviewText";

// Shows text in the preview window titled title, modally, until the user
// closes it (Close, Escape or the close box).
void toShowTextPreview(const QString& title, const QString& text);
