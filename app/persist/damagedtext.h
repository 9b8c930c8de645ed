// Texts that bytes written over a file leave behind: control codes that no
// text the program stores holds. The file has no checksums, so this is how
// a damaged text is told from a text; the head's users and groups (whose
// texts decide the menus a user gets) are looked at and mended with it.
#pragma once

#include <cstdint>
#include <string_view>

// True when text holds a control code that no stored text holds (the
// program keeps tab, line ends, form feeds and its own separators 1 and 5
// to 8, 30, 31 in texts, never the others).
bool neHoldsStrayControl(std::string_view text);

// Field numbers a record may hold: a form's own fields count up from 1 (no
// form makes anywhere near kHighestFieldId of them); system fields, group
// rights and relation link lists lie between kLowestFieldId and -1. A
// record may keep a field its form does not have (an element deleted in
// the designer, a field set by a script or a network client for another
// form), so the form does not narrow this.
inline constexpr int32_t kLowestFieldId = -1300000;
inline constexpr int32_t kHighestFieldId = (1 << 20) - 1;
bool neFieldIdPossible(int32_t fieldId);

// True when the value a record keeps in field fieldId holds bytes that no
// path of the program writes there, the way bytes written over a text
// leave them: control codes neHoldsStrayControl names, except where the
// program stores binary values itself: a relation link list (its ids' raw
// bytes, any byte; every field from kLowestFieldId to -200001) and the
// compiled part of a formula value (after its "*opt:"; the formula text
// before it is looked at).
bool neFieldValueDamaged(int32_t fieldId, std::string_view value);

// Whether a field of a record element that reads whole holds such bytes:
// all its texts are looked at in one pass, field by field only when that
// pass finds a code.
struct RecordElementView;
bool neRecordElementTextsDamaged(const RecordElementView& view);

// The number of groups and users of the loaded head (GroupList, UserList)
// with a text (a group's name, description and settings, a user's login,
// comments and further settings) that holds such codes.
int neDamagedUsersAndGroups();

// Puts those texts back as a new database has them: a group's settings
// become its defaults (every ability), its description empty and its name
// "Group <id>"; a user's comments and further settings empty and its login
// "User <id>". The number of groups and users mended.
int neMendUsersAndGroups();
