#!/usr/bin/env bash
# What a cold build costs: clones this checkout into a temporary folder, builds it as a
# first `./dev.sh test` does (the ci profile, see dev.sh) and prints the CPU seconds it
# took, the lines of C++ in the tree, the seconds per 1,000 lines, the ten slowest
# translation units and the size of the build tree.
#
#   tools/build-cost.sh [--revision REV] [--profile ci|dev] [--ccache DIR] [--keep]
#   tools/build-cost.sh --two-cores [--revision REV] [--keep]
#
#   --revision REV   builds that commit rather than HEAD, to compare a change with what
#                    came before it on the same machine
#   --profile dev    builds as a first `./dev.sh build` does instead
#   --ccache DIR     builds through ccache with its cache in DIR (otherwise the cache is
#                    off) and ends with `ccache -s`; a second run on the same DIR shows
#                    what a second clone reuses
#   --two-cores      runs what CI runs, a cold `./dev.sh test`, on two cores
#                    (taskset -c 0,1) with ccache off: the build first, then the tests,
#                    and ends with the wall time of both and the split between them
#   --keep           leaves the clone in place and prints its path
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache_dir=
keep=0
revision=HEAD
profile=ci
two_cores=0
usage() {
    echo "usage: $0 [--revision REV] [--profile ci|dev] [--ccache DIR] [--keep]" >&2
    echo "       $0 --two-cores [--revision REV] [--keep]" >&2
    exit 2
}
while [ $# -gt 0 ]; do
    case "$1" in
        --ccache) cache_dir=$(mkdir -p "${2:?--ccache needs a folder}" && cd "$2" && pwd); shift 2 ;;
        --revision) revision=${2:?--revision needs a commit}; shift 2 ;;
        --profile) profile=${2:?--profile needs ci or dev}; shift 2 ;;
        --two-cores) two_cores=1; shift ;;
        --keep) keep=1; shift ;;
        *) usage ;;
    esac
done
case "$profile" in ci | dev) ;; *) usage ;; esac
if [ "$two_cores" -eq 1 ] && { [ -n "$cache_dir" ] || [ "$profile" != ci ]; }; then usage; fi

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
# Revisions from before the profiles build as their `./dev.sh build` does, which was
# then also what `./dev.sh test` built.
export SONOPLEXIS_PROFILE=$profile

pin=()
if [ "$two_cores" -eq 1 ]; then
    pin=(taskset -c 0,1)
fi

# timed SECONDS_FILE LOG command...: runs the command with its output in LOG and
# writes "user sys wall" seconds to SECONDS_FILE; its status is the command's.
timed() {
    local seconds=$1 log=$2 status=0
    shift 2
    TIMEFORMAT='%U %S %R'
    { time "$@" >"$log" 2>&1 || status=$?; } 2>"$seconds"
    return "$status"
}

if ! timed "$work/build.time" "$work/build.log" "${pin[@]}" ./dev.sh build; then
    cat "$work/build.log" >&2
    exit 1
fi
read -r user sys build_wall <"$work/build.time"

tests_status=0
if [ "$two_cores" -eq 1 ]; then
    # The same command CI runs; its setup and build find nothing left to do.
    timed "$work/test.time" "$work/test.log" "${pin[@]}" ./dev.sh test || tests_status=$?
    read -r _ _ tests_wall <"$work/test.time"
    # ctest's summary: the share that passed, any that failed, the time per label.
    sed -n '/tests passed, /,$p' "$work/test.log"
fi

echo "Ten most expensive translation units (seconds):"
# .ninja_log: start, end (ms), mtime, output, hash; the newest entry of each output counts.
# The last step reads all it is given: head would leave sort writing into a closed pipe,
# which pipefail and set -e turn into the end of the script.
awk -F'\t' 'NR > 1 && ($4 ~ /\.o$/ || $4 ~ /\.gch$/) { t[$4] = ($2 - $1) / 1000 }
    END { for (o in t) printf "%8.1f  %s\n", t[o], o }' build/.ninja_log | sort -rn | awk 'NR <= 10'
if [ -n "$cache_dir" ]; then ccache -s; fi
if [ "$keep" -eq 1 ]; then echo "Clone kept in $work/src"; fi

lines=$(git ls-files -z -- '*.cpp' '*.h' '*.c' | xargs -0 cat | grep -cv '^[[:space:]]*$')
tree=$(du -sb build | cut -f1)
awk -v u="$user" -v s="$sys" -v n="$lines" -v tree="$tree" 'BEGIN {
    cpu = u + s
    printf "Lines of C++ (non-blank .cpp/.h/.c): %d\n", n
    printf "CPU seconds of the build (user + sys): %.0f (user %.0f, sys %.0f), %.1f per 1,000 lines\n",
        cpu, u, s, cpu * 1000 / n
    printf "Build tree: %.1f GB\n", tree / 1e9
}'
if [ "$two_cores" -eq 1 ]; then
    awk -v b="$build_wall" -v t="$tests_wall" 'BEGIN {
        printf "two cores: %.1f min (build %.1f min, tests %.1f min)\n", (b + t) / 60, b / 60, t / 60
    }'
    if [ "$tests_status" -ne 0 ]; then
        echo "build-cost.sh: ./dev.sh test failed (status $tests_status); ctest's summary is above" >&2
        exit "$tests_status"
    fi
fi
