#!/usr/bin/env bash
# The window manager's close of the main window, under openbox: in browse state it hides the
# window to the tray as "&Fechar" does; during an edit it does nothing, so the edit stays on
# screen, and once it ends the row due the next minute is still archived.
source "$(dirname "$0")/lib.sh"
start_display
start_window_manager
src="$E2E_TMP/origem"
dst="$E2E_TMP/destino"
mkdir -p "$src" "$dst"
echo "vendas do dia" >"$src/vendas.txt"
make_program_folder --backup "22:00:00|diario|$src|$dst|0"
# The clock at its own pace: the steps below must fall before the row's minute.
start_salvix '@2026-12-07 21:59:12'

wait_until 30 visible_window "Arkivor - Backup" || fail "the main window was not shown"
wait_until 10 not visible_window "Arkivor - Backup" || fail "the main window did not hide"

icon=""
wait_until 10 eval 'icon=$(tray_icon_of "$SALVIX_PID")' || fail "no tray icon"
sleep 0.5

# Shows the main window from the tray and gives it the keyboard.
open_main_window() {
  sleep 1
  xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
  wait_until 10 visible_window "Arkivor - Backup" || fail "a double-click did not show the main window"
  main=$(window_of "Arkivor - Backup")
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
  sleep 0.5
}

# Browse state. Access keys of buttons hidden here, typed at the end of the system code, type
# nothing into it: the code stays as stored once the box is left.
open_main_window
xdotool mousemove --window "$main" 60 327 click 1
sleep 0.3
xdotool key End alt+g alt+c alt+s Tab
sleep 0.5
sistema=$(sqlite3 -cmd ".timeout 5000" "$PROG/backupdovral.mdb" "select sistema from pcs")
[ "$sistema" = PRAXEL ] || fail "Alt+letters changed the system code to '$sistema'"

# Alt+F4 hides the window to the tray, the program goes on.
xdotool key alt+F4
wait_until 10 not visible_window "Arkivor - Backup" || fail "Alt+F4 in browse state did not hide the main window"
kill -0 "$SALVIX_PID" || fail "SALVIX ended"

# An edit (Alt+A opens the first row): neither Alt+F4 nor the window manager's close of the
# window takes it away.
open_main_window
xdotool key alt+a
sleep 0.5
xdotool key alt+F4
sleep 1.5
visible_window "Arkivor - Backup" || fail "Alt+F4 during an edit hid the main window"
wmctrl -i -c "$main"
sleep 1.5
visible_window "Arkivor - Backup" || fail "the window manager's close during an edit hid the main window"

# Cancelar ends the edit; the backup timer runs again.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key alt+c
sleep 0.5
archive="$dst/122026/diario_07122026_2200.zip"
wait_until 90 test -f "$archive" || fail "the row due at 22:00 was not archived after the edit"
sleep 1
unzip -t "$archive" >/dev/null || fail "the archive does not test whole"
kill -0 "$SALVIX_PID" || fail "SALVIX ended"
echo "main window close e2e: ok"
