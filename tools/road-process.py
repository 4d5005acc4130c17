#!/usr/bin/env python3
"""Starts and stops the background processes of an end-to-end test road.

Each process runs in a folder of its own under one base folder, detached from
the caller, with its console in "console.log". The folder also keeps its pid
(with the kernel's start time of that pid, so that a reused pid is never
signalled), the command it was started with, and what its ready line gave.

    road-process.py start BASE NAME --ready REGEX [--fresh] [--timeout S] [--env K=V]... -- PROGRAM ARG...
    road-process.py restart BASE NAME [--timeout S]
    road-process.py stop BASE NAME... [--signal TERM|KILL] [--timeout S]
    road-process.py guard BASE OWNER-PID OWNER-START

"{other}" in an argument or an environment value stands for the first group
of the ready line of the process named "other" (a port, say). start returns
once the ready line is printed; a process that ends first, or does not print
it in time, is stopped and start fails. --fresh first stops whatever a
former run left recorded under BASE and empties it, then leaves a guard that
stops every process recorded under BASE once the caller of that start (the
test driver) is gone without its cleanups having stopped them, as when the
driver itself is interrupted.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time

POLL_SECONDS = 0.05
GUARD_POLL_SECONDS = 0.2
GUARD = "guard"


def folder_of(base, name):
    return os.path.join(base, name)


def start_time(pid):
    """The start time of the pid in clock ticks since boot, None when it is gone or a zombie."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    if fields[0] in ("Z", "X"):
        return None
    return fields[19]


def recorded(base, name):
    try:
        with open(os.path.join(folder_of(base, name), "pid")) as record:
            pid, started = record.read().split()
        return int(pid), started
    except (OSError, ValueError):
        return None, None


def alive(pid, started):
    return pid is not None and start_time(pid) == started


def substitute(text, base):
    def ready_value(match):
        try:
            with open(os.path.join(folder_of(base, match.group(1)), "ready")) as ready:
                return ready.read()
        except OSError:
            return match.group(0)
    return re.sub(r"\{(\w+)\}", ready_value, text)


def stop(base, name, sig, timeout):
    pid, started = recorded(base, name)
    for each in (sig, signal.SIGKILL):
        if not alive(pid, started):
            break
        os.kill(pid, each)
        deadline = time.monotonic() + timeout
        while alive(pid, started) and time.monotonic() < deadline:
            time.sleep(POLL_SECONDS)
    pid_file = os.path.join(folder_of(base, name), "pid")
    if os.path.exists(pid_file):
        os.remove(pid_file)
    return not alive(pid, started)


def empty(base):
    if os.path.isdir(base):
        for name in os.listdir(base):
            if os.path.isdir(folder_of(base, name)):
                stop(base, name, signal.SIGTERM, 5)
        shutil.rmtree(base)
    os.makedirs(base)


def recorded_names(base):
    """The processes recorded under BASE, the last started first."""
    started = []
    for name in os.listdir(base):
        # A cleanup may remove a record while this looks.
        try:
            started.append((os.path.getmtime(os.path.join(base, name, "pid")), name))
        except OSError:
            continue
    return [name for _, name in sorted(started, reverse=True) if name != GUARD]


def guard_fired(base):
    return os.path.join(folder_of(base, GUARD), "fired")


def guard(base, owner, owner_started):
    while True:
        # Stopped by the cleanups: nothing left to guard.
        if not any(alive(*recorded(base, name)) for name in recorded_names(base)):
            return 0
        if not alive(owner, owner_started):
            break
        time.sleep(GUARD_POLL_SECONDS)
    # Marked first: a launch that records its process after this mark
    # stops it itself, one that recorded it before is stopped here.
    open(guard_fired(base), "w").close()
    for name in recorded_names(base):
        stop(base, name, signal.SIGTERM, 5)
    return 0


def spawn(folder, arguments, environment=None):
    """Starts the process detached, its console appended to the folder's, and records its pid at once,
    so that a cleanup finds it even if this script dies."""
    with open(os.path.join(folder, "console.log"), "ab") as log:
        process = subprocess.Popen(arguments, cwd=folder, env=environment, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, start_new_session=True)
    while start_time(process.pid) is None and process.poll() is None:
        time.sleep(POLL_SECONDS / 10)
    with open(os.path.join(folder, "pid"), "w") as record:
        record.write("%d %s\n" % (process.pid, start_time(process.pid)))
    return process


