#!/usr/bin/env bash
# Studies on a real Slurm cluster: a one-node cluster on the loopback address (munged,
# slurmctld and slurmd from Debian's packages, with a slurm.conf, a key and every file of
# theirs in a scratch folder; each daemon started here and stopped at the end, whatever
# happens) runs the README's job script with 4 tasks over a generated scene and the merge job
# after it. The merged database must equal one run's (time columns aside); a task that fails on
# a damaged scene must make the merge job refuse, naming it, and merge nothing; a task killed
# while it runs and then run again must give the shard a run of its own gives. The README must
# show both job scripts as they are.
# Usage: slurm_test.sh QUORVANE_CLI SOURCE_DIR
set -euo pipefail
cli=$(realpath "$1")
source_dir=$(realpath "$2")
array=$source_dir/scripts/slurm/study-array.sh
merge=$source_dir/scripts/slurm/study-merge.sh

for tool in munged slurmctld slurmd sbatch squeue scontrol sinfo sqlite3 python3; do
  command -v "$tool" >/dev/null || {
    echo "error: $tool is not installed (packages munge, slurmctld, slurmd, slurm-client, sqlite3)" >&2
    exit 1
  }
done
if [[ $(id -u) -ne 0 ]]; then
  echo "error: the Slurm daemons of this test run as root, and so must the test" >&2
  exit 1
fi

# The README shows the job scripts as they are.
for script in "$array" "$merge"; do
  python3 -c 'import sys; sys.exit(open(sys.argv[1]).read() not in open(sys.argv[2]).read())' \
    "$script" "$source_dir/README.md" || {
    echo "FAIL: the README does not show $(basename "$script") as it is" >&2
    exit 1
  }
done

