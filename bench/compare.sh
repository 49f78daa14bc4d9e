#!/bin/sh
# Speed of the working tree against an earlier commit, side by side on one core:
#   bench/compare.sh [-d DEPTH] [-n RUNS] [-p PERFT_DEPTH] [-c CORE] REV
# Both trees are built the way `make build` builds them (REV from its own sources, kept under
# build/compare/); the two bench binaries then run in turn, RUNS times each, pinned to one
# core, and the medians of their nodes per second are compared. The node count of every bench
# position and the perft count must be the same in both, or the script says so and fails.
set -eu

depth=8 runs=3 perft_depth=6 core=
while getopts d:n:p:c: option; do
  case $option in
    d) depth=$OPTARG ;;
    n) runs=$OPTARG ;;
    p) perft_depth=$OPTARG ;;
    c) core=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 1 ]; then
  echo "usage: bench/compare.sh [-d DEPTH] [-n RUNS] [-p PERFT_DEPTH] [-c CORE] REV" >&2
  exit 2
fi

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
sha=$(git rev-parse --verify --quiet "$1^{commit}") || { echo "compare: no commit named $1" >&2; exit 2; }
short=$(git rev-parse --short "$sha")
base=$top/build/compare/$sha
if [ ! -x "$base/build/release/tolvar-bench" ]; then
  rm -rf "$base"
  mkdir -p "$base"
  git archive "$sha" | tar -x -C "$base"
  echo "building $short in $base"
  make -s -C "$base" build >"$base.log" 2>&1 || { cat "$base.log"; exit 1; }
fi
echo "building the working tree"
make -s build >build/compare.log 2>&1 || { cat build/compare.log; exit 1; }

[ -n "$core" ] || core=$(($(nproc) - 1))
pin="taskset -c $core"
command -v taskset >/dev/null || pin=

new=build/release/tolvar-bench
old=$base/build/release/tolvar-bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The per-position lines without their times, and the rates of the totals line.
positions() { grep -E '^ *[0-9]+ ' "$1" | sed 's/ time [0-9.]*$//'; }
rate() { sed -n 's/^nodes [0-9]* time [0-9.]* nps \([0-9.]*\)$/\1/p' "$1"; }
median() { sort -n | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

i=1
while [ "$i" -le "$runs" ]; do
  for b in old new; do
    eval binary=\$$b
    $pin "$binary" search "$depth" >"$out/$b.search.$i"
    $pin "$binary" perft "$perft_depth" >"$out/$b.perft.$i"
    printf '%s run %d: search %s nps, perft %s\n' "$b" "$i" "$(rate "$out/$b.search.$i")" \
      "$(cat "$out/$b.perft.$i")"
  done
  i=$((i + 1))
done

status=0 same="the same for every position in both"
if [ "$(positions "$out/old.search.1")" != "$(positions "$out/new.search.1")" ]; then
  echo "THE SEARCH DIFFERS: positions, moves, scores or node counts are not the same"
  same="NOT THE SAME"
  diff "$out/old.search.1" "$out/new.search.1" | head -20 || true
  status=1
fi
if [ "$(sed 's/ nps.*//' "$out/old.perft.1")" != "$(sed 's/ nps.*//' "$out/new.perft.1")" ]; then
  echo "THE PERFT COUNTS DIFFER"
  status=1
fi

for b in old new; do
  eval "${b}_search=\$(for f in \"\$out\"/$b.search.*; do rate \"\$f\"; done | median)"
  eval "${b}_perft=\$(for f in \"\$out\"/$b.perft.*; do sed 's/.*nps //' \"\$f\"; done | median)"
done
echo
echo "core $core, $runs runs each, medians"
printf 'search %-2s nodes %s, %s\n' "$depth" "$(sed -n 's/^nodes \([0-9]*\) .*/\1/p' "$out/new.search.1")" "$same"
printf '  %-12s %12.0f nps\n' "$short" "$old_search" "working tree" "$new_search"
printf '  ratio        %12.3f\n' "$(echo "$new_search $old_search" | awk '{print $1 / $2}')"
printf 'perft %-2s %s\n' "$perft_depth" "$(sed 's/ nps.*//' "$out/new.perft.1")"
printf '  %-12s %12.0f nps\n' "$short" "$old_perft" "working tree" "$new_perft"
printf '  ratio        %12.3f\n' "$(echo "$new_perft $old_perft" | awk '{print $1 / $2}')"
exit $status
