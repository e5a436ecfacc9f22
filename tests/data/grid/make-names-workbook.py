#!/usr/bin/env python3
"""Writes names_tokens.xls from edits_lo.xls (beside this script): the same workbook with its names
of several ranges and the formulas over them in the tokens other programs write, which no Debian
program writes:
  Print_Titles (sheet Dane)  column A and row 1 joined by the union operator inside tMemFunc
  Union                      Dane!$A$20:$B$21 and Dane!$C$22:$D$23 joined inside tMemFunc, no tParen
  UnionRef                   Dane!$C$20 (tRef3d) and Dane!$A$20:$B$21 inside a value-class tMemFunc
  UnionLocal (sheet Dane)    the ranges of Union inside tMemArea, its rectangles after the tokens
  UnionNoMem                 the ranges of Union inside tMemNoMem, in parentheses
  UnionRel                   Dane!A20:B21 and Dane!C22:D23, relative, inside tMemFunc
  UnionNoRects               the ranges of Union inside tMemArea without its rectangles
and, on Dane, the sums over them with SUM as tFuncVar (the file's results are the sums of the cells):
  A13 =SUM(Union) 36                         A14 =SUM(rectangle1:rectangle2) 136, inside tMemFunc
  B5  =SUM(rectangle1:rectangle2) 136        B2  =SUM(UnionRef) 110
  C2  =SUM(UnionLocal) 36                    C1  =SUM(UnionNoMem) 36
  B1  =SUM(UnionNoRects) 36
  I1  =SUM(Union) 36 and G1 =SUM(UnionLocal) 36 through tNameX, the first by a workbook's entry of
      the external-sheet list (added), the second by the sheet's
and on Wynik B1 =SUM(UnionRel) 120: relative to A1, the name reads Dane!B20:C21 and Dane!D22:E23
from B1.
The records after a changed one move, so the sheets' positions are written anew and the INDEX,
DBCELL and EXTSST records (positions no reader needs) are left out; the compound file holds the
workbook stream alone. Not run by the tests; needs python3 only.
Checked by hand: with the results set to 16383 instead, LibreOffice Calc 7.4 (headless, its
profile set to recalculate on loading) converted the file to CSV showing the sums above, and to
flat ODF naming every name with both of its ranges.
Usage: tests/data/grid/make-names-workbook.py   (writes into the folder of this script)
"""
import struct
from pathlib import Path

here = Path(__file__).resolve().parent


