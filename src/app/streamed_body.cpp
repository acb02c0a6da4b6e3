#include "app/streamed_body.h"

#include <algorithm>

#include "app/json_body.h"
#include "app/json_value_builder.h"
#include "app/plain_lists.h"

namespace orv::app {
namespace {

using nlohmann::json;

// The element count of each top-level member whose value is an array, by the
// key as written (escapes left as they are), the last of a repeated key kept.
// Only a hint for reserving room: one quick pass over the text that counts
// the commas directly inside each such array.
std::vector<std::pair<std::string_view, std::size_t>> count_list_elements(std::string_view text) {
  std::vector<std::pair<std::string_view, std::size_t>> counts;
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  std::size_t string_start = 0;
  std::string_view last_string;
  std::string_view key;
  std::size_t commas = 0;
  bool counting = false;
  bool has_element = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
        last_string = text.substr(string_start, i - string_start);
      }
      continue;
    }
    if (counting && depth == 2 && c != ']' && c != ' ' && c != '\t' && c != '\n' && c != '\r') has_element = true;
    switch (c) {
      case '"':
        in_string = true;
        string_start = i + 1;
        break;
      case ':':
        if (depth == 1) key = last_string;
        break;
      case ',':
        if (counting && depth == 2) ++commas;
        break;
      case '[':
      case '{':
        if (depth == 1 && c == '[') {
          counting = true;
          has_element = false;
          commas = 0;
        }
        ++depth;
        break;
      case ']':
      case '}':
        --depth;
        if (counting && depth == 1) {
          counting = false;
          counts.emplace_back(key, has_element ? commas + 1 : 0);
        }
        break;
      default:
        break;
    }
  }
  return counts;
}

std::size_t expected_elements(const std::vector<std::pair<std::string_view, std::size_t>>& counts,
                              std::string_view key) {
  for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
    if (it->first == key) return it->second;
  }
  return 0;
}

// Sorts by key bytes and keeps the last of a repeated key. A record's handful
// of members is sorted in place, without the buffer a stable sort allocates.
void normalize(ObjectMembers& members) {
  constexpr std::size_t kSortInPlace = 32;
  if (members.size() <= kSortInPlace) {
    for (std::size_t i = 1; i < members.size(); ++i) {
      for (std::size_t j = i; j > 0 && members[j].first < members[j - 1].first; --j) {
        std::swap(members[j], members[j - 1]);
      }
    }
  } else {
    std::ranges::stable_sort(members, {}, &ObjectMembers::value_type::first);
  }
  auto last = members.begin();
  for (auto it = members.begin(); it != members.end(); ++it) {
    auto next = std::next(it);
    if (next != members.end() && next->first == it->first) continue;
    if (last != it) *last = std::move(*it);
    ++last;
  }
  members.erase(last, members.end());
}

class Handler final : public nlohmann::json_sax<json> {
 public:
  Handler(std::string_view text, std::span<const StreamedList> lists)
      : lists_(lists), body_size_(text.size()), counts_(count_list_elements(text)) {}

  json take_rest() { return std::move(rest_); }

