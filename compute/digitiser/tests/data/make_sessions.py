#!/usr/bin/env python3
"""Writes the recorded tablet sessions the tests replay.

Each session is the byte stream a tablet sends, built packet by packet from
the packet layouts of the decoder (6-byte packets), one packet a
line in hex with a comment saying what the tablet did. Run it from this
folder to write the .hex files again.
"""

B1, B2, B3, B4 = 1, 2, 3, 4


def packet6(u, v, buttons=()):
    b0 = 0x80 | (u >> 14) & 0x03
    for b in buttons:
        b0 |= 1 << (b + 1)
    return [b0, (u >> 7) & 0x7F, u & 0x7F, (v >> 14) & 0x03, (v >> 7) & 0x7F, v & 0x7F]


def write(name, lines):
    with open(name, "w") as f:
        for comment, data in lines:
            f.write("# " + comment + "\n")
            if data:
                f.write(" ".join("%02X" % b for b in data) + "\n")


# Calibration on three fitting points, 6-byte packets. The stream starts in
# the middle of a packet; the cursor hovers, button 1 is held over three
# packets at each fitting point and released.
points = [(1000, 2000), (30000, 4000), (15000, 40000)]
lines = [("the tail of a packet sent before the port was opened", [0x12, 0x34])]
for i, (u, v) in enumerate(points):
    lines.append(("moving towards fitting point %d" % (i + 1), packet6(u - 50, v + 20)))
    lines.append(("at fitting point %d: u=%d v=%d" % (i + 1, u, v), packet6(u, v)))
    for k in range(3):
        lines.append(("button 1 held (%d) at u=%d v=%d" % (k + 1, u, v), packet6(u, v, (B1,))))
    lines.append(("button 1 released", packet6(u, v)))
write("calibration_6byte.hex", lines)

# Map input, 6-byte packets: a move, button 1 pressed and released at a new
# position, the same position repeated, buttons 1 and 2 in one packet.
lines = [
    ("cursor at u=5000 v=6000", packet6(5000, 6000)),
    ("moved and button 1 pressed at u=8000 v=9000", packet6(8000, 9000, (B1,))),
    ("button 1 held, same position", packet6(8000, 9000, (B1,))),
    ("button 1 released", packet6(8000, 9000)),
    ("same position again", packet6(8000, 9000)),
    ("buttons 1 and 2 pressed at u=8001 v=9000", packet6(8001, 9000, (B1, B2))),
    ("buttons released, v changed", packet6(8001, 9005)),
]
write("mapinput_6byte.hex", lines)
