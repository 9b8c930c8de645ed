// The text export tests' fixture: a temporary database with one form and
// two records built in code, the records layer reset and the expander
// registered.
//
//   form 10 "Goods": 3 Name (text), 4 Price (number), 5 Arrived (date),
//                    1 Photo (image), 6 Total (formula "7"), 7 Word (text)
//   record 101: Name "Lamp <big>", Price 2, Arrived 2024-03-05, Photo a
//               stored file added from ".../shots/lamp.pn-g", Word "total"
//   record 102: Name "Chair", Price 12.5, Word "[Name]" (a bracket in a
//               value)
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/varframe.h"
#include "persist/model.h"
#include "persist_fixture.h"

namespace kzmtest {

class ExportTest : public PersistDbTest {
protected:
    static constexpr int32_t kForm = 10;
    static constexpr int32_t kName = 3, kPrice = 4, kArrived = 5, kPhoto = 1, kTotal = 6, kWord = 7;

    void SetUp() override;
    void TearDown() override;

    int32_t formIndex_ = 0;
    int32_t fileId_ = 0;
    RecordRec lamp_, chair_;
    VarFrame vars_;
};

}  // namespace kzmtest
