#!/usr/bin/env bash
# The reminder under a window manager (openbox): it asks for no minimise and no maximise,
# and a tick of its hour brings it back when it was minimised anyway (openbox offers the
# button regardless) or when another program's window covers it, without taking the
# keyboard from that program.
source "$(dirname "$0")/lib.sh"
start_display
start_window_manager
make_program_folder --contrato 1 --data-visita 25/12/2026 --hora-visita 10:00:00
start_salvix '@2026-12-25 09:59:50 x10'   # the trigger ticks every 6.5 s

wait_until 30 visible_window "Dovral Videzide®" || fail "the reminder was not shown"
win=$(window_of "Dovral Videzide®")

# _MOTIF_WM_HINTS: flags, functions, decorations, ... The functions are given (flag 1)
# and hold neither minimise (8) nor maximise (16).
hints=$(xprop -id "$win" _MOTIF_WM_HINTS | sed 's/.*= //')
IFS=', ' read -r flags functions _ <<<"$hints"
(( (flags & 1) && !(functions & 8) && !(functions & 16) )) || fail "window hints: $hints"
xprop -id "$win" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "maximise allowed"

state() { xprop -id "$win" WM_STATE | awk '/window state:/ {print $3}'; }
is_state() { [ "$(state)" = "$1" ]; }

xdotool windowminimize "$win"
wait_until 5 is_state Iconic || fail "openbox did not minimise the reminder"
wait_until 20 is_state Normal || fail "a tick did not restore the minimised reminder"
visible_window "Dovral Videzide®" || fail "the restored reminder is not mapped"

# Another program's window over the whole screen, with the keyboard.
xmessage -name outro -title "Outro programa" -geometry 1280x800+0+0 "outro programa" \
  >/dev/null 2>&1 &
E2E_PIDS+=($!)
cover=""
for _ in $(seq 1 50); do
  cover=$(xdotool search --all --onlyvisible --name '^Outro programa$' 2>/dev/null | head -n1 || true)
  [ -n "$cover" ] && break
  sleep 0.1
done
[ -n "$cover" ] || fail "the covering window did not open"

# above A B: A is higher than B in the window manager's stacking order.
above() {
  local list
  list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  local a b i=0 w
  for w in $list; do
    i=$((i + 1))
    [ $((w)) -eq $(($1)) ] && a=$i
    [ $((w)) -eq $(($2)) ] && b=$i
  done
  [ -n "${a:-}" ] && [ -n "${b:-}" ] && [ "$a" -gt "$b" ]
}
covered=no
for _ in 1 2 3; do
  wmctrl -i -a "$cover"
  sleep 0.3
  if above "$cover" "$win"; then covered=yes; break; fi
done
[ "$covered" = yes ] || fail "the other window never covered the reminder"
wait_until 20 above "$win" "$cover" || fail "a tick did not raise the covered reminder"
active=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')
[ $((active)) -eq $((cover)) ] || fail "the reminder took the keyboard from the other program"

kill -0 "$SALVIX_PID" || fail "SALVIX ended"
echo "visit out of sight e2e: ok"