def read_workbook_stream(path):
    data = path.read_bytes()
    assert data[:8] == bytes.fromhex('D0CF11E0A1B11AE1')
    size = 1 << struct.unpack_from('<H', data, 30)[0]
    fat_sectors, directory, cutoff, minifat, _ = struct.unpack_from('<II4xIII', data, 44)
    sector = lambda i: data[512 + i * size:512 + (i + 1) * size]
    fat = []
    for s in struct.unpack_from('<109I', data, 76)[:fat_sectors]:
        fat += struct.unpack('<%dI' % (size // 4), sector(s))

    def chain(s, table):
        while s < 0xFFFFFFFA:
            yield s
            s = table[s]

    entries = b''.join(sector(s) for s in chain(directory, fat))
    mini = []
    for s in chain(minifat, fat):
        mini += struct.unpack('<%dI' % (size // 4), sector(s))
    found = {}
    for i in range(len(entries) // 128):
        e = entries[i * 128:(i + 1) * 128]
        length = struct.unpack_from('<H', e, 64)[0]
        found[e[:max(length - 2, 0)].decode('utf-16-le')] = struct.unpack_from('<II', e, 116)
    root_start, _ = found['Root Entry']
    start, length = found['Workbook']
    if length >= cutoff:
        return b''.join(sector(s) for s in chain(start, fat))[:length]
    ministream = b''.join(sector(s) for s in chain(root_start, fat))
    return b''.join(ministream[s * 64:(s + 1) * 64] for s in chain(start, mini))[:length]


def write_compound_file(path, stream):
    """A version-3 compound file of 512-byte sectors holding one stream, "Workbook"."""
    end, free, fat_mark = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    small = len(stream) < 4096
    body = stream + bytes(-len(stream) % (64 if small else 512))
    data_sectors = (len(body) + 511) // 512
    padded = body + bytes(data_sectors * 512 - len(body))
    # Sectors: the FAT, the directory, the mini FAT (when the stream is small), then the data.
    minifat_count = 1 if small else 0
    fat = [fat_mark, end] + ([end] if small else [])
    first_data = len(fat)
    fat += [first_data + i + 1 for i in range(data_sectors - 1)] + [end]
    assert len(fat) <= 128
    fat += [free] * (128 - len(fat))
    header = bytes.fromhex('D0CF11E0A1B11AE1') + bytes(16)
    header += struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
    header += struct.pack('<IIIIIIII', 0, 1, 1, 0, 4096, 2 if small else end, minifat_count, end)
    header += struct.pack('<I', 0) + struct.pack('<I', 0)
    header += struct.pack('<108I', *([free] * 108))

    def entry(name, kind, child, start, size):
        units = (name + '\0').encode('utf-16-le')
        e = units + bytes(64 - len(units)) + struct.pack('<HBB', len(units), kind, 1)
        e += struct.pack('<III', free, free, child) + bytes(16 + 4 + 16)
        return e + struct.pack('<III', start, size, 0)

    directory = entry('Root Entry', 5, 1, first_data if small else end, len(body) if small else 0)
    directory += entry('Workbook', 2, free, 0 if small else first_data, len(stream))
    directory += bytes(256)
    out = header + struct.pack('<128I', *fat) + directory
    if small:
        count = len(body) // 64
        minifat = [i + 1 for i in range(count - 1)] + [end]
        out += struct.pack('<128I', *(minifat + [free] * (128 - len(minifat))))
    path.write_bytes(out + padded)


def records(stream):
    pos = 0
    while pos < len(stream):
        rid, length = struct.unpack_from('<HH', stream, pos)
        yield rid, stream[pos + 4:pos + 4 + length]
        pos += 4 + length


def w(v):
    return struct.pack('<H', v)


def area3d(row1, row2, col1, col2, relative=False):
    flags = 0xC000 if relative else 0
    return b'\x3B' + w(0) + w(row1) + w(row2) + w(col1 | flags) + w(col2 | flags)


def ref3d(row, col):
    return b'\x3A' + w(0) + w(row) + w(col)


def name(text, tokens, sheet=0, extra=b''):
    units = text.encode('latin-1')
    return (w(0) + b'\x00' + bytes([len(units)]) + w(len(tokens)) + w(0) + w(sheet) + bytes(4) + b'\x00' + units +
            tokens + extra)


def mem_func(inner, cls=0x29):
    return bytes([cls]) + w(len(inner)) + inner


rect1 = area3d(19, 20, 0, 1)
rect2 = area3d(21, 22, 2, 3)
union = rect1 + rect2 + b'\x10'
names = {
    # Print_Titles is the second name, Union the fifth: cells name them by their numbers.
    2: w(0x20) + b'\x00\x01' + w(0) + w(0) + w(1) + bytes(4) + b'\x00\x07',
    5: name('Union', mem_func(union)),
}
print_titles = mem_func(area3d(0, 0xFFFF, 0, 0) + area3d(0, 0, 0, 0xFF) + b'\x10')
names[2] += print_titles
names[2] = names[2][:4] + w(len(print_titles)) + names[2][6:]
added = [
    name('UnionRef', mem_func(ref3d(19, 2) + rect1 + b'\x10', 0x49)),
    name('UnionLocal', b'\x26' + bytes(4) + w(len(union)) + union, sheet=1,
         extra=w(2) + w(19) + w(20) + w(0) + w(1) + w(21) + w(22) + w(2) + w(3)),
    name('UnionNoMem', b'\x28' + bytes(4) + w(len(union) + 1) + union + b'\x15'),
    name('UnionRel', mem_func(area3d(19, 20, 0, 1, True) + area3d(21, 22, 2, 3, True) + b'\x10')),
    name('UnionNoRects', b'\x26' + bytes(4) + w(len(union)) + union),
]


def func_sum(tokens):
    return tokens + b'\x22\x01' + w(4)


def tname(index):
    return b'\x23' + w(index) + w(0)


range_of_names = tname(3) + tname(4) + b'\x11'
# (sheet, row, column), Dane 1 and Wynik 2: tokens and the file's result.
formulas = {
    (1, 12, 0): (func_sum(tname(5)), 36),
    (1, 13, 0): (func_sum(mem_func(range_of_names)), 136),
    (1, 4, 1): (func_sum(range_of_names), 136),
    (1, 1, 1): (func_sum(tname(6)), 110),
    (1, 1, 2): (func_sum(tname(7)), 36),
    (1, 0, 2): (func_sum(tname(8)), 36),
    (2, 0, 1): (func_sum(tname(9)), 120),
    (1, 0, 1): (func_sum(tname(10)), 36),
    (1, 0, 8): (func_sum(b'\x59' + w(1) + w(5) + w(0)), 36),
    (1, 0, 6): (func_sum(b'\x59' + w(0) + w(7) + w(0)), 36),
}

source = read_workbook_stream(here / 'edits_lo.xls')
out = []  # (id, body)
name_number = 0
sheet = -1
for rid, body in records(source):
    if rid in (0x020B, 0x00D7, 0x00FF):  # INDEX, DBCELL, EXTSST
        continue
    if rid == 0x0809:
        sheet += 1
    if rid == 0x0017:  # EXTERNSHEET: the workbook's own entry after the sheet's
        assert body == w(1) + w(0) + w(0) + w(0)
        body = w(2) + w(0) + w(0) + w(0) + w(0) + w(0xFFFE) + w(0xFFFE)
    if rid == 0x0018:
        name_number += 1
        body = names.get(name_number, body)
        out.append((rid, body))
        if name_number == 5:
            out += [(rid, b) for b in added]
        continue
    if rid == 0x0006:
        row, col = struct.unpack_from('<HH', body)
        if (sheet, row, col) in formulas:
            tokens, value = formulas.pop((sheet, row, col))
            body = body[:6] + struct.pack('<d', value) + w(0) + bytes(4) + w(len(tokens)) + tokens
    out.append((rid, body))
assert not formulas and name_number == 5, (formulas, name_number)

# The sheets' positions in the stream, in the order of their BOUNDSHEET records.
positions, pos = [], 0
for rid, body in out:
    if rid == 0x0809 and pos > 0:
        positions.append(pos)
    pos += 4 + len(body)
stream, sheet = b'', 0
for rid, body in out:
    if rid == 0x0085:
        body = struct.pack('<I', positions[sheet]) + body[4:]
        sheet += 1
    stream += w(rid) + w(len(body)) + body
write_compound_file(here / 'names_tokens.xls', stream)
