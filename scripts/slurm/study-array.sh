#!/usr/bin/env bash
# One shard of a study per task of a Slurm job array. Submit it from a folder that every node
# shares, with the study's options after the script:
#
#   sbatch --array=1-N scripts/slurm/study-array.sh --sample 100000 --seed 7
#
# Task K of N runs `quorvane-cli study OPTIONS --shard K/N --db shard-K.sqlite` in that folder:
# one database per task, written whole or not at all. A task that fails leaves shard-K.failed
# with the tool's message instead, for study-merge.sh to report. A task run again (after a kill,
# or by `scontrol requeue`) starts afresh and writes the same shard. QUORVANE_CLI names the tool
# when it is not quorvane-cli on the nodes' PATH.
#SBATCH --job-name=quorvane-study
#SBATCH --output=shard-%a.log
set -uo pipefail

k=${SLURM_ARRAY_TASK_ID:-}
n=${SLURM_ARRAY_TASK_COUNT:-}
if [[ -z $k || -z $n || ${SLURM_ARRAY_TASK_MIN:-} != 1 || ${SLURM_ARRAY_TASK_MAX:-} != "$n" ]]; then
  echo "study-array.sh: submit this script as a job array, sbatch --array=1-N" >&2
  exit 2
fi
cli=${QUORVANE_CLI:-quorvane-cli}

rm -f "shard-$k.sqlite" "shard-$k.failed"
"$cli" study "$@" --shard "$k/$n" --db "shard-$k.sqlite" 2>"shard-$k.err"
status=$?
cat "shard-$k.err" >&2
if [[ $status -ne 0 ]]; then
  {
    echo "task $k of $n (job ${SLURM_ARRAY_JOB_ID:-?}) ended with status $status:"
    cat "shard-$k.err"
  } >"shard-$k.failed"
fi
rm -f "shard-$k.err"
exit $status
