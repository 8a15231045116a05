#include "rankgen/run/site_steps.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/machine.h"
#include "rankgen/changes/story_of_history.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/exports/standings_export.h"
#include "rankgen/pages/page_cells.h"
#include "rankgen/pages/page_context.h"
#include "rankgen/pages/ranking_pages.h"
#include "rankgen/run/record_changes.h"
#include "rankgen/run/static_files.h"
#include "rankgen/standings/standings.h"

namespace rankgen {
namespace {

int export_file_count(const Standings&, const platform::WorkDir&) { return kExportFiles; }

// The threads that render `items` pages and exports (the pool keeps the intake's threads when it
// has more): one for every four items, up to one per core. The exports, begun first, each take as
// long as some six pages; the thirty pages of a site without player pages keep the intake's eight
// threads busy for as long as that, and more threads would only slow the exports by sharing the
// machine's cores with them. A thousand player pages have work for every core.
int render_threads(std::size_t items) {
  constexpr int kMostThreads = 16;  // each with its pages' buffers under way
  constexpr std::size_t kItemsPerThread = 4;
  const std::size_t wanted = items / kItemsPerThread;
  return static_cast<int>(std::min<std::size_t>(
      wanted, static_cast<std::size_t>(std::min(platform::usable_cores(), kMostThreads))));
}

bool write_export_file(const Standings& standings, const PageContext& context, int k,
                       std::string* err) {
  return write_standings_export(k, standings, context.dir, context.pages, context.clock, err);
}

// Everything made from the standings alone, in the batch's order: the pages, then the exports.
std::vector<SitePart> rendered_parts() {
  std::vector<SitePart> parts(site_parts().begin(), site_parts().end());
  parts.push_back({export_file_count, nullptr, nullptr, write_export_file, false});
  return parts;
}

// Renders the parts into the run's batch in their order, with the messages and stops of writing
// them one after the other: a part ends at its first page that fails, which is told to `stop`.
// With a pool that has threads, the pages are made at once, each with an expander and a batch of
// its own, and taken into the run's batch in order as they are done; without, one after the other
// on this thread, straight into the run's batch.
//
// No page needs the changes, and only those that draw the story need more than the standings, so
// a run may begin the pages before it records the changes and tells the story (begin()): the
// story's pages then wait for it, and render() takes them all into the batch after the changes'
// files.
//
// A dry run (the check) foresees a file from how its batch has judged the file's folder so far:
// a page's own batch starts from the run's batch as it stands before the pages, in which the feed
// has judged html/ already, and a part that makes a folder always waits for the pages before it,
// so that its folder is judged before any of its pages is. So the check begins no page early.
class SiteRender {
 public:
  SiteRender(const RunOptions& options, const Standings& standings, const Story* story,
             int player_count, platform::AtomicBatch& batch, platform::WorkerPool* pool)
      : options_(options),
        standings_(standings),
        story_(story),
        player_count_(player_count),
        batch_(batch),
        apart_(pool != nullptr && pool->threads() > 0),
        pool_(apart_ ? *pool : on_this_thread_),
        parts_(rendered_parts()),
        counts_(parts_.size()) {
    for (std::size_t p = 0; p < parts_.size(); ++p) {
      counts_[p] = parts_[p].count(standings_, options_.dir);
    }
  }

  // A run that stops before render() ends here: the pages under way are let finish (those
  // waiting for the story make nothing) and their files removed.
  ~SiteRender() {
    release_story_pages(/*ended=*/true);
    early_.reset();
  }
  SiteRender(const SiteRender&) = delete;
  SiteRender& operator=(const SiteRender&) = delete;

  // Begins, on the pool's threads, the pages up to the first part whose folder must be made, the
  // story's pages among them waiting for render(). Does nothing in a dry run or without threads.
  void begin() {
    if (!apart_ || batch_.dry_run() || must_prepare(0)) return;
    early_ = begin_parts(0, group_end(0));
  }

