// OCR with the real Tesseract on an image the test renders with ImageMagick,
// and with stand-in programs that hang, fail or are missing.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engagement_fixture.h"
#include "modules/engagements/ocr.h"

namespace orv::engagements {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Debian's ImageMagick (a stand-in "convert" may come first on PATH).
constexpr const char* kConvert = "/usr/bin/convert";

// Renders `text` in black on white as a PNG.
fs::path render_png(const fs::path& dir, const std::string& name, const std::string& text) {
  const auto png = dir / name;
  const std::string command = std::string(kConvert) +
                              " -size 700x160 xc:white -font DejaVu-Sans -pointsize 56 -fill black "
                              "-annotate +20+100 '" + text + "' '" + png.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return png;
}

// An executable shell script standing in for Tesseract.
fs::path stand_in(const fs::path& dir, const std::string& name, const std::string& body) {
  const auto path = dir / name;
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

class Ocr : public test::EngagementTest {};

TEST_F(Ocr, TheRealTesseractReadsARenderedWord) {
  const auto png = render_png(sandbox_.root(), "word.png", "Ledger 2024");
  auto text = run_tesseract_ocr(png.string());
  ASSERT_TRUE(text) << text.error().display();
  EXPECT_NE(text->find("Ledger"), std::string::npos) << *text;

  // The same through the command.
  auto answer = ok_call("eng_ocr_image", {{"path", png.string()}});
  EXPECT_NE(answer.get<std::string>().find("Ledger"), std::string::npos) << answer;
}

TEST_F(Ocr, OnlyAnExistingRegularFileIsRead) {
  const auto fifo = sandbox_.root() / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {sandbox_.root().string(), (sandbox_.root() / "missing.png").string(),
                                 fifo.string(), std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(try_call("eng_ocr_image", {{"path", path}}), test::err("Tesseract failed to process the image"));
  }
}

TEST_F(Ocr, ARunPastTheTimeLimitIsEndedAndFails) {
  const auto png = render_png(sandbox_.root(), "w.png", "x");
  // Answers the probe at once, then hangs on the image (its child too).
  sandbox_.env().set("ORVELLINE_TESSERACT",
                     stand_in(sandbox_.root(), "hang", "sleep 30 & sleep 30").string());
  const auto started = std::chrono::steady_clock::now();
  auto text = run_tesseract_ocr(png.string(), milliseconds(300));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().display(), "Tesseract failed to process the image");
}

TEST_F(Ocr, AFailingRunAndItsOutput) {
  const auto png = render_png(sandbox_.root(), "w.png", "x");
  struct Case {
    const char* body;
    const char* answer;  // the text, or the error's
    bool ok;
  };
  const Case cases[] = {
      {"echo oops >&2; exit 1", "Tesseract failed to process the image", false},
      {"kill -9 $$", "Tesseract failed to process the image", false},
      // The command line as documented, one argument each, and standard input empty.
      {"[ \"$2 $3 $4\" = 'stdout -l eng' ] && [ \"$OMP_THREAD_LIMIT\" = 1 ] && [ \"$#\" = 4 ] || exit 3\n"
       "case \"$1\" in /*) ;; *) exit 4;; esac\n"
       "cat; printf '  \\n text \\377 \\n\\n'",
       "text \xEF\xBF\xBD", true},
      {"printf ' \\n \\n'", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    sandbox_.env().set("ORVELLINE_TESSERACT", stand_in(sandbox_.root(), "tess", c.body).string());
    auto text = run_tesseract_ocr(png.string());
    ASSERT_EQ(text.has_value(), c.ok);
    EXPECT_EQ(c.ok ? *text : text.error().display(), c.answer);
  }
}

TEST_F(Ocr, WithoutAProgramItSaysHowToInstallOne) {
  // A folder is not a program: the search on PATH is used, and finds none.
  const auto image = sandbox_.root() / "scan.png";
  std::ofstream(image) << "not really an image";
  sandbox_.env().set("ORVELLINE_TESSERACT", sandbox_.root().string());
  sandbox_.env().set("PATH", (sandbox_.root() / "nothing").string());
  EXPECT_EQ(try_call("eng_ocr_image", {{"path", image.string()}}),
            test::err("Tesseract OCR not found. Install Tesseract and set ORVELLINE_TESSERACT to its path."));

  // "tesseract" on PATH that fails its probe is passed over for "tesseract.exe".
  const auto bin = sandbox_.root() / "bin";
  fs::create_directories(bin);
  stand_in(bin, "tesseract", "exit 1");
  stand_in(bin, "tesseract.exe", "[ \"$1\" = --version ] && exit 0; echo from-exe");
  sandbox_.env().set("PATH", bin.string());
  EXPECT_EQ(ok_call("eng_ocr_image", {{"path", image.string()}}), "from-exe");
}

}  // namespace
}  // namespace orv::engagements
