#!/bin/sh
# Prints why each test of the last ctest run skipped, as the test gave it,
# from the run's log: ctest runs it after the suite (CTestCustom.cmake in
# the build tree), since its summary names those tests but not why.
#
#   skip_reasons.sh LOG_DIRECTORY
#
# ctest still writes the log under a temporary name when it runs this:
# LastTest.log.tmp, or from CMake 4 on with a random suffix. One that has
# closed it already leaves it as LastTest.log.
log=$(ls -t "$1"/LastTest.log.tmp* 2>/dev/null | head -n 1)
[ -n "$log" ] || log=$1/LastTest.log
[ -f "$log" ] || exit 0
reasons=$(awk '
  /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); test = $0; reading = 0; next }
  / Skipped$/ { reading = 1; reason = ""; next }
  reading && /^\[  SKIPPED \] / {
    print "  " test ": " (reason == "" ? "no reason given" : reason)
    reading = 0
    next
  }
  reading && $0 != "" { reason = reason == "" ? $0 : reason " " $0 }
' "$log" | sort)
if [ -n "$reasons" ]; then
  printf 'Why each test that did not run skipped:\n%s\n' "$reasons"
fi
exit 0
