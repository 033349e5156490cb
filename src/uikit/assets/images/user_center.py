#!/usr/bin/env python3
# Draws user_center.png, the default user picture: a grey silhouette on a dark disc,
# antialiased by supersampling. Standard library only; run from this folder.
import struct
import zlib

N, S = 120, 4
BG, FG = (0x3A, 0x3A, 0x3C), (0x8C, 0x8C, 0x92)


def inside_disc(x, y):
    return (x - 60) ** 2 + (y - 60) ** 2 <= 60 ** 2


def inside_figure(x, y):
    head = (x - 60) ** 2 + (y - 47) ** 2 <= 21 ** 2
    body = ((x - 60) / 38.0) ** 2 + ((y - 112) / 36.0) ** 2 <= 1
    return head or body


rows = []
for py in range(N):
    row = bytearray([0])
    for px in range(N):
        disc = figure = 0
        for sy in range(S):
            for sx in range(S):
                x, y = px + (sx + 0.5) / S, py + (sy + 0.5) / S
                if inside_disc(x, y):
                    disc += 1
                    figure += inside_figure(x, y)
        if disc == 0:
            row += bytes(4)
            continue
        t = figure / disc
        row += bytes([round(BG[i] * (1 - t) + FG[i] * t) for i in range(3)] + [round(255 * disc / (S * S))])
    rows.append(bytes(row))


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 6, 0, 0, 0))
       + chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))
with open('user_center.png', 'wb') as f:
    f.write(png)
