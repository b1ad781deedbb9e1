#!/usr/bin/env bash
# The bash completion of quorvane-cli: sourced with bash-completion's helpers, it must offer the
# right candidates for each partial command line of a table, in a folder of files of every kind.
# Usage: completion_test.sh COMPLETION_SCRIPT
set -uo pipefail
script=$(realpath "$1")
helpers=/usr/share/bash-completion/bash_completion
if [[ ! -r $helpers ]]; then
  echo "error: bash-completion is not installed ($helpers is missing)" >&2
  exit 1
fi
# shellcheck source=/dev/null
source "$helpers"
# shellcheck source=/dev/null
source "$script"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch a.sqlite b.map c.scen d.json e.png notes.txt path.dat
mkdir shards

# The candidates for line, as bash would ask for them with the cursor at its end: the words split
# at spaces, and at = and : as COMP_WORDBREAKS has them, each break a word of its own.
candidates() {
  local line=$1 word
  COMP_WORDS=()
  for word in $line; do
    while [[ $word =~ ^([^=:]*)([=:]+)(.*)$ ]]; do
      [[ -n ${BASH_REMATCH[1]} ]] && COMP_WORDS+=("${BASH_REMATCH[1]}")
      COMP_WORDS+=("${BASH_REMATCH[2]}")
      word=${BASH_REMATCH[3]}
    done
    [[ -n $word ]] && COMP_WORDS+=("$word")
  done
  [[ $line == *" " || $line == *[=:] ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _quorvane_cli quorvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" \
    2>/dev/null
  if [[ ${#COMPREPLY[@]} -gt 0 ]]; then printf '%s\n' "${COMPREPLY[@]}" | sort | xargs; fi
}

failures=0
check() {
  local line=$1 expected=$2 got
  got=$(candidates "$line")
  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$line': expected '$expected', got '$got'" >&2
    failures=$((failures + 1))
  fi
}

every_file="a.sqlite b.map c.scen d.json e.png notes.txt path.dat shards"
# The commands, and a command's own commands.
check "quorvane-cli " "compare export generate heatmap import import-map info render replay route study trace"
check "quorvane-cli im" "import import-map"
check "quorvane-cli --" "--help --version"
check "quorvane-cli study --db a.sqlite m" "merge"
# Options, after other options and their values.
check "quorvane-cli study --d" "--db"
check "quorvane-cli study merge --" "--help --json --output"
check "quorvane-cli trace --from 1 --to 2 --f" "--frame-format --frames --from"
check "quorvane-cli render --size 10x10 --n" "--no-shorten"
# Files by extension (and folders, which may hold them), folders alone, any file.
check "quorvane-cli study --db " "a.sqlite shards"
check "quorvane-cli study --db=" "a.sqlite shards"
check "quorvane-cli study --scen " "c.scen shards"
check "quorvane-cli study --scen c.scen --map " "b.map shards"
check "quorvane-cli import " "d.json shards"
check "quorvane-cli import-map " "b.map shards"
check "quorvane-cli study merge " "a.sqlite shards"
check "quorvane-cli study merge a.sqlite -o " "a.sqlite shards"
check "quorvane-cli heatmap --kind usage --db " "a.sqlite shards"
check "quorvane-cli render -o " "e.png shards"
check "quorvane-cli study --plots " "shards"
check "quorvane-cli generate --in " "shards"
check "quorvane-cli info --graph " "$every_file"
check "quorvane-cli replay " "$every_file"
# Words to choose from, and nothing for a number.
check "quorvane-cli heatmap --kind " "detour unseen usage"
check "quorvane-cli heatmap --kind u" "unseen usage"
check "quorvane-cli import-map b.map --waypoints " "corners grid: none"
check "quorvane-cli study --pairs " "all"
check "quorvane-cli route --from " ""
check "quorvane-cli generate --seed " ""

if [[ $failures -gt 0 ]]; then
  echo "$failures of the completion cases failed" >&2
  exit 1
fi
echo "every completion case passed"
