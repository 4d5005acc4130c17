#!/usr/bin/env python3
"""Writes a small set of demo product definition packages (".zokdf").

The packages describe invented demo products: a line-array cabinet that the array
assistant designs, the flybar that carries it, a subwoofer that stacks on the
ground, a column module and a steerable column with the frame that hangs either in
columns side by side, a processor, the Losk loudspeaker whose governor the simulated
network runs, with its parameter definitions and per-model offsets, and a Tovra
amplifier of four inputs and four outputs reached over the Tarix protocol, whose
meters the network view shows, and the KVQ7126 and KVQ7113 amplifiers of four
channels reached over the Quembra and Haverstrand protocols, with the meter layouts
the network view shows for them. The line-array cabinet and the subwoofer are
networked like the Losk, with its parameter definitions, so that their modules bind
to loudspeakers on the network, and their operating modes carry the input meter the
network view's array items show. The KVQ7126 takes the parameter definitions of the
simulated Quembra amplifier in sim/quembra/fixtures, so that the two agree. Their engine models are the circular pistons in
demo-models/ beside this script, written by the `demomodels` tool; the steerable
column's is one too, without the steering data a maker's model of such a product
carries. Usage:

    make-demo-definitions.py OUTPUT_FOLDER
"""

import argparse
import gzip
import json
import math
import os
import sys
import zipfile
from xml.sax.saxutils import escape

MODELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo-models")
QUEMBRA_PARAMETERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "sim", "quembra",
                                  "fixtures", "quembra-device.xml")
# The speaker presets of the simulated amplifier's library.
QUEMBRA_PRESETS = os.path.join(os.path.dirname(QUEMBRA_PARAMETERS), "quembra-presets.xml")


def engine_model(name):
    with open(os.path.join(MODELS, name), "rb") as model:
        return model.read()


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


def operating_mode(name, model_entry, low, high, sensitivity, max_spl, meters=""):
    band = element("band", element("starting_frequency", "%g" % low) + element("ending_frequency", "%g" % high)
                   + element("sensitivity", "%g" % sensitivity) + element("max_spl", "%g" % max_spl))
    return element(
        "operating_mode",
        element("name", escape(name)) + element("pglo_file", model_entry) + element("bands", band)
        + element("modifiers", flat_option("Flat", True)) + meters)


def input_meter_layout():
    """The input meter the network view shows for a loudspeaker: the level before
    the DSP on the digital and on the analogue scale, and the compressor's gain
    reduction."""
    levels = ('<mref name="predsp" ref="dbfs" max="0" clip="-3" limit="-12" min="-60" default="-60" zero="0"/>'
              '<mref name="predsp" ref="dbu" max="24" clip="21" limit="12" min="-36" default="-36" zero="0"/>'
              '<mref name="comp_gainreduce" ref="db" max="20" clip="20" limit="20" min="0" default="0" zero="0"/>')
    meter = element("input", '<display conn="input" name="predsp" ref="dbfs"/>' + element("levels", levels)
                    + channel_range("input_range", 1, 1))
    return element("meters", meter)


def acoustic(kind, modes, horizontal_deg, vertical_deg, extra=""):
    coverage = element(
        "normal_coverage",
        element("positive_horizontal", "%.12g" % math.radians(horizontal_deg))
        + element("positive_vertical", "%.12g" % math.radians(vertical_deg))
        + element("negative_horizontal", "%.12g" % -math.radians(horizontal_deg))
        + element("negative_vertical", "%.12g" % -math.radians(vertical_deg)))
    return element("acoustic_data", element("type", kind) + coverage + element("operating_modes", "".join(modes))
                   + extra)


def assistant_data(max_mains, max_fills):
    """What the array assistant sizes a design of the cabinet by."""
    return element(
        "array_assistant",
        element("rough_modifier", "1") + element("power_per_box", "1000") + element("power_expectation_modifier", "1")
        + element("spl_requirement_modifier", "0") + element("max_mains", str(max_mains))
        + element("max_fills", str(max_fills)))


def hinge_offset(angle_deg, hinge_x, hinge_z, corner_x, corner_z):
    """The offset (ro, phi) from an item's origin to the origin of the item joined to it at the hinge
    (hinge_x, hinge_z) of this item, which meets the corner (corner_x, corner_z) of the joined item
    turned down by the angle."""
    a = math.radians(angle_deg)
    x = hinge_x - (corner_x * math.cos(a) + corner_z * math.sin(a))
    z = hinge_z - (-corner_x * math.sin(a) + corner_z * math.cos(a))
    return math.hypot(x, z), math.atan2(z, x)


def splay(index, item, angle_deg, rotation_deg=0.0, top_down=True, ground_up=False, connects_below=True,
          offset=(0.0, 0.0)):
    # The index is what a project's cabinet stores to name the splay above it.
    ro, phi = offset
    return element(
        "splay",
        element("item", item) + element("splay_index", str(index)) + element("angle", "%.12g" % math.radians(angle_deg))
        + element("rotation", "%.12g" % math.radians(rotation_deg)) + element("phi", "%.12g" % phi)
        + element("ro", "%.12g" % ro) + element("front_text", "F")
        + element("rear_text", "R") + element("top_down", str(top_down).lower())
        + element("ground_up", str(ground_up).lower()) + element("connects_below", str(connects_below).lower()))


