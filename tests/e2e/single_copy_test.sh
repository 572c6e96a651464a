#!/usr/bin/env bash
# One running copy per program folder. A second SALVIX started while one runs (by hand, or
# by the autostart entry in another user's session) says so in a box and ends without a
# splash, a tray icon, an autostart write or a timer; the first copy goes on and runs the
# backup that falls due. A copy killed with kill -9 leaves nothing that stops the next start.
source "$(dirname "$0")/lib.sh"
start_display
src="$E2E_TMP/origem"
dst="$E2E_TMP/destino"
mkdir -p "$src" "$dst"
echo "vendas do dia" >"$src/vendas.txt"
make_program_folder --backup "22:00:00|diario|$src|$dst|0"
title="Dovral Videzide® - Arkivor"
message="O Arkivor já está em execução neste computador."

# The first copy: its clock reaches the backup's minute about twelve seconds from now.
start_salvix '@2026-12-07 21:58:00 x10'
first=$SALVIX_PID
entry="$XDG_CONFIG_DIRS/autostart/SALVIX.desktop"
wait_until 20 test -f "$entry" || fail "the first copy wrote no autostart entry"
wait_until 10 tray_icon_of "$first" >/dev/null || fail "the first copy shows no tray icon"
rm -f "$entry"

# copy_windows PID: the titles of that process's mapped windows, one a line.
copy_windows() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name '.*' 2>/dev/null); do
    xdotool getwindowname "$w" 2>/dev/null || true
  done
}
# second_copy_says_so PID WHO: the box of a second copy with its text; OK ends the copy,
# which has shown nothing else.
second_copy_says_so() {
  local pid=$1 who=$2 box="" text
  for _ in $(seq 1 100); do
    box=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$title\$" 2>/dev/null | head -n1 || true)
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || fail "$who ended without a box"
    sleep 0.2
  done
  [ -n "$box" ] || fail "$who showed no box"
  text=$(box_text "$box")
  grep -qxF "$title" <<<"$text" || fail "$who: the box has not the program title: $text"
  grep -qxF "$message" <<<"$text" || fail "$who: the box does not say so: $text"
  grep -qx "OK *" <<<"$text" || fail "$who: the box has other buttons than OK: $text"
  [ "$(copy_windows "$pid")" = "$title" ] || fail "$who shows other windows: $(copy_windows "$pid")"
  tray_icon_of "$pid" >/dev/null && fail "$who shows a tray icon"
  for _ in 1 2 3 4 5; do
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    timeout 5 xdotool key Return 2>/dev/null || true
    for _ in $(seq 1 10); do kill -0 "$pid" 2>/dev/null || break 2; sleep 0.2; done
  done
  kill -0 "$pid" 2>/dev/null && fail "$who did not end after OK"
  return 0
}

# A second copy by hand, with the same clock as the first: were its timers running, it
# would run the same backup in the same minute.
LD_PRELOAD="$(faketime_library)" FAKETIME='@2026-12-07 21:58:00 x10' \
  "$PROG/SALVIX" >"$E2E_TMP/second.log" 2>&1 &
second=$!
E2E_PIDS+=($second)
second_copy_says_so "$second" "the second copy"
rc=0; wait "$second" || rc=$?
[ "$rc" = 0 ] || fail "the second copy ended with $rc"
[ -f "$entry" ] && fail "the second copy wrote the autostart entry"

# The first copy goes on: its icon stays, and the backup falls due and is written.
kill -0 "$first" || fail "the first copy ended"
tray_icon_of "$first" >/dev/null || fail "the first copy's tray icon went"
archive="$dst/122026/diario_07122026_2200.zip"
wait_until 40 test -f "$archive" || fail "the first copy wrote no archive"
sleep 1
unzip -t "$archive" >/dev/null || fail "the archive does not test whole"
[ "$(unzip -Z1 "$archive")" = "vendas.txt" ] || fail "unexpected archive content"

# Another user's session on the same machine: the machine-wide autostart entry starts the
# program for that user too, and it meets the same lock.
chmod 755 "$E2E_TMP"
mkdir -p "$E2E_TMP/outro"
chown 65534:65534 "$E2E_TMP/outro"
setpriv --reuid=65534 --regid=65534 --clear-groups \
  env HOME="$E2E_TMP/outro" XDG_RUNTIME_DIR= XDG_CACHE_HOME="$E2E_TMP/outro" \
  "$PROG/SALVIX" >"$E2E_TMP/outro.log" 2>&1 &
other=$!
E2E_PIDS+=($other)
second_copy_says_so "$other" "another user's copy"
kill -0 "$first" || fail "the first copy ended"

# Killed with no chance to clean up: the next start goes as usual.
kill -9 "$first"
for _ in $(seq 1 50); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
kill -0 "$first" 2>/dev/null && fail "the first copy did not end"
start_salvix
wait_until 10 visible_window "Arkivor - Iniciando" || fail "no splash after a killed copy"
xdotool search --all --onlyvisible --pid "$SALVIX_PID" --name "^$title\$" >/dev/null 2>&1 \
  && fail "the start after a killed copy shows a box"
wait_until 20 test -f "$entry" || fail "the start after a killed copy wrote no autostart entry"
wait_until 20 tray_icon_of "$SALVIX_PID" >/dev/null || fail "no tray icon after a killed copy"
echo "single copy e2e: ok"
