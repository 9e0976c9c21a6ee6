#!/usr/bin/env bash
# scripts/install-deps against a fake apt-get on PATH (with fake sudo, sleep and
# dpkg-query, so nothing is installed and no time passes): it waits while a
# lock is held, gives up after its time-out, and fails at once on any other
# error.
set -uo pipefail
script="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($case): $*" >&2; echo "--- stderr:" >&2; cat "$work/err" >&2; exit 1; }

mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'X'
#!/bin/sh
exit 1
X
cat >"$work/bin/sudo" <<'X'
#!/bin/sh
exec "$@"
X
cat >"$work/bin/sleep" <<'X'
#!/bin/sh
echo "$1" >>"$FAKE_DIR/sleeps"
X
# Fails with a lock message on its first FAKE_LOCKED runs (FAKE_LOCKED=-1:
# always), or with FAKE_ERROR when that is set; logs every call.
cat >"$work/bin/apt-get" <<'X'
#!/bin/sh
echo "$*" >>"$FAKE_DIR/calls"
n=$(wc -l <"$FAKE_DIR/calls")
if [ -n "${FAKE_ERROR:-}" ]; then echo "E: $FAKE_ERROR" >&2; exit 100; fi
if [ "$FAKE_LOCKED" -lt 0 ] || [ "$n" -le "$FAKE_LOCKED" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (packagekitd)" >&2
  exit 100
fi
exit 0
X
chmod +x "$work/bin"/*

# case | locked runs | error | time-out | exit | update runs | install runs | pauses | stderr must hold
cases=(
  "released|2||600|0|3|1|2|waiting for /var/lib/apt/lists/lock"
  "never released|-1||0|1|1|0|0|/var/lib/apt/lists/lock is still held by another package manager after waiting 0s"
  "other error|0|Unable to locate package qt6-base-dev||100|1|0|0|E: Unable to locate package qt6-base-dev"
)
for row in "${cases[@]}"; do
  IFS='|' read -r case locked error timeout want_rc want_update want_install want_pauses want_err <<<"$row"
  rm -f "$work/calls" "$work/sleeps"
  touch "$work/calls" "$work/sleeps"
  rc=0
  env PATH="$work/bin:$PATH" FAKE_DIR="$work" FAKE_LOCKED="$locked" FAKE_ERROR="$error" \
      ${timeout:+KXU_APT_LOCK_TIMEOUT=$timeout} bash "$script" >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq "$want_rc" ] || fail "exit $rc, expected $want_rc"
  updates=$(grep -c ' update' "$work/calls")
  installs=$(grep -c ' install' "$work/calls")
  pauses=$(wc -l <"$work/sleeps")
  [ "$updates" -eq "$want_update" ] || fail "$updates update runs, expected $want_update"
  [ "$installs" -eq "$want_install" ] || fail "$installs install runs, expected $want_install"
  [ "$pauses" -eq "$want_pauses" ] || fail "$pauses pauses, expected $want_pauses"
  grep -qF "$want_err" "$work/err" || fail "stderr lacks '$want_err'"
  # apt-get itself is told to wait for the dpkg locks.
  grep -v 'DPkg::Lock::Timeout=' "$work/calls" | grep -q . && fail "an apt-get run without DPkg::Lock::Timeout"
  # The wait is reported once a minute, not at every pause (no time passes here).
  said=$(grep -c 'waiting for' "$work/err")
  [ "$pauses" -eq 0 ] || [ "$said" -eq 1 ] || fail "the wait reported $said times"
done
echo "install-deps lock handling: all cases pass"
