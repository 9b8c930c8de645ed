// The Scripting.Dictionary object of the runtime library: items stored
// under keys, kept in the order they were added.
#pragma once

#include <memory>

namespace vbs {

class ScriptObject;

// A new empty dictionary. Members: Add key, item (457 when the key exists);
// Item(key) (the default member; reading a missing key adds it as Empty;
// writing adds or replaces); Key(old) = new (32811 when old is missing, 457
// when new exists); Exists(key); Remove key (32811 when missing);
// RemoveAll; Keys and Items (arrays in order); Count; CompareMode (0
// binary, 1 text; changeable only while empty, else 5). For Each gives the
// keys. Keys of different kinds differ (1 and "1"); numbers compare by
// value (1 and 1.0 are one key); objects by identity; Null or an array as
// a key is 13.
std::shared_ptr<ScriptObject> makeDictionaryObject();

}  // namespace vbs
