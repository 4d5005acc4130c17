#!/usr/bin/env python3
"""Writes the demo project that `./dev.sh run` opens.

The project uses the products of make-demo-definitions.py: a hall with a flat
audience floor, a raised rear audience riser and a stage that is no audience
area; a left and a right flown line array, each a DEMO-FLY12 flybar carrying
eight DEMO-LA12 cabinets; a group of two ground-stacked columns of DEMO-SUB18
subwoofers before the stage; and one SPL model that predicts both line arrays
together. For the network view the design also holds an array of one Losk
loudspeaker and three amplifiers (a Tovra KVQ7120, a Quembra KVQ7126 and a
Haverstrand KVQ7113), each bound to the simulated device that the main job
starts and placed in the network view's top left corner, the other arrays to the
right of them. Lengths are in millimetres, x points from the stage into the hall, z
up. Usage:

    make-demo-project.py OUTPUT_FOLDER

The folder receives "demo.zoksonoplexis".
"""

import argparse
import base64
import os
import struct
import sys
from xml.sax.saxutils import quoteattr

PROJECT_NAME = "demo.zoksonoplexis"
# The identities the arrays are stored under; the SPL model names them by these.
LEFT_ID, RIGHT_ID, SUBS_ID = 1100, 1200, 1300
# The devices the main job simulates, as the program finds them: the loudspeaker's
# Dante module by the address the simulated hub gives the first device to join it,
# the Tovra amplifier by its Wexa name (on loopback it reports no hardware address),
# the Quembra amplifier by its device id and the Haverstrand amplifier by its serial.
LOUDSPEAKER = ("02:5a:4b:00:00:01", "Loudspeaker-1")
AMPLIFIERS = (("KVQ7120", "Amp1", "Demo"),
              ("KVQ7126", "01:02:03:04:05:06:07:08:09:0a:0b:0c", "Delay Tower"),
              ("KVQ7113", "2226000001", "Stage Left"))
# Where the network view shows the items, in pixels at 96 DPI: the Losk array and
# the amplifiers one below the other, the demo's other arrays right of them.
LOSK_PLACE = (4, 5)
AMPLIFIER_PLACES = ((4, 140), (4, 280), (4, 420))
ARRAY_PLACES = {LEFT_ID: (1200, 5), RIGHT_ID: (1500, 5), SUBS_ID: (1800, 5)}
# The splay above each DEMO-LA12 from the top, by its index: the first names the
# flybar's 0 degree entry, the others the cabinet's 0, 1, 2, 3, 5, 7 and 10 degrees.
SPLAYS = (0, 1, 1, 2, 3, 4, 5, 6)


class Ids:
    """Hands out the node identities of the document, one per node."""

    def __init__(self, first):
        self.next = first

    def node(self, fixed=None, place=None):
        number = fixed if fixed is not None else self.take()
        if place is None:
            return '<node id="%d" movementLocked="0"/>' % number
        return ('<node id="%d" movementLocked="0"><viewmetadata><viewmetadataitem name="NETWORK_POSITION" val="%s"/>'
                '</viewmetadata></node>' % (number, network_position(*place)))

    def take(self):
        number = self.next
        self.next += 1
        return number


def network_position(x, y):
    """A place in the network view as the program keeps it: a QVariant holding a
    QPointF in Qt 5.15's data stream, in base 64."""
    qpointf = 26
    return base64.b64encode(struct.pack(">IBdd", qpointf, 0, x, y)).decode("ascii")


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
OPERATING_MODES = {"DEMO-LA12": "Demo Standard", "DEMO-SUB18": "Demo Sub Standard", "Losk": "Demo Losk Standard"}


def binding(ids, device):
    device_id, name = device
    return "<network_device%s>%s</network_device>" % (attributes(id=device_id, name=name, inputType=""), ids.node())


def item(ids, product, splay_index, hang_mode=None, device=None):
    style = ""
    if hang_mode:
        style = "<hangStyle%s>%s</hangStyle>" % (attributes(curStyle=hang_mode, angle=0, curPosition=""), ids.node())
    node = ids.node()
    speaker = ""
    if product in OPERATING_MODES:
        speaker = "<speaker%s>%s</speaker>" % (attributes(opmode=OPERATING_MODES[product], modifier="Flat"),
                                               ids.node())
    bound = binding(ids, device) if device else ""
    return '<linearrayitem%s>%s%s%s%s</linearrayitem>' % (
        attributes(productid=product, splayindex=splay_index), node, style, speaker, bound)


def flown_array(ids, name, fixed_id, side):
    items = item(ids, "DEMO-FLY12", 0, "Flown") + "".join(item(ids, "DEMO-LA12", splay) for splay in SPLAYS)
    return "<linearray%s>%s%s</linearray>" % (
        attributes(name=name, hangPointX=0, hangPointY=side * 7000, hangPointZ=9000, aimAngle=0,
                   coverageStart=3000, coverageEnd=33000),
        ids.node(fixed_id, ARRAY_PLACES[fixed_id]), items)


def subwoofer_group(ids):
    columns = "".join(
        "<linearray%s>%s%s</linearray>" % (
            attributes(name="Subs %d" % (index + 1), hangPointX=500, hangPointY=y, hangPointZ=0),
            ids.node(), item(ids, "DEMO-SUB18", 0, "Ground stack") + item(ids, "DEMO-SUB18", 0))
        for index, y in enumerate((-1500, 1500)))
    return "<linearraygroup%s>%s%s</linearraygroup>" % (
        attributes(name="Subs", positionX=500, positionY=0, positionZ=0), ids.node(SUBS_ID, ARRAY_PLACES[SUBS_ID]),
        columns)


def losk_array(ids):
    """One Losk flown at the side of the stage, bound to the simulated loudspeaker."""
    return "<linearray%s>%s%s</linearray>" % (
        attributes(name="Losk", hangPointX=-3000, hangPointY=-9000, hangPointZ=6000, aimAngle=0,
                   coverageStart=3000, coverageEnd=20000),
        ids.node(place=LOSK_PLACE), item(ids, "Losk", 0, "Flown", LOUDSPEAKER))


def processors(ids):
    return "".join("<processor%s>%s%s</processor>" % (attributes(productid=product), ids.node(place=place),
                                                       binding(ids, (device_id, name)))
                   for (product, device_id, name), place in zip(AMPLIFIERS, AMPLIFIER_PLACES))


def document():
    ids = Ids(1000)
    model_node = ids.node()
    parts = [venue(ids), flown_array(ids, "Left", LEFT_ID, -1), flown_array(ids, "Right", RIGHT_ID, 1),
             subwoofer_group(ids), losk_array(ids), processors(ids),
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