def launch_guard(base):
    """Detached like the processes it watches, so that what ends the driver leaves it running."""
    owner = os.getppid()
    folder = folder_of(base, GUARD)
    os.makedirs(folder, exist_ok=True)
    spawn(folder, [sys.executable, os.path.abspath(__file__), "guard", os.path.abspath(base), str(owner),
                   str(start_time(owner))])


def console_tail(log_path):
    try:
        with open(log_path, errors="replace") as log:
            return log.read()[-4000:]
    except OSError:
        return ""


def launch(base, name, command, timeout):
    folder = folder_of(base, name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "command.json"), "w") as record:
        json.dump(command, record)
    ready_file = os.path.join(folder, "ready")
    if os.path.exists(ready_file):
        os.remove(ready_file)
    environment = dict(os.environ)
    for entry in command["env"]:
        key, _, value = entry.partition("=")
        environment[key] = substitute(value, base)
    arguments = [substitute(argument, base) for argument in command["program"]]
    log_path = os.path.join(folder, "console.log")
    # A restart appends to the console: only what this run prints counts.
    offset = os.path.getsize(log_path) if os.path.exists(log_path) else 0
    process = spawn(folder, arguments, environment)
    if os.path.exists(guard_fired(base)):
        print("%s not started: the road was stopped when its test driver ended" % name)
        stop(base, name, signal.SIGTERM, 5)
        return 1
    ready = re.compile(command["ready"])
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(log_path, "rb") as log:
            log.seek(offset)
            found = ready.search(log.read().decode(errors="replace"))
        if found:
            with open(ready_file, "w") as out:
                out.write(found.group(1) if ready.groups else "")
            print("%s: pid %d ready" % (name, process.pid))
            return 0
        if process.poll() is not None:
            break
        time.sleep(POLL_SECONDS)
    print("%s did not print its ready line %r:\n%s" % (name, command["ready"], console_tail(log_path)))
    stop(base, name, signal.SIGTERM, 5)
    return 1


def main():
    parser = argparse.ArgumentParser(description="background processes of a test road")
    commands = parser.add_subparsers(dest="action", required=True)
    start_parser = commands.add_parser("start")
    start_parser.add_argument("base")
    start_parser.add_argument("name")
    start_parser.add_argument("--ready", required=True)
    start_parser.add_argument("--fresh", action="store_true")
    start_parser.add_argument("--timeout", type=float, default=15)
    start_parser.add_argument("--env", action="append", default=[])
    restart_parser = commands.add_parser("restart")
    restart_parser.add_argument("base")
    restart_parser.add_argument("name")
    restart_parser.add_argument("--timeout", type=float, default=15)
    stop_parser = commands.add_parser("stop")
    stop_parser.add_argument("base")
    stop_parser.add_argument("names", nargs="+")
    stop_parser.add_argument("--signal", choices=("TERM", "KILL"), default="TERM")
    stop_parser.add_argument("--timeout", type=float, default=5)
    guard_parser = commands.add_parser("guard")
    guard_parser.add_argument("base")
    guard_parser.add_argument("owner", type=int)
    guard_parser.add_argument("owner_started")
    arguments = sys.argv[1:]
    split = arguments.index("--") if "--" in arguments else len(arguments)
    program = arguments[split + 1:]
    options = parser.parse_args(arguments[:split])

    if options.action == "start":
        if not program:
            parser.error("start needs a program")
        if options.fresh:
            empty(options.base)
        # A start of a name whose process still runs (a set-up run again, as
        # ctest's --repeat does) replaces it: its record would be overwritten
        # and the process left running where no cleanup finds it.
        stop(options.base, options.name, signal.SIGTERM, 5)
        result = launch(options.base, options.name, {"program": program, "env": options.env, "ready": options.ready},
                        options.timeout)
        if options.fresh and result == 0:
            launch_guard(options.base)
        return result
    if options.action == "guard":
        return guard(options.base, options.owner, options.owner_started)
    if options.action == "restart":
        with open(os.path.join(folder_of(options.base, options.name), "command.json")) as record:
            command = json.load(record)
        stop(options.base, options.name, signal.SIGTERM, 5)
        return launch(options.base, options.name, command, options.timeout)
    sig = signal.SIGKILL if options.signal == "KILL" else signal.SIGTERM
    stopped = [stop(options.base, name, sig, options.timeout) for name in options.names]
    return 0 if all(stopped) else 1


if __name__ == "__main__":
    sys.exit(main())
