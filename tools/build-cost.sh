#!/usr/bin/env bash
# What a cold build costs: clones this checkout into a temporary folder, builds it as
# `./dev.sh build` does and prints the CPU seconds it took, the lines of C++ in the
# tree, the seconds per 1,000 lines and the ten slowest translation units.
#
#   tools/build-cost.sh [--revision REV] [--ccache DIR] [--keep]
#
#   --revision REV   builds that commit rather than HEAD, to compare a change with what
#                    came before it on the same machine
#   --ccache DIR     builds through ccache with its cache in DIR (otherwise the cache is
#                    off) and ends with `ccache -s`; a second run on the same DIR shows
#                    what a second clone reuses
#   --keep           leaves the clone in place and prints its path
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache_dir=
keep=0
revision=HEAD
while [ $# -gt 0 ]; do
    case "$1" in
        --ccache) cache_dir=$(mkdir -p "${2:?--ccache needs a folder}" && cd "$2" && pwd); shift 2 ;;
        --revision) revision=${2:?--revision needs a commit}; shift 2 ;;
        --keep) keep=1; shift ;;
        *) echo "usage: $0 [--revision REV] [--ccache DIR] [--keep]" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d "${TMPDIR:-/tmp}/build-cost.XXXXXX")
if [ "$keep" -eq 0 ]; then trap 'rm -rf "$work"' EXIT; fi
git clone -q "$root" "$work/src"
cd "$work/src"
git checkout -q "$(git -C "$root" rev-parse --verify "$revision^{commit}")"

# Setup (packages, the JUCE sources) is not part of what a build costs.
./dev.sh setup >/dev/null

if [ -n "$cache_dir" ]; then
    export CCACHE_DIR=$cache_dir
    ccache -z >/dev/null
else
    export CCACHE_DISABLE=1
fi

TIMEFORMAT='%U %S'
{ time ./dev.sh build >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }; } 2>"$work/times"
read -r user sys <"$work/times"

lines=$(git ls-files -z -- '*.cpp' '*.h' '*.c' | xargs -0 cat | grep -cv '^[[:space:]]*$')
awk -v u="$user" -v s="$sys" -v n="$lines" 'BEGIN {
    cpu = u + s
    printf "CPU seconds (user + sys): %.0f (user %.0f, sys %.0f)\n", cpu, u, s
    printf "Lines of C++ (non-blank .cpp/.h/.c): %d\n", n
    printf "CPU seconds per 1,000 lines: %.1f\n", cpu * 1000 / n
}'

echo "Ten most expensive translation units (seconds):"
# .ninja_log: start, end (ms), mtime, output, hash; the newest entry of each output counts.
awk -F'\t' 'NR > 1 && ($4 ~ /\.o$/ || $4 ~ /\.gch$/) { t[$4] = ($2 - $1) / 1000 }
    END { for (o in t) printf "%8.1f  %s\n", t[o], o }' build/.ninja_log | sort -rn | head -10

if [ -n "$cache_dir" ]; then ccache -s; fi
if [ "$keep" -eq 1 ]; then echo "Clone kept in $work/src"; fi
