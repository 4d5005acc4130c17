#!/usr/bin/env bash
# The one entry point: setup | build | test [--all] [--sanitize] [--tsan] | run | fuzz [NAME SECONDS]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${SONOPLEXIS_BUILD_DIR:-$root/build}
fuzz_dir=${SONOPLEXIS_FUZZ_BUILD_DIR:-$root/build-fuzz}
sanitize=OFF
tsan=OFF

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"
    elif command -v sudo >/dev/null 2>&1; then sudo "$@"
    else echo "dev.sh: '$*' needs root (or sudo)" >&2; exit 1
    fi
}

missing_packages() {
    local pkg
    grep -Ev '^\s*(#|$)' "$1" | while read -r pkg; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
    done
}

# Installs the packages of a list that are missing.
install_packages() {
    local missing
    missing=$(missing_packages "$1")
    if [ -n "$missing" ]; then
        echo "dev.sh: installing $(echo "$missing" | wc -l) Debian packages"
        as_root apt-get update -qq
        # shellcheck disable=SC2086
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
    fi
}

setup() {
    install_packages "$root/tools/debian-packages.txt"
    # File tests also run under a German locale, which Debian does not generate by default.
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null
    fi
    "$root/tools/fetch-juce.sh" "$juce_dir"
}

# A build folder has a profile, picked when it is first configured and kept with it
# (SONOPLEXIS_PROFILE=dev or ci switches a folder to the other one):
#   dev  a first `./dev.sh build`, `run` or `fuzz`: ccache when present, full debug
#        information (in .dwo files beside the objects)
#   ci   a first `./dev.sh test`, as CI runs it on a fresh clone: no compiler cache,
#        which a cold one would only slow down, precompiled headers instead, and no
#        debug information (line tables in the sanitizers' folders, for their reports)
# A folder configured before profiles existed is a dev folder.
profile_of() {
    local dir=$1
    if [ -n "${SONOPLEXIS_PROFILE:-}" ]; then
        echo "$SONOPLEXIS_PROFILE"
    elif [ -f "$dir/dev-profile" ]; then
        cat "$dir/dev-profile"
    elif [ -f "$dir/CMakeCache.txt" ] || [ "$command" != test ]; then
        echo dev
    else
        echo ci
    fi
}

# configure BUILD_DIR [cmake options...]
configure() {
    local dir=$1
    shift
    local profile options=()
    profile=$(profile_of "$dir")
    case $profile in
        dev)
            options=(-DSONOPLEXIS_DEBUG_INFO=full)
            if command -v ccache >/dev/null 2>&1; then
                options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
                    -DSONOPLEXIS_PRECOMPILED_HEADERS=OFF)
                # A clone of the tree in another folder reuses what this one compiled: paths
                # are hashed relative to the tree, and the build folder is left out of the
                # hash (debug information then names the folder of the first build). Set in
                # the environment, so the user's own ccache configuration stays as it is.
                export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
                export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
            else
                options+=(-DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=
                    -DSONOPLEXIS_PRECOMPILED_HEADERS=ON)
            fi
            ;;
        ci)
            local debug_info=none
            if [ "$sanitize" = ON ] || [ "$tsan" = ON ]; then debug_info=lines; fi
            options=(-DSONOPLEXIS_DEBUG_INFO=$debug_info -DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=
                -DSONOPLEXIS_PRECOMPILED_HEADERS=ON)
            ;;
        *) echo "dev.sh: SONOPLEXIS_PROFILE is dev or ci, not '$profile'" >&2; exit 2 ;;
    esac
    cmake -S "$root" -B "$dir" -G Ninja \
        -DCMAKE_BUILD_TYPE="${SONOPLEXIS_BUILD_TYPE:-RelWithDebInfo}" \
        -DJUCE_MODULES_DIR="$juce_dir/modules" "${options[@]}" "$@" >/dev/null
    echo "$profile" >"$dir/dev-profile"
}

build() {
    if [ "$tsan" = ON ]; then
        install_packages "$root/tools/tsan-packages.txt"
    fi
    configure "$build_dir" -DSONOPLEXIS_SANITIZE="$sanitize" -DSONOPLEXIS_SANITIZE_THREAD="$tsan"
    if [ "$tsan" = ON ]; then
        cmake --build "$build_dir" -j "$(nproc)" --target thread-tests
    else
        cmake --build "$build_dir" -j "$(nproc)"
    fi
}

