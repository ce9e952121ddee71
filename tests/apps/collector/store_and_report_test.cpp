/*
 * Checks the payload database and the report built from it. Rows go in through Store, which is
 * closed by leaving its scope, and are then read back by a second Store or by ReadReport, which
 * groups them by kind for the text table and the JSON form. The text helpers that shorten a
 * payload are also tested directly on strings.
 */
#include "apps/collector/report.h"
#include "apps/collector/store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/apps/collector/collector_test_support.h"

namespace {

using collector::ReadReport;
using collector::Store;
using collector::StoreError;
using collector::Summarize;

TEST(CollectorStore, SequenceAndDevicesSurviveReopening) {
  test::TempFolder folder;
  const auto file = folder.Path() / "c.db";
  {
    Store store(file);
    EXPECT_EQ(store.Add("USER", 10, "{\"a\":1}"), 1);
    // Quotes and SQL inside a body must be kept as plain data. The text is not valid JSON either,
    // so Store accepts bodies without parsing them.
    EXPECT_EQ(store.Add("EVENT", 20, "{'quote': \"x\"); DROP TABLE payloads; --"), 2);
    EXPECT_TRUE(store.RegisterDevice("d1", 10));
    EXPECT_FALSE(store.RegisterDevice("d1", 11));
  }
  Store store(file);
  // Numbering continues from the rows on disk: two were written before the reopening, so this one
  // is 3.
  EXPECT_EQ(store.Add("EVENT", 30, "{}"), 3);
  EXPECT_FALSE(store.RegisterDevice("d1", 40));
  EXPECT_TRUE(store.RegisterDevice("d2", 40));
  const auto all = store.All();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].body, "{'quote': \"x\"); DROP TABLE payloads; --");
  EXPECT_EQ(all[1].arrivedMs, 20);
}

TEST(CollectorStore, RefusesAFileThatIsNotADatabase) {
  test::TempFolder folder;
  std::ofstream(folder.Path() / "text.db") << "this is not sqlite, just a long enough text file to be read as a header";
  // SQLite opens files lazily and reports a foreign format only on first access, so the
  // constructor has to touch the content for the error to appear here.
  EXPECT_THROW(Store(folder.Path() / "text.db"), StoreError);
}

// A small database with known times and bodies; one kind the service never writes.
class ReportFixture : public ::testing::Test {
 protected:
  // The first row added is not the earliest: sequence 1 arrives at second 2 and sequence 2 at
  // second 0. The report's first arrival must therefore be a minimum over times, not the time of
  // the first row.
  void SetUp() override {
    Store store(file);
    store.Add("EVENT", 1'700'000'002'000, R"({"n":1})");
    store.Add("USER", 1'700'000'000'000, R"({"idfv":"d"})");
    store.Add("EVENT", 1'700'000'003'000, R"({"n":2})");
    store.Add("LEGACY", 1'700'000'004'000, "{}");
    store.Add("EVENT", 1'700'000'004'500, R"({"n":1})");  // sent again: a duplicate
    store.Add("EVENT", 1'700'000'005'000, "{\"long\":\n\"" + std::string(100, 'x') + "\"}");
  }
  test::TempFolder folder;
  // Initialised from `folder`, so it must stay declared after it.
  std::filesystem::path file = folder.Path() / "fixture.db";
};

TEST_F(ReportFixture, SummarisesEachKindInEndpointOrder) {
  const auto report = ReadReport(file);
  ASSERT_EQ(report.kinds.size(), 3u);
  // USER leads although an EVENT row was stored first, and LEGACY, which has no endpoint, comes
  // last.
  EXPECT_EQ(report.kinds[0].kind, "USER");
  EXPECT_EQ(report.kinds[1].kind, "EVENT");
  EXPECT_EQ(report.kinds[2].kind, "LEGACY");
  EXPECT_EQ(report.kinds[1].count, 4);
  // Counts repeats, not copies: `{"n":1}` is stored twice and adds 1.
  EXPECT_EQ(report.kinds[1].duplicates, 1);
  EXPECT_EQ(report.kinds[1].lastSeq, 6);
  EXPECT_EQ(report.total, 6);
  EXPECT_EQ(report.duplicates, 1);
  EXPECT_EQ(report.firstArrivedMs, 1'700'000'000'000);
  EXPECT_EQ(report.lastArrivedMs, 1'700'000'005'000);

  // The payload column is cut at 80 characters: the opening up to the value's quote takes 9 and 71
  // x's fill the rest. The line break after the colon leaves no space, so the JSON is rewritten
  // compactly before the cut.
  const std::string expected =
      "KIND          COUNT  DUPES  LAST PAYLOAD\n"
      "USER              1      0  {\"idfv\":\"d\"}\n"
      "EVENT             4      1  {\"long\":\"" + std::string(71, 'x') + "...\n"
      "LEGACY            1      0  {}\n"
      "TOTAL             6      1  " + std::to_string(report.totalBytes) +
      " bytes, 2023-11-14 22:13:20 UTC to 2023-11-14 22:13:25 UTC\n";
  EXPECT_EQ(collector::FormatReportTable(report), expected);
  // Sizes are those of the stored bodies, line break and duplicate included: 7 + 12 + 7 + 2 + 7 +
  // 12 + 100 = 147.
  EXPECT_EQ(report.totalBytes, 7 + 12 + 7 + 2 + 7 + static_cast<int64_t>(std::string("{\"long\":\n\"\"}").size()) + 100);

  const auto json = collector::ReportToJson(report);
  EXPECT_EQ(json["total"], 6);
  EXPECT_EQ(json["duplicates"], 1);
  EXPECT_EQ(json["kinds"][1]["kind"], "EVENT");
  EXPECT_EQ(json["kinds"][1]["count"], 4);
  EXPECT_EQ(json["kinds"][0]["last"], R"({"idfv":"d"})");
}

