#!/usr/bin/env python3
"""Writes the drawing tools' click sounds 1.wav .. 4.wav beside this script.

1: the click was refused (two low buzzes), 2: it snapped onto a point (a high
blip), 3: onto a line (a falling blip), 4: taken as a free position (a soft
tick). 16-bit mono PCM at 22050 Hz, each well under half a second. The output
is the same on every run, so the committed files can be checked against it.
"""
import math
import os
import struct
import wave

RATE = 22050


def tone(freq_from, freq_to, seconds, volume, square=False):
    n = int(RATE * seconds)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        freq = freq_from + (freq_to - freq_from) * t
        phase += 2 * math.pi * freq / RATE
        s = math.sin(phase)
        if square:
            s = 1.0 if s >= 0 else -1.0
        # Short fades at both ends, so that no click is heard.
        fade = min(1.0, i / (RATE * 0.004), (n - i) / (RATE * 0.004))
        out.append(s * volume * fade)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


SOUNDS = {
    1: tone(180, 180, 0.09, 0.35, square=True) + silence(0.05) + tone(150, 150, 0.12, 0.35, square=True),
    2: tone(1320, 1320, 0.07, 0.5),
    3: tone(990, 660, 0.09, 0.5),
    4: tone(2200, 1800, 0.025, 0.3),
}


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for n, samples in SOUNDS.items():
        write(os.path.join(here, f"{n}.wav"), samples)


if __name__ == "__main__":
    main()
