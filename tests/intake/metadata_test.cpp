// Particulars and directors read from an intake file's name and text, and
// applied to the client: blanks filled, stored values kept, new directors
// entered in the governance register, one audit row naming the changes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "intake/intake_fixture.h"
#include "modules/intake/metadata.h"

namespace orv::intake {
namespace {

using Names = std::vector<std::string>;

// Checks extract_intake_metadata and trim_director_name on file names and text, then applies
// metadata to stored clients through apply_intake_metadata. The table cases fix the director
// rules: the file name is read as a line ahead of the text, a keyword match keeps the rest of its
// line, duplicates that differ only in letter case are dropped, and at most ten names and sixty
// lines are read. ApplyMetadata reads back particulars, director rows and audit rows. It shows
// that only blank fields are filled, that stored values win, and that one audit row lists each
// change.
std::string numbered_lines(int from, int to, const std::string& stem) {
  std::string text;
  for (int n = from; n <= to; ++n) text += stem + std::to_string(n) + "\n";
  return text;
}

TEST(IntakeMetadata, DirectorsFromNameAndText) {
  struct Case {
    const char* label;
    std::string file_name;
    std::string text;
    Names directors;
  };
  const std::string filler = numbered_lines(2, 59, "line ");  // lines 2 to 59 of the hay
  // The expected lists pin the extractor's behaviour. Text after the keyword is kept even when the
  // keyword is plural or sits mid-line. A closing bracket at the end is trimmed but the opening
  // one inside stays. none in any case is dropped, and so is a name as short as Li, while N/A is
  // kept. No-break spaces are trimmed like tabs.
  const Case cases[] = {
      {"colon", "scan.png", "Director: Person One", {"Person One"}},
      {"plural keeps its s", "scan.png", "Directors: Person One", {"s: Person One"}},
      {"brackets and dashes trimmed", "scan.png", "DIRECTOR - Person Two (appointed 2020)",
       {"Person Two (appointed 2020"}},
      {"none, short or empty", "scan.png", "Director: none\nDirector: NONE\r\nDirector: Li\n  Director  \n", {}},
      {"N/A is a name", "scan.png", "Director: N/A", {"N/A"}},
      {"inside a longer line", "scan.png", "Company director register", {"register"}},
      {"the file name is the first line", "Director list.pdf", "", {"list.pdf"}},
      {"case-insensitive duplicates kept once, as first met", "scan.png",
       "Director: Person One\nDIRECTOR: PERSON ONE\nDirector: Person Three", {"Person One", "Person Three"}},
      {"at most ten", "scan.png", numbered_lines(1, 11, "Director: Name "),
       {"Name 1", "Name 2", "Name 3", "Name 4", "Name 5", "Name 6", "Name 7", "Name 8", "Name 9", "Name 10"}},
      {"line 60 read, line 61 not", "scan.png", filler + "Director: Sixty\nDirector: Sixty One", {"Sixty"}},
      {"whitespace around the name", "scan.png", "\tDirector:\u00a0 Wan Ahmad \u00a0", {"Wan Ahmad"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(extract_intake_metadata(c.file_name, c.text).directors, c.directors);
  }
}

TEST(IntakeMetadata, ParticularsFromNameAndText) {
  // A day/month/year date comes back as ISO, the number after the Company No. label becomes
  // registrationNo, and SDN BHD in capitals is stored as Sdn Bhd.
  auto found = extract_intake_metadata("profile.png", "ACME ENGINEERING SDN BHD\nCompany No. 201901012345\n31/12/2025");
  EXPECT_EQ(found.fye, "2025-12-31");
  EXPECT_EQ(found.registrationNo, "201901012345");
  EXPECT_EQ(found.entityType, "Sdn Bhd");
  EXPECT_EQ(found.directors, Names{});

  // The name alone can carry them too.
  found = extract_intake_metadata("Delta PLT 1234567-X.pdf", "");
  EXPECT_EQ(found.registrationNo, "1234567-X");
  EXPECT_EQ(found.entityType, "PLT");
  EXPECT_EQ(found.fye, std::nullopt);

  // A name with no markers and no text gives an all-empty IntakeMetadata, compared whole.
  EXPECT_EQ(extract_intake_metadata("scan001.pdf", ""), records::IntakeMetadata{});
  // Trimming strips spaces, dashes, brackets, colons and dots from both ends only. The second name
  // is kept whole because it starts with a letter.
  EXPECT_EQ(trim_director_name(" -(:Person.): "), "Person");
  EXPECT_EQ(trim_director_name("s: Person"), "s: Person");
}

class ApplyMetadata : public test::IntakeTest {
 protected:
  // One value for every field, used to fill a fresh client.
  records::IntakeMetadata everything() {
    return {.fye = "2025-12-31",
            .registrationNo = "201901012345",
            .entityType = "Sdn Bhd",
            .directors = {"Person One", "Person Two"}};
  }
  std::vector<std::string> directors_of(std::int64_t client) {
    auto conn = raw_db();
    // Director titles in insertion order, so a later addition shows up last.
    return test::sql_texts(conn, "SELECT title FROM governance_records WHERE record_type = 'director' AND "
                                 "client_id = " + std::to_string(client) + " ORDER BY id");
  }
  std::string particulars_of(std::int64_t client) {
    auto conn = raw_db();
    // NULL shows as '-', so an empty stored text shows as nothing between the bars; the next test
    // relies on this. at(0) throws when the client row is absent.
    return test::sql_texts(conn, "SELECT COALESCE(fye, '-') || '|' || COALESCE(registration_no, '-') || '|' || "
                                 "COALESCE(entity_type, '-') FROM clients WHERE id = " + std::to_string(client))
        .at(0);
  }
};

TEST_F(ApplyMetadata, FillsBlanksAddsDirectorsAndAuditsTheChanges) {
  const auto client = new_client(practice_.alpha, "Acme");
  auto applied = apply_intake_metadata(client, practice_.alpha, practice_.accountant, "accountant", everything());
  ASSERT_TRUE(applied) << applied.error().display();
  EXPECT_EQ(particulars_of(client), "2025-12-31|201901012345|Sdn Bhd");
  EXPECT_EQ(directors_of(client), (Names{"Person One", "Person Two"}));
  // The audit detail shows the FYE, the entity type and each director with its value, but names
  // registration_no without its value.
  EXPECT_EQ(audit_of(client).back(),
            "intake_metadata|parsed from docs: FYE=2025-12-31, registration_no, entity_type=Sdn Bhd, "
            "director=Person One, director=Person Two");
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'intake_metadata' AND role = 'accountant' AND "
                  "user_id = " + std::to_string(practice_.accountant)),
            1);
  // Director rows carry only their type and title; detail, effective date and updated_by stay
  // NULL.
  EXPECT_EQ(count("SELECT COUNT(*) FROM governance_records WHERE detail IS NOT NULL OR effective_date IS NOT NULL "
                  "OR updated_by IS NOT NULL"),
            0);

  // Stored values are kept; only a director of another letter case is new.
  auto later = records::IntakeMetadata{.fye = "2026-06-30",
                                       .registrationNo = "999999999",
                                       .entityType = "Berhad",
                                       .directors = {"Person One", "PERSON TWO"}};
  // Stored particulars are not overwritten. Person One matches a stored title exactly and is
  // skipped, while PERSON TWO is added. The apply step compares letter case strictly, unlike the
  // extractor's duplicate rule.
  ASSERT_TRUE(apply_intake_metadata(client, practice_.alpha, practice_.accountant, "accountant", later));
  EXPECT_EQ(particulars_of(client), "2025-12-31|201901012345|Sdn Bhd");
  EXPECT_EQ(directors_of(client), (Names{"Person One", "Person Two", "PERSON TWO"}));
  EXPECT_EQ(audit_of(client).back(), "intake_metadata|parsed from docs: director=PERSON TWO");

  // Nothing new: no audit row at all.
  const auto rows = count("SELECT COUNT(*) FROM audit_trails");
  // The same metadata a third time finds nothing new and writes no audit row.
  ASSERT_TRUE(apply_intake_metadata(client, practice_.alpha, practice_.accountant, "accountant", later));
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails"), rows);
}

TEST_F(ApplyMetadata, AnEmptyStoredTextCountsAsSetAndAnUnknownClientFails) {
  const auto client = new_client(practice_.alpha, "Blank Co");
  {
    auto conn = raw_db();
    // Sets entity_type to an empty text rather than NULL.
    ASSERT_TRUE(conn.exec("UPDATE clients SET entity_type = '' WHERE name = 'Blank Co'"));
  }
  // User and role may both be absent, and the call still succeeds.
  ASSERT_TRUE(apply_intake_metadata(client, practice_.alpha, std::nullopt, std::nullopt,
                                    {.fye = std::nullopt, .registrationNo = std::nullopt, .entityType = "Sdn Bhd", .directors = {}}));
  // fye and registration_no are NULL, but entity_type keeps its empty text because empty counts as
  // set, so Sdn Bhd is not written.
  EXPECT_EQ(particulars_of(client), "-|-|");

  // An unknown client fails with the lookup error wrapped as an engagement error.
  auto unknown = apply_intake_metadata(987654, practice_.alpha, std::nullopt, std::nullopt, everything());
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().display(), "engagement error: sqlite error: Query returned no rows");
}

}  // namespace
}  // namespace orv::intake
