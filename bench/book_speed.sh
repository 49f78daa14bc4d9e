#!/bin/sh
# Times book building on a generated PGN collection, side by side with Debian's polyglot
# make-book on the same file and the same first 12 full moves (-max-ply 24).
#   bench/book_speed.sh [GAMES] [ROUNDS] [BUILD_DIR]   (defaults: 20000 games, 3 rounds, build/release)
# Every program writes its standard output to a file, so that the work is timed, not a terminal;
# each time is the best of the rounds, which the three programs take in turn.
set -e
games=${1:-20000}
rounds=${2:-3}
build=$(cd "${3:-build/release}" && pwd)
polyglot=$(command -v polyglot || echo /usr/games/polyglot)
if [ ! -x "$polyglot" ]; then
  apt-get install -y polyglot >/dev/null || { echo "polyglot is not installed (apt-get install polyglot)"; exit 1; }
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$build/tolvar-bench" pgngen "$games" games.pgn >/dev/null

now() { date +%s.%N; }
# best TIME START END: the smaller of TIME and END - START
best() { awk "BEGIN { t = $3 - $2; if ($1 > 0 && $1 < t) t = $1; printf \"%.3f\", t }"; }

step1=0 step2=0 other=0
round=0
while [ "$round" -lt "$rounds" ]; do
  round=$((round + 1))
  t0=$(now)
  "$build/tolvar" -pgnsource games.pgn -tempfile temp.dat >step1.out
  t1=$(now)
  "$build/tolvar" -tempfile temp.dat -buildbook >step2.out
  t2=$(now)
  "$polyglot" make-book -pgn games.pgn -bin polyglot.bin -max-ply 24 >polyglot.out
  t3=$(now)
  step1=$(best "$step1" "$t0" "$t1")
  step2=$(best "$step2" "$t1" "$t2")
  other=$(best "$other" "$t2" "$t3")
done

echo "games            $games ($(wc -c <games.pgn) bytes of PGN), best of $rounds"
echo "tolvar step 1    $step1 s  ($(($(wc -c <temp.dat) / 16)) records, $(wc -c <step1.out) bytes of output)"
echo "tolvar step 2    $step2 s  ($(grep 'unique positions' step2.out))"
echo "tolvar total     $(awk "BEGIN { printf \"%.3f\", $step1 + $step2 }") s"
echo "polyglot         $other s  ($(grep 'entries\.' polyglot.out | head -1))"
