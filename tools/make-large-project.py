#!/usr/bin/env python3
"""Writes a project of many cabinets, for timing the first SPL map of a large design.

The hall, products and conventions are those of make-demo-project.py; instead of
its two line arrays it flies ARRAYS line arrays (24 by default), each a DEMO-FLY12
flybar carrying CABINETS DEMO-LA12 cabinets (84 by default: 2,016 cabinets in
all), side by side across the hall, and one SPL model that predicts them all
together. Usage:

    make-large-project.py OUTPUT_FOLDER [--arrays N] [--cabinets N]

The folder receives "large.zoksonoplexis".
"""

import argparse
import importlib.util
import os
import sys
from pathlib import Path

PROJECT_NAME = "large.zoksonoplexis"
FIRST_ARRAY_ID = 1100
# Apart by 1 m across the hall, centred on it.
ARRAY_SPACING = 1000


def demo_project():
    path = Path(__file__).with_name("make-demo-project.py")
    spec = importlib.util.spec_from_file_location("make_demo_project", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def flown_array(demo, ids, index, count, cabinets):
    # The splays of the demo's arrays, repeated down the array.
    splays = [demo.SPLAYS[1 + k % (len(demo.SPLAYS) - 1)] for k in range(cabinets)]
    items = demo.item(ids, "DEMO-FLY12", 0, "Flown") + "".join(demo.item(ids, "DEMO-LA12", s) for s in splays)
    y = (index - (count - 1) / 2) * ARRAY_SPACING
    return "<linearray%s>%s%s</linearray>" % (
        demo.attributes(name="Array %d" % (index + 1), hangPointX=0, hangPointY=int(y), hangPointZ=9000,
                        aimAngle=0, coverageStart=3000, coverageEnd=33000),
        ids.node(FIRST_ARRAY_ID + index), items)


def document(arrays, cabinets):
    demo = demo_project()
    # Identities above those fixed for the arrays.
    ids = demo.Ids(FIRST_ARRAY_ID + arrays + 1)
    model_node = ids.node()
    parts = [demo.venue(ids)]
    parts += [flown_array(demo, ids, index, arrays, cabinets) for index in range(arrays)]
    parts.append("<linkgroups>%s</linkgroups>" % ids.node())
    members = "".join('<spl_array name="Array %d" id="%d"/>' % (index + 1, FIRST_ARRAY_ID + index)
                      for index in range(arrays))
    parts.append('<spl_models><spl_model name="All arrays">%s</spl_model></spl_models>' % members)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<document docversion="2">\n<model>%s%s</model>\n</document>\n'
            % (model_node, "".join(parts)))


def positive(text):
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError("must be at least 1")
    return value


def main(argv):
    parser = argparse.ArgumentParser(description="Writes a project of many flown line arrays.")
    parser.add_argument("output", help="folder to write the project into (created when missing)")
    parser.add_argument("--arrays", type=positive, default=24, help="line arrays (default 24)")
    parser.add_argument("--cabinets", type=positive, default=84, help="DEMO-LA12 cabinets in each (default 84)")
    options = parser.parse_args(argv)
    os.makedirs(options.output, exist_ok=True)
    with open(os.path.join(options.output, PROJECT_NAME), "w", encoding="utf-8") as project:
        project.write(document(options.arrays, options.cabinets))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
