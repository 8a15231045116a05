#!/usr/bin/env bash
# Installs, only when absent, what the browser tests need: Debian's Chromium, Node.js with npm,
# and the exact npm packages of tests/browser/package-lock.json (puppeteer-core, which never
# downloads a browser, and axe-core) into tests/browser/node_modules.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/ensure-packages.sh" chromium
# A Node.js from another source brings its own npm; Debian's npm would conflict with it.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  "$top/scripts/ensure-packages.sh" nodejs npm
fi
cd "$top/tests/browser"
if ! npm ls --depth=0 >/dev/null 2>&1; then
  echo "Installing the browser tests' npm packages into tests/browser/node_modules"
  npm ci --no-audit --no-fund --loglevel=error >/dev/null
fi
