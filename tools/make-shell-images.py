#!/usr/bin/env python3
"""Draws the small images of the PC program's shell into pc/resources/images/.

The check-box and radio-button indicators of the dark style sheets come in the grey
levels 127 (disabled), 208 (plain) and 255 (hover or selected) and in the sizes 13
and 20 ("check-checked-c208-s13.png"); the notification strip's four symbols and the
status bar's "health", "synchronized" and "not-synchronized" images are 32 pixels
wide; the arrows that turn and mirror pictures ("clockwise-black.png",
"harrows-white.png"), the buttons of the docks' title bars ("select-window",
"close") and the button that clears a choice ("cancel-circle") are 24 pixels wide, in black and in white, and so are the buttons of the
project explorer's rows ("folder-open", "file-save", "headphones", "airloss", and in
colour "add-object", "close-thick-red", "copy", "pencil"); the password row's locks
("lock-outline", "lock-open-outline") are in colour and its "login-black" in black.
The network view's mute button ("MuteOffLetter", "MuteOnLetter") is a rounded key
with the letter M, grey while the sound plays and red while it is muted, 50 pixels
wide so that it stays sharp when scaled down. The Quembra amplifier's power indicator
("power-off", "power-on") is the power symbol, grey while the amplifier is off and
green while it is on, 32 pixels wide, in a dark and a light shade for the two themes. The
Haverstrand status row's "input-box-arrow", "output-box-arrow", "network-LAN" and
"network-WIFI" are 32 pixels wide, in black and in white. The
password panel's match marks ("circle-open-thick" in black and white, "check-thick-green"
in colour) and its eye button ("eye-outline", "eye-off-outline" in black and white) are
24 pixels wide. Shapes are sampled 4 x 4 times per pixel, so edges are smooth.
Usage:

    make-shell-images.py [OUTPUT_FOLDER]
"""

import math
import os
import struct
import sys
import zlib

SAMPLES = 4


