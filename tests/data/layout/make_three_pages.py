#!/usr/bin/env python3
"""Writes three_pages.rtf: justified paragraphs, centred lines and a column of amounts on a
decimal-comma tab, about three pages at 11 pt. Not run by the tests; run it by hand after
changing it and commit what it writes."""
import os
import random

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt "
         "ut labore et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco "
         "laboris nisi aliquip ex ea commodo consequat duis aute irure in reprehenderit voluptate "
         "velit esse cillum fugiat nulla pariatur excepteur sint occaecat cupidatat non proident "
         "sunt culpa qui officia deserunt mollit anim id est laborum").split()

rng = random.Random(7)


def sentence(n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


out = [r"{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\froman Liberation Serif;}{\f1\fswiss Liberation Sans;}}",
       r"\paperw11906\paperh16838\margl1418\margr1418\margt1418\margb1418\fs22"]
for block in range(4):
    for _ in range(4):
        out.append(r"\pard\qj\sa120\f0 " + sentence(rng.randint(60, 90)).capitalize() + r".\par")
    for _ in range(3):
        out.append(r"\pard\qc\sa60\f1 " + sentence(rng.randint(3, 6)).title() + r"\par")
    for i in range(8):
        amount = f"{rng.randint(1, 99999)},{rng.randint(0, 99):02d}"
        out.append(r"\pard\tqdec\tx6000\f0 " + rng.choice(WORDS).capitalize() + r"\tab " + amount + r"\par")
out.append("}")
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "three_pages.rtf"), "w", encoding="ascii") as f:
    f.write("\n".join(out) + "\n")
