// Value types that the records hold beyond integers, texts and booleans.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv::records {

// A JSON object of texts whose keys are data (the accountant's item
// overrides). std::map orders keys by their bytes, which is the order the map
// is held and written in.
using TextMap = std::map<std::string, std::string>;

// Any JSON value (a filing's payload). nlohmann::json holds object members in
// a std::map, so every object at every depth is sorted by key bytes.
using JsonValue = nlohmann::json;

// A byte buffer sent as an array of whole numbers 0..255.
using Bytes = std::vector<std::uint8_t>;

}  // namespace orv::records
