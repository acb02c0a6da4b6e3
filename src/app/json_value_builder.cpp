/*
 * Places each parser event into the value being built: place puts a value into the innermost open
 * container, or makes it the root. open recognises a command's argument array and starts a byte
 * run, add diverts unsigned integers up to 255 into that run, and close turns a run of
 * kByteListMinimum or more into a JSON binary value. Anything else arriving inside the argument
 * spills the run back into ordinary elements first, keeping the order.
 */
#include "app/json_value_builder.h"

namespace orv::app {

using nlohmann::json;

void JsonValueBuilder::start(Arguments arguments) {
  arguments_ = arguments;
  root_ = json();
  open_.clear();
  bytes_.reset();
}

void JsonValueBuilder::add(json value) {
  // Only unsigned integers qualify: -1 arrives as a signed integer and 256 exceeds 0xFF, so both
  // go to place, which spills the run.
  if (bytes_ && value.is_number_unsigned() && value.get<json::number_unsigned_t>() <= 0xFF) {
    bytes_->push_back(static_cast<std::uint8_t>(value.get<json::number_unsigned_t>()));
    return;
  }
  place(std::move(value));
}

void JsonValueBuilder::open(json container) {
  // Itself: the root array is the argument; Members: an array directly inside the root object is;
  // Nowhere marks no array.
  const bool argument = container.is_array() &&
                        ((arguments_ == Arguments::Itself && open_.empty()) ||
                         (arguments_ == Arguments::Members && open_.size() == 1 && open_.back()->is_object()));
  // Placed before it is pushed, so the new container lands in its parent and open_ keeps a pointer
  // to it there.
  open_.push_back(place(std::move(container)));
  if (argument) bytes_.emplace();
}

bool JsonValueBuilder::close() {
  if (bytes_) {
    // Only the argument array itself can close with its bytes still gathered.
    if (bytes_->size() >= kByteListMinimum) {
      *open_.back() = json::binary(std::move(*bytes_));
    } else {
      spill_bytes();
    }
    bytes_.reset();
  }
  open_.pop_back();
  return open_.empty();
}

json* JsonValueBuilder::place(json value) {
  if (open_.empty()) {
    root_ = std::move(value);
    return &root_;
  }
  // A nested container or a non-byte value spills the run first, so the earlier bytes keep their
  // place.
  if (bytes_) spill_bytes();
  json& parent = *open_.back();
  if (parent.is_array()) {
    parent.push_back(std::move(value));
    return &parent.back();
  }
  // operator[] on an object overwrites a repeated key, so its last value wins.
  json& slot = parent[key_];
  slot = std::move(value);
  return &slot;
}

void JsonValueBuilder::spill_bytes() {
  json& array = *open_.back();
  array.get_ref<json::array_t&>().reserve(bytes_->size());
  for (const std::uint8_t byte : *bytes_) array.push_back(json(byte));
  bytes_.reset();
}

}  // namespace orv::app
