#!/usr/bin/env bash
# Fails when a C++ source differs from the project's .clang-format style; prints the files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/ensure-packages.sh" clang-format
git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run --Werror
