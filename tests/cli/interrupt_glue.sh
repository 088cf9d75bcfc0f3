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

# writer: the process of this session that holds a file of the folder open
# for writing.
writer=
find_writer() {
  local candidate fd flags
  for candidate in $(ps -o pid= -s "$session"); do
    for fd in $(find /proc/"$candidate"/fd -maxdepth 1 -lname "$folder/*" -printf '%f ' 2>/dev/null); do
      # The open flags, in octal: O_WRONLY is 1, O_RDWR 2.
      flags=$(awk '$1 == "flags:" { print $2 }' /proc/"$candidate"/fdinfo/"$fd" 2>/dev/null)
      if [ -n "$flags" ] && [ $((8#$flags & 3)) -ne 0 ]; then
        writer=$candidate
        return
      fi
    done
  done
}
session=$(ps -o sid= -p $$ | tr -d ' ')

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
