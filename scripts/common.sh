# Sourced by the scripts: a usage text from the script's own heading, a
# failed command that names itself, and background work that ends with
# the script however it ends (an error, Ctrl-C, SIGTERM, a closed
# terminal).
# shellcheck shell=bash

# handle_help "$@": with --help or -h, prints the script's heading (its
# first comment block) and ends the script.
handle_help() {
  case ${1:-} in
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
  esac
}

job_groups=()
cleanup_command=

# start_job COMMAND...: runs COMMAND in the background in a process group
# of its own (so that its whole tree can be ended at once); $job is its pid.
start_job() {
  setsid "$@" &
  job=$!
  job_groups+=("$job")
}

# wait_job PID: waits for a job and forgets it; its status is the job's.
wait_job() {
  local status=0 group kept=()
  wait "$1" || status=$?
  for group in "${job_groups[@]}"; do
    [ "$group" = "$1" ] || kept+=("$group")
  done
  job_groups=("${kept[@]}")
  return "$status"
}

# Ends what start_job started and still runs, then runs the cleanup.
stop_jobs() {
  local group
  for group in "${job_groups[@]}"; do
    kill -TERM -- "-$group" 2>/dev/null || true
  done
  for group in "${job_groups[@]}"; do
    wait "$group" 2>/dev/null || true
  done
  job_groups=()
  if [ -n "$cleanup_command" ]; then eval "$cleanup_command"; fi
}

# A command that fails ends the script under `set -e`; say which, where.
report_failure() {
  echo "${0##*/}: line $1: '$2' failed (status $3)" >&2
}

# on_exit COMMAND: runs COMMAND when the script ends, after its jobs.
on_exit() { cleanup_command=$1; }

set -E
trap 'report_failure "$LINENO" "$BASH_COMMAND" "$?"' ERR
trap 'stop_jobs' EXIT
trap 'echo >&2; echo "${0##*/}: interrupted" >&2; exit 130' INT
trap 'exit 143' TERM HUP
