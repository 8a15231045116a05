#!/usr/bin/env bash
# The Debian package as an operator gets it: made by cpack from this build, unpacked with
# dpkg-deb -x into a temporary root. It holds both programs in usr/bin, their manual pages (read by
# man -l without a warning, each naming every option of the program's usage line, its files and
# its exit status) and the README, docs and examples; the example community from its own files
# runs. Then a community started with rankgen --init runs the README's cron line with cron's
# environment: env -i and PATH=/usr/bin:/bin, the package's usr/bin laid over /usr/bin in a mount
# namespace of the test's own (skipped, exit 77, where no such namespace can be made).
# Usage: package_test.sh BUILD SOURCE
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-package.XXXXXX")
# cpack's install step leaves its list of files in the build folder.
manifest=$build/install_manifest.txt
[ -e "$manifest" ] && manifest=
trap 'rm -rf "$work" ${manifest:+"$manifest"}' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/rankgen_*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/rankgen
for file in usr/bin/rankgen usr/bin/fetchgen usr/share/man/man1/rankgen.1.gz \
  usr/share/man/man1/fetchgen.1.gz usr/share/doc/rankgen/README.md \
  usr/share/doc/rankgen/copyright usr/share/doc/rankgen/docs/operating.md \
  usr/share/doc/rankgen/examples/roster.txt usr/share/doc/rankgen/examples/tuk3.sh \
  usr/share/doc/rankgen/examples/static/site.css; do
  [ -f "$root/$file" ] || fail "the package has no $file"
done

for program in rankgen fetchgen; do
  warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$program.1.gz" \
    2>&1 >"$work/$program.txt") || fail "man -l $program.1 failed"
  [ -z "$warnings" ] || fail "man -l $program.1 warns: $warnings"
  usage=$("$root/usr/bin/$program" --help | head -n 1)
  for option in $(grep -o -- '--[a-z]*' <<<"$usage"); do
    grep -q -- "$option" "$work/$program.txt" || fail "$program(1) does not name $option"
  done
  for section in FILES "EXIT STATUS" DIAGNOSTICS; do
    grep -q "^$section" "$work/$program.txt" || fail "$program(1) has no $section"
  done
done

# The example community, from the package's own files.
cp -R "$doc/examples" "$work/example"
(cd "$work/example" && "$root/usr/bin/fetchgen" && "$root/usr/bin/rankgen" >rankgen.out) ||
  fail "the packaged example job: $(cat "$work/example/rankgen.out" 2>/dev/null)"
for file in tuk2.sh html/elite.htm html/player/ingrid.htm html/static/site.css; do
  [ -f "$work/example/$file" ] || fail "the packaged example job left no $file"
done

# A community started as the README says, run by the README's cron line as cron runs it.
if ! unshare -m true 2>/dev/null; then
  echo "skipped: no mount namespace can be made here to lay the package over /usr/bin"
  exit 77
fi
entry=$(sed -n "s/.*echo '\([^']*\)') | crontab -.*/\1/p" "$src/README.md")
[ -n "$entry" ] || fail "README.md has no cron line"
command=$(cut -d' ' -f6- <<<"$entry")
home=$work/home
mkdir -p "$home/community/lc"
(cd "$home/community" && "$root/usr/bin/rankgen" --init >/dev/null)
# Anna's page is a file lynx reads from here; Bo has no page and gets saved times of no time.
cp "$src/examples/lc/ingrid.htm" "$work/anna.htm"
sed -i "s|^https://times.example.org/anna/times.html\$|file://$work/anna.htm|" \
  "$home/community/roster.txt"
for s in $(seq 1 20); do echo "$s. 1200 1200 1200"; done >"$home/community/lc/bo.bak"
unshare -m /bin/sh -c 'mount -t overlay overlay -o "lowerdir=$1/usr/bin:/usr/bin" /usr/bin &&
  cd "$2" && exec env -i PATH=/usr/bin:/bin HOME="$2" SHELL=/bin/sh /bin/sh -c "$3"' \
  sh "$root" "$home" "$command" || fail "the cron line exited with $?: $(cat "$home"/community/job.log)"
grep -q "Anna Berg" "$home/community/html/stage1.htm" ||
  fail "the cron line published no site: $(cat "$home/community/job.log")"
[ -f "$home/community/html/static/site.css" ] || fail "the cron line published no static files"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
