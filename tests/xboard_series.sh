#!/usr/bin/env bash
# Plays ENGINE against fairymax in the real xboard at the usual fast time controls, from the
# opening positions of xboard_openings.fen (each one with both colours), prints every game's
# result and how it ended, and fails when a game was lost on time, saw an illegal move, or a
# run of the engine crashed.
# usage: xboard_series.sh [-g GAMES] [-b] [-p] [-d DEPTH] ENGINE WORKDIR [FORM...]
#   FORM: 40/20 (40 moves in 20 s), 20 (20 s sudden death), 10 (10 s sudden death),
#         10+0.5 (10 s and 0.5 s a move), stN (N seconds a move: st1, st3);
#         40/20, 20 and 10+0.5 when none is named
#   -g GAMES  games of each form (default 10)
#   -b        ENGINE has Black in the first game (the colours swap after every game)
#   -p        both engines think on the opponent's time
#   -d DEPTH  both engines search at most DEPTH plies a move, the clock running as well
# Each form's games, xboard's log and the engine's error output are kept in WORKDIR/FORM
# (WORKDIR/FORM-depthN with -d). Below each form: the least the engine's clock held when it
# was to move ("time" as xboard sent it, in centiseconds) and its longest answer as xboard
# timed it.
set -u
here=$(cd "$(dirname "$0")" && pwd)
games=10 colour=white ponder=noponder depth=""
while getopts "g:bpd:" option; do
  case $option in
    g) games=$OPTARG ;;
    b) colour=black ;;
    p) ponder=ponder ;;
    d) depth=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || { sed -n 6,18p "$0" >&2; exit 2; }
engine=$(readlink -f "$1") workdir=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
[ $# -gt 0 ] || set -- 40/20 20 10+0.5

# xboard ignores -mps whenever -inc is given: "-inc 0" is sudden death.
time_control() {
  case $1 in
    40/20) echo "-mps 40 -tc 0:20" ;;
    20) echo "-tc 0:20 -inc 0" ;;
    10) echo "-tc 0:10 -inc 0" ;;
    10+0.5) echo "-tc 0:10 -inc 0.5" ;;
    st[0-9]*)
      local n=${1#st}
      [[ $n =~ ^[0-9]+$ ]] || return 1
      printf -- '-st %d:%02d\n' $((n / 60)) $((n % 60))
      ;;
    *) return 1 ;;
  esac
}

