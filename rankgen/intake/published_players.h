// The players of the last published standings, html/standings.json, as the intake needs them: a
// player who has neither a page that reads nor saved times gets no times and the run goes on only
// when the site never showed that player, since then no published time is lost.
//
// The file is the run's own, but the intake reads it strictly and on its own terms: it counts
// only when it is JSON text (RFC 8259, UTF-8, nothing after the value) whose value is an object
// with an array "players", each item an object with a string "page_id". The id's characters are
// its bytes as UTF-8, or each one byte (Latin-1) when the item's array "latin1" lists "page_id".
// Nothing else of the file is looked at beyond its being JSON. Any bytes may be given: the
// reading never fails otherwise than by saying the file cannot be read.
#ifndef RANKGEN_INTAKE_PUBLISHED_PLAYERS_H_
#define RANKGEN_INTAKE_PUBLISHED_PLAYERS_H_

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_names.h"

namespace rankgen {

class PublishedPlayers {
 public:
  enum class Source {
    kNoFile,      // nothing was published yet: every player is new
    kUnreadable,  // the file exists but does not read as above: no player is new
    kRead,        // the players listed are the published ones
  };

  /// No file: every player is new.
  PublishedPlayers() = default;
  PublishedPlayers(Source source, std::vector<std::string> page_ids);

  Source source() const { return listing().source; }
  /// True when the player of `page_id` was not published. Ids compare byte for byte, or without
  /// the case of ASCII letters where `names` ignores it (the two then name one file).
  bool is_new(std::string_view page_id,
              const platform::FileNameRules& names = platform::kFileNameRules) const;

 private:
  friend PublishedPlayers read_published_players(const platform::WorkDir& dir);

  struct Listing {
    Source source = Source::kNoFile;
    std::vector<std::string> page_ids;  // sorted
  };
  // A file's listing, read at the first question and shared by the copies, once whichever thread
  // asks.
  struct FromFile {
    std::string path;
    std::once_flag once;
    Listing listing;
  };
  const Listing& listing() const;

  Listing given_;
  std::shared_ptr<FromFile> file_;  // set by read_published_players
};

/// The page ids that the JSON text `json` lists by the rule above; false when it does not read so.
bool parse_published_page_ids(std::string_view json, std::vector<std::string>* page_ids);

/// The players of `dir`/html/standings.json. The file is read (as every file is read: carriage
/// returns dropped, a Ctrl-Z byte ends it) once, when the first question is asked, and not at
/// all when none is: only a player with neither a page that reads nor saved times brings one, so
/// most runs never pay for the reading. The file must stay as it is until then.
PublishedPlayers read_published_players(const platform::WorkDir& dir);

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_PUBLISHED_PLAYERS_H_
