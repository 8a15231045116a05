#!/usr/bin/env bash
# The sample tuk3.sh of examples/ as the operator uses it: after a complete run every page is
# published; after a run that stopped, the script ends with rankgen's status and the published
# site is left as it was. Usage: tuk3_sample_test.sh BUILD SOURCE
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-tuk3.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/job"
cp -R "$src/examples/." "$work/job/"
cd "$work/job"
export RANKGEN=$build/rankgen/rankgen PUBLISH=$work/site
status=0

sh ./tuk3.sh >run1.out || { echo "a complete run ended with $?"; cat run1.out; exit 1; }
# The check's doubts reach the job's output, and every line of it is kept in check.txt; the
# changes it names are kept but not printed.
grep -q '^DOUBT Penelope Vale: lc/penelope.htm:29: a second times table' run1.out ||
  { echo "the check's doubts are not in the job's output"; status=1; }
grep -q '^CHANGE ' check.txt || { echo "check.txt lacks the check's changes"; status=1; }
! grep -q '^CHANGE ' run1.out || { echo "the check's changes are printed"; status=1; }
for page in html/*.htm html/*.xml html/standings.json html/times.csv html/player/*.htm; do
  cmp -s "$page" "$PUBLISH/${page#html/}" || { echo "${page#html/} was not published"; status=1; }
done
[ "$(ls -A "$PUBLISH" | wc -l)" -eq "$(ls html | wc -l)" ] || { echo "extra files published"; status=1; }
[ "$(ls -A "$PUBLISH/player" | wc -l)" -eq "$(ls html/player | wc -l)" ] ||
  { echo "extra player pages published"; status=1; }

cp -R "$PUBLISH" "$work/published-before"
echo '<!-- changed -->' >>stage.bak  # pages that would differ, had they been published
printf '<html>***</html>\n' >leaders.bak  # too few points: the run stops at the last page
run2=0
sh ./tuk3.sh >run2.out || run2=$?
[ "$run2" -eq 1 ] || { echo "a stopped run ended the script with $run2, not 1"; status=1; }
grep -q 'Template leaders.bak has too few' run2.out || { echo "rankgen's message is lost"; status=1; }
diff -r "$work/published-before" "$PUBLISH" >/dev/null || { echo "a stopped run changed the site"; status=1; }
exit $status
