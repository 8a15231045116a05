#include "rankgen/run/site_steps.h"

#include <atomic>
#include <climits>
#include <memory>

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

bool write_export_file(const Standings& standings, const PageContext& context, int k,
                       std::string* err) {
  return write_standings_export(k, standings, context.dir, context.pages, context.clock, err);
}

// Everything made from the standings alone, in the batch's order: the pages, then the exports.
std::vector<SitePart> rendered_parts() {
  std::vector<SitePart> parts(site_parts().begin(), site_parts().end());
  parts.push_back({export_file_count, nullptr, nullptr, write_export_file});
  return parts;
}

// Renders the parts into the run's batch in their order, with the messages and stops of writing
// them one after the other: a part ends at its first page that fails, which is told to `stop`.
// With a pool that has threads, the pages are made at once, each with an expander and a batch of
// its own, and taken into the run's batch in order as they are done; without, one after the other
// on this thread, straight into the run's batch.
//
// A dry run (the check) foresees a file from how its batch has judged the file's folder so far:
// a page's own batch starts from the run's batch as it stands before the pages, in which the feed
// has judged html/ already, and a part that makes a folder always waits for the pages before it,
// so that its folder is judged before any of its pages is.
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

  bool render(const StopHandler& stop) {
    std::size_t p = 0;
    while (p < parts_.size()) {
      // A part whose folder must be made first waits for every page before it: a stop there ends
      // the run before the folder is made, as it would one page after the other. The parts up to
      // the next such one are rendered together.
      std::size_t end = p + 1;
      while (end < parts_.size() && !must_prepare(end)) ++end;
      if (!render_parts(p, end, stop)) return false;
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

  bool must_prepare(std::size_t p) const {
    return counts_[p] > 0 && parts_[p].prepare != nullptr &&
           !(apart_ && !batch_.dry_run() && parts_[p].prepared(options_.dir));
  }

  // The exports are the largest files of the site by far and come last in its order: begun
  // last, they would leave the pool's other threads idle while one or two make them. Begun
  // first, they are made while the pages are. Without threads every item is made straight into
  // the run's batch, so the items keep the site's order.
  std::vector<std::size_t> begin_order(const std::vector<Item>& items) const {
    std::vector<std::size_t> order;
    order.reserve(items.size());
    const std::size_t exports = parts_.size() - 1;
    for (int pass = apart_ ? 0 : 1; pass < 2; ++pass) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        const bool early = apart_ && items[i].part == exports;
        if (early == (pass == 0)) order.push_back(i);
      }
    }
    return order;
  }

  bool render_parts(std::size_t first, std::size_t end, const StopHandler& stop) {
    std::vector<bool> failed(parts_.size(), false);
    if (must_prepare(first)) {
      TemplateExpander expander(player_count_);
      const PageContext context{{expander, options_.dir, batch_}, options_.clock, story_};
      std::string err;
      if (!parts_[first].prepare(context, &err)) {
        if (!stop(err)) return false;
        failed[first] = true;
      }
    }
    std::vector<Item> items;
    for (std::size_t p = first; p < end; ++p) {
      if (failed[p]) continue;
      for (int k = 0; k < counts_[p]; ++k) items.push_back({p, k});
    }
    // The first page of each part that failed, so that no later page of it is begun.
    std::unique_ptr<std::atomic<int>[]> first_failure(new std::atomic<int>[parts_.size()]);
    for (std::size_t p = 0; p < parts_.size(); ++p) first_failure[p].store(INT_MAX);
    std::unique_ptr<Rendered[]> rendered(new Rendered[items.size()]);
    if (apart_) {
      for (std::size_t i = 0; i < items.size(); ++i) batch_.start_part(rendered[i].files);
    }
    // The order in which the pool begins the items, and the job's number of each item.
    const std::vector<std::size_t> begun = begin_order(items);
    std::vector<int> job_item(items.size());
    for (std::size_t j = 0; j < begun.size(); ++j) job_item[begun[j]] = static_cast<int>(j);
    platform::PoolJob job(pool_, static_cast<int>(items.size()), [&](int j, int) {
      const std::size_t i = begun[static_cast<std::size_t>(j)];
      const Item& item = items[i];
      Rendered& out = rendered[i];
      if (first_failure[item.part].load() < item.k) return;
      TemplateExpander expander(player_count_);
      const PageContext context{
          {expander, options_.dir, apart_ ? out.files : batch_}, options_.clock, story_};
      out.written = parts_[item.part].write(standings_, context, item.k, &out.err);
      if (out.written) return;
      int seen = first_failure[item.part].load();
      while (item.k < seen && !first_failure[item.part].compare_exchange_weak(seen, item.k)) {
      }
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
      job.wait_for(job_item[i]);
      Rendered& out = rendered[i];
      if (failed[items[i].part]) {
        out.files.discard();
      } else if (out.written) {
        if (apart_) batch_.take(out.files);
      } else {
        if (!stop(out.err)) return false;
        failed[items[i].part] = true;
      }
    }
    return true;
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
  Standings standings;
  compute_standings(table, standings, pool);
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
  Story story;
  if (template_exists(options.dir, platform::kRecordsTemplate) ||
      template_exists(options.dir, platform::kPlayerTemplate)) {
    tell_story(base.records, base.history, table, &story);
  }
  SiteRender render(options, standings, &story, table.player_count(), batch, pool);
  if (!render.render(stop)) return false;
  if (!publish_static_files(options.dir, batch, &err) && !stop(err)) return false;
  // No page replaces its previous version before every page of the site is complete, so a run
  // that stops on any page leaves the whole site as it was (the batch removes its temporaries).
  std::string file;
  if (!batch.commit(&err, &file) && !stop(platform::cannot("write", file, err))) return false;
  return true;
}

}  // namespace rankgen
