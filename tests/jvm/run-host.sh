#!/bin/sh
# One JVM host scenario (tests/jvm/driver/.../HostDriver.java) under -Xcheck:jni, with a fresh
# profile. Passes when the driver does and the JVM printed no JNI warning; the "leak-control"
# scenario passes only when the JVM did report its deliberate leak, which shows that a leak in
# the game would not go unseen.
# Usage: run-host.sh JAVA CLASSPATH LIBRARY_DIR SCENARIO PROFILE_DIR
set -u
java=$1 classpath=$2 libdir=$3 scenario=$4 profile=$5

rm -rf "$profile" && mkdir -p "$profile" || exit 1
output=$(VANTOREL_PROFILE_DIR="$profile" "$java" -Xcheck:jni -Djava.library.path="$libdir" \
  -cp "$classpath" org.vantorel.test.HostDriver "$scenario" 2>&1)
status=$?
printf '%s\n' "$output"

# What HotSpot's -Xcheck:jni reports: "WARNING in native method: ..." (a call with an exception
# pending, a wrong thread's environment, ...), "WARNING: JNI local refs: N, exceeds capacity",
# and "FATAL ERROR in native method: ..." before it aborts. Other JVM warnings (newer JDKs warn
# about System.loadLibrary itself) are not about our JNI use.
jni_report='^(WARNING|FATAL ERROR) in native method|^WARNING: JNI'
if [ "$scenario" = leak-control ]; then
  if ! printf '%s\n' "$output" | grep -q '^WARNING: JNI local refs'; then
    echo "FAILED: -Xcheck:jni did not report 40 local references held in one call" >&2
    exit 1
  fi
elif printf '%s\n' "$output" | grep -Eq "$jni_report"; then
  echo "FAILED: -Xcheck:jni reported a fault (above)" >&2
  exit 1
fi
exit $status