def column(index, item, angle_deg, bearing_deg, distance):
    """A neighbouring column of the item, hung at the bearing and the distance from this one and turned by the
    angle."""
    return element(
        "column",
        element("item", item) + element("angle", "%.12g" % math.radians(angle_deg % 360))
        + element("theta", "%.12g" % math.radians(bearing_deg)) + element("rho", "%g" % distance)
        + element("z", "0") + element("top_down", "true") + element("ground_up", "false") + element("id", str(index)))


def definition_xml(ident, display_name, description, item_content):
    item = (element("ident", ident) + element("display_name", escape(display_name))
            + element("description", escape(description)) + element("brand", "Demo") + item_content)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<zokdf status="release" file_version="1.0.0" file_format_version="2">%s</zokdf>\n'
            % element("item", item))


def line_array(ident):
    modes = [operating_mode("Demo Standard", "demo-line-array-standard.pglo", 60, 18000, 100, 138,
                            input_meter_layout())]
    # Cabinets hang one below the other, hinged at their front edges.
    splays = "".join(splay(index, ident, angle, offset=hinge_offset(angle, 550, -165, 550, 165))
                     for index, angle in enumerate((0, 1, 2, 3, 5, 7, 10)))
    content = (acoustic("none", modes, 55, 5, assistant_data(16, 8)) + geometry(38.5, 1100, 330, 480)
               + element("connection_data", splays)
               + element("hang_modes", hang_mode("Flown", holes=("Front", "Rear"))) + LOSK_NETWORK_DATA)
    return definition_xml(ident, "Demo Line Array 12", "Demo line-array cabinet", content), {
        "demo-line-array-standard.pglo": engine_model("demo-line-array-standard.pglo"), **losk_network_entries()}


def flybar(cabinet):
    content = (geometry(24.0, 1150, 80, 900)
               + element("connection_data", "".join(splay(index, cabinet, angle,
                                                                offset=hinge_offset(angle, 550, -40, 550, 165))
                                                    for index, angle in enumerate((0, 2))))
               + element("hang_modes", hang_mode("Flown", holes=("1", "2", "3"))
                         + hang_mode("Flown inverted", invert_speakers=True)))
    return definition_xml("DEMO-FLY12", "Demo Flybar 12", "Demo rigging frame for the demo line array", content), {}


def subwoofer(cabinet):
    modes = [operating_mode("Demo Sub Standard", "demo-sub-standard.pglo", 30, 120, 100, 140, input_meter_layout())]
    # Stacked subwoofers stand on each other.
    on_top = (540.0, math.pi / 2)
    splays = (splay(0, "DEMO-SUB18", 0, 0, top_down=True, ground_up=True, offset=on_top)
              + splay(1, "DEMO-SUB18", 0, 180, top_down=False, ground_up=True, offset=on_top)
              + splay(2, cabinet, 0, 0, top_down=False, ground_up=True))
    content = (acoustic("subwoofer", modes, 180, 180) + geometry(75.0, 1100, 540, 700)
               + element("connection_data", splays)
               # A stack stands on the floor: nothing picks it up.
               + element("hang_modes", hang_mode("Flown") + hang_mode("Ground stack", buildup=True, holes=()))
               + LOSK_NETWORK_DATA)
    return definition_xml("DEMO-SUB18", "Demo Subwoofer 18", "Demo subwoofer", content), {
        "demo-sub-standard.pglo": engine_model("demo-sub-standard.pglo"), **losk_network_entries()}


COLUMN_FRAME = "DEMO-CF4"
# The column modules' box: deep (x) and wide (y) as one 4" cone.
COLUMN_DEPTH, COLUMN_WIDTH = 250, 240
# Neighbouring frames hang this far apart, each turned this far from the next.
COLUMN_SPACING, COLUMN_TURN = 320, 30
FRAME_HEIGHT = 60


def column_module(ident, display_name, description, model, height, weight, steerable=False):
    modes = [operating_mode("Demo Standard", model, 120, 18000, 96, 124)]
    extra = element("steerable", "true") if steerable else ""
    # The modules of a column stand straight one below the other.
    below = splay(0, ident, 0, offset=hinge_offset(0, COLUMN_DEPTH / 2, -height / 2, COLUMN_DEPTH / 2, height / 2))
    content = (acoustic("none", modes, 60, 20, extra) + geometry(weight, COLUMN_DEPTH, height, COLUMN_WIDTH)
               + element("connection_data", below)
               + element("hang_modes", hang_mode("Flown", holes=("Front", "Rear"))))
    return definition_xml(ident, display_name, description, content), {model: engine_model(model)}


