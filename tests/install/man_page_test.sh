#!/usr/bin/env bash
# The manual pages: each renders with no warning at 80 columns, has a NAME line that the manual
# index reads, is installed compressed with the same text, and lists every command of the tool
# and every option of each command (they are written from the tool's own definitions: this
# holds the writer to them).
# Usage: man_page_test.sh MAN_FOLDER QUORVANE_CLI
set -uo pipefail
pages=$1
cli=$2
for tool in man lexgrog groff; do
  if ! command -v "$tool" >/dev/null; then
    echo "error: $tool is not installed (packages man-db and groff-base)" >&2
    exit 1
  fi
done
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for page in quorvane.1 quorvane-cli.1; do
  file=$pages/$page
  [[ -s $file ]] || { fail "$file is missing"; continue; }
  if ! MANWIDTH=80 man --warnings -l "$file" >"$scratch/$page.txt" 2>"$scratch/$page.err"; then
    fail "man could not render $page"
  fi
  [[ -s $scratch/$page.err ]] && fail "$page renders with warnings: $(cat "$scratch/$page.err")"
  # Lines wider than 80 columns mean something would not wrap (a long unbreakable word).
  width=$(LC_ALL=C.UTF-8 wc -L <"$scratch/$page.txt")
  [[ $width -gt 80 ]] && fail "$page has lines of $width columns"
  whatis=$(lexgrog "$file" 2>&1)
  [[ $whatis == *"${page%.1} - "* ]] || fail "$page has no NAME line the index reads: $whatis"
  cmp -s <(gzip -dc "$file.gz") "$file" || fail "$page.gz is not $page compressed"
done

# Every command, and every option of every command, as the tool's own help lists them.
text=$scratch/quorvane-cli.1.txt
commands=$("$cli" --help | awk '/^Subcommands:/ {on = 1; next} on && NF {print $1}')
[[ -n $commands ]] || fail "quorvane-cli --help lists no commands"
for command in $commands "study merge"; do
  # shellcheck disable=SC2086
  help=$("$cli" $command --help) || fail "quorvane-cli $command --help failed"
  grep -q "^   $command\$" "$text" || fail "the page has no section for $command"
  for option in $(grep -oE '^  (-[a-z],)?--[a-z-]+' <<<"$help" | sed 's/.*,//; s/^ *//'); do
    [[ $option == --help ]] && continue
    # The option as an entry of its command's section, between the section's heading and the
    # next one (the synopsis alone does not count).
    awk -v c="   $command" -v o="$option" '
      $0 == c {on = 1; next}
      on && /^   [a-z]/ {exit}
      on && $0 ~ ("^       (-[a-z], )?" o "( |$)") {found = 1}
      END {exit !found}' "$text" || fail "the page lists no $option for $command"
  done
done
grep -q -- "--version" "$scratch/quorvane.1.txt" || fail "quorvane(1) lists no --version"

if [[ $failures -gt 0 ]]; then
  echo "$failures manual page checks failed" >&2
  exit 1
fi
echo "both manual pages passed"
