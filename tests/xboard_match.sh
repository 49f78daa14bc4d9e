#!/usr/bin/env bash
# Plays a match of the real xboard, headless under its own Xvfb, between ENGINE and fairymax.
# usage: xboard_match.sh ENGINE WORKDIR white|black ponder|noponder GAMES LIMIT [XBOARD_OPTION...]
# ENGINE has the colour named in the first game; xboard swaps the colours after every game.
# xboard is stopped after LIMIT seconds. The options that follow (time control, positions to
# start from) go to xboard as they stand.
# Leaves in WORKDIR: game.pgn (the saved games), xboard.debug (xboard's log of both engines),
# engine.status (ENGINE's exit status, a line for each start: xboard starts it for every game)
# and engine.stderr.
set -u
engine=$1 workdir=$2 colour=$3 ponder=$4 games=$5 limit=$6
shift 6

for tool in Xvfb setarch /usr/games/xboard /usr/games/fairymax; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "missing $tool: run 'make deps' (packages xvfb, xboard, fairymax)" >&2
    exit 90
  fi
done

mkdir -p "$workdir" && cd "$workdir" || exit 91
rm -f game.pgn xboard.debug display.txt engine.pids engine.status engine.stderr

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>display.txt >xvfb.log 2>&1 </dev/null &
xvfb_pid=$!
cleanup() {
  # an engine that outlived xboard (it ignored "quit") is ended here, so nothing is left running
  if [ -s engine.pids ]; then
    for pid in $(cat engine.pids); do kill -9 "$pid" 2>/dev/null; done
  fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s display.txt ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat xvfb.log >&2; exit 92; }
  sleep 0.1
done
[ -s display.txt ] || { echo "Xvfb gave no display" >&2; exit 92; }
display=:$(tr -d '[:space:]' <display.txt)

# xboard starts the engine through this wrapper, which keeps the engine's pid, exit status and
# error output (sanitizer reports land there); the engine keeps its temporary files here too.
cat >engine.sh <<WRAPPER
#!/bin/sh
cd '$workdir'
export TMPDIR='$workdir'
sh -c 'echo \$\$ >>engine.pids; exec $engine 2>>engine.stderr'
echo \$? >>engine.status
WRAPPER
chmod +x engine.sh

# Debian's fairymax 5.0b crashes now and then, after a long silent think, on a position set up
# through edit mode (one run in three or four on some openings of xboard_openings.fen), and never
# with the address layout fixed: it runs so, and a crash of the opponent is not taken for ours.
cat >fairymax.sh <<WRAPPER
#!/bin/sh
exec setarch "\$(uname -m)" -R /usr/games/fairymax
WRAPPER
chmod +x fairymax.sh

if [ "$colour" = white ]; then
  first=$workdir/engine.sh second=$workdir/fairymax.sh
else
  first=$workdir/fairymax.sh second=$workdir/engine.sh
fi
if [ "$ponder" = ponder ]; then ponder_option=-ponder; else ponder_option=-xponder; fi

# A private HOME keeps xboard away from any settings file of the user running the tests.
# After "quit" xboard kills an engine that has not ended within delayAfterQuit + 1 seconds,
# and with it the wrapper that would record the exit: a sanitized engine on a busy machine may
# take longer than the 1 s of xboard's default to end cleanly, so it gets 21 s (a well engine
# takes no longer for it; one that hangs is killed then, and its missing status is a fault).
# Nobody watches the virtual screen, and while xboard animates a move there it reads neither
# engine, charging the time to the clock of the one that answered (0.15 to 0.25 s a move on a
# busy machine, more than a quick engine spends on a move): moves are not animated.
HOME=$workdir DISPLAY=$display timeout --kill-after=10 "$limit" /usr/games/xboard \
  -fcp "$first" -fd "$workdir" -scp "$second" -sd "$workdir" \
  -mg "$games" "$ponder_option" -autoCallFlag true -delayAfterQuit 20 -xanimate "$@" \
  -sgf "$workdir/game.pgn" -nameOfDebugFile "$workdir/xboard.debug" -debug \
  -popupExitMessage false -popupMoveErrors false -saveSettingsOnExit false \
  >xboard.log 2>&1 </dev/null
status=$?
# the last engine may still be ending after "quit" when xboard stops: up to 30 s, generous for a
# busy machine, and no longer than it takes
for _ in $(seq 300); do
  [ "$(wc -l 2>/dev/null <engine.status || echo 0)" -ge "$(wc -l 2>/dev/null <engine.pids || echo 0)" ] && break
  sleep 0.1
done
echo "xboard exit status $status"
exit "$status"