def column_frame(modules):
    # The frames of a group hang side by side, each turned from its neighbour, and
    # carry the column modules below them.
    carried = "".join(splay(0, ident, 0, offset=hinge_offset(0, COLUMN_DEPTH / 2, -FRAME_HEIGHT / 2,
                                                            COLUMN_DEPTH / 2, height / 2))
                      for ident, height in modules)
    neighbours = (column(1, COLUMN_FRAME, COLUMN_TURN, 90, COLUMN_SPACING)
                  + column(2, COLUMN_FRAME, -COLUMN_TURN, 270, COLUMN_SPACING))
    content = (geometry(8.0, COLUMN_DEPTH + 50, FRAME_HEIGHT, COLUMN_WIDTH + 60)
               + element("connection_data", carried + neighbours)
               + element("hang_modes", hang_mode("Flown", holes=("1", "2"))))
    return definition_xml(COLUMN_FRAME, "Demo Column Frame", "Demo frame that hangs the demo columns side by side",
                          content), {}


def processor():
    # The library keeps processors only under an ident that has a product code.
    content = element("acoustic_data", element("type", "processor"))
    return definition_xml("KV72", "Demo Processor", "Demo processor", content), {}


# The governor numbers parameters from 1 within each of its targets, and the PC numbers
# them by their position in a segment, so the segments below list the parameters in the
# governor's order: "Global" first (group 2, the governor's GLOBAL target), "Snapshot"
# second (group 3, its SNAPSHOT target). Types, defaults and limits are the governor's
# rows for those numbers; rows without product data take any finite float, default 0.
ANY_FLOAT = ("-3.40282e+38", "3.40282e+38")
# The GLOBAL start-up words are unsigned 32-bit on the governor; the PC's integer
# parameters are signed, so their limit stops at the largest value both agree on.
STARTUP_WORD = ("0", "2147483647")


def param(name, kind, default, limits):
    return '<Param name="%s" format="%s" default="%s" min="%s" max="%s"/>' % (
        name, kind, default, limits[0], limits[1])


def any_float(name):
    return param(name, "float", "0", ANY_FLOAT)


def switch(name):
    return param(name, "bool", "false", ("false", "true"))


# The governor's SNAPSHOT target holds 3049 parameters and both sides checksum all of
# them, so the segment lists every one: the named rows first, then the DSP programme's
# rows, which have no product data here, and last the one whose range the governor knows.
LOSK_SNAPSHOT_PARAMETERS = 3049
LOSK_NAMED_SNAPSHOT_PARAMETERS = 28
LOSK_AMPLIFIER_CHANNELS = 14


def losk_parameters():
    global_segment = (
        switch("mute") + switch("fan1") + switch("fan2") + switch("standby")
        + param("startup_flags", "int", "0", STARTUP_WORD) + param("startup_options", "int", "0", STARTUP_WORD)
        + param("fperrormask", "float", "0", ("0", "360")) + param("idledflags", "float", "0", ("0", "360"))
        + param("bperrormask", "float", "0", ("0", "360")) + param("smartmutetime", "float", "0", ("0", "360")))
    input_channel = (
        param("audiosrc", "int", "1", ("0", "5")) + any_float("trim") + any_float("delay_time")
        + param("gain", "float", "-100", ("-100", "20"))
        + '<Effect name="hpf">%s</Effect>' % any_float("freq")
        + '<Effect name="lpf">%s</Effect>' % any_float("freq")
        + '<Effect name="peq" instances="1">%s<Band name="band" instances="1">%s%s%s</Band></Effect>' % (
            any_float("gain"), any_float("gain"), param("freq", "float", "20", ("20", "20000")), any_float("q"))
        + '<Meter name="predsp" format="float"/>')
    output_channel = any_float("gain") + any_float("delay_time") + '<Meter name="postdsp" format="float"/>'
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<LoudspeakerDefinitions><DorsimDevice version="1" architecture="governor" product="Losk"/>'
            '<Device type="speaker">'
            '<Segment name="Global">%s</Segment>'
            '<Segment name="Snapshot">'
            '<Channel name="input" type="input" instances="1">%s</Channel>'
            '<Channel name="output" type="output" instances="2">%s</Channel>'
            # Every amplifier channel's mute, as soloing a channel writes them; the governor's
            # rows of their numbers take any float, so they are declared as its floats.
            '<Channel name="output" type="output" instances="%d">%s</Channel>'
            '<Channel name="dsp" instances="%d">%s</Channel>'
            '<Channel name="limiter">%s</Channel>'
            '</Segment></Device></LoudspeakerDefinitions>\n' % (
                global_segment, input_channel, output_channel, LOSK_AMPLIFIER_CHANNELS, any_float("mute"),
                LOSK_SNAPSHOT_PARAMETERS - LOSK_NAMED_SNAPSHOT_PARAMETERS - 1, any_float("value"),
                param("ratio", "float", "2", ("0.1", "64"))))


# The model id of the Losk line: "LOSK" packed big-endian into the top bytes.
LOSK_OFFSETS = """# Per-model corrections of the Losk parameter defaults.
[4C4F534B00000000]
ePID_SNAPSHOT_OUTPUT2_DELAY_TIME 0.25
"""


# The cabinets of the demo design are networked like the Losk loudspeaker: their
# modules bind to loudspeakers on the network and take the Losk's parameters.
LOSK_NETWORK_DATA = element("network_data", '<param_file_v2 type="ZOK">losk-parameters.xml</param_file_v2>'
                            + element("offset_file", "losk-offsets.txt"))


def losk_network_entries():
    return {"losk-parameters.xml": losk_parameters().encode("utf-8"),
            "losk-offsets.txt": LOSK_OFFSETS.encode("utf-8")}


