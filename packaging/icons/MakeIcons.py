#!/usr/bin/env python3
# Writes the Linux icons of both programs into the hicolor theme layout below the given
# folder (by default the one beside this script): the emblem of the windows, a white card
# with a black border, then the orange, red and green rectangles, each 120 twips right of
# and below the one before, as PNG pictures of the theme's usual sizes and as an SVG.
#
#   packaging/icons/MakeIcons.py [FOLDER]   -> FOLDER/hicolor/<n>x<n>/apps/paneltrove.png
#                                              FOLDER/hicolor/scalable/apps/paneltrove.svg
# The files it writes are kept in the repository; run it again after a change of the emblem.
import os
import struct
import sys
import zlib

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
CARD_W, CARD_H = 975, 1095  # twips; the card stands centred in a square of its height
BLACK = (0, 0, 0)
# left, top, width, height in twips from the card's top-left corner; fill; bordered
RECTS = [(0, 0, CARD_W, CARD_H, (255, 255, 255), True),
         (120, 120, 495, 615, (192, 64, 0), False),
         (240, 240, 495, 615, (192, 0, 0), False),
         (360, 360, 495, 615, (0, 128, 0), False)]


def border_width(size):
    """Pixels of the card's border: one, and a little more on the large sizes."""
    return max(1, round(size / 64))


def pixels(size):
    px = [[None] * size for _ in range(size)]
    scale = size / CARD_H
    off = (size - CARD_W * scale) / 2
    bw = border_width(size)
    for (l, t, w, h, fill, border) in RECTS:
        x0, y0 = int(round(off + l * scale)), int(round(t * scale))
        x1, y1 = int(round(off + (l + w) * scale)), int(round((t + h) * scale))
        for y in range(y0, min(y1, size)):
            for x in range(x0, min(x1, size)):
                edge = border and (x < x0 + bw or x >= x1 - bw or y < y0 + bw or y >= y1 - bw)
                px[y][x] = BLACK if edge else fill
    return px


def png(size):
    raw = bytearray()
    for row in pixels(size):
        raw.append(0)  # no filter
        for p in row:
            raw += bytes((0, 0, 0, 0)) if p is None else bytes(p + (255,))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def svg():
    off = (CARD_H - CARD_W) // 2
    stroke = 16  # about one sixty-fourth of the square, as on the large pictures
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
             f'viewBox="0 0 {CARD_H} {CARD_H}">',
             '  <title>Paneltrove</title>']
    for (l, t, w, h, fill, border) in RECTS:
        colour = '#%02x%02x%02x' % fill
        if border:
            # The stroke lies inside the card, as the pictures' border does.
            half = stroke / 2
            lines.append(f'  <rect x="{off + l + half:g}" y="{t + half:g}" width="{w - stroke:g}" '
                         f'height="{h - stroke:g}" fill="{colour}" stroke="#000000" '
                         f'stroke-width="{stroke:g}"/>')
        else:
            lines.append(f'  <rect x="{off + l}" y="{t}" width="{w}" height="{h}" '
                         f'fill="{colour}"/>')
    lines.append('</svg>')
    return '\n'.join(lines) + '\n'


def main(folder):
    theme = os.path.join(folder, 'hicolor')
    for size in SIZES:
        apps = os.path.join(theme, f'{size}x{size}', 'apps')
        os.makedirs(apps, exist_ok=True)
        with open(os.path.join(apps, 'paneltrove.png'), 'wb') as f:
            f.write(png(size))
    apps = os.path.join(theme, 'scalable', 'apps')
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, 'paneltrove.svg'), 'w', encoding='utf-8', newline='\n') as f:
        f.write(svg())


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
