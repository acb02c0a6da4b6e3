// A private X display for tests of the real window: an Xvfb server on a free
// display number, pointed to by DISPLAY while it lives.
#pragma once

#include <sys/types.h>

#include <string>

namespace orv::test {

class VirtualDisplay {
 public:
  // Starts Xvfb (1400x900, 24-bit) and sets DISPLAY; ok() tells whether it did.
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return pid_ > 0 && !name_.empty(); }
  const std::string& name() const { return name_; }  // ":N"
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
};

}  // namespace orv::test
