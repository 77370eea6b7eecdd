#!/usr/bin/env python3
"""Reads touchstone-writer-layout.s2p (the layout this program writes) with
scikit-rf and checks its S-parameters against the closed form of the network it
holds (see touchstone-fixtures.py): a one-way transconductance g = 0.02 S with shunt
capacitors, x = f/1 GHz, y = 2 f/1 GHz, 50 ohm ports. Needs python3-skrf (or the
scikit-rf module); CI does not run it.
    python3 touchstone-check-with-toolkit.py
"""
import os
import sys

import skrf

here = os.path.dirname(os.path.abspath(__file__))
net = skrf.Network(os.path.join(here, "touchstone-writer-layout.s2p"))
worst = 0.0
for f, s in zip(net.f, net.s):
    x = f / 1e9
    y = 2 * x
    expected = {
        (0, 0): -1j * x / (2 + 1j * x),
        (1, 0): -2 / ((2 + 1j * x) * (2 + 1j * y)),  # S21
        (0, 1): 0,                                   # S12
        (1, 1): -1j * y / (2 + 1j * y),
    }
    for (i, j), value in expected.items():
        worst = max(worst, abs(s[i, j] - value))
# "%.9g" keeps nine significant digits of values below 1 in magnitude.
print("largest difference %.3g" % worst)
sys.exit(0 if worst < 1e-8 else 1)
