#!/usr/bin/env bash
# Installs the npm packages of the browser tests and benchmark (puppeteer-core, pinned by
# tests/web/package-lock.json) into tests/web/node_modules when they are missing or the lock
# file changed. The browser is Debian's chromium: nothing downloads one.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
web="$top/tests/web"
stamp="$web/node_modules/.quorvane-package-lock.json"
if [[ -f "$stamp" ]] && cmp -s "$stamp" "$web/package-lock.json"; then exit 0; fi
echo "Installing the browser tests' npm packages into tests/web/node_modules" >&2
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$web" --no-audit --no-fund --loglevel=error
cp "$web/package-lock.json" "$stamp"
