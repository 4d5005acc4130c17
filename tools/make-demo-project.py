#!/usr/bin/env python3
"""Writes the demo project that `./dev.sh run` opens.

The project uses the products of make-demo-definitions.py: a hall with a flat
audience floor, a raised rear audience riser and a stage that is no audience
area; a left and a right flown line array, each a DEMO-FLY12 flybar carrying
eight DEMO-LA12 cabinets; a group of two ground-stacked columns of DEMO-SUB18
subwoofers before the stage; and one SPL model that predicts both line arrays
together. Lengths are in millimetres, x points from the stage into the hall, z
up. Usage:

    make-demo-project.py OUTPUT_FOLDER

The folder receives "demo.zoksonoplexis".
"""

import argparse
import os
import sys
from xml.sax.saxutils import quoteattr

PROJECT_NAME = "demo.zoksonoplexis"
# The identities the arrays are stored under; the SPL model names them by these.
LEFT_ID, RIGHT_ID, SUBS_ID = 1100, 1200, 1300
# The splay above each DEMO-LA12 from the top, by its index: the first names the
# flybar's 0 degree entry, the others the cabinet's 0, 1, 2, 3, 5, 7 and 10 degrees.
SPLAYS = (0, 1, 1, 2, 3, 4, 5, 6)


class Ids:
    """Hands out the node identities of the document, one per node."""

    def __init__(self, first):
        self.next = first

    def node(self, fixed=None):
        number = fixed if fixed is not None else self.take()
        return '<node id="%d" movementLocked="0"/>' % number

    def take(self):
        number = self.next
        self.next += 1
        return number


def attributes(**values):
    return "".join(" %s=%s" % (name, quoteattr(str(value))) for name, value in values.items())


def quad(ids, name, corners, audience=True, ear_height=1200):
    points = "".join('<point x="%g" y="%g" z="%g"/>' % corner for corner in corners)
    return "<surface_quad%s>%s%s</surface_quad>" % (
        attributes(name=name, foh=0, hidden=0, earHeight=ear_height if audience else 0,
                   audience=1 if audience else 0, audiencePriority=1),
        ids.node(), points)


def venue(ids):
    floor = quad(ids, "Floor", [(3000, -12000, 0), (25000, -12000, 0), (25000, 12000, 0), (3000, 12000, 0)])
    riser = quad(ids, "Rear riser",
                 [(25000, -12000, 0), (33000, -12000, 2500), (33000, 12000, 2500), (25000, 12000, 0)])
    stage = quad(ids, "Stage", [(-6000, -9000, 1200), (0, -9000, 1200), (0, 9000, 1200), (-6000, 9000, 1200)],
                 audience=False)
    # One microphone in the middle of the floor, at ear height: the frequency-response
    # window has a curve to show.
    microphone = "<spotmeasure%s>%s</spotmeasure>" % (
        attributes(name="Mid floor", x=14000, y=0, z=1200, enabled=1), ids.node())
    return "<venue%s>%s%s%s%s%s</venue>" % (attributes(temperature=22, humidity=50), ids.node(), floor, riser, stage,
                                            microphone)


# The operating mode each loudspeaker product plays in; the flybar has none.
OPERATING_MODES = {"DEMO-LA12": "Demo Standard", "DEMO-SUB18": "Demo Sub Standard"}


def item(ids, product, splay_index, hang_mode=None):
    style = ""
    if hang_mode:
        style = "<hangStyle%s>%s</hangStyle>" % (attributes(curStyle=hang_mode, angle=0, curPosition=""), ids.node())
    node = ids.node()
    speaker = ""
    if product in OPERATING_MODES:
        speaker = "<speaker%s>%s</speaker>" % (attributes(opmode=OPERATING_MODES[product], modifier="Flat"),
                                               ids.node())
    return '<linearrayitem%s>%s%s%s</linearrayitem>' % (
        attributes(productid=product, splayindex=splay_index), node, style, speaker)


def flown_array(ids, name, fixed_id, side):
    items = item(ids, "DEMO-FLY12", 0, "Flown") + "".join(item(ids, "DEMO-LA12", splay) for splay in SPLAYS)
    return "<linearray%s>%s%s</linearray>" % (
        attributes(name=name, hangPointX=0, hangPointY=side * 7000, hangPointZ=9000, aimAngle=0,
                   coverageStart=3000, coverageEnd=33000),
        ids.node(fixed_id), items)


def subwoofer_group(ids):
    columns = "".join(
        "<linearray%s>%s%s</linearray>" % (
            attributes(name="Subs %d" % (index + 1), hangPointX=500, hangPointY=y, hangPointZ=0),
            ids.node(), item(ids, "DEMO-SUB18", 0, "Ground stack") + item(ids, "DEMO-SUB18", 0))
        for index, y in enumerate((-1500, 1500)))
    return "<linearraygroup%s>%s%s</linearraygroup>" % (
        attributes(name="Subs", positionX=500, positionY=0, positionZ=0), ids.node(SUBS_ID), columns)


def document():
    ids = Ids(1000)
    model_node = ids.node()
    parts = [venue(ids), flown_array(ids, "Left", LEFT_ID, -1), flown_array(ids, "Right", RIGHT_ID, 1),
             subwoofer_group(ids),
             "<linkgroups>%s</linkgroups>" % ids.node(),
             '<spl_models><spl_model name="Main arrays"><spl_array name="Left" id="%d"/>'
             '<spl_array name="Right" id="%d"/></spl_model></spl_models>' % (LEFT_ID, RIGHT_ID)]
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<document docversion="2">\n<model>%s%s</model>\n</document>\n'
            % (model_node, "".join(parts)))


def main(argv):
    parser = argparse.ArgumentParser(description="Writes the demo project.")
    parser.add_argument("output", help="folder to write the project into (created when missing)")
    options = parser.parse_args(argv)
    os.makedirs(options.output, exist_ok=True)
    with open(os.path.join(options.output, PROJECT_NAME), "w", encoding="utf-8") as project:
        project.write(document())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
