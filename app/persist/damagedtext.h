// Texts that bytes written over a file leave behind: control codes that no
// text the program stores holds. The file has no checksums, so this is how
// a damaged text is told from a text; the head's users and groups (whose
// texts decide the menus a user gets) are looked at and mended with it.
#pragma once

#include <string_view>

// True when text holds a control code that no stored text holds (the
// program keeps tab, line ends, form feeds and its own separators 1 and 5
// to 8, 30, 31 in texts, never the others).
bool neHoldsStrayControl(std::string_view text);

// The number of groups and users of the loaded head (GroupList, UserList)
// with a text (a group's name, description and settings, a user's login,
// comments and further settings) that holds such codes.
int neDamagedUsersAndGroups();

// Puts those texts back as a new database has them: a group's settings
// become its defaults (every ability), its description empty and its name
// "Group <id>"; a user's comments and further settings empty and its login
// "User <id>". The number of groups and users mended.
int neMendUsersAndGroups();
