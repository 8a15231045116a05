#!/bin/sh
# Runs at the end of tuk2.sh, in the working directory, once every page is fetched: ranks the
# players and, only when the run completed, publishes the site. Before the run, rankgen --check
# keeps its lines in check.txt and prints them, so the job's mail carries its doubts. Copy it beside tuk2.sh, make it
# executable (chmod +x tuk3.sh) and set PUBLISH, here or in the job's environment.
#   PUBLISH  the folder the web server serves the site from; empty: the site stays in html/
#   RANKGEN  the rankgen program; empty: rankgen from the PATH
PUBLISH=${PUBLISH:-}
RANKGEN=${RANKGEN:-rankgen}

# The run prints what stops it and the pages it cannot read; what it takes as it stands but a
# person would doubt (a time read as 1 second, a row missed, a mark that voids nobody) only the
# check names. Its lines are kept in check.txt, and all but the changes (which the feed carries)
# are printed, so that the job's mail brings them every night.
"$RANKGEN" --check >check.txt 2>&1
grep -v '^CHANGE ' check.txt

"$RANKGEN"
status=$?
# rankgen has printed why it stopped; the published site stays as it was.
[ "$status" -eq 0 ] || exit "$status"
[ -n "$PUBLISH" ] || exit 0

mkdir -p "$PUBLISH" || exit 1
# The pages, the feed of changes (which links to them), the standings as data, the player pages
# and the site's static files (its style and script).
for page in html/*.htm html/*.xml html/standings.json html/times.csv html/player/*.htm \
  html/static/*; do
  # A pattern that matches nothing (no player pages) stands for itself.
  [ -f "$page" ] || continue
  name=${page#html/}
  dir=$(dirname "$PUBLISH/$name")
  mkdir -p "$dir" || exit 1
  # Each file is copied under a temporary name and then renamed, so no visitor reads half a page.
  cp "$page" "$dir/.${name##*/}.new" && mv -f "$dir/.${name##*/}.new" "$PUBLISH/$name" || exit 1
done
