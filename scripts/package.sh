#!/usr/bin/env bash
# Makes both packages into out/: the Debian package (built here, Release, programs stripped) and
# the Windows zip (cross-built with mingw-w64), then checks the Debian package with lintian.
# Prints the packages' names and sizes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/out
"$top/scripts/ensure-packages.sh" cmake g++ ninja-build dpkg-dev lintian man-db \
  g++-mingw-w64-x86-64-posix zip
mkdir -p "$out"
cmake -S "$top" -B "$top/build-package" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  >/dev/null
cmake --build "$top/build-package"
(cd "$top/build-package" && cpack -G DEB -B "$out" >/dev/null)
cmake -S "$top" -B "$top/build-windows-package" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build-windows-package"
(cd "$top/build-windows-package" && cpack -G ZIP -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/rankgen_*.deb)
zip=$(ls "$out"/rankgen-*-windows-x86_64.zip)
echo "lintian:"
lintian --tag-display-limit 0 "$deb"
ls -l "$deb" "$zip" | awk '{print $5, $9}'
