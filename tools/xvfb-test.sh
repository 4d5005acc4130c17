#!/bin/sh
# Runs a command on an X server of its own and returns the command's status.
#
#   tools/xvfb-test.sh COMMAND [ARGS...]
#
# Xvfb picks a free display number itself (-displayfd) and names it once it
# accepts connections, so any number of these may start at once: xvfb-run's
# search for a free number is not atomic, and two starting together can end on
# one server. Only the holder of a fresh cookie may connect to the server.
set -eu

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/xvfb-test.XXXXXX")
server=
clean_up() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || :
        wait "$server" 2>/dev/null || :
    fi
    rm -rf "$folder"
}
trap clean_up EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server takes every cookie of its file whatever display an entry names;
# the client looks for its own display's, added once the number is known.
cookie=$(mcookie)
xauth -q -f "$folder/Xauthority" add :0 . "$cookie" 2>/dev/null
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$folder/Xauthority" \
    3>"$folder/display" >/dev/null 2>&1 </dev/null &
server=$!
number=
read -r number <"$folder/display" || :
if [ -z "$number" ]; then
    echo "xvfb-test.sh: Xvfb did not start" >&2
    exit 1
fi
xauth -q -f "$folder/Xauthority" add ":$number" . "$cookie"

# Mesa's software renderer would otherwise start a thread per core for every test,
# and ctest gives an OpenGL test one core's share (see cmake/Testing.cmake).
set +e
DISPLAY=:$number XAUTHORITY=$folder/Xauthority LP_NUM_THREADS=${LP_NUM_THREADS:-1} "$@"
status=$?
set -e
exit $status
