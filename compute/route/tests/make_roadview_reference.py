#!/usr/bin/python3
"""Writes data/roadview_reference.txt for roadmodel_test.cpp.

The screen positions of the fixture points in the road model view, for the
view states below, evaluated with numpy (Debian's python3-numpy 1.24):
axes from the angles, parallel and perspective projection, rounding and the
image centre. Run from this folder with Debian's python3; commit the file.

Each line: case, point, screen x, screen y.
"""
import numpy as np

W, H = 1280, 1024
# Must match kRoadPoints, kTarget and kScale in roadmodel_test.cpp.
POINTS = np.array([
    (100.0, 200.0, 10.0),
    (110.0, 205.0, 10.5),
    (120.0, 212.0, 11.0),
    (130.0, 221.0, 11.2),
    (140.0, 232.0, 11.0),
    (95.0, 190.0, 14.0),
])
TARGET = np.array([112.0, 208.0, 10.4])
SCALE = 0.05
STEP = np.pi / 40
# yaw steps, pitch steps, z-scale steps (x1.5), perspective, eye distance
CASES = [
    (0, 0, 0, False, 128),
    (3, 2, 0, False, 128),
    (-7, 5, 1, False, 128),
    (11, -4, 2, False, 128),
    (0, 0, 0, True, 128),
    (5, 3, 0, True, 128),
    (-9, 8, 1, True, 256),
    (20, 19, 0, True, 64),
]


def nearest(x):
    return np.sign(x) * np.floor(np.abs(x) + 0.5)


def screen(points, yaw, pitch, zscale, perspective, eye):
    psi = np.pi / 4 - yaw
    u_axis = -np.array([np.cos(psi), np.sin(psi), 0.0]) / SCALE
    v_axis = np.array([np.sin(pitch) * np.sin(psi), -np.sin(pitch) * np.cos(psi), np.cos(pitch)]) / SCALE
    d = points - TARGET
    d[:, 2] *= zscale
    u = d @ u_axis
    v = d @ v_axis
    if perspective:
        depth = (d @ np.cross(v_axis, u_axis)) * SCALE
        depth = np.where(depth + eye < 1e-10, 1e-10 - eye, depth)
        f = np.where(np.abs(depth + eye) > 1e-15, eye / (depth + eye), 1.0)
        u, v = u * f, v * f
    u = nearest(np.clip(u, -30000, 30000))
    v = nearest(np.clip(v, -30000, 30000))
    return (W // 2 - u).astype(int), (H // 2 - v).astype(int)


with open("data/roadview_reference.txt", "w") as out:
    for k, (yaw, pitch, zsteps, persp, eye) in enumerate(CASES):
        pitch_angle = np.clip(pitch * STEP, -0.475 * np.pi, 0.475 * np.pi)
        sx, sy = screen(POINTS, yaw * STEP, pitch_angle, 1.5 ** zsteps, persp, eye)
        for i in range(len(POINTS)):
            out.write(f"{k} {i} {sx[i]} {sy[i]}\n")
