#!/usr/bin/env python3
"""Checks the project's link graph against the layer map.

Reads the map the configure step writes (one line per target: name, layer, the
project targets it links, the imported libraries it links and its source folder)
and fails, naming the link, on a target without a layer, on a link that climbs the
map, on any cycle, on a target of the core layer that links Qt Widgets itself or
through what it links, on a windowless target that links Qt Widgets or Qt OpenGL
itself, and, naming the file, on an include of the shell's headers from a folder
outside the shell.
"""
import os
import re
import sys

# The PC program and the daemons meet only in the shared layers 1-2 of common/;
# simulated peers link platform and wire layers, never the product code they
# stand across from.
SIM_HIGHEST_RANK = 2.0

# The core (and the wire code beside it) draws no widgets: Qt Widgets begin at the
# GUI kit above it.
CORE_RANK = 2.0
WIDGETS = "Qt5::Widgets"

# The design session holds the open design for windows and for processes without
# any: it links Qt Core and Gui, never Qt's widgets or its OpenGL views.
WINDOWLESS_TARGETS = ("pc_session",)
WINDOW_LIBRARIES = (WIDGETS, "Qt5::OpenGL")

# The application's own target: its folder's headers are included as "shell/...",
# and nothing outside that folder includes them. Its "services" subfolder is a
# target of its own beneath the windows, which they may include.
SHELL_TARGET = "pc_shell"
SHELL_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"shell/(?!services/)', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cxx", ".cc", ".inl")


class Target:
    def __init__(self, layer, links, imports=(), folder=""):
        self.layer = layer
        self.links = list(links)
        self.imports = list(imports)
        self.folder = folder


def parse(text):
    targets = {}
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip():
            continue
        fields = line.split("\t")
        if len(fields) not in (3, 5):
            raise ValueError(f"line {number}: expected name, layer, links, imported links and folder: {line!r}")
        name, layer, links = fields[:3]
        imports, folder = fields[3:] if len(fields) == 5 else ("", "")
        targets[name] = Target(layer, links.split(), imports.split(), folder)
    return targets


def split_layer(layer):
    side, _, rank = layer.partition(":")
    return side, float(rank) if rank else None


def link_fault(source, source_layer, target, target_layer):
    side, rank = split_layer(source_layer)
    target_side, target_rank = split_layer(target_layer)
    if side == "tool":
        return None
    if target_side == "tool":
        return f"{source} ({source_layer}) links {target} ({target_layer}): only tests and tools link a tool"
    if side == "sim":
        if target_side == "sim" or target_rank <= SIM_HIGHEST_RANK:
            return None
        return (f"{source} ({source_layer}) links {target} ({target_layer}): a simulated peer links "
                f"only platform and wire layers")
    if target_side == "sim":
        return f"{source} ({source_layer}) links {target} ({target_layer}): product code never links a simulated peer"
    if target_side not in (side, "common"):
        return f"{source} ({source_layer}) links {target} ({target_layer}): {side} and {target_side} share only common/"
    if target_rank > rank:
        return f"{source} ({source_layer}) links {target} ({target_layer}): the link climbs the layer map"
    return None


def find_cycles(targets):
    state = {}
    cycles = []
    stack = []

    def visit(name):
        state[name] = "open"
        stack.append(name)
        for link in targets[name].links:
            if link not in targets:
                continue
            if state.get(link) == "open":
                cycles.append(stack[stack.index(link):] + [link])
            elif link not in state:
                visit(link)
        stack.pop()
        state[name] = "done"

    for name in sorted(targets):
        if name not in state:
            visit(name)
    return cycles


def widgets_fault(name, targets):
    """Names the way a core target reaches Qt Widgets, or None."""
    seen = set()
    path = []

    def reach(current):
        seen.add(current)
        path.append(current)
        if WIDGETS in targets[current].imports:
            return True
        for link in targets[current].links:
            if link in targets and link not in seen and reach(link):
                return True
        path.pop()
        return False

    if not reach(name):
        return None
    through = f" through {' -> '.join(path[1:])}" if len(path) > 1 else ""
    return f"{name} ({targets[name].layer}) links {WIDGETS}{through}: the core draws no widgets"


def windowless_faults(targets):
    faults = []
    for name in WINDOWLESS_TARGETS:
        target = targets.get(name)
        if target is None:
            continue
        for library in WINDOW_LIBRARIES:
            if library in target.imports:
                faults.append(f"{name} ({target.layer}) links {library}: it serves processes without windows")
    return faults


def shell_include_faults(targets):
    """Files outside the shell's folder, within the folder that holds it, that include
    the shell's headers."""
    shell = targets.get(SHELL_TARGET)
    if shell is None or not shell.folder:
        return []
    shell_folder = os.path.normpath(shell.folder)
    root = os.path.dirname(shell_folder)
    faults = []
    for folder, subfolders, files in os.walk(root):
        if os.path.normpath(folder) == shell_folder:
            subfolders[:] = []
            continue
        subfolders.sort()
        for file in sorted(files):
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, file)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for match in SHELL_INCLUDE.finditer(text):
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"{os.path.relpath(path, os.path.dirname(root))}:{line} includes the shell "
                              f"from below it")
    return faults


def check(targets):
    faults = []
    for name, target in sorted(targets.items()):
        if target.layer == "-":
            faults.append(f"{name} declares no layer (sonoplexis_layer next to the target)")
            continue
        for link in target.links:
            if link not in targets or targets[link].layer == "-":
                continue
            fault = link_fault(name, target.layer, link, targets[link].layer)
            if fault:
                faults.append(fault)
        side, rank = split_layer(target.layer)
        if side in ("pc", "common") and rank == CORE_RANK:
            fault = widgets_fault(name, targets)
            if fault:
                faults.append(fault)
    faults.extend(windowless_faults(targets))
    for cycle in find_cycles(targets):
        faults.append("cycle: " + " -> ".join(cycle))
    faults.extend(shell_include_faults(targets))
    return faults


def main(argv):
    if len(argv) != 2:
        print("usage: check-layers.py <layer map>", file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        targets = parse(f.read())
    faults = check(targets)
    for fault in faults:
        print(f"layers: {fault}", file=sys.stderr)
    if faults:
        return 1
    print(f"layers: {len(targets)} targets follow the layer map")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