def channel_range(tag, first, last):
    return '<%s first="%d" last="%d"/>' % (tag, first, last)


# The meters of the demo Losk's operating mode: its input before the processing in
# dBFS and in dBu (which the input source chooses between), its two outputs after it.
LOSK_METERS = element("meters", element("input", element("levels", (
    '<mref name="predsp" ref="dbfs" max="0" clip="-1" limit="-12" min="-60" default="-60"/>'
    '<mref name="predsp" ref="dbu" max="24" clip="23" limit="12" min="-36" default="-36"/>')))
    + element("output", channel_range("output_range", 1, 2) + element("levels", (
        '<mref name="postdsp" ref="dbfs" max="0" clip="-1" limit="-12" min="-60" default="-60"/>'))))


def losk():
    modes = [operating_mode("Demo Losk Standard", "demo-losk-standard.pglo", 55, 20000, 98, 132, LOSK_METERS)]
    network = LOSK_NETWORK_DATA
    # It hangs on its own, so a design can hold an array of one bound to a loudspeaker.
    content = (acoustic("none", modes, 50, 50) + geometry(21.0, 420, 640, 380)
               + element("hang_modes", hang_mode("Flown")) + network)
    return definition_xml("Losk", "Demo Losk", "Demo loudspeaker with a governor and a Dante module", content), {
        "demo-losk-standard.pglo": engine_model("demo-losk-standard.pglo"), **losk_network_entries()}


# The Tarix parameters of the demo Tovra amplifier. The name is where a Tarix amplifier
# keeps it, in its device manager object, which its identity is read from. Every channel
# has a level meter, and every output the protection flag that an amplifier's output
# meter shows as its reduction; the simulated amplifier answers for the same file.
TOVRA_AMPLIFIER_PARAMETERS = """<?xml version="1.0" encoding="UTF-8"?>
<TovraDemoAmplifier>
  <DorsimDevice version="1" product="KVQ7120" family="Tovra" model="3547"/>
  <Device type="amplifier">
    <Segment name="global">
      <Channel name="Device">
        <Object name="Device Manager" offset="1">
          <Param name="Device Name" method="4" type="Blob" ctype="string" min="0" max="32"/>
        </Object>
        <Object name="Device" offset="3">
          <Param name="Standby" method="2" type="Bool"/>
        </Object>
      </Channel>
      <Channel name="Input" offset="100,200,300,400">
        <Object name="Meter" offset="1">
          <Param name="Level" method="1" type="dB" min="-100" max="20" save="0"/>
        </Object>
        <Object name="Gain" offset="2">
          <Param name="Gain" method="1" type="dB" min="-60" max="12" def="0"/>
          <Param name="Mute" method="2" type="Bool"/>
        </Object>
      </Channel>
      <Channel name="Output" offset="500,600,700,800">
        <Object name="Meter" offset="1">
          <Param name="Level" method="1" type="dB" min="-100" max="20" save="0"/>
        </Object>
        <Object name="Gain" offset="2">
          <Param name="Gain" method="1" type="dB" min="-60" max="12" def="0"/>
          <Param name="Mute" method="2" type="Bool"/>
        </Object>
        <Object name="Driver" offset="21">
          <Param name="Protect" method="3" type="Bool" save="0"/>
        </Object>
      </Channel>
    </Segment>
  </Device>
</TovraDemoAmplifier>
"""


def tovra_amplifier():
    # The Tarix device meters the channels of the mode named "Global".
    return metered_amplifier("KVQ7120", "Demo Tovra Amplifier", "Demo amplifier of four channels",
                             '<param_file_v2 type="tarix">kvq7120-parameters.xml</param_file_v2>',
                             {"kvq7120-parameters.xml": TOVRA_AMPLIFIER_PARAMETERS.encode("utf-8")})


def metered_amplifier(ident, display_name, description, param_file, entries):
    # Four inputs and four outputs metered in the first operating mode, the one whose
    # meter layout the network view shows.
    meters = element("meters", element("input", channel_range("input_range", 1, 4))
                     + element("output", channel_range("output_range", 1, 4)))
    mode = element("operating_mode", element("name", "Global") + meters)
    content = (element("acoustic_data", element("type", "amplifier") + element("operating_modes", mode))
               + element("network_data", param_file))
    return definition_xml(ident, display_name, description, content), entries


def quembra_amplifier():
    with open(QUEMBRA_PARAMETERS, "rb") as parameters:
        data = parameters.read()
    with open(QUEMBRA_PRESETS, "rb") as presets:
        speakers = presets.read()
    return metered_amplifier("KVQ7126", "Demo Quembra Amplifier", "Demo Quembra amplifier of four channels",
                             '<presets_file type="quembra">kvq7126-presets.xml</presets_file>'
                             '<param_file_v2 type="quembra">kvq7126-parameters.xml</param_file_v2>',
                             {"kvq7126-parameters.xml": data, "kvq7126-presets.xml": speakers})


def haverstrand_segment(name, params):
    return " <Segment name='%s'>\n%s </Segment>\n" % (name, "".join("  %s\n" % p for p in params))


