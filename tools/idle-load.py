#!/usr/bin/env python3
"""How much of a core the daemons of one idle simulated loudspeaker use.

Starts the simulated Dante hub and one simulated Losk loudspeaker (its hardware,
its governor and its Dante bridge) as ./dev.sh run does, lets them settle, then
reads the processor time each daemon's threads spent over the measuring window
from /proc and prints it as a share of one core. Nothing talks to the
loudspeaker meanwhile. Exits 1 when a daemon is above the limit. With
--line display the loudspeaker is one of the display line, with its governor
build. With --threads each thread of a daemon is listed too, in the order the
threads were started (the main thread first), with its share of a core, how
often it was woken and what a wake cost on average, from the scheduler's own
run time, which is finer than the clock ticks of the totals. Usage:

    idle-load.py BUILD [--line losk|display] [--seconds S] [--settle S] [--limit PERCENT] [--threads]
                 [--run-folder PATH]
"""

import argparse
import importlib.util
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DAEMONS = ("governor", "bridge")


def main_job():
    """The road of the main job, whose processes this starts the same way."""
    spec = importlib.util.spec_from_file_location("main_job", os.path.join(HERE, "main-job.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


JOB = main_job()


def cpu_seconds(pid):
    """User and system time of every thread of the process so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def thread_times(pid):
    """Per thread, in the order of their ids: run time in seconds and times run."""
    times = []
    folder = "/proc/%d/task" % pid
    for tid in sorted(os.listdir(folder), key=int):
        try:
            with open(os.path.join(folder, tid, "schedstat")) as schedstat:
                run_ns, _, slices = schedstat.read().split()[:3]
        except OSError:
            continue
        times.append((int(tid), int(run_ns) / 1e9, int(slices)))
    return times


def thread_shares(before, after, elapsed):
    """Each thread that ran: its place, share of a core in percent, wakes a second
    and microseconds a wake."""
    earlier = {tid: (run, slices) for tid, run, slices in before}
    shares = []
    for place, (tid, run, slices) in enumerate(after):
        run0, slices0 = earlier.get(tid, (0.0, 0))
        wakes = slices - slices0
        if wakes > 0:
            shares.append((place, 100.0 * (run - run0) / elapsed, wakes / elapsed, 1e6 * (run - run0) / wakes))
    return shares


def load_average():
    with open("/proc/loadavg") as average:
        return " ".join(average.read().split()[:3])


GOVERNORS = {
    "losk": os.path.join("loudspeaker", "governor", "LoskGovernorApp"),
    "display": os.path.join("loudspeaker", "governor-builds", "dornet", "DornetGovernorApp"),
}


def measure(build, base, seconds, settle, say, line="losk"):
    job = JOB
    programs = {
        "hub": os.path.join(build, "sim", "dante", "SimDanteHub"),
        "hardware": os.path.join(build, "sim", "loudspeaker", "SimLoudspeakerHardware"),
        "governor": os.path.join(build, GOVERNORS[line]),
        "bridge": os.path.join(build, "loudspeaker", "bridge", "dived"),
    }
    missing = [path for path in programs.values() if not os.access(path, os.X_OK)]
    if missing:
        raise job.JobFailed("not built: %s" % ", ".join(missing))
    road = job.Road(base)
    try:
        road.start("hub", r"SimDanteHub listening on 127\.0\.0\.1:([0-9]+)", [programs["hub"], "--port=0"],
                   fresh=True)
        road.start("hardware", "loudspeaker hardware ready",
                   [programs["hardware"], "--governor-root=%s/governor" % base,
                    "--pipe=%s/bridge/dev/spi/pipe8" % base]
                   + (["--line=display"] if line == "display" else []))
        road.start("governor", "main - starting main loop", [programs["governor"], "--root=%s/governor" % base])
        road.start("bridge", "conmon_handle_networks_changed", [programs["bridge"]],
                   env=["SONOPLEXIS_ROOT=%s/bridge" % base, "SONOPLEXIS_DANTE_HUB=127.0.0.1:{hub}",
                        "SONOPLEXIS_DANTE_NAME=" + job.LOUDSPEAKER])
        say("started the hub and the simulated loudspeaker; settling for %g s" % settle)
        time.sleep(settle)
        pids = {name: road.pid(name)[0] for name in DAEMONS}
        say("load average before: %s" % load_average())
        before = {name: cpu_seconds(pid) for name, pid in pids.items()}
        threads_before = {name: thread_times(pid) for name, pid in pids.items()}
        start = time.monotonic()
        time.sleep(seconds)
        after = {name: cpu_seconds(pid) for name, pid in pids.items()}
        threads_after = {name: thread_times(pid) for name, pid in pids.items()}
        elapsed = time.monotonic() - start
        say("load average after: %s" % load_average())
        for name in DAEMONS:
            if not road.running(name):
                raise job.JobFailed("the %s ended while it was measured" % name)
        load = {name: 100.0 * (after[name] - before[name]) / elapsed for name in DAEMONS}
        threads = {name: thread_shares(threads_before[name], threads_after[name], elapsed) for name in DAEMONS}
        return load, threads, elapsed
    finally:
        road.stop_all()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--line", choices=sorted(GOVERNORS), default="losk")
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--settle", type=float, default=5.0)
    parser.add_argument("--limit", type=float, default=0.5, help="percent of one core")
    parser.add_argument("--threads", action="store_true", help="list each thread of a daemon too")
    parser.add_argument("--run-folder")
    options = parser.parse_args(argv)
    build = os.path.abspath(options.build)

    def say(line):
        print(line, flush=True)

    with tempfile.TemporaryDirectory(prefix="idle-load-") as scratch:
        base = os.path.abspath(options.run_folder) if options.run_folder else scratch
        try:
            load, threads, elapsed = measure(build, base, options.seconds, options.settle, say, options.line)
        except JOB.JobFailed as failure:
            print(failure, file=sys.stderr)
            return 2
    over = False
    for name in DAEMONS:
        say("%s: %.2f %% of a core over %.1f s" % (name, load[name], elapsed))
        if options.threads:
            for place, share, wakes, cost in threads[name]:
                say("  thread %d: %.3f %%, %.0f wakes/s, %.1f us a wake" % (place, share, wakes, cost))
        over = over or load[name] > options.limit
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
