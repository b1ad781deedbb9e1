# Shared by the install and package tests (sourced, not run): runs a command in a private mount
# namespace where the source tree and the build tree are empty folders, so that what it runs
# can find nothing of them. Needs root (unshare and mount).
# Usage: without_trees SOURCE_DIR BUILD_DIR COMMAND...
without_trees() {
  unshare --mount --propagation private bash -c '
    set -e
    mount -t tmpfs -o size=1m hidden "$1"
    if [[ -e $2/CMakeCache.txt ]]; then mount -t tmpfs -o size=1m hidden "$2"; fi
    [[ ! -e $1/CMakeLists.txt && ! -e $2/CMakeCache.txt ]]
    shift 2
    exec "$@"' _ "$@"
}
