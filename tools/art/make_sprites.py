#!/usr/bin/python3
"""Draw every sprite of the game into assets/Sprites and a labelled contact sheet.

Usage: /usr/bin/python3 tools/art/make_sprites.py [--only PREFIX] [--no-sheet]

Everything is procedural and seeded, so a run reproduces the committed PNGs byte for byte
(given the same Pillow and numpy).  The game loads a sprite by its path under assets/ without
the extension, e.g. "Sprites/Ball/blue".
"""
import argparse
import os
import struct
import sys
import zlib

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import balls  # noqa: E402
import board  # noqa: E402
import guides  # noqa: E402
import skins  # noqa: E402
import symbols  # noqa: E402
import ui  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'assets', 'Sprites')
SHEET = os.path.join(HERE, 'contact_sheet.png')
FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'


def ball_sprites():
    out = {}
    for skin, style in balls.SKINS.items():
        for name in balls.BALL_NAMES:
            key = 'Ball/%s' % name if not skin else 'Ball/%s/%s' % (skin, name)
            out[key] = balls.ball(160, name, style)
    return out


def skin_sprites():
    sprites, manifest = skins.all_skins()
    os.makedirs(os.path.join(OUT, 'Skins'), exist_ok=True)
    with open(os.path.join(OUT, 'Skins', 'skins.json'), 'w') as f:
        f.write(skins.manifest_text(manifest))
    return sprites


GROUPS = [
    ('Ball', ball_sprites),
    ('Board', board.all_board),
    ('UI', ui.all_ui),  # also draws Target/
    ('Background', lambda: {'Background/game': guides.background('game'),
                            'Background/main': guides.background('main')}),
    ('Guide', guides.all_guides),
    ('Skins', skin_sprites),
    ('Symbol', symbols.all_symbols),
]


# Opaque backgrounds are decoded while the player waits for a scene's first frame, and a
# full-screen one is the longest decode of it. Saved as RGB, a quarter fewer bytes come out of
# zlib; and with a cheap row filter (Pillow picks Paeth for most rows, the slowest to undo)
# the game's libpng reads the 1080x1920 ones about 3.5x faster (unfiltered, at a third more
# bytes on disk) and the skins' 540x960 ones about 2x (Sub, no larger than before).
OPAQUE_BACKGROUNDS = (('Background/', 0), ('Skins/Backgrounds/', 1))  # prefix, PNG filter type


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def save_opaque_rgb(img, path, filter_type):
    """An 8-bit RGB PNG with every row under one filter (0 none, 1 Sub); same pixels."""
    px = np.asarray(img.convert('RGB'), dtype=np.uint8)
    h, w, _ = px.shape
    rows = px.reshape(h, w * 3)
    if filter_type == 1:
        rows = rows.copy()
        rows[:, 3:] = px.reshape(h, w * 3)[:, 3:] - px.reshape(h, w * 3)[:, :-3]  # wraps mod 256
    lines = np.hstack([np.full((h, 1), filter_type, dtype=np.uint8), rows])
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(png_chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)))
        f.write(png_chunk(b'IDAT', zlib.compress(lines.tobytes(), 9)))
        f.write(png_chunk(b'IEND', b''))


def opaque(img):
    return img.mode == 'RGB' or (img.mode == 'RGBA' and img.getextrema()[3] == (255, 255))


def save(sprites):
    for key, img in sprites.items():
        path = os.path.join(OUT, key + '.png')
        os.makedirs(os.path.dirname(path), exist_ok=True)
        filter_type = next((f for prefix, f in OPAQUE_BACKGROUNDS if key.startswith(prefix)), None)
        if filter_type is not None and opaque(img):
            save_opaque_rgb(img, path, filter_type)
            continue
        # no timestamps or text chunks, so identical pixels give identical files
        img.save(path, optimize=True)


def contact_sheet(sprites, path, width=1600):
    """Every sprite on the game backdrop, large ones scaled down, each with its key."""
    try:
        font = ImageFont.truetype(FONT, 13)
    except OSError:
        font = ImageFont.load_default()
    cell, pad, label = 132, 8, 18
    placed = []
    x = y = 0
    row_h = 0
    for key, img in sprites.items():
        limit = 300 if key.startswith(('Guide/', 'Background/')) else cell
        if key.startswith('Skins/'):
            limit = 96  # 190 of them: small, or the sheet outgrows its use
        k = min(1.0, limit / img.width, limit / img.height)
        w, h = max(1, int(img.width * k)), max(1, int(img.height * k))
        bw = max(w, cell)
        if x + bw > width:
            x, y, row_h = 0, y + row_h, 0
        placed.append((key, img, x, y, w, h, bw))
        x += bw + pad
        row_h = max(row_h, h + label + pad)
    H = y + row_h
    # the in-game backdrop colours, so translucent sprites are judged where they will be seen
    top, bot = (27, 20, 86), (58, 26, 110)
    grad = Image.linear_gradient('L').resize((width, H))
    sheet = Image.composite(Image.new('RGBA', (width, H), bot + (255,)),
                            Image.new('RGBA', (width, H), top + (255,)), grad)
    d = ImageDraw.Draw(sheet)
    for key, img, x, y, w, h, bw in placed:
        im = img.resize((w, h), Image.LANCZOS) if (w, h) != img.size else img
        sheet.alpha_composite(im, (x + (bw - w) // 2, y))
        d.text((x + 2, y + h + 2), key, fill=(235, 230, 255, 255), font=font)
    sheet.convert('RGB').save(path, optimize=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--only', help='draw only the groups whose name starts with this')
    ap.add_argument('--no-sheet', action='store_true', help='skip the contact sheet')
    args = ap.parse_args()
    everything = {}
    for name, fn in GROUPS:
        if args.only and not name.startswith(args.only):
            continue
        sprites = fn()
        save(sprites)
        everything.update(sprites)
        print('%-10s %3d sprites' % (name, len(sprites)))
    if not args.no_sheet and not args.only:
        contact_sheet(everything, SHEET)
        print('contact sheet:', os.path.relpath(SHEET, ROOT))


if __name__ == '__main__':
    main()
