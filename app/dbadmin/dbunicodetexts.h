// The rewrite of one stored text of an older database as UTF-8, for the
// conversion to Unicode text storage (dbunicode.h): every text packed inside
// it too (actions/storetexts.h).
#pragma once

#include "actions/storetexts.h"
#include "codepages.h"

class UnicodeTexts : public StoreTexts {
public:
    // page: the single-byte code page the database stores its texts in.
    explicit UnicodeTexts(int page) : StoreTexts(page, cp::kUtf8) {}
};
