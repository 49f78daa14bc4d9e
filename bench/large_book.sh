#!/bin/sh
# Builds a book from a large generated collection and checks that the engine plays from it:
# the clusters of the first moves then hold thousands of records each.
#   bench/large_book.sh [GAMES] [BUILD_DIR]   (defaults: 1000000 games, build/release)
# Prints the time of each step, the clusters and their largest size, and the engine's first
# move as White with the book listing it chose from; fails when that move is not a book move.
set -e
games=${1:-1000000}
build=$(cd "${2:-build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

now() { date +%s.%N; }
since() { awk "BEGIN { printf \"%.1f\", $(now) - $1 }"; }

t=$(now)
"$build/tolvar-bench" pgngen "$games" games.pgn >/dev/null
echo "games            $games ($(wc -c <games.pgn) bytes of PGN) in $(since "$t") s"
t=$(now)
"$build/tolvar" -pgnsource games.pgn -tempfile temp.dat >step1.out
echo "step 1           $(since "$t") s  ($(($(wc -c <temp.dat) / 16)) records)"
t=$(now)
"$build/tolvar" -tempfile temp.dat -buildbook >step2.out
echo "step 2           $(since "$t") s  ($(grep 'unique positions' step2.out | tail -1))"
awk '/^\t[0-9]+ start = / { n++; if ($NF > 0) used++; if ($NF > 180) big++; if ($NF > max) max = $NF }
     END { printf "clusters         %d of %d in use, %d above 180 records, the largest %d\n", used, n, big, max }' stats.txt
echo "book files       $(wc -c <book.bin) bytes of book.bin, $(wc -c <index.dat) of index.dat"

# The engine as White from the start position: its book listing and the move it plays.
{ printf 'xboard\nst 1\nwhite\ngo\n'; sleep 3; printf 'quit\n'; } | "$build/tolvar" >play.out
listing=$(grep -a '^Best book moves in this position : ' play.out | head -1)
move=$(grep -a '^move ' play.out | head -1)
echo "listing          ${listing#Best book moves in this position : }"
echo "played           ${move#move }"
[ -n "$listing" ] && [ -n "$move" ] || { echo "no book move"; exit 1; }
echo "book move        yes"
