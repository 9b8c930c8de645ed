// The update check of the Welcome window's update button: asks the update
// service whether a newer build exists, tells the user, and offers to open
// the download page. Runs only when the user presses the button.
#pragma once

#include <string>

// The update service's address: the build setting KZM_UPDATE_URL, empty by
// default (the Welcome window then hides its update button).
std::string suUpdateUrl();

// Fetches url (webGet, user agent "KZM_VN/<build label>") and reads the
// reply "***TXR_UPDATE***" + fields each ended by "***": not at the start
// or no reply: text 6310/0; fewer than 8 fields or field 2 not 1: text
// 6310/1 (style 48). Field 3 differing from the build label (exact text):
// the question (style 67) naming field 4, 5 and 3, and Yes opens field 6
// when it is an http or https address; the same build: the information
// message (style 64).
void suRunUpdateCheck(const std::string& url);