# The most a game of the form may take, in seconds: with N seconds a move, 100 moves each at
# most; with a clock, its time and the increments of a long game.
game_seconds() {
  case $1 in
    st*) echo $((200 * ${1#st} + 60)) ;;
    *) echo 150 ;;
  esac
}

# From xboard's log, for the engine xboard names SIDE (first or second): the least "time" sent
# to it and the longest time from the move or "go" sent to it to its "move".
clock_figures() {
  awk -v to=">$1:" -v from="<$1:" '
    { gsub(/ : /, ": ") }
    $2 == to && $3 == "time" { if (least == "" || $4 + 0 < least) least = $4 + 0 }
    $2 == to && ($3 == "go" || $3 ~ /^[a-h][1-8][a-h][1-8][qrbn]?$/) { asked = $1 }
    $2 == from && $3 == "move" && asked != "" { if ($1 - asked > longest) longest = $1 - asked; asked = "" }
    END { printf "least clock %s cs, longest answer %d ms\n", least == "" ? "-" : least, longest }' "$2"
}

# The depth and score (centipawns) of each move of the engine xboard names SIDE, in order: from
# xboard's log, the last thinking line of the search for each "move", after the move or "go" it
# answers (a ponder line before them is not the move's; "-" without one); from the saved
# games, the comment xboard wrote after the move (or "-"). Both lists must be the same. xboard
# writes the score it read divided by 100, a mate in two (100002) as +1000.02 too, so a mate
# compares as it stands.
thinking_before_moves() {
  awk -v from="<$1$( [ "$1" = first ] && echo ' :' || echo ':')" -v to=">$1$( [ "$1" = first ] && echo ' :' || echo ':')" '
    index($0, to) {
      split(substr($0, index($0, to) + length(to) + 1), f, " ")
      if (f[1] == "go" || f[1] ~ /^[a-h][1-8][a-h][1-8][qrbn]?$/) last = ""
      # a move that crosses the end of the game on the way is in no saved game
      if (f[1] == "result") over = 1
      if (f[1] == "new" || f[1] == "protover") over = 0
      next
    }
    index($0, from) {
      n = split(substr($0, index($0, from) + length(from) + 1), f, " ")
      if (f[1] == "move") { if (!over) print (last == "" ? "-" : last); last = ""; next }
      # the protocol layout: depth, score, time, nodes, then moves (no move is a number)
      if (n >= 4 && f[1] ~ /^[0-9]+$/ && f[2] ~ /^-?[0-9]+$/ && f[3] ~ /^[0-9]+$/ && f[4] ~ /^[0-9]+$/ &&
          (n == 4 || f[5] !~ /^[0-9.]+$/))
        last = f[1] " " f[2]
    }' "$2"
}

comments_of_moves() {
  awk '
    # the moves of the game in order with the comment after each ("-" where there is none)
    function flush_game(    n, i, j, c, ntok, toks, ours, mover, t, tok, m, parts, dp, s) {
      if (text == "") return
      ours = tolower(white) ~ /fairy/ ? "b" : "w"
      mover = stm == "" ? "w" : stm
      ntok = 0; n = length(text); i = 1
      while (i <= n) {
        c = substr(text, i, 1)
        if (c == "{") { j = index(substr(text, i), "}"); if (!j) j = n - i + 1; toks[++ntok] = substr(text, i, j); i += j; continue }
        if (c ~ /[ \t\n]/) { i++; continue }
        j = i; while (j <= n && substr(text, j, 1) !~ /[ \t\n{]/) j++
        toks[++ntok] = substr(text, i, j - i); i = j
      }
      for (t = 1; t <= ntok; t++) {
        tok = toks[t]
        if (tok ~ /^\{/ || tok ~ /^(1-0|0-1|1\/2-1\/2|\*)$/) continue
        sub(/^[0-9]+\.+/, "", tok)
        if (tok == "") continue
        if (mover == ours) {
          if (t < ntok && toks[t + 1] ~ /^\{[-+]?[0-9.]+\/[0-9]+/) {
            m = toks[t + 1]; sub(/^\{/, "", m); split(m, parts, "/"); split(parts[2], dp, /[^0-9]/)
            s = parts[1] * 100; s = s < 0 ? int(s - 0.5) : int(s + 0.5)
            print dp[1] " " s
          } else print "-"
        }
        mover = mover == "w" ? "b" : "w"
      }
    }
    /^\[Event / { flush_game(); text = ""; white = ""; stm = "" }
    /^\[White "/ { white = $0 }
    /^\[FEN "/ { split($0, f, " "); stm = f[3] }
    /^\[/ { next }
    { text = text "\n" $0 }
    END { flush_game() }' "$1"
}

# One line a game: the form, its number, the opening, ENGINE's colour, the result, the comment
# xboard ended it with and the moves played; a FAULT line follows a game that went wrong.
summarise_games() {
  awk -v form="$1" -v openings="$here/xboard_openings.fen" '
    BEGIN {
      while ((getline line < openings) > 0) { n++; split(line, f, " "); opening[f[1] " " f[2]] = n }
    }
    function tag(text, name,    at, rest) {
      at = index(text, "[" name " \"")
      if (!at) return ""
      rest = substr(text, at + length(name) + 3)
      return substr(rest, 1, index(rest, "\"") - 1)
    }
    function finish(    white, black, result, ours, theirs_win, ending, rest, moves, fen, f, start, fault) {
      if (game == "") return
      count++
      white = tag(game, "White"); black = tag(game, "Black"); result = tag(game, "Result")
      ours = tolower(white) ~ /fairy/ ? "black" : "white"  # xboard may name it "fairymax" before its features
      ending = ""; rest = text
      while (match(rest, /\{[^}]*\}/)) { ending = substr(rest, RSTART + 1, RLENGTH - 2); rest = substr(rest, RSTART + RLENGTH) }
      moves = 0; rest = text
      gsub(/\{[^}]*\}/, "", rest)
      while (match(rest, /[0-9]+\./)) { moves = substr(rest, RSTART, RLENGTH - 1) + 0; rest = substr(rest, RSTART + RLENGTH) }
      fen = tag(game, "FEN"); split(fen, f, " ")
      start = (f[1] " " f[2]) in opening ? "opening " opening[f[1] " " f[2]] : "no opening"
      printf "%-6s game %2d  %-10s  engine %-5s  %-7s  %-32s  %3d moves\n", form, count, start, ours, result, "{" ending "}", moves
      theirs_win = ours == "white" ? "0-1" : "1-0"
      fault = ""
      if (result != "1-0" && result != "0-1" && result != "1/2-1/2") fault = "the game has no result"
      else if (ending ~ /on time|flag|[Tt]ime forfeit/ && result == theirs_win) fault = "lost on time"
      else if (ending ~ /llegal|nvalid|orfeit|alse/) fault = "ended by a fault"
      else if (result == theirs_win && ending !~ /mates|heckmate/) fault = "lost other than by mate"
      if (fault != "") { printf "FAULT: %s game %d: %s\n", form, count, fault; faults++ }
      if (result == theirs_win) lost++
      else if (result == "1/2-1/2") drawn++
      else if (result != "") won++
    }
    /^\[Event / { finish(); game = ""; text = "" }
    /^\[/ { game = game $0 "\n"; next }
    { text = text " " $0 }
    END {
      finish()
      printf "TOTAL %d %d %d %d %d\n", count, won, drawn, lost, faults
    }' "$2"
}

failed=0
table=""
for form in "$@"; do
  options=$(time_control "$form") || { echo "unknown time control $form" >&2; exit 2; }
  [ -z "$depth" ] || options="$options -depth $depth"
  dir=$workdir/$(echo "$form" | tr '/+' '-p')${depth:+-depth$depth}
  # xboard stops at the end of its position file: the openings come round again for longer series
  mkdir -p "$dir"
  : >"$dir/openings.fen"
  openings=$(wc -l <"$here/xboard_openings.fen")
  for _ in $(seq $(((games + 2 * openings - 1) / (2 * openings)))); do
    cat "$here/xboard_openings.fen" >>"$dir/openings.fen"
  done
  "$here/xboard_match.sh" "$engine" "$dir" "$colour" "$ponder" "$games" $((games * $(game_seconds "$form") + 60)) $options \
    -lpf "$dir/openings.fen" -lpi -2 -adjudicateDrawMoves 100 >/dev/null
  status=$?
  summary=$(summarise_games "$form" "$dir/game.pgn" 2>/dev/null)
  echo "$summary" | grep -v '^TOTAL'
  read -r _ played won drawn lost faults <<<"$(echo "$summary" | grep '^TOTAL')"
  problems=()
  [ "$status" = 0 ] || problems+=("xboard ended with status $status")
  [ "${played:-0}" = "$games" ] || problems+=("${played:-0} of $games games saved")
  [ "${faults:-0}" = 0 ] || problems+=("$faults faulty games")
  # how every run of the engine ended: "quit" must end it with status 0
  runs=$(wc -l 2>/dev/null <"$dir/engine.pids" || echo 0)
  ends=$(grep -c '^0$' "$dir/engine.status" 2>/dev/null)
  [ "$runs" -gt 0 ] && [ "$runs" = "${ends:-0}" ] || problems+=("$runs runs of the engine, ${ends:-0} ended well")
  if grep -qE 'Sanitizer|runtime error' "$dir/engine.stderr" 2>/dev/null; then problems+=("sanitizer report"); fi
  if [ "$colour" = white ]; then side=first prefix='<first : '; else side=second prefix='<second: '; fi
  if grep -F "$prefix" "$dir/xboard.debug" 2>/dev/null | grep -qE 'Illegal move|cannot find move'; then
    problems+=("the engine refused a move it was sent")
  fi
  echo "$form: $(clock_figures "$side" "$dir/xboard.debug" 2>/dev/null)"
  thinking_before_moves "$side" "$dir/xboard.debug" >"$dir/thinking.txt" 2>/dev/null
  comments_of_moves "$dir/game.pgn" >"$dir/comments.txt" 2>/dev/null
  if ! cmp -s "$dir/thinking.txt" "$dir/comments.txt"; then
    problems+=("the move comments differ from the last thinking lines (thinking.txt, comments.txt)")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    failed=1
    printf 'FAULT: %s: %s (kept in %s)\n' "$form" "$(IFS=';'; echo "${problems[*]}")" "$dir"
  fi
  table+=$(printf '%-7s %5s %5s %5s %5s %7s' "$form" "${played:-0}" "${won:-0}" "${drawn:-0}" "${lost:-0}" \
    "$([ ${#problems[@]} = 0 ] && echo none || echo "${#problems[@]}")")$'\n'
done
echo
printf '%-7s %5s %5s %5s %5s %7s\n' form games won drawn lost faults
printf '%s' "$table"
exit $failed
