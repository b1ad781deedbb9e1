#!/usr/bin/env bash
# Merges the shards of a study that scripts/slurm/study-array.sh ran, once every task of the
# array has ended, whichever way:
#
#   sbatch --dependency=afterany:JOB scripts/slurm/study-merge.sh N study.sqlite
#
# It refuses, naming each task and why, when a task failed or left no shard (killed, or never
# run): a partial study is never merged. Otherwise `quorvane-cli study merge` checks that the
# shards are the N shards of one study and writes the database one run would have written.
#SBATCH --job-name=quorvane-merge
#SBATCH --output=merge.log
set -uo pipefail

if [[ $# -ne 2 || ! $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: study-merge.sh N OUTPUT.sqlite" >&2
  exit 2
fi
n=$1
output=$2
cli=${QUORVANE_CLI:-quorvane-cli}

problems=0
shards=()
for ((k = 1; k <= n; k++)); do
  if [[ -e shard-$k.failed ]]; then
    cat "shard-$k.failed" >&2
    problems=$((problems + 1))
  elif [[ ! -e shard-$k.sqlite ]]; then
    echo "task $k of $n left no shard-$k.sqlite: it was killed or never ran" >&2
    problems=$((problems + 1))
  fi
  shards+=("shard-$k.sqlite")
done
if [[ $problems -gt 0 ]]; then
  echo "study-merge.sh: $problems of $n tasks have no shard: the study is not whole, nothing merged" >&2
  exit 1
fi
exec "$cli" study merge "${shards[@]}" -o "$output"
