# Sourced (bash) by the tools that make Debian roots. `work_folder NAME` makes their work folder, $work,
# under TMPDIR, removed on every way out: never while a process runs with its root in it or anything is
# mounted under it, and never crossing into another file system. `in_background COMMAND...` runs a long
# step so that a signal is handled at once: TERM, INT or HUP stops the step and its first process (the
# first of its namespaces, whose trap unmounts what it mounted), waits for it, and leaves through the
# removal with status 143.

work_tools=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

work_folder() {
  work_name=$1
  work=$(mktemp -d "${TMPDIR:-/tmp}/morse-$1.XXXXXX")
  trap remove_work EXIT
  trap stop_step TERM INT HUP
}

# Processes whose root is the work folder or a folder in it.
processes_in_work() {
  for process in /proc/[0-9]*; do
    case $(readlink "$process/root" 2>/dev/null) in
      "$work" | "$work"/*) echo "${process#/proc/}" ;;
    esac
  done
}

remove_work() {
  local status=$?
  for _ in $(seq 50); do
    [ -z "$(processes_in_work)" ] && break
    sleep 0.2
  done
  if [ -n "$(processes_in_work)" ]; then
    echo "$work_name: processes still run in $work, not removing it:" $(processes_in_work) >&2
    exit 1
  fi
  "$work_tools/unmount-under" "$work" && rm -rf --one-file-system "$work"
  exit "$status"
}

step=""
in_background() {
  "$@" &
  step=$!
  local status=0
  wait "$step" || status=$?
  step=""
  return "$status"
}

stop_step() {
  if [ -n "$step" ]; then
    kill -TERM $(cat "/proc/$step/task/$step/children" 2>/dev/null) "$step" 2>/dev/null || true
    wait "$step" || true
  fi
  exit 143
}