HAVERSTRAND_METERS = ("<Param name='LEVEL' type='float' min='-100' max='0' meter='1'/>",
                      "<Param name='CLIP' type='float' min='0' max='1' meter='1'/>")


def haverstrand_enum(number, name, items, words=False):
    return (" <EnumType type='%d' name='%s'%s>\n" % (number, name, " valtype='s'" if words else "")
            + "".join("  <EnumValue label='%s'>%s</EnumValue>\n" % item for item in items) + " </EnumType>\n")


# The channel's EQ switch and its first bands, each a parametric filter by default.
def haverstrand_eq_bands(count):
    bands = ["<Section name='EQ'><Param name='BYPASS' type='boolean'/></Section>"]
    for band in range(1, count + 1):
        bands.append("<Section name='EQ-%d'><Param name='BYPASS' type='boolean'/>"
                     "<Param name='TYPE' type='enum' enum='12'/>"
                     "<Param name='GAIN' type='float' min='-15' max='15' def='0'/>"
                     "<Param name='FREQ' type='float' min='20' max='20000' def='1000'/>"
                     "<Param name='Q' type='float' min='0.1' max='20' def='1'/></Section>" % band)
    return bands


# The S/PDIF and Dante inputs, whose banks the digital outputs follow.
HAVERSTRAND_DIGITAL_INPUTS = (200, 201, 300, 301)


# The input page's mixes: each takes every input at a gain of its own.
HAVERSTRAND_MIX_SOURCES = (100, 101, 102, 103, 200, 201, 300, 301)


# The generator of the demo KVQ7113, whose list of types starts with the sine.
def haverstrand_generator_segment():
    return haverstrand_segment("GENERATOR", [
        "<Param name='TYPE' type='enum' enum='34'/>",
        "<Section name='SINE'><Param name='FREQ' type='float' min='20' max='20000' def='1000'/></Section>",
        "<Section name='PINK'><Param name='LPF_ENABLE' type='boolean'/>"
        "<Param name='LPF_FREQ' type='float' min='100' max='20000' def='20000'/>"
        "<Param name='HPF_ENABLE' type='boolean'/>"
        "<Param name='HPF_FREQ' type='float' min='20' max='2000' def='20'/></Section>"])


# The rest of the input page's panels of the demo KVQ7113: two S/PDIF and two Dante
# inputs beside the analogue ones, and two mixes, as the simulated amplifier reports them.
def haverstrand_mixer_segments():
    named = ["<Param name='NAME' type='string' length='16'/>", "<Param name='STEREO' type='boolean'/>"]
    device = haverstrand_segment("IN-200", named + ["<Param name='GAIN' type='float' min='-80' max='12' def='0'/>",
                                                    *HAVERSTRAND_METERS])
    device += "".join(haverstrand_segment("IN-%d" % i, named) for i in HAVERSTRAND_DIGITAL_INPUTS[1:])
    device += haverstrand_segment("MIX", ["<Param name='COUNT' type='integer' min='0' max='16' def='2'/>"])
    for mix in (1, 2):
        device += haverstrand_segment("MIX-%d" % mix, ["<Param name='NAME' type='string' length='16'/>"] + [
            "<Param name='GAIN-%d' type='float' min='-80' max='12' def='-80'/>" % i for i in HAVERSTRAND_MIX_SOURCES])
    return device


# What the settings page of the demo KVQ7113 shows: the digital outputs' sources (the
# analogue, S/PDIF and Dante inputs and the generator), the GPIO pins' functions and
# the power-on modes.
def haverstrand_settings_enums():
    sources = ([("Off", 0)] + [("Analog %d" % (i - 99), i) for i in range(100, 104)]
               + [("SPDIF %d" % (i - 199), i) for i in (200, 201)] + [("Dante %d" % (i - 299), i) for i in (300, 301)]
               + [("Generator", 400)])
    volume = (("Volume Control", "VOLUME_CONTROL"), ("Off", "OFF"))
    return (haverstrand_enum(40, "output source", sources)
            + haverstrand_enum(41, "gpio pin 2", (("Off", "OFF"), ("Standby (NO)", "STANDBY_NO"),
                                                  ("Standby (NC)", "STANDBY_NC"), ("Mute (NO)", "MUTE_NO"),
                                                  ("Mute (NC)", "MUTE_NC")), True)
            + haverstrand_enum(42, "gpio volume control input", volume, True)
            + haverstrand_enum(43, "gpio pin 6", (("12V Trigger In", "TRIGGER_12V_IN"),) + volume, True)
            + haverstrand_enum(44, "gpio pin 7", (("12V Trigger Out", "TRIGGER_12V_OUT"),) + volume, True)
            + haverstrand_enum(45, "gpio pin 8", (("Power 3.3V", "VCC_3V3"),), True)
            + haverstrand_enum(46, "power on", (("Audio (Eco)", "AUDIO_ECO"), ("Audio", "AUDIO"),
                                                ("Audio (Digital)", "AUDIO_DSP"), ("Trigger (Eco)", "TRIGGER_ECO"),
                                                ("Trigger", "TRIGGER"), ("Network", "NETWORK")), True))