  bool null() override { return value(json(nullptr)); }
  bool boolean(bool v) override { return value(json(v)); }
  bool number_integer(number_integer_t v) override { return value(json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return value(json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return value(json(v)); }
  bool string(string_t& v) override { return value(json(std::move(v))); }
  bool binary(binary_t&) override { return false; }  // JSON text has no binary values

  bool start_object(std::size_t) override { return open(json::object()); }
  bool start_array(std::size_t) override { return open(json::array()); }

  bool key(string_t& k) override {
    if (builder_.building()) {
      builder_.key(std::move(k));
    } else if (place_ == Place::TopObject) {
      top_key_ = std::move(k);
    } else {
      member_key_ = std::move(k);
    }
    return true;
  }

  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Where the next value lands when no value is being built.
  enum class Place {
    Top,            // the body itself
    TopObject,      // a member of the body's object
    List,           // an element of a streamed list
    ElementObject,  // a member of an object element of a streamed list
    Done,           // the body's value is complete
  };
  // What a value being built becomes once complete.
  enum class Target { Rest, Element, Member, Nothing };

  ListSink* sink_for(std::string_view key) const {
    for (const auto& list : lists_) {
      if (list.key == key) return list.sink;
    }
    return nullptr;
  }

  bool value(json v) {
    if (builder_.building()) {
      builder_.add(std::move(v));
      return true;
    }
    switch (place_) {
      case Place::Top:
        place_ = Place::Done;  // a scalar body: no member is present
        return true;
      case Place::TopObject:
        if (ListSink* sink = sink_for(top_key_)) sink->restart(false);
        rest_[top_key_] = std::move(v);
        return true;
      case Place::List:
        if (list_->wants_more()) list_->other_element(v);
        return true;
      case Place::ElementObject:
        if (list_->wants_more()) members_.emplace_back(std::move(member_key_), std::move(v));
        return true;
      case Place::Done:
        return false;
    }
    return false;
  }

  bool open(json container) {
    if (builder_.building()) {
      builder_.open(std::move(container));
      return true;
    }
    switch (place_) {
      case Place::Top:
        if (container.is_object()) {
          rest_ = json::object();
          place_ = Place::TopObject;
        } else {
          start_building(std::move(container), Target::Nothing);  // an array body: no member is present
        }
        return true;
      case Place::TopObject:
        if (ListSink* sink = sink_for(top_key_); sink && container.is_array()) {
          sink->restart(true);
          sink->expect(expected_elements(counts_, top_key_), body_size_);
          rest_.erase(top_key_);
          list_ = sink;
          place_ = Place::List;
          return true;
        }
        if (ListSink* sink = sink_for(top_key_)) sink->restart(false);
        start_building(std::move(container), Target::Rest);
        return true;
      case Place::List:
        if (container.is_object()) {
          members_.clear();
          place_ = Place::ElementObject;
        } else {
          start_building(std::move(container), Target::Element);
        }
        return true;
      case Place::ElementObject:
        start_building(std::move(container), Target::Member);
        return true;
      case Place::Done:
        return false;
    }
    return false;
  }

  bool close() {
    if (builder_.building()) {
      if (builder_.close()) finish_building();
      return true;
    }
    switch (place_) {
      case Place::TopObject:
        place_ = Place::Done;
        return true;
      case Place::List:
        list_ = nullptr;
        place_ = Place::TopObject;
        return true;
      case Place::ElementObject:
        if (list_->wants_more()) {
          normalize(members_);
          list_->object_element(members_);
        }
        place_ = Place::List;
        return true;
      case Place::Top:
      case Place::Done:
        return false;
    }
    return false;
  }

  void start_building(json container, Target target) {
    target_ = target;
    // A member of the body is an argument: its list of small integers is held as bytes.
    builder_.start(target == Target::Rest ? JsonValueBuilder::Arguments::Itself
                                          : JsonValueBuilder::Arguments::Nowhere);
    builder_.open(std::move(container));
  }

  void finish_building() {
    switch (target_) {
      case Target::Rest:
        rest_[top_key_] = builder_.take();
        return;
      case Target::Element:
        if (list_->wants_more()) list_->other_element(builder_.take());
        return;
      case Target::Member:
        if (list_->wants_more()) members_.emplace_back(std::move(member_key_), builder_.take());
        return;
      case Target::Nothing:
        place_ = Place::Done;
        return;
    }
  }

  std::span<const StreamedList> lists_;
  std::size_t body_size_;
  std::vector<std::pair<std::string_view, std::size_t>> counts_;
  Place place_ = Place::Top;
  json rest_;  // null unless the body is an object
  std::string top_key_;
  ListSink* list_ = nullptr;
  ObjectMembers members_;
  std::string member_key_;
  JsonValueBuilder builder_;
  Target target_ = Target::Nothing;
};

Result<json, std::string> read_exactly(std::string_view text, std::span<const StreamedList> lists) {
  if (auto refused = refuse_before_parsing(text)) return unexpected(std::move(*refused));
  Handler handler(text, lists);
  if (!json::sax_parse(text, &handler)) return unexpected(std::string(kBodyNotJson));
  return handler.take_rest();
}

// The rest of a body whose lists `read_keys` were read the quick way (each
// now `[]` in `rest`): its other lists and members, read exactly. Those lists
// held only objects of plain members, so the body nests too deeply exactly
// when the rest does: the rest alone is measured.
Result<json, std::string> read_rest(std::string_view rest, std::span<const StreamedList> lists,
                                    std::span<const std::string_view> read_keys) {
  std::vector<StreamedList> others;
  for (const auto& list : lists) {
    if (std::ranges::find(read_keys, list.key) == read_keys.end()) others.push_back(list);
  }
  auto members = read_exactly(rest, others);
  if (!members) return members;
  if (members->is_object()) {
    for (const auto key : read_keys) members->erase(std::string(key));
  }
  return members;
}

}  // namespace

Result<json, std::string> read_streamed_body(const std::string& text, std::span<const StreamedList> lists) {
  if (text.size() > kMaxBodyBytes) return unexpected(std::string(kBodyTooLarge));
  if (!lists.empty()) {
    if (auto read = read_plain_lists(text, lists)) return read_rest(read->rest, lists, read->keys);
  }
  return read_exactly(text, lists);
}

}  // namespace orv::app
