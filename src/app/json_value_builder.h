// Building one JSON value from a parser's events, as nlohmann's own builder
// does (an object's repeated key keeps its last value), except that an array
// that is a command's argument gathers its elements as bytes while every one
// so far is an integer from 0 to 255: a long list of small numbers (a file
// sent as numbers) then takes a byte an element instead of a JSON value each.
// Both ways of reading a body (whole, or streamed) build their values here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv::app {

// An argument array of at least this many integers from 0 to 255 is held as
// bytes (a JSON binary value, one byte an element) rather than as that many
// JSON values, sixteen times the size. The readers of lists take it as the
// array it was.
inline constexpr std::size_t kByteListMinimum = 1024;

class JsonValueBuilder {
 public:
  // Where the command's arguments are in the value built: its members (a
  // whole body), the value itself (one argument), or nowhere.
  enum class Arguments { Members, Itself, Nowhere };

  // Starts a new value; the previous one must have been taken.
  void start(Arguments arguments);
  // True while a container of the value is open.
  bool building() const { return !open_.empty(); }

  void key(std::string name) { key_ = std::move(name); }
  void add(nlohmann::json value);
  void open(nlohmann::json container);
  // True when the outermost container has just closed.
  bool close();
  nlohmann::json take() { return std::move(root_); }

 private:
  nlohmann::json* place(nlohmann::json value);
  // The byte run so far becomes ordinary elements: something else came.
  void spill_bytes();

  Arguments arguments_ = Arguments::Members;
  nlohmann::json root_;
  std::vector<nlohmann::json*> open_;  // the arrays and objects being filled, innermost last
  std::string key_;
  std::optional<std::vector<std::uint8_t>> bytes_;  // the open argument array's bytes
};

}  // namespace orv::app
