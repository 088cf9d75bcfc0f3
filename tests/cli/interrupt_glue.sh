#!/usr/bin/env bash
# interrupt_glue.sh SIGNAL COMMAND...: starts COMMAND (colony glue, natively
# or under Wine) in the current folder, waits up to 30 s until a process
# holds a file of this folder open for writing (its temporary file,
# whatever its name, or none), sends that process SIGNAL and prints how
# COMMAND ended: "status N", as the shell tells it (128 + the signal for a
# process the signal ended). Under Wine the program runs in a process of
# its own beside the one started here.
set -u
signal=$1
shift
folder=$(pwd -P)

# session_of PID: the session PID belongs to, read from /proc (in a
# container whose session leader lies outside the PID namespace this reads
# 0, which ps refuses as an id; the comparison below holds all the same).
session_of() {
  local stat fields
  stat=$(cat /proc/"$1"/stat 2>/dev/null) || return 1
  # The fields after the command's name, which ends with the last ")":
  # state, parent, process group, session.
  read -ra fields <<<"${stat##*) }"
  echo "${fields[3]}"
}
session=$(session_of $$)

# writer: the process of this session that holds a file of the folder open
# for writing (not the wine server, which keeps a session of its own).
writer=
find_writer() {
  local fd_folder fd flags candidate
  while read -r fd_folder fd; do
    candidate=${fd_folder#/proc/}
    candidate=${candidate%/fd}
    [ "$(session_of "$candidate")" = "$session" ] || continue
    # The open flags, in octal: O_WRONLY is 1, O_RDWR 2.
    flags=$(awk '$1 == "flags:" { print $2 }' /proc/"$candidate"/fdinfo/"$fd" 2>/dev/null)
    if [ -n "$flags" ] && [ $((8#$flags & 3)) -ne 0 ]; then
      writer=$candidate
      return
    fi
  done < <(find /proc/[0-9]*/fd -maxdepth 1 -lname "$folder/*" -printf '%h %f\n' 2>/dev/null)
}

# A background job of a shell without job control would start with SIGINT
# and SIGQUIT ignored.
env --default-signal=INT,QUIT "$@" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 3000); do
  find_writer
  [ -n "$writer" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
if [ -z "$writer" ]; then
  echo "no file of the folder was seen open for writing"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  exit 1
fi
kill -"$signal" "$writer"
wait "$pid"
echo "status $?"
