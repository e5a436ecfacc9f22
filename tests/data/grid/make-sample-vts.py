#!/usr/bin/env python3
"""Writes sample.vts from the description in grid/core/vts-format.md alone, so that a test can
check that the reader follows the description: one sheet "Próba" with a number, a text, a
Boolean and a formula, one bold format, a column width, a hidden row and a page break, a checked
check box linked to B2 and a triangle, with their properties in an OBJP chunk."""
import struct
import zlib
from pathlib import Path

def text(s):
    units = s.encode('utf-16-le')
    return struct.pack('<I', len(units) // 2) + units

def chunk(cid, raw):
    packed = zlib.compress(raw)
    return cid + struct.pack('<II', len(raw), len(packed)) + packed

palette = [0x000000, 0xFFFFFF, 0x0000FF] + [0x808080] * 53
book = struct.pack('<ii', 1, 3) + b''.join(struct.pack('<i', c) for c in palette)
book += struct.pack('<I', 1) + text('Dane') + text('=Próba!$A$1')
book += b'\x00'  # no printer settings

def fmt(bold, number_format):
    f = text('Arial') + struct.pack('<H', 200) + bytes([1 if bold else 0, 0])
    f += struct.pack('<hhhh', 1, 3, 0, 0) + bytes([0, 0])
    f += b''.join(struct.pack('<h', 0) + b'\x00' for _ in range(4))
    return f + text(number_format)

formats = struct.pack('<I', 2) + fmt(False, '') + fmt(True, '0.00')

sheet = text('Próba') + bytes([3])
sheet += struct.pack('<8i', 1, 1, 1, 1, 1, 1, 1, 1)
sheet += struct.pack('<I', 1) + struct.pack('<iH', 2, 4000)  # column 2 wider
sheet += struct.pack('<I', 0)  # row heights
sheet += struct.pack('<I', 1) + struct.pack('<i', 5)  # row 5 hidden
sheet += struct.pack('<I', 0)  # hidden columns
sheet += struct.pack('<H', 1) + text('&A') + text('Strona &P')
sheet += struct.pack('<dddd', 0.75, 1.0, 0.75, 1.0) + struct.pack('<h', 100)
sheet += struct.pack('<ii', 1, 1) + struct.pack('<4i', 0, 0, 0, 0)
sheet += struct.pack('<I', 1) + struct.pack('<i', 20) + struct.pack('<I', 0)
cells = [
    struct.pack('<iiBI', 1, 1, 1, 1) + struct.pack('<d', 3.14159),
    struct.pack('<iiBI', 1, 2, 2, 0) + text('Zażółć'),
    struct.pack('<iiBI', 2, 1, 3, 0) + b'\x01',
    struct.pack('<iiBI', 3, 1, 5, 0) + text('=A1*2'),
]
sheet += struct.pack('<I', len(cells)) + b''.join(cells)
def obj(oid, otype, box):
    return struct.pack('<ih', oid, otype) + struct.pack('<dddd', *box) + struct.pack('<I', 0) \
        + struct.pack('<iii', 0, 0, 0) + text('')

sheet += struct.pack('<I', 2) + obj(1, 9, (2, 4, 4, 5)) + obj(2, 8, (5, 2, 6.5, 6))

def props(caption, line, fill, link, source, value, points):
    p = text(caption) + struct.pack('<ii', line, fill) + bytes([0])
    p += struct.pack('<4i', *link) + struct.pack('<4i', *source) + struct.pack('<i', value)
    return p + struct.pack('<I', len(points)) + b''.join(struct.pack('<dd', x, y) for x, y in points)

objp = struct.pack('<I', 2)
objp += props('Zgoda', 0, -1, (2, 2, 2, 2), (0, 0, 0, 0), 1, [])
objp += props('', 0x0000FF, 0x00FFFF, (0, 0, 0, 0), (0, 0, 0, 0), 0, [(0.5, 0), (1, 1), (0, 1)])

data = b'OVTS' + struct.pack('<HH', 1, 0)
data += chunk(b'BOOK', book) + chunk(b'FMTS', formats) + chunk(b'SHET', sheet) + chunk(b'OBJP', objp)
data += chunk(b'END ', b'')
Path(__file__).with_name('sample.vts').write_bytes(data)
