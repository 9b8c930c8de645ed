// Reading the keys of a chart definition: numbers by ParGetNum, per-data-set
// keys with the data set's index appended in decimal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/partext.h"

inline int32_t cdNum(const std::string& def, std::string_view key) { return ParGetNum(def, key); }
// The key of data set i ("cd_ds_src" and 0 give "cd_ds_src0").
inline std::string cdDsKey(std::string_view name, int32_t i) { return std::string(name) + std::to_string(i); }
