#!/usr/bin/env bash
# Under a window manager (openbox) the windows ask for the frames the Parts give them: the
# splash for none (no border, no title bar, so no buttons), a message box for a title bar
# with a close button and no minimise or maximise button, wide enough for its whole title.
# Openbox draws its buttons whatever a box asks; what is read here is what the program
# asks (_MOTIF_WM_HINTS, _NET_WM_WINDOW_TYPE) and what the window manager made of it
# (_NET_FRAME_EXTENTS, _NET_WM_ALLOWED_ACTIONS).
source "$(dirname "$0")/lib.sh"
start_display
start_window_manager
make_program_folder
start_salvix

# prop ID NAME: the value of a property, as xprop prints it after "=".
prop() { xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= *//p'; }
# motif ID: the five numbers of _MOTIF_WM_HINTS (flags functions decorations ...), or nothing.
motif() { prop "$1" _MOTIF_WM_HINTS | tr -d ' ' | tr ',' ' '; }
no_min_max_allowed() {
  local a
  a=$(prop "$1" _NET_WM_ALLOWED_ACTIONS)
  case "$a" in *_NET_WM_ACTION_MINIMIZE*|*_NET_WM_ACTION_MAXIMIZE*) echo "$a" >&2; return 1 ;; esac
}
framed() { [ -n "$(prop "$1" _NET_FRAME_EXTENTS)" ]; }

wait_until 8 visible_window "Arkivor - Iniciando" || fail "no splash window"
splash=$(window_of "Arkivor - Iniciando")
wait_until 5 framed "$splash" || fail "openbox did not manage the splash"
type=$(prop "$splash" _NET_WM_WINDOW_TYPE)
[ "${type%%,*}" = "_NET_WM_WINDOW_TYPE_SPLASH" ] || fail "the splash is of type $type"
hints=$(motif "$splash")
if [ -n "$hints" ]; then
  # Asked for, decorations hold no border, title or button.
  read -r flags _ decorations _ <<<"$hints"
  (( (flags & 2) && decorations == 0 )) || fail "the splash asks for decorations: $hints"
fi
extents=$(prop "$splash" _NET_FRAME_EXTENTS)
[ "$extents" = "0, 0, 0, 0" ] || fail "the splash got a frame: $extents"
no_min_max_allowed "$splash" || fail "the splash can be minimised or maximised"
wait_until 3 centred "$splash" || fail "the splash is not centred"

# A box: the exit question from the tray menu.
wait_until 20 visible_window "Arkivor - Backup" || fail "the main window was not shown"
wait_until 10 not visible_window "Arkivor - Backup" || fail "the main window did not hide"
icon=""
wait_until 10 eval 'icon=$(tray_icon_of "$SALVIX_PID")' || fail "no tray icon"
sleep 0.5
xdotool mousemove --window "$icon" 8 8 click 3
sleep 1
xdotool key Down Down Return
title="Dovral Videzide® - Arkivor"
wait_until 10 visible_window "$title" || fail "no exit question"
box=$(window_of "$title")
wait_until 5 framed "$box" || fail "openbox did not manage the box"
type=$(prop "$box" _NET_WM_WINDOW_TYPE)
[ "${type%%,*}" = "_NET_WM_WINDOW_TYPE_DIALOG" ] || fail "the box is of type $type"
read -r flags functions decorations _ <<<"$(motif "$box")"
# Functions asked (flag 1): close and move, no minimise (8) or maximise (16). Decorations
# asked (flag 2): a title bar (8), no minimise (32) or maximise (64) button.
(( (flags & 1) && (functions & 0x20) && !(functions & 0x18) )) \
  || fail "the box's functions: $(motif "$box")"
(( (flags & 2) && (decorations & 8) && !(decorations & 0x60) )) \
  || fail "the box's decorations: $(motif "$box")"
extents=$(prop "$box" _NET_FRAME_EXTENTS)
read -r _ _ top _ <<<"${extents//,/}"
(( top > 0 )) || fail "the box has no title bar: $extents"
# Wide enough for the title in openbox's own title font (its default theme's: sans, bold,
# 8 points) with the icon and the three buttons openbox draws beside it.
need=$(convert -density 96 -font DejaVu-Sans-Bold -pointsize 8 label:"$title" -format '%w' info:)
width=$(xwininfo -id "$box" | awk '/Width:/ {print $2}')
(( width >= need + 4 * 20 )) || fail "the box is $width px wide; its title needs $need px and the buttons"
[ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/window_manager_box.png"

# Esc answers No: the program goes on.
for _ in 1 2 3 4 5; do
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  timeout 5 xdotool key Escape 2>/dev/null || true
  sleep 0.5
  visible_window "$title" || break
done
visible_window "$title" && fail "the box did not close"
sleep 1
kill -0 "$SALVIX_PID" || fail "SALVIX ended"
echo "window manager e2e: ok"
