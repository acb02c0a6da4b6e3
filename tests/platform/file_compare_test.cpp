// Comparing a file handed in again with a stored copy: equal bytes only, and
// never a wait on a FIFO or a read of a device put where a file was.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/file_compare.h"
#include "platform/regular_file.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace orv::platform {
namespace {

namespace fs = std::filesystem;

TEST(SameFileContents, EqualBytesOnlyAndNeverAFifoOrDevice) {
  test::TempDir dir;
  std::string big(200000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  test::write_file(dir / "a.pdf", big);
  test::write_file(dir / "b.pdf", big);
  big.back() ^= 1;
  test::write_file(dir / "c.pdf", big);
  ASSERT_EQ(::mkfifo((dir / "pipe.pdf").c_str(), 0600), 0);
  fs::create_symlink(dir / "pipe.pdf", dir / "link.pdf");

  EXPECT_TRUE(same_file_contents(dir / "a.pdf", dir / "b.pdf"));
  EXPECT_FALSE(same_file_contents(dir / "a.pdf", dir / "c.pdf"));
  for (const fs::path& other :
       {dir / "pipe.pdf", dir / "link.pdf", fs::path("/dev/zero"), dir.path(), dir / "none.pdf"}) {
    EXPECT_FALSE(same_file_contents(dir / "a.pdf", other)) << other;
    EXPECT_FALSE(same_file_contents(other, dir / "a.pdf")) << other;
  }
  const auto fifo = RegularFile::open(dir / "pipe.pdf");
  ASSERT_FALSE(fifo);
  EXPECT_EQ(fifo.error(), std::errc::invalid_argument);
}

}  // namespace
}  // namespace orv::platform
