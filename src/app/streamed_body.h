// Reading a call's JSON text in one pass without building its whole tree: a
// member of the top-level object that holds a list of records is read element
// by element as it streams past (one element's members at a time), and only
// the other members are built as JSON values. A 100,000-row ledger batch thus
// never exists as a JSON tree. The values and the refusal texts are exactly
// those of parsing the body whole and reading each argument from it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "platform/large_buffers.h"
#include "records/read.h"

namespace orv::app {

// An object's members as nlohmann::json holds them: ascending key bytes, the
// last of a repeated key kept.
using ObjectMembers = std::vector<std::pair<std::string, nlohmann::json>>;

// Takes the elements of one streamed list member, in order.
class ListSink {
 public:
  virtual ~ListSink() = default;
  // The member's key was met (again: the last one wins), with an array as its
  // value or, when `is_list` is false, some other value left to the normal
  // reading.
  virtual void restart(bool is_list) = 0;
  // How many elements the list's text seems to hold, so the records can be
  // put in place once; `body_size` bounds what a hint may cost.
  virtual void expect(std::size_t elements, std::size_t body_size) = 0;
  // False once an element has failed: the elements behind it are not read.
  virtual bool wants_more() const = 0;
  // An object element's members, which the sink may take.
  virtual void object_element(ObjectMembers& members) = 0;
  // An element that is not an object (an array, or a value of another type).
  virtual void other_element(const nlohmann::json& element) = 0;
  // An object element whose members are all plain, from the quick reading:
  // false when it does not read that way (see records::read_plain_members).
  virtual bool plain_element(std::span<const records::PlainMember> members) = 0;
  // Back to never seen, holding nothing: a quick reading that gave up.
  virtual void clear() = 0;
};

struct StreamedList {
  std::string_view key;
  ListSink* sink;
};

// Every top-level member that was not streamed (a list key whose value is not
// an array stays here), or null when the body is not an object. Fails with the
// texts of parse_json_body. Lists of plain records are read the quick way
// first (see plain_lists.h), in place when the text has kBodyReadAhead bytes
// of room behind it.
Result<nlohmann::json, std::string> read_streamed_body(const std::string& text, std::span<const StreamedList> lists);

// A list of records read as it streams: the records, or the first element's
// reading error, as records::read of the whole array would give them.
template <records::RecordType R>
class RecordListSink final : public ListSink {
 public:
  enum class Seen { No, AsList, AsOtherValue };

  void restart(bool is_list) override {
    records_.clear();
    error_.reset();
    seen_ = is_list ? Seen::AsList : Seen::AsOtherValue;
  }
  void expect(std::size_t elements, std::size_t body_size) override {
    // A crafted body (commas only) must not reserve more than its own size twice over.
    records_.reserve(std::min(elements, 2 * body_size / sizeof(R)));
    platform::prefer_huge_pages(records_.data(), records_.capacity() * sizeof(R));
  }
  bool wants_more() const override { return !error_; }
  // Read in its place in the list rather than moved there.
  void object_element(ObjectMembers& members) override {
    if (auto error = records::read_object_members(members, records_.emplace_back())) {
      records_.pop_back();
      error_ = std::move(*error);
    }
  }
  void other_element(const nlohmann::json& element) override { take(records::read_as<R>(element)); }
  bool plain_element(std::span<const records::PlainMember> members) override {
    if (records::read_plain_members(members, records_.emplace_back())) return true;
    records_.pop_back();
    return false;
  }
  void clear() override {
    records_ = {};
    error_.reset();
    seen_ = Seen::No;
  }

  Seen seen() const { return seen_; }
  // Only for a list seen as an array.
  records::ReadResult<std::vector<R>> take_result() && {
    if (error_) return unexpected(std::move(*error_));
    return std::move(records_);
  }

 private:
  void take(records::ReadResult<R> record) {
    if (record) {
      records_.push_back(std::move(*record));
    } else {
      error_ = std::move(record.error());
    }
  }

  Seen seen_ = Seen::No;
  std::vector<R> records_;
  std::optional<std::string> error_;
};

}  // namespace orv::app
