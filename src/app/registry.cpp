#include "app/registry.h"

#include <cstdio>
#include <cstdlib>

#include "app/acting_user.h"

namespace orv::app {

namespace detail {

std::optional<std::string> admit(Call& call, const Access& access, std::vector<Mark> marks) {
  std::vector<Mark> acting;
  std::vector<Mark> limits;
  for (auto& mark : marks) (is_acting(mark.kind) ? acting : limits).push_back(std::move(mark));
  call.take_user();
  if (auto refused = check_acting_user(call.user(), acting)) return refused;
  return check_access(access, call.command(), call.user(), limits);
}

}  // namespace detail

void Registry::add(Command command) {
  if (commands_.contains(command.name)) {
    std::fprintf(stderr, "command %s is registered twice\n", command.name.c_str());
    std::abort();
  }
  auto name = command.name;
  commands_.emplace(std::move(name), std::move(command));
}

const Command* Registry::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  out.reserve(commands_.size());
  for (const auto& [name, command] : commands_) out.push_back(name);
  return out;
}

}  // namespace orv::app
