#!/usr/bin/env python3
# Writes Paneltrove.ico, the programs' icon: the emblem of the windows (a white card with a
# black border, then the orange, red and green rectangles, each 120 twips right of and
# below the one before), 32 × 32 and 16 × 16 pixels in 16 colours.
import struct
import sys

PALETTE = [(0, 0, 0), (255, 255, 255), (192, 64, 0), (192, 0, 0), (0, 128, 0)] + [(0, 0, 0)] * 11
# left, top, width, height in twips; palette index; bordered
RECTS = [(0, 0, 975, 1095, 1, True), (120, 120, 495, 615, 2, False),
         (240, 240, 495, 615, 3, False), (360, 360, 495, 615, 4, False)]


def image(size):
    px = [[None] * size for _ in range(size)]
    scale = size / 1095.0
    off = (size - 975 * scale) / 2
    for (l, t, w, h, c, border) in RECTS:
        x0, y0 = int(round(off + l * scale)), int(round(t * scale))
        x1, y1 = int(round(off + (l + w) * scale)), int(round((t + h) * scale))
        for y in range(y0, min(y1, size)):
            for x in range(x0, min(x1, size)):
                edge = border and (x in (x0, x1 - 1) or y in (y0, y1 - 1))
                px[y][x] = 0 if edge else c
    rowbytes = ((size * 4 + 31) // 32) * 4
    maskbytes = ((size + 31) // 32) * 4
    xor, mask = b'', b''
    for y in reversed(range(size)):
        row = bytearray(rowbytes)
        bits = bytearray(maskbytes)
        for x in range(size):
            v = px[y][x]
            row[x // 2] |= ((v or 0) << 4) if x % 2 == 0 else (v or 0)
            if v is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += bytes(row)
        mask += bytes(bits)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0,
                         16, 0)
    palette = b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    return header + palette + xor + mask


def main(path):
    sizes = [32, 16]
    images = [image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s, s, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'Paneltrove.ico')