# The digital outputs' routing, one output by each S/PDIF and Dante input, which the
# mixer segments give.
def haverstrand_settings_segments():
    device = ""
    for output in HAVERSTRAND_DIGITAL_INPUTS:
        device += haverstrand_segment("ROUT-%d" % output, [
            "<Param name='SRC' type='enum' enum='40'/>", "<Param name='SRC_CHANNEL' type='enum' enum='23'/>",
            "<Param name='GAIN' type='float' min='-80' max='20' def='0'/>"])
    return device


# The identity and the Dante interface, read-only.
def haverstrand_system_sections():
    text = "<Param name='%s' type='string' length='32' axs='G'/>"
    identity = "".join(text % name for name in ("VENDOR_NAME", "MODEL_NAME", "SERIAL", "FIRMWARE", "MAC", "WIFI_MAC"))
    dante = ("".join(text % name for name in
                     ("DEVICE_NAME", "MAC", "IP", "FIRMWARE_VERSION", "SOFTWARE_VERSION", "CLOCK_STATE", "MUTE_STATE"))
             + "<Param name='AES67_ENABLED' type='boolean' axs='G'/>"
             + "<Param name='SAMPLE_RATE' type='integer' min='0' max='192000' def='48000' axs='G'/>"
             + "<Param name='LINK_SPEED' type='integer' min='0' max='10000' def='1000' axs='G'/>")
    return ["<Section name='DEVICE'>%s</Section>" % identity, "<Section name='DANTE'>%s</Section>" % dante]


# The installation's texts and the locator, beside the device name.
def haverstrand_setup_system():
    text = "<Param name='%s' type='string' length='%d'/>"
    return ("".join(text % (name, 32) for name in ("VENUE_NAME", "CUSTOMER_NAME", "ASSET_TAG", "INSTALLER_NAME",
                                                   "CONTACT_INFO", "INSTALL_DATE"))
            + text % ("INSTALL_NOTES", 256) + "<Param name='LOCATING' type='boolean'/>")


# The GPIO pins' functions and the power settings.
def haverstrand_setup_sections():
    pins = "".join("<Param name='PIN%d' type='enum' enum='%d'/>" % pin
                   for pin in ((2, 41), (4, 42), (5, 42), (6, 43), (7, 44), (8, 45)))
    power = ("<Param name='POWER_ON' type='enum' enum='46' def='1'/>"
             "<Param name='STANDBY_TIME' type='integer' min='0' max='3600' def='300'/>"
             "<Param name='MUTE_TIME' type='integer' min='0' max='600' def='60'/>")
    return ["<Section name='GPIO'>%s</Section>" % pins, "<Section name='POWER'>%s</Section>" % power]


# What the zone page binds of each demo zone: which analogue inputs it may take, the
# priority input with its ducking detector, and the compressor; times in seconds.
HAVERSTRAND_DUCK_MODES = haverstrand_enum(47, "duck mode", (("Off", "OFF"), ("Ducker", "DUCKER"), ("Override", "OVERRIDE")),
                                          True)


def haverstrand_zone_page_params():
    return ["<Param name='PRIORITY_SRC' type='enum' enum='2'/>",
            *("<Section name='SRC-%d'><Param name='ENABLED' type='boolean' def='1'/></Section>" % i
              for i in range(100, 104)),
            "<Section name='DUCK'><Param name='MODE' type='enum' enum='47'/><Param name='AUTO' type='boolean' def='1'/>"
            "<Param name='THRESHOLD' type='float' min='-60' max='0' def='-30'/>"
            "<Param name='DEPTH' type='float' min='-60' max='0' def='-20'/>"
            "<Param name='ATTACK' type='float' min='0.001' max='0.5' def='0.005' unit='sec'/>"
            "<Param name='RELEASE' type='float' min='0.01' max='5' def='0.5' unit='sec'/>"
            "<Param name='HOLD' type='float' min='0' max='5' def='0.1' unit='sec'/>"
            "<Param name='OVERRIDE_GAIN' type='float' min='-80' max='12' def='-10'/>"
            "<Param name='OVERRIDE_GAIN_ENABLE' type='boolean'/></Section>",
            "<Section name='COMPRESSOR'><Param name='BYPASS' type='boolean' def='1'/>"
            "<Param name='AUTO' type='boolean' def='1'/>"
            "<Param name='THRESHOLD' type='float' min='-60' max='0' def='-10'/>"
            "<Param name='ATTACK' type='float' min='0.001' max='0.2' def='0.01' unit='sec'/>"
            "<Param name='RELEASE' type='float' min='0.01' max='2' def='0.25' unit='sec'/>"
            "<Param name='HOLD' type='float' min='0' max='1' def='0.05' unit='sec'/>"
            "<Param name='RATIO' type='float' min='1' max='20' def='4'/>"
            "<Param name='KNEE' type='float' min='0' max='12' def='6'/></Section>"]


# The network modes of the LAN and the WIFI.
def haverstrand_network_enums():
    return (haverstrand_enum(60, "lan network mode", (("DHCP", "DHCP"), ("Static", "STATIC")), True)
            + haverstrand_enum(61, "wifi mode", (("Access Point", "AP"), ("Client", "STA")), True))


