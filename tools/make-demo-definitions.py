#!/usr/bin/env python3
"""Writes a small set of demo product definition packages (".zokdf").

The packages describe invented demo products: a line-array cabinet, the flybar that
carries it, a subwoofer that stacks on the ground, and a processor. Their engine model
entries are placeholders. Usage:

    make-demo-definitions.py OUTPUT_FOLDER
"""

import argparse
import math
import os
import sys
import zipfile
from xml.sax.saxutils import escape

PLACEHOLDER_MODEL = b"demo engine model placeholder\n"


def element(tag, content):
    return "<%s>%s</%s>" % (tag, content, tag)


def box_corners(width, height, depth):
    corners = []
    for i in range(8):
        x = -width / 2 if i & 2 else width / 2
        y = depth / 2 if i < 4 else -depth / 2
        z = -height / 2 if i & 1 else height / 2
        corners.append('<corner x="%g" y="%g" z="%g"/>' % (x, y, z))
    return "".join(corners)


def geometry(weight, width, height, depth):
    return element("geometric_data", element("weight", "%g" % weight) + box_corners(width, height, depth))


def hang_mode(name, buildup=False, invert_speakers=False, holes=("A",)):
    hole_elements = "".join(
        element("hole", element("name", hole) + '<location x="0" y="0" z="0"/>' + element("force_magnitude", "2000"))
        for hole in holes)
    return element(
        "hang_mode",
        element("name", name) + element("num_holes_used", str(len(holes)))
        + element("buildup", str(buildup).lower()) + element("invert_speakers", str(invert_speakers).lower())
        + element("holes", hole_elements))


def flat_option(name, default):
    points = "".join(
        '<band frequency="%g" db="0" phase="0"/>' % (20 * 2 ** (i / 3)) for i in range(31))
    return '<modifier type="switch" default="%s">%s%s</modifier>' % (
        "true" if default else "false", element("name", escape(name)), points)


def operating_mode(name, model_entry, low, high, sensitivity, max_spl):
    band = element("band", element("starting_frequency", "%g" % low) + element("ending_frequency", "%g" % high)
                   + element("sensitivity", "%g" % sensitivity) + element("max_spl", "%g" % max_spl))
    return element(
        "operating_mode",
        element("name", escape(name)) + element("glo_file", model_entry) + element("bands", band)
        + element("modifiers", flat_option("Flat", True)))


def acoustic(kind, modes, horizontal_deg, vertical_deg):
    coverage = element(
        "normal_coverage",
        element("positive_horizontal", "%.12g" % math.radians(horizontal_deg))
        + element("positive_vertical", "%.12g" % math.radians(vertical_deg))
        + element("negative_horizontal", "%.12g" % -math.radians(horizontal_deg))
        + element("negative_vertical", "%.12g" % -math.radians(vertical_deg)))
    return element("acoustic_data", element("type", kind) + coverage + element("operating_modes", "".join(modes)))


def splay(item, angle_deg, rotation_deg=0.0, top_down=True, ground_up=False, connects_below=True):
    return element(
        "splay",
        element("item", item) + element("angle", "%.12g" % math.radians(angle_deg))
        + element("rotation", "%.12g" % math.radians(rotation_deg)) + element("front_text", "F")
        + element("rear_text", "R") + element("top_down", str(top_down).lower())
        + element("ground_up", str(ground_up).lower()) + element("connects_below", str(connects_below).lower()))


def definition_xml(ident, display_name, description, item_content):
    item = (element("ident", ident) + element("display_name", escape(display_name))
            + element("description", escape(description)) + element("brand", "Demo") + item_content)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<zokdf status="release" file_version="1.0.0" file_format_version="2">%s</zokdf>\n'
            % element("item", item))


def line_array(ident):
    modes = [operating_mode("Demo Standard", "demo-line-array-standard.pglo", 60, 18000, 100, 138)]
    splays = "".join(splay(ident, angle) for angle in (0, 1, 2, 3, 5, 7, 10))
    content = (acoustic("none", modes, 55, 5) + geometry(38.5, 1100, 330, 480)
               + element("connection_data", splays)
               + element("hang_modes", hang_mode("Flown", holes=("Front", "Rear"))))
    return definition_xml(ident, "Demo Line Array 12", "Demo line-array cabinet", content), {
        "demo-line-array-standard.pglo": PLACEHOLDER_MODEL}


def flybar(cabinet):
    content = (geometry(24.0, 1150, 80, 900)
               + element("connection_data", splay(cabinet, 0) + splay(cabinet, 2))
               + element("hang_modes", hang_mode("Flown", holes=("1", "2", "3"))
                         + hang_mode("Flown inverted", invert_speakers=True)))
    return definition_xml("DEMO-FLY12", "Demo Flybar 12", "Demo rigging frame for the demo line array", content), {}


def subwoofer(cabinet):
    modes = [operating_mode("Demo Sub Standard", "demo-sub-standard.pglo", 30, 120, 100, 140)]
    splays = (splay("DEMO-SUB18", 0, 0, top_down=True, ground_up=True)
              + splay("DEMO-SUB18", 0, 180, top_down=False, ground_up=True)
              + splay(cabinet, 0, 0, top_down=False, ground_up=True))
    content = (acoustic("subwoofer", modes, 180, 180) + geometry(75.0, 1100, 540, 700)
               + element("connection_data", splays)
               + element("hang_modes", hang_mode("Flown") + hang_mode("Ground stack", buildup=True)))
    return definition_xml("DEMO-SUB18", "Demo Subwoofer 18", "Demo subwoofer", content), {
        "demo-sub-standard.pglo": PLACEHOLDER_MODEL}


def processor():
    # The library keeps processors only under an ident that has a product code.
    content = element("acoustic_data", element("type", "processor"))
    return definition_xml("KV72", "Demo Processor", "Demo processor", content), {}


def write_package(path, xml, entries):
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("definition.xml", xml.encode("utf-8"))
        for name, data in entries.items():
            archive.writestr(name, data)


def main(argv):
    parser = argparse.ArgumentParser(description="Writes demo product definition packages.")
    parser.add_argument("output", help="folder to write the packages into (created when missing)")
    options = parser.parse_args(argv)

    os.makedirs(options.output, exist_ok=True)
    cabinet = "DEMO-LA12"
    packages = {
        "demo-line-array.zokdf": line_array(cabinet),
        "demo-flybar.zokdf": flybar(cabinet),
        "demo-subwoofer.zokdf": subwoofer(cabinet),
        "demo-processor.zokdf": processor(),
    }
    for name, (xml, entries) in packages.items():
        write_package(os.path.join(options.output, name), xml, entries)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