  // Takes every page into the batch, beginning those not begun yet. REQUIRES: the story is
  // told, and the changes' files are in the batch.
  bool render(const StopHandler& stop) {
    release_story_pages(/*ended=*/false);
    std::size_t p = 0;
    if (early_) {
      if (!take(*early_, stop)) return false;
      p = early_->end;
      early_.reset();
    }
    while (p < parts_.size()) {
      // A part whose folder must be made first waits for every page before it: a stop there ends
      // the run before the folder is made, as it would one page after the other. The parts up to
      // the next such one are rendered together.
      const std::size_t end = group_end(p);
      std::vector<bool> failed(parts_.size(), false);
      if (must_prepare(p)) {
        TemplateExpander expander(player_count_);
        const PageContext context{{expander, options_.dir, batch_}, options_.clock, story_};
        std::string err;
        if (!parts_[p].prepare(context, &err)) {
          if (!stop(err)) return false;
          failed[p] = true;
        }
      }
      const std::unique_ptr<Group> group = begin_parts(p, end, failed);
      if (!take(*group, stop)) return false;
      p = end;
    }
    return true;
  }

 private:
  struct Item {
    std::size_t part;
    int k;
  };
  struct Rendered {
    bool written = false;
    std::string err;
    platform::AtomicBatch files;
  };
  // The pages of parts first to end - 1, under way on the pool.
  struct Group {
    std::size_t end = 0;
    std::vector<bool> failed;  // by part: failed (prepare, or a page taken), so not taken
    std::vector<Item> items;
    // The first page of each part that failed, so that no later page of it is begun.
    std::unique_ptr<std::atomic<int>[]> first_failure;
    std::unique_ptr<Rendered[]> rendered;
    std::vector<int> job_item;  // by item: its number in the job
    // Last, so that it is ended, and no item is under way, before the items' files go.
    std::unique_ptr<platform::PoolJob> job;
  };

  bool must_prepare(std::size_t p) const {
    return counts_[p] > 0 && parts_[p].prepare != nullptr &&
           !(apart_ && !batch_.dry_run() && parts_[p].prepared(options_.dir));
  }

  std::size_t group_end(std::size_t first) const {
    std::size_t end = first + 1;
    while (end < parts_.size() && !must_prepare(end)) ++end;
    return end;
  }

  // The order in which the pool begins the items. The exports are the largest files of the
  // site by far and come last in its order: begun last, they would leave the pool's other
  // threads idle while one or two make them; begun first, they are made while the pages are.
  // The pages that draw the story come after every other, so that the threads have work while
  // the story is told. Without threads every item is made straight into the run's batch, so the
  // items keep the site's order.
  std::vector<std::size_t> begin_order(const std::vector<Item>& items) const {
    const std::size_t exports = parts_.size() - 1;
    auto rank = [&](const Item& item) {
      if (!apart_ || item.part == exports) return 0;
      return parts_[item.part].reads_story ? 2 : 1;
    };
    std::vector<std::size_t> order;
    order.reserve(items.size());
    for (int pass = 0; pass < 3; ++pass) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (rank(items[i]) == pass) order.push_back(i);
      }
    }
    return order;
  }

  std::unique_ptr<Group> begin_parts(std::size_t first, std::size_t end,
                                     std::vector<bool> failed = {}) {
    auto group = std::make_unique<Group>();
    Group& g = *group;
    g.end = end;
    g.failed = failed.empty() ? std::vector<bool>(parts_.size(), false) : std::move(failed);
    for (std::size_t p = first; p < end; ++p) {
      if (g.failed[p]) continue;
      for (int k = 0; k < counts_[p]; ++k) g.items.push_back({p, k});
    }
    g.first_failure.reset(new std::atomic<int>[parts_.size()]);
    for (std::size_t p = 0; p < parts_.size(); ++p) g.first_failure[p].store(INT_MAX);
    g.rendered.reset(new Rendered[g.items.size()]);
    if (apart_) {
      for (std::size_t i = 0; i < g.items.size(); ++i) batch_.start_part(g.rendered[i].files);
    }
    std::vector<std::size_t> begun = begin_order(g.items);
    g.job_item.resize(g.items.size());
    for (std::size_t j = 0; j < begun.size(); ++j) g.job_item[begun[j]] = static_cast<int>(j);
    g.job = std::make_unique<platform::PoolJob>(
        pool_, static_cast<int>(g.items.size()), [this, &g, begun = std::move(begun)](int j, int) {
          const std::size_t i = begun[static_cast<std::size_t>(j)];
          const Item& item = g.items[i];
          Rendered& out = g.rendered[i];
          if (g.first_failure[item.part].load() < item.k) return;
          if (parts_[item.part].reads_story && !wait_for_story()) return;
          TemplateExpander expander(player_count_);
          const PageContext context{
              {expander, options_.dir, apart_ ? out.files : batch_}, options_.clock, story_};
          out.written = parts_[item.part].write(standings_, context, item.k, &out.err);
          if (out.written) return;
          int seen = g.first_failure[item.part].load();
          while (item.k < seen && !g.first_failure[item.part].compare_exchange_weak(seen, item.k)) {
          }
        });
    if (apart_) pool_.grow(render_threads(g.items.size()));
    return group;
  }

