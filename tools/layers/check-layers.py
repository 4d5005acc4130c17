#!/usr/bin/env python3
"""Checks the project's link graph against the layer map.

Reads the map the configure step writes (one line per target: name, layer, the
project targets it links) and fails, naming the link, on a target without a layer,
on a link that climbs the map, and on any cycle.
"""
import sys

# The PC program and the daemons meet only in the shared layers 1-2 of common/;
# simulated peers link platform and wire layers, never the product code they
# stand across from.
SIM_HIGHEST_RANK = 2.0


def parse(text):
    targets = {}
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip():
            continue
        fields = line.split("\t")
        if len(fields) != 3:
            raise ValueError(f"line {number}: expected name, layer and links: {line!r}")
        name, layer, links = fields
        targets[name] = (layer, links.split())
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
        for link in targets[name][1]:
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


def check(targets):
    faults = []
    for name, (layer, links) in sorted(targets.items()):
        if layer == "-":
            faults.append(f"{name} declares no layer (sonoplexis_layer next to the target)")
            continue
        for link in links:
            if link not in targets or targets[link][0] == "-":
                continue
            fault = link_fault(name, layer, link, targets[link][0])
            if fault:
                faults.append(fault)
    for cycle in find_cycles(targets):
        faults.append("cycle: " + " -> ".join(cycle))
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