cluster=$(mktemp -d /tmp/quorvane-slurm.XXXXXX)
chmod 700 "$cluster"
pids=()
stop_cluster() {
  local pid
  # Jobs still running (after a failure) are cancelled while the daemons can still end them.
  if [[ -e ${SLURM_CONF:-} ]]; then
    scancel --quiet --user=root 2>/dev/null || true
    for _ in $(seq 50); do
      [[ -z $(squeue -h -o %i 2>/dev/null) ]] && break
      sleep 0.1
    done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$cluster"
}
trap stop_cluster EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in "$cluster"/*.log; do
    [[ -e $log ]] || continue
    echo "--- $(basename "$log")" >&2
    tail -n 20 "$log" >&2
  done
  exit 1
}

# munge: a key and a socket of this test's own.
mkdir -m 700 "$cluster/munge"
head -c 1024 /dev/urandom >"$cluster/munge/munge.key"
chmod 400 "$cluster/munge/munge.key"
socket=$cluster/munge/munge.socket
munged --foreground --force --key-file="$cluster/munge/munge.key" --socket="$socket" \
  --pid-file="$cluster/munge/munged.pid" --seed-file="$cluster/munge/munged.seed" \
  --log-file="$cluster/munged.log" >>"$cluster/munged.log" 2>&1 &
pids+=($!)

# Two free ports on the loopback address for the controller and the node.
read -r ctld_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*(x.getsockname()[1] for x in s))')
cpus=$(nproc)
mkdir "$cluster/state" "$cluster/spool"
export SLURM_CONF=$cluster/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=quorvane-test
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
# A requeued job waits for its old credential to expire (cred_expire, 120 s by default).
AuthInfo=socket=$socket,cred_expire=5
CredType=cred/munge
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/slurmctld.log
SlurmdLogFile=$cluster/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
# Pending jobs (a released task, a merge whose tasks have ended) are looked at every second, not
# every minute.
SchedulerParameters=sched_interval=1
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MinJobAge=600
NodeName=quorvane-node NodeHostname=localhost NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=1000 State=UNKNOWN
PartitionName=test Nodes=quorvane-node Default=YES MaxTime=INFINITE State=UP
CONF
for _ in $(seq 50); do [[ -S $socket ]] && break; sleep 0.1; done
[[ -S $socket ]] || fail "munged did not start"
slurmctld -D -c -f "$SLURM_CONF" >>"$cluster/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D -N quorvane-node -f "$SLURM_CONF" >>"$cluster/slurmd.log" 2>&1 &
pids+=($!)
state=""
for _ in $(seq 300); do
  state=$(sinfo -h -n quorvane-node -o %T 2>/dev/null || true)
  [[ $state == idle ]] && break
  sleep 0.1
done
[[ $state == idle ]] || fail "the node did not come up (state \"$state\")"

# Waits until every job named has left the queue, and prints nothing.
wait_jobs() {
  local job
  for _ in $(seq 1200); do
    [[ -z $(squeue -h -j "$(IFS=,; echo "$*")" -o %i 2>/dev/null) ]] && return 0
    sleep 0.25
  done
  fail "jobs $* still queued after 5 minutes: $(squeue)"
}
# The exit code of a job, as Slurm keeps it (0:0 for success).
exit_code() { scontrol show job "$1" | grep -oE ' ExitCode=[0-9]+:[0-9]+' | head -n1 | cut -d= -f2; }

# The rows of a study database with the time columns left out, one line each.
rows() {
  local columns
  columns=$(sqlite3 "$1" "SELECT group_concat(name) FROM pragma_table_info('queries') WHERE name <> 'time_us'")
  sqlite3 "$1" "SELECT $columns FROM queries ORDER BY query"
  sqlite3 "$1" "SELECT version, graph_file, graph_sha256, obstacle_file, obstacle_sha256, pairs,
    query_count, shard_index, shard_count FROM studies"
}

export QUORVANE_CLI=$cli
work=$cluster/work
mkdir "$work"
(cd "$work" && "$cli" generate --waypoints 60 --obstacles 8 --seed 3 >/dev/null)
(cd "$work" && "$cli" study --db whole.sqlite >/dev/null)

# 1. The array of 4 tasks and the merge after it give the one run's database.
mkdir "$work/run"
cp "$work/path.dat" "$work/obs.dat" "$work/run/"
cd "$work/run"
job=$(sbatch --parsable --array=1-4 "$array" --graph path.dat --obstacles obs.dat) ||
  fail "sbatch refused the job array"
merged=$(sbatch --parsable --dependency=afterany:"$job" "$merge" 4 study.sqlite)
wait_jobs "$job" "$merged"
[[ $(exit_code "$merged") == 0:0 ]] || fail "the merge job failed: $(cat merge.log)"
grep -q "^merged 4 shards into study.sqlite" merge.log || fail "the merge job said: $(cat merge.log)"
[[ $(rows study.sqlite | tail -n1) == *"|1|1" ]] || fail "the merged study is not whole: $(rows study.sqlite | tail -n1)"
(cd "$work" && rows whole.sqlite) >whole.rows
rows study.sqlite >merged.rows
cmp -s whole.rows merged.rows || fail "the merged database differs from one run's"
[[ $(wc -l <merged.rows) -eq $((60 * 59 + 1)) ]] || fail "the merged database has $(wc -l <merged.rows) rows"

# 2. A task that meets a damaged scene fails, and the merge job refuses to merge the others.
# Task 4 is held until the other three are done and the graph file has been cut short.
mkdir "$work/damaged"
cp "$work/path.dat" "$work/obs.dat" "$work/damaged/"
cd "$work/damaged"
job=$(sbatch --parsable --hold --array=1-4 "$array" --graph path.dat --obstacles obs.dat)
merged=$(sbatch --parsable --dependency=afterany:"$job" "$merge" 4 study.sqlite)
scontrol release "${job}_[1-3]"
wait_jobs "${job}_1" "${job}_2" "${job}_3"
truncate -s 57 path.dat
scontrol release "${job}_4"
wait_jobs "$job" "$merged"
[[ $(exit_code "${job}_4") == 1:0 ]] || fail "the task of the damaged scene ended with $(exit_code "${job}_4")"
[[ $(exit_code "$merged") == 1:0 ]] || fail "the merge job ended with $(exit_code "$merged"): $(cat merge.log)"
[[ ! -e study.sqlite ]] || fail "the merge job wrote a partial study"
for k in 1 2 3; do [[ -s shard-$k.sqlite ]] || fail "task $k left no shard"; done
grep -q "^task 4 of 4 .*ended with status 1:" merge.log || fail "the merge job did not name the task: $(cat merge.log)"
grep -q "quorvane-cli: path.dat is damaged: the file ends inside waypoint record" merge.log ||
  fail "the merge job did not give the reason: $(cat merge.log)"
grep -q "1 of 4 tasks have no shard: the study is not whole, nothing merged" merge.log ||
  fail "the merge job did not refuse clearly: $(cat merge.log)"

# 3. A task killed while it runs, then run again, writes the shard a run of its own writes.
mkdir "$work/killed"
cd "$work/killed"
"$cli" generate --waypoints 300 --obstacles 20 --seed 4 >/dev/null
"$cli" study --shard 2/4 --db own.sqlite >/dev/null
job=$(sbatch --parsable --array=1-4 "$array")
victim=""
for _ in $(seq 400); do
  victim=$(pgrep -f -- "study --shard 2/4 --db shard-2.sqlite" || true)
  [[ -n $victim ]] && break
  sleep 0.05
done
[[ -n $victim ]] || fail "task 2 never started its study"
# Stopped at once, so that the kill meets the study in the middle of its run however fast it is.
kill -STOP "$victim" || fail "task 2 ended before it could be stopped"
kill -9 "$victim" || fail "task 2 ended before it could be killed"
for _ in $(seq 200); do
  [[ $(squeue -h -j "${job}_2" -o %T 2>/dev/null) == "" ]] && break
  sleep 0.1
done
[[ ! -e shard-2.sqlite ]] || fail "the killed task left a shard"
[[ -e shard-2.failed ]] || fail "the killed task left no word of its failure"
scontrol requeue "${job}_2" || fail "the killed task could not be run again"
wait_jobs "$job"
[[ $(exit_code "${job}_2") == 0:0 ]] || fail "the task run again ended with $(exit_code "${job}_2")"
[[ ! -e shard-2.failed ]] || fail "the task run again left its old failure behind"
cmp -s <(rows own.sqlite) <(rows shard-2.sqlite) || fail "the task run again wrote another shard"
echo "the job array, its merge, a damaged scene and a killed task all behaved"