  bool take(Group& g, const StopHandler& stop) {
    for (std::size_t i = 0; i < g.items.size(); ++i) {
      g.job->wait_for(g.job_item[i]);
      Rendered& out = g.rendered[i];
      if (g.failed[g.items[i].part]) {
        out.files.discard();
      } else if (out.written) {
        if (apart_) batch_.take(out.files);
      } else {
        if (!stop(out.err)) return false;
        g.failed[g.items[i].part] = true;
      }
    }
    return true;
  }

  // The story's pages begun before it was told wait here; false when the run ended first.
  bool wait_for_story() {
    std::unique_lock<std::mutex> lock(story_mutex_);
    story_wait_.wait(lock, [this] { return story_told_; });
    return !ended_;
  }

  // Lets the story's pages go on: to be made, or, when the run ended before render(), to make
  // nothing.
  void release_story_pages(bool ended) {
    {
      std::lock_guard<std::mutex> lock(story_mutex_);
      if (story_told_) return;
      story_told_ = true;
      ended_ = ended;
    }
    story_wait_.notify_all();
  }

  const RunOptions& options_;
  const Standings& standings_;
  const Story* story_;
  const int player_count_;
  platform::AtomicBatch& batch_;
  const bool apart_;
  platform::WorkerPool on_this_thread_{1};
  platform::WorkerPool& pool_;
  const std::vector<SitePart> parts_;
  std::vector<int> counts_;
  std::mutex story_mutex_;
  std::condition_variable story_wait_;
  bool story_told_ = false;
  bool ended_ = false;
  std::unique_ptr<Group> early_;
};

}  // namespace

bool run_site_steps(const RunOptions& options, const roster::PlayerTable& table,
                    const std::vector<IntakeOutcome>& outcomes, ChangesBase& base,
                    platform::AtomicBatch& batch, const StopHandler& stop,
                    std::vector<Change>* changes, const Site& site, platform::WorkerPool* pool) {
  std::string err;
  if (!batch.ensure_directory(options.dir.path(platform::kHtmlDir), &err) &&
      !stop(platform::cannot("create", "directory " + std::string(platform::kHtmlDir), err))) {
    return false;
  }
  // The site's files are made in the working directory where the two folders allow it: each put
  // in place there by exchange leaves its old version among the run's own hidden files, where the
  // next run removes it, with no second rename to take it out of the site's folder.
  batch.make_files_apart(options.dir.path(platform::kHtmlDir), options.dir.root);
  Standings standings;
  compute_standings(table, standings, pool);
  // The pages and exports are begun now, while this thread records the changes and tells the
  // story: they take their files into the batch after the changes' own.
  Story story;
  SiteRender render(options, standings, &story, table.player_count(), batch, pool);
  render.begin();
  // What changed since the last run, judged against the records of these standings. Recorded
  // before the pages, so that the feed and the changes page (which join the batch) show them.
  *changes = detect_changes(intake_for_changes(table, outcomes), best_times_of(standings));
  const ChangesRun changes_run{options.dir, options.messages, options.clock(), &batch, site};
  if (!record_changes(changes_run, base, *changes, players_after(table, outcomes), &err) &&
      !stop(err)) {
    return false;
  }
  // The story of the records and the players, for the pictures: told once, from the history and
  // the records as this run recorded them, and only for a site that draws it.
  if (template_exists(options.dir, platform::kRecordsTemplate) ||
      template_exists(options.dir, platform::kPlayerTemplate)) {
    tell_story(base.records, base.history, table, &story);
  }
  if (!render.render(stop)) return false;
  // The pool has done its last job: its threads end while the site is put in place.
  if (pool != nullptr) pool->close();
  if (!publish_static_files(options.dir, batch, &err) && !stop(err)) return false;
  // No page replaces its previous version before every page of the site is complete, so a run
  // that stops on any page leaves the whole site as it was (the batch removes its temporaries).
  std::string file;
  if (!batch.commit(&err, &file) && !stop(platform::cannot("write", file, err))) return false;
  // Ended by now: joined before the standings are freed, whose memory each thread still
  // running would have to be told is gone.
  if (pool != nullptr) pool->join();
  return true;
}

}  // namespace rankgen
