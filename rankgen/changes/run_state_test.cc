/*
 * Checks the state's text form in both directions and the lookup by page id. One example state,
 * with values at the ends of their ranges, is written, read back and compared whole; it also
 * supplies the sound player line that one damaged case is made from. The damaged texts each break
 * one rule of the grammar and must be refused with the line number and the reason.
 */
#include "rankgen/changes/run_state.h"

#include <gtest/gtest.h>

namespace rankgen {
namespace {

constexpr char kLine[] = "2026-12-23T15:20:31+01:00\tbetter\tDam\tAgent\tBo\t1:05\t0:58";

RunState example_state() {
  RunState state;
  state.run = 18446744073709551615u;  // the largest run number still reads back
  state.pending = {kLine, "2026-12-23T15:20:31+01:00\tnew-player\tAnn"};
  PlayerBefore timed;
  // A byte outside ASCII must come back unchanged; the dot after it also ends the hex escape.
  timed.page_id = "bo\xe9.x";
  timed.has_times = true;
  timed.times[0] = {53, 61, 1200};
  timed.times[19] = {1, 1000000, 3600};
  PlayerBefore none;
  none.page_id = "ann";
  state.players = {timed, none};
  return state;
}

TEST(RunState, ReadsBackWhatItWrites) {
  const RunState state = example_state();
  const std::string text = format_run_state(state);
  EXPECT_TRUE(text.starts_with("# rankgen state v1 run=18446744073709551615\nchange\t" +
                               std::string(kLine) + "\nchange\t"));
  // The fourth time was never set in the example, so the 1200 after the three given ones is what
  // no_times() fills in.
  EXPECT_NE(text.find("\nplayer\tbo\xe9.x\t53 61 1200 1200 "), std::string::npos) << text;
  EXPECT_NE(text.find(" 1200 1 1000000 3600\nplayer\tann\tnone\n"), std::string::npos) << text;
  RunState back;
  std::string why;
  ASSERT_TRUE(parse_run_state(text, &back, &why)) << why;
  EXPECT_EQ(back, state);

  // A state of no changes and no players is a signature line alone.
  EXPECT_EQ(format_run_state(RunState()), "# rankgen state v1 run=0\n");
  // `back` still holds the example here, so this also shows that parsing replaces the old run,
  // changes and players instead of adding to them.
  ASSERT_TRUE(parse_run_state("# rankgen state v1 run=0\n", &back, &why)) << why;
  EXPECT_EQ(back, RunState());
}

// A state that a person edited or another program wrote is never half taken: the run says what is
// wrong and goes on as without a state.
TEST(RunState, DamagedStatesSayWhereAndWhy) {
  const std::string good = format_run_state(example_state());
  // From the start of the first player line to the end of the text; the case below cuts it at its
  // line feed and adds a sixty-first time.
  const std::string sixty = good.substr(good.find("\nplayer\t") + 1);
  std::string over_long;  // after a time beyond the longest a saved file holds, 59 good ones
  // With the 1000001 put before them these make exactly sixty numbers, so only the size of the
  // first can be the reason for the refusal.
  for (int i = 0; i < 59; ++i) over_long += " 1";
  struct Case {
    std::string text;
    std::string why;
  };
  // The run number ending in 616 is one above the largest that fits, and the line of 118 blanks
  // fails at its first time, which is empty.
  const Case cases[] = {
      {"", "line 1: the file is empty"},
      {"# rankgen state v2 run=3\n", "line 1: not a run state"},
      {"# rankgen state v1\n", "line 1: not a run state"},
      {"# rankgen state v1 run=\n", "line 1: not a run state"},
      {"# rankgen state v1 run=-1\n", "line 1: not a run state"},
      {"# rankgen state v1 run=18446744073709551616\n", "line 1: not a run state"},
      {"# rankgen state v1 run=1", "line 1: the file ends inside the line"},
      {"# rankgen state v1 run=1\nplayer\tann\tnone\nchange\t" + std::string(kLine) + "\n",
       "line 3: a change after the players"},
      {"# rankgen state v1 run=1\nplayer\tann\n", "line 2: no page id and times"},
      {"# rankgen state v1 run=1\nplayer\t\tnone\n", "line 2: no page id and times"},
      {"# rankgen state v1 run=1\nplayer\tann\t1 2 3\n", "line 2: not sixty times"},
      {"# rankgen state v1 run=1\nplayer\tann\t" + std::string(59 * 2, ' ') + "\n",
       "line 2: not sixty times"},
      {"# rankgen state v1 run=1\n\n", "line 2: neither a change nor a player"},
      {"# rankgen state v1 run=1\n" + sixty.substr(0, sixty.find('\n')) + " 5\n",
       "line 2: not sixty times"},
      {"# rankgen state v1 run=1\nplayer\tann\t1000001" + over_long + "\n",
       "line 2: not sixty times"},
  };
  for (const Case& c : cases) {
    RunState back;
    std::string why;
    EXPECT_FALSE(parse_run_state(c.text, &back, &why)) << c.text;
    // Only the start is compared, because the message about the first line goes on with the form
    // it must have.
    EXPECT_TRUE(why.starts_with(c.why)) << c.text << "\n" << why;
  }
}

TEST(RunState, PlayersAreFoundByPageIdWhateverTheirOrder) {
  const RunState state = example_state();
  const PlayerIndex index(state);
  ASSERT_NE(index.find("ann"), nullptr);
  EXPECT_FALSE(index.find("ann")->has_times);
  ASSERT_NE(index.find("bo\xe9.x"), nullptr);
  EXPECT_EQ(index.find("bo\xe9.x")->times[19][1], 1000000);
  // Page ids are matched byte for byte, so another case is another player.
  EXPECT_EQ(index.find("Ann"), nullptr);
}

}  // namespace
}  // namespace rankgen
