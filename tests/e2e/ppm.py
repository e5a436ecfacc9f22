# ppm.py: reads the binary PPM pictures ov_e2e_shot writes, for the scenarios' pixel checks.


def read_ppm(path):
    """The width, the height and the pixels (three bytes each, row by row) of a binary PPM."""
    data = open(path, "rb").read()
    # Magic, width, height, maximum, each after blanks, then one blank and the pixels.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    return int(fields[1]), int(fields[2]), data[at + 1:]
