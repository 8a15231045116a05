// For the page tests only: a working folder with the small test templates under the names the
// pages open, a fixed clock, players built in memory, and comparison with golden pages.
#ifndef RANKGEN_PAGES_PAGE_TEST_SUPPORT_H_
#define RANKGEN_PAGES_PAGE_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "platform/test_dir.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/core/time_text.h"
#include "rankgen/pages/page_context.h"
#include "rankgen/standings/standings.h"
#include "rankgen/standings/test_communities.h"
#include "roster/player_table.h"

namespace rankgen {

inline std::string testdata(const std::string& name) {
  return std::string(PROJECT_SOURCE_DIR) + "/rankgen/pages/testdata/" + name;
}

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_dir_.work_dir();
    ASSERT_TRUE(platform::ensure_directory(dir_.path("html")));
    install_test_templates(dir_);
  }

  static void install_test_templates(const platform::WorkDir& dir) {
    const std::pair<const char*, std::string_view> templates[] = {
        {"roster_test.bak", platform::kRosterTemplate},
        {"stage_test.bak", platform::kStageTemplate},
        {"diff_test.bak", platform::kDifficultyTemplate},
        {"elite_test.bak", platform::kEliteTemplate},
        {"elite2_test.bak", platform::kSecondEliteTemplate},
        {"leaders_test.bak", platform::kLeadersTemplate},
    };
    for (auto [from, to] : templates) {
      platform::write_file(dir.path(to), platform::read_file(testdata(from)));
    }
  }

  /// The text of page `name`, written with the system's line ends (see read_text_file), once
  /// the pages written so far are put in place.
  std::string page(const std::string& name) const {
    EXPECT_TRUE(pages_.commit());
    return platform::read_text_file(dir_.path(name));
  }

  /// Compares the written page `name` with testdata/`golden` (platform::expect_golden, so
  /// RANKGEN_UPDATE_GOLDEN rewrites it).
  void expect_golden(const std::string& name, const std::string& golden) const {
    SCOPED_TRACE(name);
    platform::expect_golden(page(name), testdata(golden));
  }

  /// The standings of `players`, computed into standings_.
  const Standings& standings_of(const roster::PlayerTable& players) {
    compute_standings(players, standings_);
    return standings_;
  }

  /// The standings of `players` with the points of player i on difficulty d set to points[i][d]
  /// instead of those of their stage places, and the totals ranked again.
  template <std::size_t N>
  const Standings& standings_with_points(const roster::PlayerTable& players,
                                         const std::int32_t (&points)[N][3]) {
    compute_standings(players, standings_);
    for (std::size_t i = 0; i < N; ++i) {
      for (std::size_t d = 0; d < 3; ++d) {
        standings_.players[i].difficulty_points[d].value = points[i][d];
      }
    }
    rank_totals(standings_);
    return standings_;
  }

  PageContext context(TemplateExpander& expander) const {
    return {{expander, dir_, pages_}, clock_};
  }

  const platform::TestDir test_dir_;
  platform::WorkDir dir_;
  mutable platform::AtomicBatch pages_;
  Standings standings_;
  LocalClock clock_ = fixed_clock();
  std::string err_;
};

}  // namespace rankgen

#endif  // RANKGEN_PAGES_PAGE_TEST_SUPPORT_H_
