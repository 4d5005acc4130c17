#!/usr/bin/env python3
"""The main job of ./dev.sh run: the program on the demo project beside a
simulated network.

Starts the simulated Dante hub and one simulated Losk loudspeaker (its hardware,
its governor and its Dante bridge), a simulated amplifier of each of the other
families (a Tarix KVQ7120, a Quembra KVQ7126 and a Haverstrand KVQ7113) on
loopback (the Quembra one with a Dante module of eight receive channels on the
hub, which its Dante record names by the module's MAC address, and the Haverstrand
one with a module of two receive and two transmit channels that it names the same way), then Sonoplexis
on a copy of examples/demo (so that the program's backups stay out of the
checkout) with a settings folder of its own that holds
the demo product definitions, owns every demo product and points the discovery
of every device family at the simulated amplifiers, where the network view lists
them once the user connects. Without a
display (or with --headless) everything runs on an Xvfb display of its own: once
the window shows, it is grabbed from outside into a PNG; then the Frequency
Response window is opened with its key and grabbed once its curve is drawn, the
array assistant is opened with the tool bar's "Add array" button and grabbed
with its list of products, and all are closed. On a display the
windows stay until the user closes them. Each process runs in a folder of its own
under BUILD/run, its console in console.log there. Usage:

    main-job.py BUILD [--headless] [--copy-screenshot PATH] [--timeout SECONDS] [--run-folder PATH]
"""

import argparse
import configparser
import hashlib
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROAD = os.path.join(ROOT, "tools", "road-process.py")
DEMO_PROJECT = os.path.join(ROOT, "examples", "demo", "demo.zoksonoplexis")
PRODUCT = "Zok Sonoplexis"
WINDOW_TITLE = "demo.zoksonoplexis - " + PRODUCT
# The design view colours its surfaces once the prediction has run, after the
# calculation's debounce: the main window's picture must stand still this long.
MAIN_WINDOW_STILL = 4
FREQUENCY_RESPONSE_TITLE = "Frequency Response"
# The main window's shortcut that opens it.
FREQUENCY_RESPONSE_KEY = "f"
# Its curve comes after the SPL model's debounce and calculation; the picture
# must stand still this long to count as drawn.
FREQUENCY_RESPONSE_STILL = 4
ASSISTANT_TITLE = "Array Assistant"
# The main tool bar's "Add array" button, in the window of the default size on the
# job's screen; and the assistant's list of the products of its first type.
ADD_ARRAY_BUTTON = "646,39"
PRODUCT_LIST = "476,117"
# What a user clicks to see the network view, in the window of the default size on
# the job's screen: in the Window menu the entries of the four docks beside the
# work area, which hides them; in the Network menu "Connect..."; in the View menu
# "Network Configuration". Each is a menu title and the entry, both in the window.
WINDOW_MENU = "319,9"
DOCK_ENTRIES = ("340,31", "340,54", "340,77", "340,100")
NETWORK_VIEW_CLICKS = [(WINDOW_MENU, entry) for entry in DOCK_ENTRIES] + [("151,9", "180,31"), ("96,9", "130,54")]
# The tool bar's "Save" button while the network view is shown.
NETWORK_VIEW_SAVE = "535,39"
# The Quembra and Haverstrand amplifiers ask whether the design and the device should
# take each other's settings when they connect, each in a dialog of one of these
# titles (the demo's Tovra amplifier has no parameter tables to compare). Its buttons stand in a row
# at its bottom right, "Cancel" last; the job clicks the one left of "Cancel" (Pull
# or Push), as cancelling would leave the amplifier unbound: at this distance from
# the dialog's bottom right corner, which lies inside that button whatever its text.
SYNC_PROMPTS = ("Out of sync: Delay Tower", "Out of sync: Stage Left")
SYNC_CHOICE_FROM_CORNER = (140, 22)
# The network view of the demo design once its bound devices are connected: the
# Losk array's lamp and the Tovra, Quembra and Haverstrand amplifiers' lamps, each a
# solid square of Qt's dark green at least this wide.
BOUND_DEVICES = 4
DARK_GREEN = (0, 128, 0)
LAMP_SIDE = 6
# The loudspeaker's Dante module, as the simulated network names it.
LOUDSPEAKER = "Loudspeaker-1"
# The daemons keep Unix sockets below their folders, whose paths have a short limit.
LONGEST_RUN_FOLDER = 48
SCREEN = "1280x1024x24"
# The simulated amplifiers: the Tarix one answers on a loopback address of its own
# under its Wexa name, the Quembra one under its device id and name, the
# Haverstrand one under the simulator's serial with its mDNS name.
TARIX_ADDRESS = "127.0.0.2"
TARIX_AMPLIFIER = "address=%s;name=Amp1;modelname=KVQ7120;devname=Demo;firmware=1638;params=%%s" % TARIX_ADDRESS
TARIX_PRODUCT = "KVQ7120"
QUEMBRA_UID = "0102030405060708090a0b0c"
QUEMBRA_NAME = "Delay Tower"
QUEMBRA_DEFINITION = os.path.join(ROOT, "sim", "quembra", "fixtures", "quembra-device.xml")
# The interface version the amplifier reports, one the program takes.
QUEMBRA_API = "api 18"
# The speaker library the amplifier holds, the demo product's presets and one of its own,
# as its 128-byte library text.
QUEMBRA_LIBRARY = os.path.join(ROOT, "sim", "quembra", "fixtures", "quembra-library-info.txt")
# Its Dante module, a peer of the simulated hub; the amplifier reports the module's
# MAC address, which the hub gives it when it registers.
QUEMBRA_DANTE_MODULE = "Delay-Tower"
QUEMBRA_DANTE_RX_CHANNELS = 8
HAVERSTRAND_NAME = "Stage Left"
# Its Dante module, another peer of the hub, with a receive channel for each of the
# demo amplifier's Dante inputs and transmit channels to route; the amplifier reports
# the module's MAC address.
HAVERSTRAND_DANTE_MODULE = "Stage-Left"
HAVERSTRAND_DANTE_CHANNELS = 2


