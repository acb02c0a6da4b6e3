// Until the window lands, the program opens (creating if needed) the main
// database and prints where it lives.
#include <cstdio>

#include "modules/auth/auth_db.h"

int main() {
  auto conn = orv::auth::open_auth_db();
  if (!conn) {
    std::fprintf(stderr, "%s\n", conn.error().display().c_str());
    return 1;
  }
  std::printf("%s\n", orv::auth::auth_db_path().string().c_str());
  return 0;
}
