#!/usr/bin/python3
"""Draws the localised images under assets/Imgs/<member>/.

lang_badge: the badge beside the language chooser's caption, the language's code on a tile of
its own colour, so the current language can be told even by someone who cannot read its script.
Each language folder holds its own; assets/Imgs/En/ is the fallback for any image a folder lacks.

Run with Debian's Python and python3-pil, from the repository's root:
    /usr/bin/python3 tools/lang/make_images.py
The output depends only on this file and the Noto fonts, so a rerun reproduces it.
"""
import colorsys
import os

from PIL import Image, ImageDraw, ImageFont

LATIN = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"

# In LanguageType order: member, code shown, CJK face index (None: Latin face).
LANGUAGES = [
    ("En", "EN", None), ("ID", "IT", None), ("PT", "PT", None), ("JP", "日本", 0),
    ("Thai", "TH", None), ("Ru", "RU", None), ("My", "MS", None), ("Vi", "VI", None),
    ("Ar", "AR", None), ("Tr", "TR", None), ("Phi", "FIL", None), ("CN", "简", 2),
    ("De", "DE", None), ("IDN", "ID", None), ("Es", "ES", None), ("Fr", "FR", None),
    ("TW", "繁", 3), ("Kr", "한", 1),
]
SIZE = 96
SCALE = 4  # drawn large and scaled down for smooth edges


def badge(code, index, face):
    s = SIZE * SCALE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    r, g, b = colorsys.hsv_to_rgb(index / len(LANGUAGES), 0.62, 0.78)
    fill = (int(r * 255), int(g * 255), int(b * 255), 255)
    edge = (int(r * 150), int(g * 150), int(b * 150), 255)
    d.rounded_rectangle([0, 0, s - 1, s - 1], radius=s // 4, fill=edge)
    inset = s // 16
    d.rounded_rectangle([inset, inset, s - 1 - inset, s - 1 - inset], radius=s // 5, fill=fill)
    size = int(s * (0.42 if len(code) <= 2 else 0.34))
    font = ImageFont.truetype(CJK, size, index=face) if face is not None else ImageFont.truetype(LATIN, size)
    box = d.textbbox((0, 0), code, font=font)
    x = (s - (box[2] - box[0])) / 2 - box[0]
    y = (s - (box[3] - box[1])) / 2 - box[1]
    d.text((x + s // 48, y + s // 48), code, font=font, fill=(0, 0, 0, 90))
    d.text((x, y), code, font=font, fill=(255, 255, 255, 255))
    return img.resize((SIZE, SIZE), Image.LANCZOS)


def main():
    for i, (member, code, face) in enumerate(LANGUAGES):
        folder = os.path.join("assets", "Imgs", member)
        os.makedirs(folder, exist_ok=True)
        badge(code, i, face).save(os.path.join(folder, "lang_badge.png"), optimize=True)
    print("wrote", len(LANGUAGES), "badges")


if __name__ == "__main__":
    main()