class JobFailed(Exception):
    pass


def shown(path):
    """A path as the user reads it: below the tree's root when it lies there."""
    relative = os.path.relpath(path, ROOT)
    return path if relative.startswith("..") else relative


def run_folder(build):
    """BUILD/run, or, when its path is too long for the daemons' sockets, a short
    folder in the temporary directory that BUILD/run points to."""
    wanted = os.path.join(build, "run")
    if len(os.path.realpath(build)) + len("/run") <= LONGEST_RUN_FOLDER:
        if os.path.islink(wanted):
            os.remove(wanted)
        return wanted, wanted
    short = "/tmp/sonoplexis-run-" + hashlib.md5(os.path.realpath(build).encode()).hexdigest()[:12]
    if not os.path.islink(wanted):
        shutil.rmtree(wanted, ignore_errors=True)
        os.symlink(short, wanted)
    return wanted, short


class Road:
    """The processes of the job, started and stopped through road-process.py."""

    def __init__(self, base):
        self.base = base
        self.started = []

    def start(self, name, ready, program, env=(), fresh=False, timeout=30):
        command = [sys.executable, ROAD, "start", self.base, name, "--ready", ready, "--timeout", str(timeout)]
        if fresh:
            command.append("--fresh")
        for entry in env:
            command += ["--env", entry]
        result = subprocess.run(command + ["--"] + program, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True)
        if result.returncode != 0:
            raise JobFailed("%s did not start:\n%s" % (name, result.stdout.strip()))
        self.started.append(name)
        with open(os.path.join(self.base, name, "ready")) as ready_value:
            return ready_value.read()

    def pid(self, name):
        with open(os.path.join(self.base, name, "pid")) as record:
            pid, started = record.read().split()
        return int(pid), started

    def running(self, name):
        try:
            pid, started = self.pid(name)
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, ValueError):
            return False
        return fields[0] not in ("Z", "X") and fields[19] == started

    def wait(self, name, seconds):
        deadline = time.monotonic() + seconds
        while self.running(name) and time.monotonic() < deadline:
            time.sleep(0.05)
        return not self.running(name)

    def stop_all(self):
        """Stops what was started, the last first; the names that would not end."""
        names = list(reversed(self.started))
        self.started = []
        if not names:
            return []
        subprocess.run([sys.executable, ROAD, "stop", self.base] + names, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        return [name for name in names if self.running(name)]


class Amplifiers:
    """The simulated amplifiers: each a process of its own in a folder of its own
    below the run folder, its console in console.log there. Each reads commands
    from its input and ends when the input closes."""

    def __init__(self, base):
        self.base = base
        self.running = {}

    def start(self, name, program, ready, commands=(), timeout=30):
        """Starts the program and waits for the ready line; its match."""
        folder = os.path.join(self.base, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        console = os.path.join(folder, "console.log")
        with open(console, "w") as log:
            process = subprocess.Popen(program, cwd=folder, stdin=subprocess.PIPE, stdout=log,
                                       stderr=subprocess.STDOUT, text=True)
        self.running[name] = process
        pattern = re.compile(ready, re.MULTILINE)
        deadline = time.monotonic() + timeout
        while True:
            with open(console) as printed:
                found = pattern.search(printed.read())
            if found:
                break
            if process.poll() is not None or time.monotonic() > deadline:
                with open(console) as printed:
                    raise JobFailed("%s did not start:\n%s" % (name, printed.read().strip()))
            time.sleep(0.05)
        for command in commands:
            process.stdin.write(command + "\n")
            process.stdin.flush()
        return found

    def stop_all(self):
        """Closes every input, the last started first; the names that would not end."""
        processes = list(reversed(list(self.running.items())))
        self.running = {}
        for _, process in processes:
            process.stdin.close()
        left = []
        for name, process in processes:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    left.append(name)
        return left


def free_udp_port(address):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind((address, 0))
        return probe.getsockname()[1]


def quembra_library_command():
    with open(QUEMBRA_LIBRARY, "rb") as library:
        text = library.read().strip()
    return "store system/lib_info " + text.ljust(128, b"\0").hex()


def quembra_dante_command(mac):
    """The amplifier's record of its Dante module: present, and the module's MAC."""
    return "store system/dante_mod 01" + mac.replace(":", "").lower()


def start_amplifiers(amplifiers, programs, products, quembra_dante_mac, haverstrand_dante_mac):
    """The three simulated amplifiers, and the discovery settings that find them."""
    parameters = os.path.join(amplifiers.base, "kvq7120-parameters.xml")
    with open(parameters, "wb") as out:
        out.write(tarix_parameters(products))
    discovery = "--udp=%s:%d" % (TARIX_ADDRESS, free_udp_port(TARIX_ADDRESS))
    found = amplifiers.start("tarix", [programs["tarix"], discovery, "--amp=" + TARIX_AMPLIFIER % parameters],
                             r"^ready udp=\S+:([0-9]+)$")
    wexa_port = found.group(1)
    found = amplifiers.start("quembra", [programs["quembra"], "--definition=" + QUEMBRA_DEFINITION,
                                         "--uid=" + QUEMBRA_UID, "--name=" + QUEMBRA_NAME, "--heartbeat-ms=1000"],
                             r"^ports ([0-9]+) ",
                             [QUEMBRA_API, quembra_library_command(), quembra_dante_command(quembra_dante_mac)])
    vospa_port = found.group(1)
    found = amplifiers.start("haverstrand", [programs["haverstrand"], "--address=127.0.0.1", "--port=0",
                                             "--http-port=0", "--mdns-port=0", "--strip-channels"],
                             r"listening .* mdns ([0-9]+)$",
                             ["mdns txt device_name=" + HAVERSTRAND_NAME,
                              'value SYSTEM.DANTE.MAC "%s"' % haverstrand_dante_mac])
    return {
        "wexa": {"group": TARIX_ADDRESS, "port": wexa_port, "interfaces": "127.0.0.1"},
        "vospa": {"targets": "127.0.0.1:" + vospa_port, "bindPort": "0"},
        "haverstrand": {"targets": "127.0.0.1:" + found.group(1), "bindPort": "0"},
    }


def png_pixels(path):
    """Width, height and rows of RGB triples of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as image:
        data = image.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise JobFailed("%s is no PNG" % shown(path))
    position = 8
    compressed = b""
    width = height = depth = colour = 0
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    if depth != 8 or colour not in (2, 6):
        raise JobFailed("%s is no 8-bit RGB PNG" % shown(path))
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(compressed)
    rows = []
    previous = bytearray(stride)
    for row in range(height):
        kind = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        if kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind != 0:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                up = previous[i]
                corner = previous[i - channels] if i >= channels else 0
                if kind == 1:
                    line[i] = (line[i] + left) & 255
                elif kind == 3:
                    line[i] = (line[i] + (left + up) // 2) & 255
                elif kind == 4:
                    guess = left + up - corner
                    nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                                  (abs(guess - corner), 2, corner))
                    line[i] = (line[i] + nearest[2]) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return width, height, rows


def dark_green_lamps(rows):
    """The top left corners of the solid squares of dark green at least LAMP_SIDE
    wide: the lamps of connected devices. Text of that colour is thinner."""
    found = []
    for y in range(len(rows) - LAMP_SIDE):
        row = rows[y]
        x = 0
        while x < len(row) - LAMP_SIDE:
            if (row[x] == DARK_GREEN and (x == 0 or row[x - 1] != DARK_GREEN)
                    and (y == 0 or rows[y - 1][x] != DARK_GREEN)
                    and all(rows[y + dy][x + dx] == DARK_GREEN for dy in range(LAMP_SIDE) for dx in range(LAMP_SIDE))):
                found.append((x, y))
                x += LAMP_SIDE
            x += 1
    return found


def png_size(path):
    with open(path, "rb") as image:
        header = image.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise JobFailed("%s is no PNG" % shown(path))
    return struct.unpack(">II", header[16:24])


def package_idents(folder):
    """The product idents of the definition packages in the folder, in name order."""
    idents = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".zokdf"):
            with zipfile.ZipFile(os.path.join(folder, name)) as package:
                item = ElementTree.fromstring(package.read("definition.xml")).find("item")
            idents.append(item.findtext("ident"))
    return idents


def demo_products(base):
    """The demo product definitions in the program's settings folder, away from the
    user's own: the settings folder and the products' folder."""
    settings = os.path.join(base, "settings")
    products = os.path.join(settings, PRODUCT)
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make-demo-definitions.py"), products], check=True)
    return settings, products


def tarix_parameters(products):
    """The parameter file of the demo Tovra amplifier, which its simulator answers for."""
    for name in sorted(os.listdir(products)):
        if not name.endswith(".zokdf"):
            continue
        with zipfile.ZipFile(os.path.join(products, name)) as package:
            item = ElementTree.fromstring(package.read("definition.xml")).find("item")
            if item.findtext("ident") == TARIX_PRODUCT:
                return package.read(item.find("network_data").findtext("param_file_v2"))
    raise JobFailed("no demo product %s" % TARIX_PRODUCT)


def write_settings(base, products, discovery):
    """The settings file: every demo product owned, the discoveries pointed at the
    simulated amplifiers."""
    os.makedirs(os.path.join(base, "system"), exist_ok=True)
    # As after an earlier start, with every demo product owned: a first start would
    # open the design-factor and inventory dialogs in front of the window. What the
    # user changed in an earlier run stays. The settings file lies beside the
    # products, in the form the program reads: section and key names as they are,
    # no spaces around "=", a list separated by ", ".
    ini = os.path.join(products, PRODUCT + ".ini")
    stored = configparser.ConfigParser(interpolation=None, strict=False)
    stored.optionxform = str
    stored.read(ini)
    if not stored.has_section("General"):
        stored.add_section("General")
    general = stored["General"]
    general.setdefault("designFactor", "10")
    owned = [entry.strip() for entry in general.get("inventory", "").split(",") if entry.strip()]
    general["inventory"] = ", ".join(owned + [ident for ident in package_idents(products) if ident not in owned])
    for section, values in discovery.items():
        if not stored.has_section(section):
            stored.add_section(section)
        stored[section].update(values)
    with open(ini, "w") as out:
        stored.write(out, space_around_delimiters=False)


def copy_demo(base):
    """A fresh copy of the demo project for the program to open, and its path."""
    folder = os.path.join(base, "demo")
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, os.path.basename(DEMO_PROJECT))
    shutil.copyfile(DEMO_PROJECT, copy)
    return copy


def answer_sync_prompts(run, scratch):
    """Answers every open question of an amplifier whether to push or pull, by a
    click on the button left of "Cancel"."""
    for title in SYNC_PROMPTS:
        if run("--timeout", "0.3", "--once", title, scratch).returncode != 0:
            continue
        width, height = png_size(scratch)
        across, up = SYNC_CHOICE_FROM_CORNER
        run("--timeout", "2", "--once", "--click", "%d,%d" % (width - across, height - up), "--in", title, title,
            scratch)


def show_network_view(screengrab, display, picture, timeout):
    """Hides the docks, connects and shows the network view as a user does, through
    the menus, answers the amplifiers' questions, and grabs the window until every
    lamp of the bound devices is dark green; its size."""
    environment = dict(os.environ, DISPLAY=display)

    def run(*arguments):
        return subprocess.run([screengrab] + list(arguments), env=environment, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)

    scratch = picture + ".part.png"
    # Each click waits for the window to hold still again, its menu open or closed;
    # the design view stands still while the network view is hidden.
    for menu, entry in NETWORK_VIEW_CLICKS:
        for point in (menu, entry):
            result = run("--timeout", str(timeout), "--click", point, "--in", WINDOW_TITLE, WINDOW_TITLE, scratch)
            if result.returncode != 0:
                raise JobFailed(result.stdout.strip())
    deadline = time.monotonic() + timeout
    while True:
        answer_sync_prompts(run, scratch)
        # Connected, the meters and the lamps' traffic flashes never hold still.
        result = run("--timeout", str(timeout), "--once", WINDOW_TITLE, picture)
        if result.returncode != 0:
            raise JobFailed(result.stdout.strip())
        width, height, rows = png_pixels(picture)
        lamps = dark_green_lamps(rows)
        if len(lamps) >= BOUND_DEVICES:
            if os.path.exists(scratch):
                os.remove(scratch)
            return width, height
        if time.monotonic() > deadline:
            raise JobFailed("the network view showed %d of %d dark-green lamps within %g s: %s"
                            % (len(lamps), BOUND_DEVICES, timeout, shown(picture)))
        time.sleep(0.5)


def run_job(build, options, say):
    programs = {
        "hub": os.path.join(build, "sim", "dante", "SimDanteHub"),
        "dante-module": os.path.join(build, "sim", "dante", "SimDanteModule"),
        "hardware": os.path.join(build, "sim", "loudspeaker", "SimLoudspeakerHardware"),
        "governor": os.path.join(build, "loudspeaker", "governor", "LoskGovernorApp"),
        "bridge": os.path.join(build, "loudspeaker", "bridge", "dived"),
        "sonoplexis": os.path.join(build, "pc", "shell", "Sonoplexis"),
        "screengrab": os.path.join(build, "tools", "screengrab", "screengrab"),
        "tarix": os.path.join(build, "sim", "tarix", "SimTarixAmp"),
        "quembra": os.path.join(build, "sim", "quembra", "sim-quembra-amp"),
        "haverstrand": os.path.join(build, "sim", "haverstrand", "sim-haverstrand-amp"),
    }
    missing = [path for path in programs.values() if not os.access(path, os.X_OK)]
    if missing:
        raise JobFailed("not built: %s" % ", ".join(shown(path) for path in missing))

    if options.run_folder:
        shown_run = base = os.path.abspath(options.run_folder)
    else:
        shown_run, base = run_folder(build)
    road = Road(base)
    amplifiers = Amplifiers(base)
    headless = options.headless or not os.environ.get("DISPLAY")
    try:
        display = os.environ.get("DISPLAY", "")
        if headless:
            number = road.start("xvfb", r"(?m)^([0-9]+)$",
                                ["Xvfb", "-displayfd", "1", "-screen", "0", SCREEN, "-dpi", "96", "-nolisten", "tcp"],
                                fresh=True)
            display = ":" + number
            say("started Xvfb on display %s, a screen of %s of its own" % (display, SCREEN.rsplit("x", 1)[0]))
        hub_port = road.start("hub", r"SimDanteHub listening on 127\.0\.0\.1:([0-9]+)",
                              [programs["hub"], "--port=0"], fresh=not headless)
        say("started the simulated Dante hub on 127.0.0.1:%s" % hub_port)
        road.start("hardware", "loudspeaker hardware ready",
                   [programs["hardware"], "--governor-root=%s/governor" % base,
                    "--pipe=%s/bridge/dev/spi/pipe8" % base])
        road.start("governor", "main - starting main loop", [programs["governor"], "--root=%s/governor" % base])
        road.start("bridge", "conmon_handle_networks_changed", [programs["bridge"]],
                   env=["SONOPLEXIS_ROOT=%s/bridge" % base, "SONOPLEXIS_DANTE_HUB=127.0.0.1:{hub}",
                        "SONOPLEXIS_DANTE_NAME=" + LOUDSPEAKER])
        say("started the simulated loudspeaker %s: its hardware, governor and Dante bridge" % LOUDSPEAKER)

        quembra_dante_mac = road.start("dante-module", r"SimDanteModule \S+ registered on \S+ mac ([0-9A-F:]+)",
                                       [programs["dante-module"], "--hub=127.0.0.1:{hub}",
                                        "--name=" + QUEMBRA_DANTE_MODULE, "--rx=%d" % QUEMBRA_DANTE_RX_CHANNELS])
        haverstrand_dante_mac = road.start("haverstrand-dante", r"SimDanteModule \S+ registered on \S+ mac ([0-9A-F:]+)",
                                           [programs["dante-module"], "--hub=127.0.0.1:{hub}",
                                            "--name=" + HAVERSTRAND_DANTE_MODULE,
                                            "--rx=%d" % HAVERSTRAND_DANTE_CHANNELS,
                                            "--tx=%d" % HAVERSTRAND_DANTE_CHANNELS])
        settings, products = demo_products(base)
        discovery = start_amplifiers(amplifiers, programs, products, quembra_dante_mac, haverstrand_dante_mac)
        say("started a simulated Tarix, Quembra and Haverstrand amplifier on loopback, with the Dante modules "
            "%s and %s" % (QUEMBRA_DANTE_MODULE, HAVERSTRAND_DANTE_MODULE))
        write_settings(base, products, discovery)
        project = copy_demo(base)
        road.start("sonoplexis", r"Sonoplexis: set DPI = ([0-9]+)", [programs["sonoplexis"], project],
                   env=["DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + settings,
                        "XDG_CONFIG_DIRS=" + os.path.join(base, "system"), "SONOPLEXIS_DANTE_HUB=127.0.0.1:{hub}"])
        say("started Sonoplexis on a copy of %s in %s, its settings and the demo products in %s"
            % (shown(DEMO_PROJECT), shown(os.path.join(shown_run, os.path.relpath(os.path.dirname(project), base))),
               shown(os.path.join(shown_run, os.path.relpath(products, base)))))

        def grab(title, picture, close, *extra):
            command = [programs["screengrab"], "--timeout", str(options.timeout)] + list(extra)
            if close:
                command.append("--close")
            result = subprocess.run(command + [title, picture], env=dict(os.environ, DISPLAY=display),
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if result.returncode != 0:
                raise JobFailed(result.stdout.strip())
            return png_size(picture)

        screenshot = os.path.join(base, "sonoplexis.png")
        width, height = grab(WINDOW_TITLE, screenshot, False, "--still", str(MAIN_WINDOW_STILL))
        say("screenshot of the window (%d x %d): %s" % (width, height, shown(os.path.join(shown_run, "sonoplexis.png"))))
        response = os.path.join(base, "frequency-response.png")
        width, height = grab(FREQUENCY_RESPONSE_TITLE, response, headless, "--key", FREQUENCY_RESPONSE_KEY,
                             "--in", WINDOW_TITLE, "--still", str(FREQUENCY_RESPONSE_STILL))
        say("screenshot of the Frequency Response window (%d x %d): %s"
            % (width, height, shown(os.path.join(shown_run, "frequency-response.png"))))
        if headless:
            # Opened, its list of products opened, grabbed, the list and the
            # assistant closed again: cancelled, it leaves the document as it was.
            assistant = os.path.join(base, "array-assistant.png")
            grab(ASSISTANT_TITLE, assistant, False, "--click", ADD_ARRAY_BUTTON, "--in", WINDOW_TITLE)
            width, height = grab(ASSISTANT_TITLE, assistant, False, "--click", PRODUCT_LIST, "--in", ASSISTANT_TITLE)
            grab(ASSISTANT_TITLE, os.path.join(base, "array-assistant-closed.png"), True, "--key", "Escape", "--in",
                 ASSISTANT_TITLE)
            say("screenshot of the array assistant with its products (%d x %d): %s"
                % (width, height, shown(os.path.join(shown_run, "array-assistant.png"))))
        if headless:
            network_view = os.path.join(base, "network-view.png")
            width, height = show_network_view(programs["screengrab"], display, network_view, options.timeout)
            say("screenshot of the network view (%d x %d): %s"
                % (width, height, shown(os.path.join(shown_run, "network-view.png"))))
            # The amplifiers' settings came into the design: saved, the copy closes
            # without asking.
            grab(WINDOW_TITLE, os.path.join(base, "network-view-saved.png"), False, "--once", "--click",
                 NETWORK_VIEW_SAVE, "--in", WINDOW_TITLE)
            grab(WINDOW_TITLE, os.path.join(base, "network-view-closed.png"), True, "--once")
        if options.copy_screenshot:
            os.makedirs(os.path.dirname(os.path.abspath(options.copy_screenshot)), exist_ok=True)
            shutil.copyfile(screenshot, options.copy_screenshot)
            say("copied to %s" % shown(os.path.abspath(options.copy_screenshot)))

        if headless:
            if not road.wait("sonoplexis", 30):
                raise JobFailed("Sonoplexis did not end after its window was closed")
            say("closed the window; Sonoplexis ended")
        else:
            say("close the window to end the job")
            while road.running("sonoplexis"):
                time.sleep(0.2)
    finally:
        names = list(road.started) + list(amplifiers.running)
        left = amplifiers.stop_all() + road.stop_all()
        if left:
            raise JobFailed("still running: %s" % ", ".join(left))
    say("stopped the amplifiers, the loudspeaker, the hub%s" % (" and Xvfb" if headless else ""))
    say("logs of %s: %s" % (", ".join(names), shown(os.path.join(shown_run, "NAME", "console.log"))))


def main(argv):
    parser = argparse.ArgumentParser(description="Runs Sonoplexis on the demo project beside a simulated network.")
    parser.add_argument("build", help="the build folder")
    parser.add_argument("--headless", action="store_true", help="run on an Xvfb display of its own")
    parser.add_argument("--copy-screenshot", metavar="PATH", help="also save the screenshot here")
    parser.add_argument("--timeout", type=float, default=60, help="seconds to wait for the window")
    parser.add_argument("--run-folder", metavar="PATH", help="run in this short folder instead of BUILD/run")
    options = parser.parse_args(argv)

    def say(line):
        print(line, flush=True)

    try:
        run_job(os.path.abspath(options.build), options, say)
    except JobFailed as failure:
        print("main job failed: %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
