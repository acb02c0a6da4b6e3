/*
 * Checks the dialog answerer that scripted_dialogs_from_env builds from the ORVELLINE_TEST_DIALOGS
 * setting. It exists only when the setting names a file. Each question takes the file's top line
 * as its answer and removes it, and each question is also added as a JSON line to the same path
 * with ".asked" appended.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/scripted_dialogs.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;

// An unset setting and an empty one both give null, so no script file is looked for.
TEST(ScriptedDialogsFromEnv, OnlyWhenTheSettingNamesAFile) {
  test::ScopedEnv env;
  env.unset("ORVELLINE_TEST_DIALOGS");
  EXPECT_EQ(scripted_dialogs_from_env(), nullptr);
  env.set("ORVELLINE_TEST_DIALOGS", "");
  EXPECT_EQ(scripted_dialogs_from_env(), nullptr);
}

TEST(ScriptedDialogsFromEnv, AnswersFromTheFileTopFirstAndLogsEachQuestion) {
  test::TempDir dir;
  test::ScopedEnv env;
  const auto script = dir / "dialogs.jsonl";
  // pick_file gets nothing and pick_files then gets the list, so one of the blank and null lines
  // answers with nothing and the other is passed over; the unparsable line answers with nothing.
  test::write_file(script,
                   "\"/tmp/a.pdf\"\n"
                   "\n"
                   "null\n"
                   "[\"/x/1.pdf\", \"/x/2.xlsx\"]\n"
                   "{not json\n"
                   "\"/srv/site\"\n");
  env.set("ORVELLINE_TEST_DIALOGS", script.string());
  const auto dialogs = scripted_dialogs_from_env();
  ASSERT_NE(dialogs, nullptr);

  EXPECT_EQ(dialogs->save_path("", "a.pdf", {{"PDF documents", {"pdf"}}}), fs::path("/tmp/a.pdf"));
  EXPECT_EQ(dialogs->pick_file("Pick", {}), std::nullopt);
  EXPECT_EQ(dialogs->pick_files("Several", {}),
            (std::vector<fs::path>{"/x/1.pdf", "/x/2.xlsx"}));
  EXPECT_EQ(dialogs->pick_folder("Broken line cancels"), std::nullopt);
  // A browser test may add answers while the program runs.
  test::write_file(script, test::read_file(script) + "\"/late/answer\"\n");
  EXPECT_EQ(dialogs->pick_folder("Export"), fs::path("/srv/site"));
  EXPECT_EQ(dialogs->pick_folder("Export"), fs::path("/late/answer"));
  EXPECT_EQ(dialogs->pick_folder("Nothing left"), std::nullopt);
  // Every line has been used up, so the file is left empty.
  EXPECT_EQ(test::read_file(script), "");

  const auto asked = test::read_file(script.string() + ".asked");
  const auto first_line = nlohmann::json::parse(asked.substr(0, asked.find('\n')));
  EXPECT_EQ(first_line, nlohmann::json::parse(R"({"kind":"save_path","title":"","suggestedName":"a.pdf",
      "filters":[{"name":"PDF documents","extensions":["pdf"]}]})"));
  // There are seven lines, one per question, including the last one that found no answer.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), '\n'), 7);
}

}  // namespace
}  // namespace orv::app