# The LAN addressing and the WIFI setup of the settings page's network panels.
def haverstrand_network_sections():
    text = "<Param name='%s' type='string' length='%d'/>"
    lan = "<Param name='NETWORK_MODE' type='enum' enum='60'/>" + "".join(
        text % (name, 15) for name in ("IP", "MASK", "GATEWAY", "DNS1", "DNS2"))
    wifi = ("<Param name='ENABLE' type='boolean'/><Param name='DISABLE_LAN_CONNECTED' type='boolean'/>"
            "<Param name='DISABLE_AFTER' type='integer' min='0' max='86400' def='0'/>"
            "<Param name='MODE' type='enum' enum='61'/>"
            + "".join(text % (name, 64) for name in ("AP_SSID", "AP_PASS", "STA_SSID", "STA_PASS")))
    return ["<Section name='LAN'>%s</Section>" % lan, "<Section name='WIFI'>%s</Section>" % wifi]


# The program's speaker library for the demo KVQ7113: gzip-compressed JSON, one family
# the simulated amplifier does not hold.
def haverstrand_presets():
    presets = [{"name": name, "presetId": preset_id, "vendorId": 1, "version": 1, "preset": data}
               for name, preset_id, data in (("Monitor 12 LOZ", "demo-monitor-12", "TU9O"),
                                             ("Monitor 15 8R", "demo-monitor-15", "TU9P"))]
    library = {"name": "Demo library", "version": "1.0", "children": [{"name": "Monitor", "children": presets}]}
    return gzip.compress(json.dumps(library).encode("utf-8"), mtime=0)


# The Haverstrand parameters of the demo KVQ7113: four analogue inputs and the generator
# feeding four zones, and four outputs each playing a zone, in the amplifier's own
# enumerations, with what the channel title strips and the channel panels bind.
def haverstrand_parameters():
    inputs = range(100, 104)
    zones = "ABCD"
    table = ("<Table name='enum'>\n"
             + " <EnumType type='2' name='source'>\n  <EnumValue label='Off'>0</EnumValue>\n"
             + "".join("  <EnumValue label='Analog %d'>%d</EnumValue>\n" % (i - 99, i) for i in inputs)
             + " </EnumType>\n <EnumType type='3' name='iid' var='IID'>\n"
             + "".join("  <EnumValue>%d</EnumValue>\n" % i for i in (*inputs, *HAVERSTRAND_DIGITAL_INPUTS))
             + " </EnumType>\n <EnumType type='6' name='output mode' valtype='s'>\n"
             + "".join("  <EnumValue label='%s'>%s</EnumValue>\n" % (m, m) for m in ("LOZ", "BTL", "100V", "70V", "8R"))
             + " </EnumType>\n <EnumType type='7' name='zone' valtype='s'>\n"
             + "".join("  <EnumValue label='Zone %s'>%s</EnumValue>\n" % (z, z) for z in zones)
             + " </EnumType>\n <EnumType type='8' name='gpio volume control'>\n"
             + "".join("  <EnumValue label='%s'>%d</EnumValue>\n" % (label, number)
                       for number, label in enumerate(("Off", "GPIO 1", "GPIO 2")))
             + " </EnumType>\n"
             + haverstrand_enum(12, "input filter type", (("Parametric", "PEQ"), ("Low Pass", "LPF"), ("High Pass", "HPF"),
                                                         ("Low Shelf", "LOW_SHELF"), ("High Shelf", "HIGH_SHELF")), True)
             + haverstrand_enum(20, "sensitivity", (("MIC", 0), ("-10 dBV", 1), ("4 dBu", 2), ("14 dBu", 3)))
             + haverstrand_enum(23, "source channel", (("Left", "L"), ("Right", "R"), ("Mono", "M")), True)
             + haverstrand_enum(24, "polarity", (("+", 1), ("-", -1)))
             + haverstrand_enum(30, "power state", (("Starting", "INIT"), ("Standby", "STANDBY"), ("On", "ON"),
                                                    ("Protection", "PROTECT")), True)
             + haverstrand_enum(31, "signal state", (("No Signal", "NO_SIGNAL"), ("Signal", "SIGNAL"), ("Clip", "CLIP"),
                                                     ("Fault", "FAULT")), True)
             + haverstrand_enum(32, "lan state", (("Disconnected", "DISCONNECTED"), ("Connected", "CONNECTED")), True)
             + haverstrand_enum(33, "wifi state", (("Off", "OFF"), ("Access Point", "ACCESS_POINT"),
                                                   ("Client", "CLIENT")), True)
             + haverstrand_enum(34, "generator type", (("Sine", "SINE"), ("Pink noise", "PINK")), True)
             + haverstrand_settings_enums()
             + HAVERSTRAND_DUCK_MODES
             + haverstrand_network_enums()
             + "</Table>\n")
    gain = "<Param name='GAIN' type='float' min='-80' max='12' def='0'/>"
    device = "".join(haverstrand_segment("IN-%d" % i, ["<Param name='NAME' type='string' length='16'/>", gain,
                                                      "<Param name='STEREO' type='boolean'/>",
                                                      "<Param name='SENS' type='enum' enum='20' def='2'/>",
                                                      "<Param name='HPF_ENABLE' type='boolean'/>",
                                                      *haverstrand_eq_bands(2), *HAVERSTRAND_METERS])
                     for i in inputs)
    device = haverstrand_generator_segment() + device + haverstrand_mixer_segments()
    device += haverstrand_segment("IN-400", ["<Param name='NAME' type='string' length='16'/>",
                                             "<Param name='GAIN' type='float' min='-80' max='0' def='-20'/>"])
    device += haverstrand_segment("ZONE", ["<Param name='COUNT' type='integer' min='0' max='16' def='4'/>"])
    for zone in zones:
        device += haverstrand_segment("ZONE-" + zone, [
            "<Param name='PRIMARY_SRC' type='enum' enum='2'/>", "<Param name='MUTE' type='boolean'/>",
            "<Param name='NAME' type='string' length='16'/>", "<Param name='STEREO' type='boolean'/>", gain,
            "<Param name='GAIN_MIN' type='float' min='-80' max='12' def='-80'/>",
            "<Param name='GAIN_MAX' type='float' min='-80' max='12' def='12'/>",
            "<Param name='MUTE_ENABLE' type='boolean' def='1'/>", "<Param name='GPIO_VC' type='enum' enum='8'/>",
            *haverstrand_zone_page_params(),
            *HAVERSTRAND_METERS])
    device += haverstrand_segment("OUT", ["<Param name='COUNT' type='integer' min='0' max='16' def='4'/>"])
    for output in range(1, 5):
        device += haverstrand_segment("OUT-%d" % output, [
            "<Param name='MUTE' type='boolean'/>", "<Param name='SRC' type='enum' enum='7'/>",
            "<Param name='OUTPUT_MODE' type='enum' enum='6'/>", "<Param name='NAME' type='string' length='16'/>",
            "<Param name='GAIN' type='float' min='-80' max='12' def='0'/>",
            "<Param name='SRC_CHANNEL' type='enum' enum='23'/>", "<Param name='POLARITY' type='enum' enum='24'/>",
            "<Section name='DELAY'><Param name='TIME' type='float' min='0' max='0.5' def='0' unit='sec'/>"
            "<Param name='BYPASS' type='boolean'/></Section>",
            "<Section name='PRESET'><Param name='ID' type='string' length='32'/>"
            "<Param name='NAME' type='string' length='64'/></Section>",
            *haverstrand_eq_bands(2), *HAVERSTRAND_METERS])
    device += haverstrand_settings_segments()
    device += haverstrand_segment("SETUP", [
        "<Section name='SYSTEM'><Param name='DEVICE_NAME' type='string' length='32'/>%s</Section>"
        % haverstrand_setup_system(), *haverstrand_setup_sections(), *haverstrand_network_sections()])
    # The main page's status row, the identity and the Dante interface, which only the
    # amplifier sets.
    device += haverstrand_segment("SYSTEM", [
        "<Section name='STATUS'><Param name='STATE' type='enum' enum='30' axs='G'/>"
        "<Param name='SIGNAL_IN' type='enum' enum='31' axs='G'/><Param name='SIGNAL_OUT' type='enum' enum='31' axs='G'/>"
        "<Param name='LAN' type='enum' enum='32' axs='G'/><Param name='WIFI' type='enum' enum='33' axs='G'/></Section>",
        *haverstrand_system_sections()])
    return ("<?xml version='1.0' encoding='UTF-8'?>\n<HvDemoAmplifier>\n" + table + "<Device>\n" + device
            + "</Device>\n</HvDemoAmplifier>\n")


