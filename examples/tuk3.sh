#!/bin/sh
# Runs at the end of tuk2.sh, in the working directory, once every page is fetched: ranks the
# players and, only when the run completed, publishes the site. Copy it beside tuk2.sh, make it
# executable (chmod +x tuk3.sh) and set PUBLISH, here or in the job's environment.
#   PUBLISH  the folder the web server serves the site from; empty: the site stays in html/
#   RANKGEN  the rankgen program; empty: rankgen from the PATH
PUBLISH=${PUBLISH:-}
RANKGEN=${RANKGEN:-rankgen}

"$RANKGEN"
status=$?
# rankgen has printed why it stopped; the published site stays as it was.
[ "$status" -eq 0 ] || exit "$status"
[ -n "$PUBLISH" ] || exit 0

mkdir -p "$PUBLISH" || exit 1
# The pages and the feed of changes, which links to them.
for page in html/*.htm html/*.xml; do
  name=${page#html/}
  # Each page is copied under a temporary name and then renamed, so no visitor reads half a page.
  cp "$page" "$PUBLISH/.$name.new" && mv -f "$PUBLISH/.$name.new" "$PUBLISH/$name" || exit 1
done