# fuzz: lists the fuzz targets. fuzz NAME SECONDS: builds the libFuzzer program with
# clang and runs it from a scratch copy of its corpus, so that the committed corpus
# grows only by hand; inputs that show a fault are kept in build-fuzz/artifacts/NAME/.
fuzz() {
    install_packages "$root/tools/fuzz-packages.txt"
    configure "$fuzz_dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSONOPLEXIS_FUZZ=ON
    local targets=$fuzz_dir/fuzz-targets.txt
    if [ $# -eq 0 ]; then
        cut -f1 "$targets"
        return
    fi
    local name=$1 seconds=${2:?usage: $0 fuzz [NAME SECONDS]}
    local program corpus
    program=$(awk -F '\t' -v name="$name" '$1 == name { print $2 }' "$targets")
    corpus=$(awk -F '\t' -v name="$name" '$1 == name { print $3 }' "$targets")
    if [ -z "$program" ]; then
        echo "dev.sh: no fuzz target $name; ./dev.sh fuzz lists them" >&2
        exit 2
    fi
    cmake --build "$fuzz_dir" --target "$name"
    local scratch artifacts=$fuzz_dir/artifacts/$name
    scratch=$(mktemp -d)
    # shellcheck disable=SC2064
    trap "rm -rf '$scratch'" EXIT
    cp -r "$corpus"/. "$scratch"
    mkdir -p "$artifacts"
    # A hang of a few seconds on one input is a fault, not slow progress. Leaks that lie
    # wholly inside third-party libraries are left out, as in the sanitizer tests.
    LSAN_OPTIONS="suppressions=$root/tools/sanitizers/leak-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "$program" -max_total_time="$seconds" -timeout=5 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$scratch"
}

# Options of 'test': --all adds the slow tests; --sanitize builds and tests with the
# sanitizers in a folder of its own, beside the normal one; --tsan builds the
# programs marked THREADS with the thread sanitizer, in a folder of its own, and
# runs their tests.
labels=(-LE slow)
test_options() {
    local option
    for option in "$@"; do
        case $option in
            --all) labels=() ;;
            --sanitize) sanitize=ON; build_dir=$build_dir-sanitize ;;
            --tsan) tsan=ON; build_dir=$build_dir-tsan ;;
            *) usage ;;
        esac
    done
}

# The tests of the programs whose code starts threads, under the thread
# sanitizer: the first data race fails the test, in the daemons and peers a test
# starts as well. The parallel loops of the engine run on two threads, on LLVM's
# OpenMP runtime with its archer tool, which tells the sanitizer of the runtime's
# own synchronisation; its critical sections take plain futex locks there, as
# the default queuing ones fail in the runtime's calls for GCC's code when two
# teams meet in one. Qt and the C library are not built with the sanitizer and
# lock with means it cannot see (Qt's futex mutexes, the C library's time-zone
# lock), so what their own code touches is left out; every access our code
# makes is checked, and the test programs tell the sanitizer what Qt's locks
# order (pc/testing/SanitizerLocks.cpp). A request too large to allocate fails
# as it does without the sanitizer.
run_thread_tests() {
    local tool
    tool=$(sed -n 's/^SONOPLEXIS_TSAN_OPENMP_TOOL:FILEPATH=//p' "$build_dir/CMakeCache.txt")
    OMP_NUM_THREADS=2 OMP_TOOL_LIBRARIES=$tool \
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:allocator_may_return_null=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}" \
        ctest --test-dir "$build_dir" -L threads "${labels[@]}" --output-on-failure -j "$(nproc)" --timeout 600
}

run_tests() {
    python3 "$root/tools/layers/check-layers.py" "$build_dir/layer-map.txt"
    if [ "$tsan" = ON ]; then
        run_thread_tests
        return
    fi
    if [ "$sanitize" = ON ]; then
        # Every finding fails its test, the leaks at exit included; the daemons and
        # peers that tests start inherit these too. A request too large to allocate
        # fails as it does without the sanitizer, for the readers that refuse forged
        # sizes that way. Options already set come last and win.
        export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
        export LSAN_OPTIONS="suppressions=$root/tools/sanitizers/leak-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
        export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    fi
    # Two slots per core (see sonoplexis_add_gtest): tests that wait overlap with
    # those that compute, and the timed ones keep the share of a core they expect.
    ctest --test-dir "$build_dir" "${labels[@]}" --output-on-failure -j "$((2 * $(nproc)))" --timeout 600
}

main_job() {
    # The program on the demo project beside a simulated loudspeaker on a
    # simulated Dante network, headless under Xvfb when there is no display;
    # it prints what it started, the screenshot's path and the logs' places.
    python3 "$root/tools/main-job.py" "$build_dir"
}

usage() {
    echo "usage: $0 setup | build | test [--all] [--sanitize] [--tsan] | run | fuzz [NAME SECONDS]" >&2
    exit 2
}

command=${1:-}
[ $# -gt 0 ] && shift
[ "$command" = test ] && test_options "$@"
juce_dir=$build_dir/deps/juce

case "$command" in
    setup) setup ;;
    build) setup; build ;;
    test)  setup; build; run_tests ;;
    run)   setup; build; main_job ;;
    fuzz)  setup; fuzz "$@" ;;
    *) usage ;;
esac
