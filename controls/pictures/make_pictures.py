#!/usr/bin/env python3
"""Draws the list navigator's button pictures as 16-colour PNG strips.

Every strip holds two pictures side by side: the left one for the enabled button, the right one
(drawn from the left: grey with a white shadow, the classic look) for the disabled button.
Run from this folder; the PNGs it writes are kept in the repository.
"""
import struct
import zlib

PALETTE = {
    'k': (0, 0, 0), 'w': (255, 255, 255), 's': (192, 192, 192), 'd': (128, 128, 128),
    'b': (0, 0, 128), 'B': (0, 0, 255), 'r': (128, 0, 0), 'R': (255, 0, 0),
    'g': (0, 128, 0), 'G': (0, 255, 0), 'o': (128, 128, 0), 'Y': (255, 255, 0),
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[None] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def mirrored(self):
        out = Canvas(self.width, self.height)
        out.px = [list(reversed(row)) for row in self.px]
        return out

    def flipped(self):
        out = Canvas(self.width, self.height)
        out.px = [list(row) for row in reversed(self.px)]
        return out

    def disabled(self):
        # Dark pixels become grey over a white shadow; light ones drop out, as on a greyed button.
        def dark(c):
            r, g, b = PALETTE[c]
            return c is not None and 0.299 * r + 0.587 * g + 0.114 * b <= 128

        out = Canvas(self.width, self.height)
        for y, row in enumerate(self.px):
            for x, c in enumerate(row):
                if c is not None and dark(c):
                    out.set(x + 1, y + 1, 'w')
        for y, row in enumerate(self.px):
            for x, c in enumerate(row):
                if c is not None and dark(c):
                    out.set(x, y, 'd')
        return out


def left_triangle(c, tip_x, mid_y, size, colour='k'):
    # size rows above and below the tip's row; each row one pixel longer towards the base
    base_x = tip_x + size
    for dy in range(-size, size + 1):
        for x in range(tip_x + abs(dy), base_x + 1):
            c.set(x, mid_y + dy, colour)


def up_triangle(c, mid_x0, tip_y, rows, colour='k'):
    # two pixels wide at the tip (the picture is an even number of pixels wide)
    for i in range(rows):
        c.fill(mid_x0 - i, tip_y + i, mid_x0 + 1 + i, tip_y + i, colour)


def folder(c):
    c.fill(1, 4, 5, 4, 'k')
    c.set(0, 5, 'k')
    c.fill(1, 5, 5, 5, 'Y')
    c.set(6, 5, 'k')
    c.fill(0, 6, 14, 16, 'k')
    c.fill(1, 7, 13, 15, 'Y')
    c.fill(1, 9, 13, 9, 'o')
    c.fill(1, 15, 13, 15, 'o')


def first():
    c = Canvas(15, 12)
    c.fill(3, 1, 4, 9, 'k')
    left_triangle(c, 6, 5, 4)
    return c


def prior():
    c = Canvas(15, 12)
    left_triangle(c, 5, 5, 4)
    return c


def add():
    c = Canvas(19, 19)
    folder(c)
    # a green plus with a dark outline at the top right corner
    c.fill(13, 0, 17, 7, 'g')
    c.fill(11, 2, 19, 5, 'g')
    c.fill(14, 1, 16, 6, 'G')
    c.fill(12, 3, 18, 4, 'G')
    return c


def delete():
    c = Canvas(19, 19)
    folder(c)
    # a red minus with a dark outline at the top right corner
    c.fill(11, 2, 18, 5, 'r')
    c.fill(12, 3, 17, 4, 'R')
    return c


def cancel():
    c = Canvas(17, 17)
    for i in range(2, 15):
        for t in (-1, 0, 1):
            c.set(i + t, i, 'R')
            c.set(16 - i + t, i, 'R')
    for i in range(2, 15):
        c.set(i - 2, i, c.px[i][i - 2] or 'r')
        c.set(18 - i, i, c.px[i][18 - i] or 'r')
    return c


def apply():
    c = Canvas(16, 16)
    c.fill(1, 1, 14, 14, 'k')
    c.fill(2, 2, 13, 13, 'b')
    c.set(14, 1, None)
    c.fill(4, 1, 11, 5, 's')
    c.frame(4, 1, 11, 5, 'k')
    c.fill(8, 2, 9, 4, 'b')
    c.fill(3, 8, 12, 14, 'w')
    c.frame(3, 8, 12, 14, 'k')
    c.fill(4, 10, 11, 10, 'd')
    c.fill(4, 12, 11, 12, 'd')
    return c


def move_up():
    c = Canvas(12, 15)
    c.fill(1, 3, 10, 4, 'k')
    up_triangle(c, 5, 6, 5)
    return c


PICTURES = {
    'FIRST': (first(), 30),
    'PRIOR': (prior(), 30),
    'NEXT': (prior().mirrored(), 30),
    'LAST': (first().mirrored(), 30),
    'ADD': (add(), 39),
    'DELETE': (delete(), 39),
    'CANCEL': (cancel(), 34),
    'APPLY': (apply(), 32),
    'MOVE_UP': (move_up(), 24),
    'MOVE_DOWN': (move_up().flipped(), 24),
}


def png(width, height, rows):
    def chunk(tag, data):
        body = tag + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    raw = b''.join(b'\x00' + bytes(row) for row in rows)
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def strip(picture, width):
    half = width // 2
    parts = (picture, picture.disabled())
    rows = []
    for y in range(picture.height):
        row = []
        for x in range(width):
            part, px = divmod(x, half)
            c = parts[part].px[y][px] if part < 2 and px < picture.width else None
            row += list(PALETTE[c]) + [255] if c else [0, 0, 0, 0]
        rows.append(row)
    return png(width, picture.height, rows)


if __name__ == '__main__':
    for name, (picture, width) in PICTURES.items():
        with open('QHT_LNQB_%s.png' % name, 'wb') as f:
            f.write(strip(picture, width))