def png(width, height, pixels):
    """PNG bytes of RGBA rows."""
    raw = b"".join(b"\0" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def render(size, layers):
    """Layers are (colour, inside(x, y)) in unit coordinates 0..1, painted in order."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            colour = [0.0, 0.0, 0.0, 0.0]
            for rgb, inside in layers:
                covered = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        u = (x + (sx + 0.5) / SAMPLES) / size
                        v = (y + (sy + 0.5) / SAMPLES) / size
                        covered += inside(u, v)
                alpha = covered / (SAMPLES * SAMPLES)
                if alpha == 0:
                    continue
                # Source over what lies below.
                out = alpha + colour[3] * (1 - alpha)
                for i in range(3):
                    colour[i] = (rgb[i] * alpha + colour[i] * colour[3] * (1 - alpha)) / out
                colour[3] = out
            row += [int(round(colour[0])), int(round(colour[1])), int(round(colour[2])), int(round(colour[3] * 255))]
        rows.append(row)
    return png(size, size, rows)


def box_outline(u, v, inset=0.08, width=0.1):
    inner = inset + width
    in_outer = inset <= u <= 1 - inset and inset <= v <= 1 - inset
    in_inner = inner < u < 1 - inner and inner < v < 1 - inner
    return in_outer and not in_inner


def check_mark(u, v):
    width = 0.08
    return (segment_distance(u, v, 0.25, 0.52, 0.43, 0.7) < width
            or segment_distance(u, v, 0.43, 0.7, 0.76, 0.3) < width)


def partial_mark(u, v):
    return 0.3 <= u <= 0.7 and 0.3 <= v <= 0.7


def ring(u, v):
    return 0.32 <= math.hypot(u - 0.5, v - 0.5) <= 0.44


def dot(u, v):
    return math.hypot(u - 0.5, v - 0.5) <= 0.2


def indicators(folder):
    shapes = {
        "check-unchecked": [box_outline],
        "check-checked": [box_outline, check_mark],
        "check-partial": [box_outline, partial_mark],
        "radio-unchecked": [ring],
        "radio-checked": [ring, dot],
    }
    for name, parts in shapes.items():
        for grey in (127, 208, 255):
            for size in (13, 20):
                layers = [((grey, grey, grey), part) for part in parts]
                path = os.path.join(folder, "checkbox", "%s-c%d-s%d.png" % (name, grey, size))
                with open(path, "wb") as out:
                    out.write(render(size, layers))


def disc(u, v):
    return math.hypot(u - 0.5, v - 0.5) <= 0.46


def capsule(ax, ay, bx, by, width):
    return lambda u, v: segment_distance(u, v, ax, ay, bx, by) < width


def small_dot(cx, cy, radius):
    return lambda u, v: math.hypot(u - cx, v - cy) <= radius


def question_mark(u, v):
    # A hook round the upper half, open at its lower left, then a short stem.
    distance = math.hypot(u - 0.5, v - 0.37)
    angle = math.degrees(math.atan2(v - 0.37, u - 0.5))
    hook = 0.09 <= distance <= 0.19 and not 90 < angle < 150
    return hook or capsule(0.5, 0.56, 0.5, 0.62, 0.05)(u, v)


def triangle(u, v):
    # Pointing up, with its corners at the edges of the image.
    if v > 0.92 or v < 0.06:
        return False
    half = (v - 0.06) / 0.86 * 0.47
    return abs(u - 0.5) <= half


def symbols(folder):
    white = (255, 255, 255)
    images = {
        "infoSymbol": [((33, 111, 199), disc), (white, capsule(0.5, 0.45, 0.5, 0.74, 0.06)),
                       (white, small_dot(0.5, 0.3, 0.07))],
        "questionSymbol": [((52, 140, 68), disc), (white, question_mark), (white, small_dot(0.5, 0.75, 0.06))],
        "warningSymbol": [((240, 180, 0), triangle), ((40, 40, 40), capsule(0.5, 0.36, 0.5, 0.64, 0.055)),
                          ((40, 40, 40), small_dot(0.5, 0.79, 0.06))],
        "errorSymbol": [((200, 30, 30), disc), (white, capsule(0.33, 0.33, 0.67, 0.67, 0.065)),
                        (white, capsule(0.67, 0.33, 0.33, 0.67, 0.065))],
    }
    for name, layers in images.items():
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(render(32, layers))


def circle_slash(u, v):
    ring_part = abs(math.hypot(u - 0.5, v - 0.5) - 0.4) <= 0.07
    return ring_part or capsule(0.22, 0.22, 0.78, 0.78, 0.07)(u, v)


def line_in(u, v):
    # A plug entering from the left into a socket with a wave behind it.
    plug = capsule(0.1, 0.5, 0.45, 0.5, 0.08)(u, v) or (0.45 <= u <= 0.58 and abs(v - 0.5) <= 0.2)
    socket = rectangle_outline(0.62, 0.22, 0.92, 0.78, 0.06)(u, v)
    return plug or socket


def network_symbols(folder):
    with open(os.path.join(folder, "RedCircleSlash40px.png"), "wb") as out:
        out.write(render(40, [((200, 20, 20), circle_slash)]))
    for variant, grey in (("black", 0), ("white", 255)):
        with open(os.path.join(folder, "line-in-%s.png" % variant), "wb") as out:
            out.write(render(24, [((grey, grey, grey), line_in)]))


def plus_sign(u, v):
    return (abs(u - 0.5) <= 0.09 and 0.22 <= v <= 0.78) or (abs(v - 0.5) <= 0.09 and 0.22 <= u <= 0.78)


def status_images(folder):
    white = (255, 255, 255)
    images = {
        "health": [((0, 140, 150), disc), (white, plus_sign)],
        "synchronized": [((52, 140, 68), disc), (white, check_mark)],
        "not-synchronized": [((230, 120, 0), disc), (white, capsule(0.5, 0.24, 0.5, 0.58, 0.07)),
                             (white, small_dot(0.5, 0.75, 0.07))],
    }
    for name, layers in images.items():
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(render(32, layers))


def clockwise_arc(u, v):
    # Three quarters of a ring, from the right round the bottom to the top.
    radius = math.hypot(u - 0.5, v - 0.5)
    angle = math.degrees(math.atan2(v - 0.5, u - 0.5)) % 360
    return 0.25 <= radius <= 0.36 and angle <= 270


def arrow_head(tip_u, tip_v, direction_u, direction_v, length=0.26, half_width=0.17):
    """A triangle with its tip at the point, pointing along the unit direction."""
    def inside(u, v):
        along = (tip_u - u) * direction_u + (tip_v - v) * direction_v
        across = abs((u - tip_u) * direction_v - (v - tip_v) * direction_u)
        return 0 <= along <= length and across <= half_width * along / length
    return inside


def clockwise_head(u, v):
    return arrow_head(0.74, 0.195, 1.0, 0.0)(u, v)


def mirrored(shape):
    return lambda u, v: shape(1 - u, v)


def transposed(shape):
    return lambda u, v: shape(v, u)


def horizontal_arrows(u, v):
    return (capsule(0.2, 0.5, 0.8, 0.5, 0.05)(u, v) or arrow_head(0.06, 0.5, -1.0, 0.0)(u, v)
            or arrow_head(0.94, 0.5, 1.0, 0.0)(u, v))


def down_arrow(u, v):
    return capsule(0.5, 0.12, 0.5, 0.62, 0.06)(u, v) or arrow_head(0.5, 0.92, 0.0, 1.0, 0.36, 0.3)(u, v)


def turn_and_mirror_arrows(folder):
    shapes = {
        "down-arrow": [down_arrow],
        "clockwise": [clockwise_arc, clockwise_head],
        "cclockwise": [mirrored(clockwise_arc), mirrored(clockwise_head)],
        "harrows": [horizontal_arrows],
        "varrows": [transposed(horizontal_arrows)],
    }
    for name, parts in shapes.items():
        for variant, grey in (("black", 0), ("white", 255)):
            layers = [((grey, grey, grey), part) for part in parts]
            with open(os.path.join(folder, "%s-%s.png" % (name, variant)), "wb") as out:
                out.write(render(24, layers))


def window_frame(u, v):
    # A window with a filled title strip, standing for "float out of the main window".
    left, right, top, bottom, edge = 0.14, 0.86, 0.2, 0.8, 0.07
    inside = left <= u <= right and top <= v <= bottom
    hollow = left + edge < u < right - edge and top + 0.18 < v < bottom - edge
    return inside and not hollow


def cross(u, v):
    return capsule(0.28, 0.28, 0.72, 0.72, 0.055)(u, v) or capsule(0.72, 0.28, 0.28, 0.72, 0.055)(u, v)


def dock_title_buttons(folder):
    for name, shape in (("select-window", window_frame), ("close", cross)):
        for variant, grey in (("black", 0), ("white", 255)):
            with open(os.path.join(folder, "%s-%s.png" % (name, variant)), "wb") as out:
                out.write(render(24, [((grey, grey, grey), shape)]))


def cancel_circle(u, v):
    return ring(u, v) or capsule(0.36, 0.36, 0.64, 0.64, 0.055)(u, v) or capsule(0.64, 0.36, 0.36, 0.64, 0.055)(u, v)


def cancel_circle_images(folder):
    # The button that clears a choice: a cross in a circle.
    for variant, grey in (("black", 0), ("white", 255)):
        with open(os.path.join(folder, "cancel-circle-%s.png" % variant), "wb") as out:
            out.write(render(24, [((grey, grey, grey), cancel_circle)]))


def rectangle_outline(left, top, right, bottom, edge):
    def inside(u, v):
        outer = left <= u <= right and top <= v <= bottom
        hollow = left + edge < u < right - edge and top + edge < v < bottom - edge
        return outer and not hollow
    return inside


def folder(u, v):
    # A folder with its tab on the upper left.
    body = rectangle_outline(0.12, 0.32, 0.88, 0.8, 0.07)(u, v)
    tab = 0.12 <= u <= 0.45 and 0.22 <= v <= 0.32
    return body or tab


def floppy(u, v):
    # A disk: its outline, the label below and the shutter above.
    outline = rectangle_outline(0.16, 0.16, 0.84, 0.84, 0.07)(u, v)
    label = 0.3 <= u <= 0.7 and 0.56 <= v <= 0.76
    shutter = 0.34 <= u <= 0.62 and 0.16 <= v <= 0.36
    return outline or label or shutter


def headphones(u, v):
    radius = math.hypot(u - 0.5, v - 0.55)
    band = 0.27 <= radius <= 0.34 and v <= 0.55
    cups = (0.14 <= u <= 0.3 or 0.7 <= u <= 0.86) and 0.5 <= v <= 0.8
    return band or cups


def airloss_bars(u, v):
    # Levels falling with distance.
    return any(capsule(0.2, y, end, y, 0.05)(u, v) for y, end in ((0.3, 0.8), (0.5, 0.62), (0.7, 0.44)))


def thick_plus(u, v):
    return (abs(u - 0.5) <= 0.12 and 0.16 <= v <= 0.84) or (abs(v - 0.5) <= 0.12 and 0.16 <= u <= 0.84)


def thick_cross(u, v):
    return capsule(0.24, 0.24, 0.76, 0.76, 0.09)(u, v) or capsule(0.76, 0.24, 0.24, 0.76, 0.09)(u, v)


def two_sheets(u, v):
    return (rectangle_outline(0.14, 0.14, 0.62, 0.66, 0.07)(u, v)
            or rectangle_outline(0.38, 0.34, 0.86, 0.86, 0.07)(u, v))


def pencil_shape(u, v):
    return capsule(0.3, 0.7, 0.78, 0.22, 0.09)(u, v) or arrow_head(0.16, 0.84, -0.7071, 0.7071, 0.2, 0.12)(u, v)


def row_buttons(folder_path):
    for name, shape in (("folder-open", folder), ("file-save", floppy), ("headphones", headphones),
                        ("airloss", airloss_bars)):
        for variant, grey in (("black", 0), ("white", 255)):
            with open(os.path.join(folder_path, "%s-%s.png" % (name, variant)), "wb") as out:
                out.write(render(24, [((grey, grey, grey), shape)]))
    coloured = {
        "add-object": [((52, 140, 68), thick_plus)],
        "close-thick-red": [((192, 0, 0), thick_cross)],
        "copy": [((90, 90, 90), two_sheets)],
        "pencil": [((200, 120, 20), pencil_shape)],
    }
    for name, layers in coloured.items():
        with open(os.path.join(folder_path, name + ".png"), "wb") as out:
            out.write(render(24, layers))


def polyline(points, width, closed=False):
    """The strokes along the points, each of the half width given."""
    pairs = list(zip(points, points[1:] + (points[:1] if closed else [])))
    return lambda u, v: any(segment_distance(u, v, a[0], a[1], b[0], b[1]) < width for a, b in pairs)


def polygon(points):
    """The inside of the polygon (even-odd rule)."""
    def inside(u, v):
        result = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > v) != (by > v) and u < (bx - ax) * (v - ay) / (by - ay) + ax:
                result = not result
        return result
    return inside


def arc(cx, cy, radius, width, start, end):
    """A ring's part from the start to the end angle, in degrees clockwise from the right."""
    def inside(u, v):
        angle = math.degrees(math.atan2(v - cy, u - cx)) % 360
        within = start <= angle <= end if start <= end else angle >= start or angle <= end
        return abs(math.hypot(u - cx, v - cy) - radius) <= width and within
    return inside


def any_of(*shapes):
    return lambda u, v: any(shape(u, v) for shape in shapes)


def but_not(shape, hole):
    return lambda u, v: shape(u, v) and not hole(u, v)


STROKE = 0.045
FLOOR = [(0.08, 0.86), (0.32, 0.6), (0.92, 0.6), (0.68, 0.86)]


def speaker_column(left, top, count, width=0.14, height=0.1, turn=0.0):
    """Cabinets one below the other, each turned a little further (a line array hung from the left)."""
    boxes = []
    x, y = left, top
    for i in range(count):
        angle = math.radians(turn * i)
        dx, dy = math.cos(angle), math.sin(angle)
        corners = [(x, y), (x + width * dx, y + width * dy),
                   (x + width * dx - height * dy, y + width * dy + height * dx), (x - height * dy, y + height * dx)]
        boxes.append(polygon(corners))
        x, y = x - height * dy * 1.08, y + height * dx * 1.08
    return any_of(*boxes)


def magnifier(sign):
    lens = arc(0.42, 0.42, 0.26, STROKE, 0, 360)
    handle = capsule(0.62, 0.62, 0.86, 0.86, 0.07)
    across = capsule(0.3, 0.42, 0.54, 0.42, STROKE)
    down = capsule(0.42, 0.3, 0.42, 0.54, STROKE)
    return [lens, handle, across] + ([down] if sign == "+" else [])


def padlock(closed):
    body = but_not(polygon([(0.2, 0.46), (0.8, 0.46), (0.8, 0.88), (0.2, 0.88)]),
                   any_of(small_dot(0.5, 0.62, 0.07), capsule(0.5, 0.62, 0.5, 0.76, 0.035)))
    if closed:
        shackle = any_of(arc(0.5, 0.32, 0.2, STROKE, 180, 360), capsule(0.3, 0.32, 0.3, 0.46, STROKE),
                         capsule(0.7, 0.32, 0.7, 0.46, STROKE))
    else:
        shackle = any_of(arc(0.7, 0.24, 0.2, STROKE, 180, 360), capsule(0.5, 0.24, 0.5, 0.32, STROKE),
                         capsule(0.9, 0.24, 0.9, 0.46, STROKE))
    return [body, shackle]


def microphone(cx):
    head = polygon([(cx - 0.1, 0.12), (cx + 0.1, 0.12), (cx + 0.1, 0.44), (cx - 0.1, 0.44)])
    cap = any_of(small_dot(cx, 0.14, 0.1), small_dot(cx, 0.44, 0.1))
    cradle = arc(cx, 0.44, 0.17, STROKE, 0, 180)
    stem = capsule(cx, 0.61, cx, 0.8, STROKE)
    base = capsule(cx - 0.14, 0.84, cx + 0.14, 0.84, STROKE)
    return [head, cap, cradle, stem, base]


def sound_waves(cx, cy):
    return [arc(cx, cy, radius, STROKE, 300, 60) for radius in (0.16, 0.3, 0.44)]


def tool_bar_icons(folder):
    """The tool bars' images, 24 pixels wide, in black and in white."""
    floor = polyline(FLOOR, STROKE, closed=True)
    ground = capsule(0.08, 0.88, 0.92, 0.88, STROKE)
    axes = any_of(capsule(0.12, 0.12, 0.12, 0.88, STROKE), capsule(0.12, 0.88, 0.88, 0.88, STROKE))
    cube_front = [(0.14, 0.36), (0.62, 0.36), (0.62, 0.86), (0.14, 0.86)]
    cube = polyline(cube_front, STROKE, closed=True)
    cube_back = any_of(polyline([(0.14, 0.36), (0.38, 0.12), (0.86, 0.12), (0.86, 0.62), (0.62, 0.86)], STROKE),
                       capsule(0.62, 0.36, 0.86, 0.12, STROKE))
    slash = capsule(0.1, 0.1, 0.9, 0.9, 0.055)
    images = {
        # The venue: a floor and an array hanging over it.
        "design-view": [floor, speaker_column(0.4, 0.06, 3, 0.22, 0.13, 14)],
        # Three devices and their links.
        "network-view": [polyline([(0.5, 0.22), (0.2, 0.78), (0.8, 0.78)], STROKE, closed=True),
                         small_dot(0.5, 0.22, 0.13), small_dot(0.2, 0.78, 0.13), small_dot(0.8, 0.78, 0.13)],
        "xyz": [cube, cube_back],
        # Side: the array's profile above the floor line.
        "xz_side": [ground, speaker_column(0.18, 0.08, 4, 0.28, 0.14, 12)],
        # Slice: an upright plane through the venue.
        "xz_slice": [ground, polyline([(0.3, 0.1), (0.7, 0.26), (0.7, 0.8), (0.3, 0.64)], STROKE, closed=True),
                     capsule(0.5, 0.18, 0.5, 0.72, 0.03)],
        # Front: two columns seen from the audience.
        "yz": [ground, polygon([(0.14, 0.12), (0.3, 0.12), (0.3, 0.64), (0.14, 0.64)]),
               polygon([(0.7, 0.12), (0.86, 0.12), (0.86, 0.64), (0.7, 0.64)])],
        # Top: the plan of a room with the two arrays at its front.
        "xy": [rectangle_outline(0.1, 0.1, 0.9, 0.9, 0.09), polygon([(0.24, 0.24), (0.4, 0.24), (0.4, 0.34), (0.24, 0.34)]),
               polygon([(0.6, 0.24), (0.76, 0.24), (0.76, 0.34), (0.6, 0.34)])],
        "lock-outline": padlock(True),
        "lock-open-outline": padlock(False),
        "center-view": [arc(0.5, 0.5, 0.26, STROKE, 0, 360), capsule(0.5, 0.06, 0.5, 0.3, STROKE),
                        capsule(0.5, 0.7, 0.5, 0.94, STROKE), capsule(0.06, 0.5, 0.3, 0.5, STROKE),
                        capsule(0.7, 0.5, 0.94, 0.5, STROKE), small_dot(0.5, 0.5, 0.07)],
        "zoom-in": magnifier("+"),
        "zoom-out": magnifier("-"),
        "hide-all-surfaces": [polygon(FLOOR), slash],
        "hide-all-NA-surfaces": [floor, slash],
        # Solo switched off: an "S" crossed out.
        "unsolo-all": [arc(0.5, 0.34, 0.16, STROKE, 90, 330), arc(0.5, 0.66, 0.16, STROKE, 270, 150), slash],
        "remove-all-mics": microphone(0.42) + [capsule(0.62, 0.62, 0.9, 0.9, STROKE), capsule(0.9, 0.62, 0.62, 0.9, STROKE)],
        # A loudspeaker and its sound.
        "spl": [polygon([(0.06, 0.38), (0.2, 0.38), (0.36, 0.2), (0.36, 0.8), (0.2, 0.62), (0.06, 0.62)])]
               + sound_waves(0.42, 0.5),
        "mic-spl": microphone(0.3) + [arc(0.42, 0.3, radius, STROKE, 300, 60) for radius in (0.2, 0.34)],
        "add-surface": [floor, capsule(0.74, 0.08, 0.74, 0.44, 0.05), capsule(0.56, 0.26, 0.92, 0.26, 0.05)],
        # A sheet with its corner folded.
        "file-new": [polyline([(0.22, 0.08), (0.6, 0.08), (0.8, 0.28), (0.8, 0.92), (0.22, 0.92)], STROKE, closed=True),
                     polyline([(0.6, 0.08), (0.6, 0.28), (0.8, 0.28)], STROKE)],
    }
    # The view-mode images keep their own names; the others follow the pair rule.
    unpaired = {"xyz", "xz_side", "xz_slice", "yz", "xy"}
    for name, parts in images.items():
        for variant, grey in (("black", 0), ("white", 255)):
            layers = [((grey, grey, grey), part) for part in parts]
            if name in unpaired:
                file_name = name + (".png" if variant == "black" else "-white.png")
            else:
                file_name = "%s-%s.png" % (name, variant)
            with open(os.path.join(folder, file_name), "wb") as out:
                out.write(render(24, layers))


def rounded_square(u, v, inset=0.06, radius=0.18):
    # The corners are quarter circles of the radius.
    cu = min(max(u, inset + radius), 1 - inset - radius)
    cv = min(max(v, inset + radius), 1 - inset - radius)
    return math.hypot(u - cu, v - cv) <= radius


def letter_m(u, v):
    strokes = ((0.3, 0.72, 0.3, 0.28), (0.3, 0.28, 0.5, 0.56), (0.5, 0.56, 0.7, 0.28), (0.7, 0.28, 0.7, 0.72))
    return any(segment_distance(u, v, *stroke) < 0.055 for stroke in strokes)


def mute_buttons(folder_path):
    keys = {
        "MuteOffLetter": ((92, 92, 92), (232, 232, 232)),
        "MuteOnLetter": ((204, 20, 20), (255, 255, 255)),
    }
    for name, (face, letter) in keys.items():
        with open(os.path.join(folder_path, name + ".png"), "wb") as out:
            out.write(render(50, [(face, rounded_square), (letter, letter_m)]))


def password_row_images(folder):
    """The login row's images, 24 pixels wide: the closed and the open lock in the
    health colours red and green, which read on light and dark backgrounds alike, and
    the login button's arrow into a door in black."""
    locks = {"lock-outline": ((192, 0, 0), padlock(True)), "lock-open-outline": ((112, 173, 71), padlock(False))}
    for name, (rgb, parts) in locks.items():
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(render(24, [(rgb, part) for part in parts]))
    door = polyline([(0.5, 0.12), (0.86, 0.12), (0.86, 0.88), (0.5, 0.88)], STROKE)
    shaft = capsule(0.1, 0.5, 0.56, 0.5, STROKE)
    head = arrow_head(0.66, 0.5, 1.0, 0.0)
    with open(os.path.join(folder, "login-black.png"), "wb") as out:
        out.write(render(24, [((0, 0, 0), part) for part in (door, shaft, head)]))


def power_symbol(u, v):
    # The ring open at the top, and the stroke through the opening.
    return arc(0.5, 0.55, 0.3, 0.06, 300, 240)(u, v) or capsule(0.5, 0.12, 0.5, 0.5, 0.06)(u, v)


def power_images(folder):
    # The light theme's variant is dark on light, the dark theme's light on dark.
    shades = {
        "power-off": {"black": (70, 70, 70), "white": (200, 200, 200)},
        "power-on": {"black": (20, 110, 30), "white": (90, 200, 100)},
    }
    for name, variants in shades.items():
        for variant, rgb in variants.items():
            with open(os.path.join(folder, "%s-%s.png" % (name, variant)), "wb") as out:
                out.write(render(32, [(rgb, power_symbol)]))


def box_with_arrow(outward):
    # A box open on its right side with an arrow through the opening: pointing in for
    # the input, out for the output.
    box = polyline([(0.62, 0.2), (0.14, 0.2), (0.14, 0.8), (0.62, 0.8)], 0.07)
    shaft = capsule(0.34, 0.5, 0.78, 0.5, 0.07) if outward else capsule(0.56, 0.5, 0.94, 0.5, 0.07)
    head = arrow_head(0.94, 0.5, 1.0, 0.0) if outward else arrow_head(0.34, 0.5, -1.0, 0.0)
    return any_of(box, shaft, head)


def lan_plug(u, v):
    # Three stations on one cable.
    cable = capsule(0.2, 0.72, 0.8, 0.72, 0.05)(u, v) or capsule(0.5, 0.4, 0.5, 0.72, 0.05)(u, v)
    drops = capsule(0.2, 0.72, 0.2, 0.86, 0.05)(u, v) or capsule(0.8, 0.72, 0.8, 0.86, 0.05)(u, v)
    station = rectangle_outline(0.32, 0.1, 0.68, 0.4, 0.06)(u, v)
    return cable or drops or station


def wifi_waves(u, v):
    # Three arcs over a dot, opening upwards.
    waves = any_of(*(arc(0.5, 0.78, radius, 0.055, 225, 315) for radius in (0.2, 0.38, 0.56)))
    return waves(u, v) or small_dot(0.5, 0.78, 0.08)(u, v)


def status_row_images(folder):
    # The Haverstrand main page's status row: input, output, LAN and WIFI.
    shapes = {
        "input-box-arrow": box_with_arrow(False),
        "output-box-arrow": box_with_arrow(True),
        "network-LAN": lan_plug,
        "network-WIFI": wifi_waves,
    }
    for name, shape in shapes.items():
        for variant, grey in (("black", 0), ("white", 255)):
            with open(os.path.join(folder, "%s-%s.png" % (name, variant)), "wb") as out:
                out.write(render(32, [((grey, grey, grey), shape)]))


def open_eye(u, v):
    # The lids meet at the corners; the pupil sits in the middle.
    x = (u - 0.5) / 0.4
    pupil = math.hypot(u - 0.5, v - 0.5) <= 0.11
    if abs(x) > 1.0:
        return pupil
    lid = 0.26 * (1.0 - x * x)
    return pupil or abs(abs(v - 0.5) - lid) <= 0.05


def closed_eye(u, v):
    return open_eye(u, v) or capsule(0.16, 0.84, 0.84, 0.16, 0.05)(u, v)


def password_panel_images(folder):
    marks = {"circle-open-thick": lambda u, v: 0.24 <= math.hypot(u - 0.5, v - 0.5) <= 0.36,
             "eye-outline": open_eye, "eye-off-outline": closed_eye}
    for name, shape in marks.items():
        for variant, grey in (("black", 0), ("white", 255)):
            with open(os.path.join(folder, "%s-%s.png" % (name, variant)), "wb") as out:
                out.write(render(24, [((grey, grey, grey), shape)]))
    with open(os.path.join(folder, "check-thick-green.png"), "wb") as out:
        out.write(render(24, [((52, 140, 68), polyline([(0.18, 0.52), (0.42, 0.76), (0.84, 0.28)], 0.09))]))


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = argv[0] if argv else os.path.join(root, "pc", "resources", "images")
    os.makedirs(os.path.join(folder, "checkbox"), exist_ok=True)
    indicators(folder)
    symbols(folder)
    status_images(folder)
    network_symbols(folder)
    turn_and_mirror_arrows(folder)
    dock_title_buttons(folder)
    cancel_circle_images(folder)
    row_buttons(folder)
    tool_bar_icons(folder)
    mute_buttons(folder)
    password_row_images(folder)
    power_images(folder)
    status_row_images(folder)
    password_panel_images(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
