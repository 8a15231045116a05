// Throughput of the page intake: scanning a player's page to table text and reading the times
// out of it, on a page of about 200 KB that looks like a real one (the times table among long
// ordinary HTML: paragraphs, links, images, a navigation table and other tables). The page is
// built in memory from a fixed seed, so every run measures the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "rankgen/intake/intake.h"
#include "rankgen/intake/page_scanner.h"
#include "rankgen/intake/page_text.h"
#include "rankgen/intake/published_players.h"
#include "rankgen/intake/times_parser.h"
#include "roster/capacities.h"

namespace {

// No word here contains a stage name, so only the times table yields rows.
constexpr const char* kWords[] = {
    "the",   "level",    "was",    "hard",    "but",     "after",  "many",    "tries",  "I",
    "got",   "a",        "better", "route",   "through", "doors",  "guards",  "on",     "my",
    "page",  "you",      "can",    "see",     "new",     "times",  "every",   "week",   "thanks",
    "for",   "visiting", "links",  "friends", "console", "speed",  "run",     "glitch", "skip",
    "video", "tape",     "record", "slow",    "fast",    "almost", "perfect", "luck",   "practice"};

class Rng {
 public:
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }

 private:
  std::uint32_t state_ = 20240601u;
};

std::string sentence(Rng& rng, int words) {
  std::string s;
  for (int i = 0; i < words; ++i) {
    if (i) s += ' ';
    s += kWords[rng.below(std::size(kWords))];
  }
  return s;
}

std::string paragraphs(Rng& rng, std::size_t bytes) {
  std::string html;
  while (html.size() < bytes) {
    html += "<p class=\"note\">" + sentence(rng, 12 + static_cast<int>(rng.below(30)));
    html += " <a href=\"http://example.org/" + sentence(rng, 1) + ".html\">" + sentence(rng, 3) +
            "</a> " + sentence(rng, 10);
    if (rng.below(3) == 0) {
      html += " <img src=\"pics/" + std::to_string(rng.below(1000)) +
              ".jpg\" width=\"120\" height=\"90\" alt=\"" + sentence(rng, 2) + "\">";
    }
    html += "</p>\n";
  }
  return html;
}

std::string other_table(Rng& rng, int rows) {
  std::string html = "<table border=\"0\" width=\"100%\">\n";
  for (int r = 0; r < rows; ++r) {
    html += "<tr><td><a href=\"#" + std::to_string(r) + "\">" + sentence(rng, 2) + "</a></td><td>" +
            sentence(rng, 8) + "</td></tr>\n";
  }
  return html + "</table>\n";
}

std::string times_table(Rng& rng) {
  std::string html =
      "<TABLE BORDER=1 CELLPADDING=2>\n<TR><TH>Level</TH><TH>Agent</TH><TH>Secret Agent</TH>"
      "<TH>00 Agent</TH></TR>\n";
  for (std::string_view name : roster::stage_names) {
    html += "<TR><TD>" + std::string(name) + "</TD>";
    for (int d = 0; d < 3; ++d) {
      std::uint32_t t = 20 + rng.below(200);
      html += "<TD>&nbsp;" + std::to_string(t / 60) + "." + std::to_string(t % 60 / 10) +
              std::to_string(t % 10) + (rng.below(5) ? "" : "*") + "</TD>";
    }
    html += "</TR>\n";
  }
  return html + "</TABLE>\n";
}

const std::string& realistic_page() {
  static const std::string page = [] {
    Rng rng;
    std::string html =
        "<!DOCTYPE html>\n<html><head><title>My times</title>\n"
        "<style>p { margin: 0 }</style></head>\n<body>\n";
    html += other_table(rng, 8);
    html += paragraphs(rng, 90 * 1024);
    html += times_table(rng);
    html += paragraphs(rng, 40 * 1024);
    html += other_table(rng, 60);
    html += paragraphs(rng, 60 * 1024);
    return html + "</body></html>\n";
  }();
  return page;
}

// Scanner and parser on `page`, in memory; the throughput is reported in MB/s (10^6 bytes) too.
void scan_and_parse(benchmark::State& state, const std::string& page) {
  rankgen::PageText text;
  roster::PlayerRecord player;
  for (auto _ : state) {
    rankgen::scan_page_source(page, text);
    int stages = rankgen::parse_page_text(text.view(), player);
    benchmark::DoNotOptimize(stages);
    if (stages != roster::kStageCount) state.SkipWithError("the page did not read well");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["page_bytes"] = static_cast<double>(page.size());
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(page.size()) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScanAndParsePage(benchmark::State& state) { scan_and_parse(state, realistic_page()); }
BENCHMARK(BM_ScanAndParsePage);

// The same through the file system, as the run takes a player in (served from the page cache):
// the page read, scanned and parsed, and the saved times found unchanged, as on most nights; with
// range(0) set, the page has carriage return and line feed line ends, as one saved on DOS.
void BM_TakeInPageFromFile(benchmark::State& state) {
  std::string page = realistic_page();
  if (state.range(0)) {
    std::string crlf;
    for (char c : page) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    page = crlf;
  }
  std::string root = (std::filesystem::temp_directory_path() / "intake_bench").string();
  std::filesystem::create_directories(root + "/lc");
  std::ofstream(root + "/lc/bench.htm", std::ios::binary) << page;
  roster::PlayerTable table;
  table.records.resize(1);
  table[0].page_id = "bench";
  rankgen::PageText text;
  platform::WorkDir dir{root};
  const rankgen::PublishedPlayers published;
  // The first run saves the times; every later one finds them saved.
  auto take_in = [&] {
    platform::FatalError err;
    std::vector<rankgen::IntakeOutcome> outcomes;
    return rankgen::take_in_players(
               table, text, dir, [](std::string_view) {}, published, &err, 1, &outcomes) &&
           outcomes[0].read_well;
  };
  if (!take_in()) state.SkipWithError("the page did not read well");
  for (auto _ : state) {
    if (!take_in()) state.SkipWithError("the page did not read well");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_TakeInPageFromFile)->ArgName("crlf")->Arg(0)->Arg(1);

}  // namespace

// Each --page=FILE adds the scan of that page, as a page of a synthetic community (bench/run.sh
// passes one of each); it is named after the community's folder and read whole into memory once,
// before timing.
int main(int argc, char** argv) {
  std::vector<std::string> page_files;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--page=")) {
      page_files.emplace_back(arg.substr(7));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  std::vector<std::string> pages(page_files.size());
  for (std::size_t i = 0; i < page_files.size(); ++i) {
    std::ifstream in(page_files[i], std::ios::binary);
    pages[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (pages[i].empty()) {
      std::fprintf(stderr, "cannot read %s\n", page_files[i].c_str());
      return 1;
    }
    std::filesystem::path community = std::filesystem::path(page_files[i]).parent_path();
    std::string name =
        "BM_ScanAndParseCommunityPage/" + community.parent_path().filename().string();
    const std::string& page = pages[i];
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&page](benchmark::State& state) { scan_and_parse(state, page); });
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
