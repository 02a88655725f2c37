#!/usr/bin/env python3
"""Writes Morvane's own pictures: the hand pointer HAND-M.CUR, the drag
picture drag.ico and the application icon morvane.png.

The pictures are drawn below as character grids and written byte by byte, so
no image tool is needed. Run it from this folder after changing a drawing;
the generated files are kept in the repository.
"""
import struct
import zlib

# '#' outline, '.' fill, ' ' transparent.
HAND = """
      ##
     #..#
     #..#
     #..#
     #..#
     #..###
     #..#..###
     #..#..#..##
  ## #..#..#..#.#
 #..##........#..#
 #...#...........#
  #..............#
   #.............#
   #............#
    #...........#
    #..........#
     #.........#
     #........#
      #.......#
      #########
"""
HAND_HOT_SPOT = (7, 1)  # the tip of the index finger

DRAG = """
 ##############
 #............#
 #.##########.#
 #............#
 #.########...#
 #............#
 #.##########.#
 #............#
 #.######.....#
 #............#
 ##############
       #
      ###
     #####
       #
       #
"""

INK = {'#': (20, 20, 20, 255), '.': (255, 255, 255, 255), ' ': (0, 0, 0, 0)}


def grid(drawing, size):
    rows = drawing.strip('\n').split('\n')
    pixels = [[INK[' ']] * size for _ in range(size)]
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            pixels[y][x] = INK[ch]
    return pixels


def dib(pixels):
    """A 32-bit BMP image as icon and cursor files hold it (bottom-up, with
    its AND mask, the height counted twice)."""
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = b''
    for row in reversed(pixels):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (mask_row_bytes * 8 - 1 - x)
        mask += bits.to_bytes(mask_row_bytes, 'big')
    return header + colour + mask


def icon_file(pixels, kind, hot_spot=(0, 0)):
    """kind 1: icon (planes, bit count); kind 2: cursor (hot spot x, y)."""
    image = dib(pixels)
    size = len(pixels)
    fields = (1, 32) if kind == 1 else hot_spot
    entry = struct.pack('<BBBBHHII', size, size, 0, 0, fields[0], fields[1], len(image), 6 + 16)
    return struct.pack('<HHH', 0, kind, 1) + entry + image


def png(pixels):
    size = len(pixels)
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in pixels)

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def app_icon(size=64):
    """A page with lines of text and a large 'T' over it."""
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(4, 60):
        for x in range(10, 54):
            edge = x in (10, 53) or y in (4, 59)
            pixels[y][x] = (40, 60, 90, 255) if edge else (250, 250, 245, 255)
    for y in range(12, 54, 6):
        for x in range(16, 48):
            pixels[y][x] = (150, 160, 175, 255)
    for y in range(20, 52):
        for x in range(24, 40):
            if y < 26 or 29 <= x < 35:
                pixels[y][x] = (200, 60, 40, 255)
    return pixels


if __name__ == '__main__':
    with open('HAND-M.CUR', 'wb') as f:
        f.write(icon_file(grid(HAND, 32), 2, HAND_HOT_SPOT))
    with open('drag.ico', 'wb') as f:
        f.write(icon_file(grid(DRAG, 32), 1))
    with open('morvane.png', 'wb') as f:
        f.write(png(app_icon()))
