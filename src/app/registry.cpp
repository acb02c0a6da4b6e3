#include "app/registry.h"

#include <cstdio>
#include <cstdlib>

namespace orv::app {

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