TEST(CollectorReport, EmptyMissingAndForeignDatabases) {
  test::TempFolder folder;
  { Store store(folder.Path() / "empty.db"); }
  const auto empty = ReadReport(folder.Path() / "empty.db");
  EXPECT_TRUE(empty.kinds.empty());
  // With no rows there are no arrival times, so the total line ends after the byte count.
  EXPECT_EQ(collector::FormatReportTable(empty),
            "KIND          COUNT  DUPES  LAST PAYLOAD\nTOTAL             0      0  0 bytes\n");

  EXPECT_THROW(ReadReport(folder.Path() / "missing.db"), StoreError);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing.db"));  // reading never creates one

  {
    collector::detail::Database other =
        collector::detail::OpenDatabase(folder.Path() / "other.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Makes a valid SQLite file without the collector's tables, so the refusal has to come from
    // the missing schema and not from the file format.
    collector::detail::Execute(other.get(), "CREATE TABLE t(x);");
  }
  EXPECT_THROW(ReadReport(folder.Path() / "other.db"), StoreError);
}

TEST(CollectorReport, LastPayloadShowsTheKindsOwnFields) {
  // Left without its closing brace so that each check can append further fields or just close the
  // object.
  const std::string common =
      R"({"platform":"android","creation_date":1,"session_id":2,"session_num":0,"real_time_since_start_up":0.5,)"
      R"("user_id":"u","is_debug":false,"idfa":"","idfv":"d","ab_test_id":"","user_tag":"NO_TAG","user_labels":[],)"
      R"("country_code":"DE","bundle_id":"b","app_version":"1","build_no":"1","device_model":"m","os_version":"o",)"
      R"("sdk_version":"v0.1.3","engine_version":"e","lang":"EN","timezone_offset":"00:00:00","connection_type":"wifi",)"
      R"("consent_status":"NotDetermined","order":7,"api":"v2")";
  EXPECT_EQ(collector::OwnFields(common + R"(,"type":"level-restarted","level":"3","custom_data":"3"})"),
            R"({"type":"level-restarted","level":"3","custom_data":"3"})");
  // When removing the shared fields would leave nothing, the whole body is returned instead of an
  // empty object.
  EXPECT_EQ(collector::OwnFields(common + "}"), common + "}") << "a USER payload has nothing of its own";
  EXPECT_EQ(collector::OwnFields("not json"), "not json");
}

TEST(CollectorReport, SummaryIsOneLineAndCutsWholeCharacters) {
  const std::string u = "\xC3\xBC";  // ü, two bytes
  std::string eighty_u, eighty_one_u;
  for (int i = 0; i < 80; ++i) eighty_u += u;
  eighty_one_u = eighty_u + u;
  // The limit counts characters, not bytes: 80 ü take 160 bytes and still fit. Runs of whitespace
  // become one space, as does the NUL, whose case needs the explicit length 3 because a plain C
  // string would end after `a`.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"{}", "{}"},
      {std::string(80, 'a'), std::string(80, 'a')},
      {std::string(81, 'a'), std::string(80, 'a') + "..."},
      {eighty_u, eighty_u},
      {eighty_one_u, eighty_u + "..."},
      {"{\n  \"a\":\t1\r\n}", "{ \"a\": 1 }"},
      {"  leading and trailing  ", "leading and trailing"},
      {std::string("a\0b", 3), "a b"},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(Summarize(body), expected) << body;
  EXPECT_EQ(Summarize("abcdef", 3), "abc...");
  // The first three characters are `ab` and a space; the space is dropped before the dots are
  // added.
  EXPECT_EQ(Summarize("ab cdef", 3), "ab...");
}

}  // namespace
