#!/bin/sh
# Builds a target of the fuzz sub-build (fuzz.cmake) with no more jobs than
# the build running this step allows. Ninja hands its commands no job server
# and no word of its -j, so the limit is read from the command line of the
# ninja that started this step ("-j N" or "-jN"). Without one, the sub-build
# takes the same default as that ninja (or CMAKE_BUILD_PARALLEL_LEVEL when it
# is set, as cmake --build does).
#
# Usage: sub_build.sh <cmake> <binary dir> <target>
set -eu
cmake=$1
dir=$2
target=$3

# The last -j of a ninja command line, one argument a line; short options may
# be bundled ("-vj3"), and those that take a value may have it in the next
# argument.
job_limit() {
  awk '
    skip { skip = 0; next }
    want { limit = $0; want = 0; next }
    $0 == "--" { exit }
    /^-[^-]/ {
      s = substr($0, 2)
      while (s != "") {
        c = substr(s, 1, 1)
        s = substr(s, 2)
        if (c == "j") {
          if (s != "") limit = s
          else want = 1
          break
        }
        if (index("Cfkldtw", c)) {
          if (s == "") skip = 1
          break
        }
      }
    }
    END { print limit }
  '
}

limit=
pid=$PPID
while [ "$pid" -gt 1 ] && [ -r "/proc/$pid/cmdline" ]; do
  program=$(tr '\0' '\n' <"/proc/$pid/cmdline" | head -n 1)
  case ${program##*/} in
    ninja | ninja-build | samu)
      limit=$(tr '\0' '\n' <"/proc/$pid/cmdline" | tail -n +2 | job_limit)
      break
      ;;
  esac
  # The parent's pid follows the command name, which may hold blanks and
  # parentheses: it is the second field after the last ")".
  stat=$(cat "/proc/$pid/stat") || break
  # shellcheck disable=SC2086
  set -- ${stat##*)}
  pid=$2
done

case $limit in
  '' | *[!0-9]*) exec "$cmake" --build "$dir" --target "$target" ;;
  *) exec "$cmake" --build "$dir" --target "$target" -- "-j$limit" ;;
esac