def haverstrand_amplifier():
    return metered_amplifier("KVQ7113", "Demo Haverstrand Amplifier", "Demo Haverstrand amplifier of four zones",
                             '<presets_file type="haverstrand">kvq7113-presets.json.gz</presets_file>'
                             '<param_file_v2 type="haverstrand">kvq7113-parameters.xml</param_file_v2>',
                             {"kvq7113-parameters.xml": haverstrand_parameters().encode("utf-8"),
                              "kvq7113-presets.json.gz": haverstrand_presets()})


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
    column_heights = {"DEMO-COL4": 560, "DEMO-VS4": 700}
    packages = {
        "demo-line-array.zokdf": line_array(cabinet),
        "demo-flybar.zokdf": flybar(cabinet),
        "demo-subwoofer.zokdf": subwoofer(cabinet),
        "demo-column.zokdf": column_module("DEMO-COL4", "Demo Column 4", "Demo column loudspeaker",
                                           "demo-column-standard.pglo", column_heights["DEMO-COL4"], 11.0),
        "demo-steerable-column.zokdf": column_module(
            "DEMO-VS4", "Demo Steerable Column", "Demo steerable column loudspeaker", "demo-steerable-standard.pglo",
            column_heights["DEMO-VS4"], 14.0, steerable=True),
        "demo-column-frame.zokdf": column_frame(column_heights.items()),
        "demo-processor.zokdf": processor(),
        "demo-losk.zokdf": losk(),
        "demo-tovra-amplifier.zokdf": tovra_amplifier(),
        "demo-quembra-amplifier.zokdf": quembra_amplifier(),
        "demo-haverstrand-amplifier.zokdf": haverstrand_amplifier(),
    }
    for name, (xml, entries) in packages.items():
        write_package(os.path.join(options.output, name), xml, entries)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
