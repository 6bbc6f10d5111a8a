#!/usr/bin/env python3
"""Lays out the browser build's site: the page, the wasm module, the asset bundle and the
sprites and sounds the page fetches on demand.

The bundle (orblink.data, loaded before the game starts) holds what the game reads as files:
every text asset whole, and for each sprite and sound only what the game asks of it (a PNG's
header with its size; a sound's name, with its length in the manifest). Their bodies stay out
of the first load: the page fetches a sprite when a frame first draws it and the sounds after
the first touch, when the browser lets them play.

Sounds are encoded to MP3 (lame), which every phone browser decodes; sprites are re-quantised
by pngquant where that keeps them close to the original. Either tool missing: the originals
are served, and the summary says so.
"""
import argparse
import concurrent.futures
import gzip
import json
import os
import shutil
import struct
import subprocess
import sys
import wave

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_HEADER_BYTES = 33  # signature and the IHDR chunk, which PNG requires to come first
SPRITE_EXT = {".png"}
SOUND_EXT = {".wav", ".ogg"}


def newer(src, dst):
    return not os.path.exists(dst) or os.path.getmtime(src) > os.path.getmtime(dst)


def gz_size(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def png_header(path):
    with open(path, "rb") as f:
        head = f.read(PNG_HEADER_BYTES)
    if len(head) < PNG_HEADER_BYTES or not head.startswith(PNG_SIGNATURE) or head[12:16] != b"IHDR":
        raise ValueError(f"{path} is not a PNG with its header first")
    return head


def wav_seconds(path):
    with wave.open(path, "rb") as w:
        return w.getnframes() / float(w.getframerate())


def ogg_seconds(path):
    """Length of an Ogg Vorbis file: the last page's granule position over the sample rate."""
    with open(path, "rb") as f:
        data = f.read()
    ident = data.find(b"\x01vorbis")
    if ident < 0:
        raise ValueError(f"{path} is not Ogg Vorbis")
    rate = struct.unpack_from("<I", data, ident + 12)[0]
    last = data.rfind(b"OggS")
    if last < 0 or rate <= 0:
        raise ValueError(f"{path} has no Ogg pages")
    granule = struct.unpack_from("<q", data, last + 6)[0]
    return granule / float(rate)


def have(tool):
    return shutil.which(tool) is not None


def encode_sound(src, dst_base, notes):
    """Writes the served sound; returns its file name relative to the site's assets."""
    ext = os.path.splitext(src)[1].lower()
    if have("lame") and (ext == ".wav" or have("oggdec")):
        dst = dst_base + ".mp3"
        if newer(src, dst):
            tmp = dst + ".tmp"
            if ext == ".wav":
                cmd = ["lame", "--quiet", "-V", "5", src, tmp]
                subprocess.run(cmd, check=True)
            else:
                dec = subprocess.Popen(["oggdec", "-Q", "-o", "-", src], stdout=subprocess.PIPE)
                subprocess.run(["lame", "--quiet", "-V", "5", "-", tmp], stdin=dec.stdout, check=True)
                if dec.wait() != 0:
                    raise RuntimeError(f"oggdec failed on {src}")
            os.replace(tmp, dst)
        return dst
    notes.add("lame (or oggdec) missing: sounds served uncompressed")
    dst = dst_base + ext
    if newer(src, dst):
        shutil.copyfile(src, dst)
    return dst


def optimise_sprite(src, dst, notes):
    if not newer(src, dst):
        return
    if have("pngquant"):
        tmp = dst + ".tmp"
        r = subprocess.run(["pngquant", "--quality=80-100", "--speed", "1", "--strip", "--skip-if-larger",
                            "--force", "--output", tmp, src], capture_output=True)
        if r.returncode == 0 and os.path.exists(tmp):
            os.replace(tmp, dst)
            return
        if os.path.exists(tmp):
            os.remove(tmp)
        # 98: no smaller file; 99: the quality floor not met. Both keep the original.
        if r.returncode not in (98, 99):
            print(f"pack_site: pngquant failed on {src}: {r.stderr.decode(errors='replace').strip()}", file=sys.stderr)
    else:
        notes.add("pngquant missing: sprites served as they are")
    shutil.copyfile(src, dst)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", required=True, help="the game's assets folder")
    ap.add_argument("--web", required=True, help="the web/ source folder (index.html, js/)")
    ap.add_argument("--module", required=True, help="folder holding orblink.js and orblink.wasm")
    ap.add_argument("--packager", required=True, help="Emscripten's file_packager.py")
    ap.add_argument("--site", required=True, help="the site folder to lay out")
    ap.add_argument("--stage", required=True, help="scratch folder for the bundle's contents")
    a = ap.parse_args()

    notes = set()
    site, stage = a.site, a.stage
    served = os.path.join(site, "assets")
    if os.path.isdir(stage):
        shutil.rmtree(stage)
    os.makedirs(os.path.join(stage, "assets"))
    os.makedirs(os.path.join(stage, "web"))
    os.makedirs(served, exist_ok=True)

    manifest = {"audio": {}}
    # The conversions are separate programs and the packing's slowest part: they run side by
    # side, one per core this process may use.
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0)))
    sprites, sounds = [], []
    for root, _, files in os.walk(a.assets):
        for name in sorted(files):
            src = os.path.join(root, name)
            rel = os.path.relpath(src, a.assets)
            base, ext = os.path.splitext(rel)
            ext = ext.lower()
            in_bundle = os.path.join(stage, "assets", rel)
            os.makedirs(os.path.dirname(in_bundle), exist_ok=True)
            if ext in SPRITE_EXT:
                with open(in_bundle, "wb") as f:
                    f.write(png_header(src))
                dst = os.path.join(served, rel)
                os.makedirs(os.path.dirname(dst), exist_ok=True)
                sprites.append((dst, pool.submit(optimise_sprite, src, dst, notes)))
            elif ext in SOUND_EXT:
                seconds = wav_seconds(src) if ext == ".wav" else ogg_seconds(src)
                open(in_bundle, "wb").close()  # the game only asks whether the clip exists
                dst_base = os.path.join(served, base)
                os.makedirs(os.path.dirname(dst_base), exist_ok=True)
                sounds.append((base, seconds, pool.submit(encode_sound, src, dst_base, notes)))
            else:
                shutil.copyfile(src, in_bundle)
    pool.shutdown()

    # .result() raises a conversion's own error here, as the loop did before.
    sprite_bytes = sound_bytes = 0
    for dst, job in sprites:
        job.result()
        sprite_bytes += os.path.getsize(dst)
    for base, seconds, job in sounds:
        dst = job.result()
        sound_bytes += os.path.getsize(dst)
        manifest["audio"][base.replace(os.sep, "/")] = {
            "url": os.path.relpath(dst, site).replace(os.sep, "/"),
            "seconds": round(seconds, 4),
        }

    with open(os.path.join(stage, "web", "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)

    for name in ("orblink.js", "orblink.wasm"):
        shutil.copyfile(os.path.join(a.module, name), os.path.join(site, name))
    shutil.copyfile(os.path.join(a.web, "index.html"), os.path.join(site, "index.html"))
    shutil.copyfile(os.path.join(a.web, "js", "page.js"), os.path.join(site, "page.js"))
    r = subprocess.run([sys.executable, a.packager, os.path.join(site, "orblink.data"),
                        "--preload", stage + "@/", "--js-output=" + os.path.join(site, "orblink-data.js"),
                        "--no-node"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    # The packager always reminds of -sFORCE_FILESYSTEM, which web.cmake sets; anything else it
    # says is worth reading.
    for line in r.stderr.splitlines():
        if "FORCE_FILESYSTEM" not in line:
            print(line, file=sys.stderr)
    if r.returncode != 0:
        sys.exit(f"pack_site: the file packager failed ({r.returncode})")

    first = ["index.html", "page.js", "orblink-data.js", "orblink.js", "orblink.wasm", "orblink.data"]
    sizes = {name: {"bytes": os.path.getsize(os.path.join(site, name)),
                    "gzip": gz_size(os.path.join(site, name))} for name in first}
    sizes["firstLoadGzipWithoutSprites"] = sum(v["gzip"] for v in sizes.values())
    sizes["spritesBytes"] = sprite_bytes
    sizes["soundsBytes"] = sound_bytes
    sizes["notes"] = sorted(notes)
    with open(os.path.join(site, "sizes.json"), "w") as f:
        json.dump(sizes, f, indent=1)
    for name in first:
        print(f"  {name:18} {sizes[name]['bytes']:>9} bytes, {sizes[name]['gzip']:>8} gzip")
    print(f"  sprites (on demand) {sprite_bytes} bytes; sounds (after the first touch) {sound_bytes} bytes")
    for n in sorted(notes):
        print("  note: " + n)


if __name__ == "__main__":
    main()
