// Zip archives made by the tests: the packages of .docx and .odt documents.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kzmtest {

// A zip archive of the entries (name, content); deflated or stored.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries, bool deflated = true);

}  // namespace kzmtest
