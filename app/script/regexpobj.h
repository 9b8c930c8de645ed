// The RegExp object of the runtime library ("New RegExp" and
// CreateObject("VBScript.RegExp")) and the Matches, Match and SubMatches
// objects its Execute gives. Searching runs on QRegularExpression; texts
// cross through the codec, so positions count the stored bytes.
#pragma once

#include <memory>

namespace vbs {

class ScriptObject;

// A new RegExp: Pattern "", IgnoreCase, Global and Multiline False.
// Members: Pattern, IgnoreCase, Global, Multiline (read and write);
// Test(text) -> Boolean; Execute(text) -> Matches (Count, Item(i), default
// Item, For Each); Replace(text, replacement) with $1..$9, $& and $$.
// Each Match has Value (default), FirstIndex (from 0), Length and
// SubMatches (Count, Item(i); "" for a group that took no part, as Empty).
// A pattern the engine rejects raises 5017 "Syntax error in regular
// expression" from Test, Execute and Replace.
std::shared_ptr<ScriptObject> makeRegExpObject();

}  // namespace vbs
