"""Runs the whole pipeline: renders every picture once, packs the sheets of each tier, writes
pages, property lists, full-screen pictures, fonts, sounds, credits and the frame list.

The result is built in a fresh folder beside the target and swapped in at the end, so an
interrupted run never leaves a mix of old and new files behind.
"""
import json
import multiprocessing
import os
import shutil
import time

from PIL import Image

from . import catalog, glyphs, packer, sounds
from .canvas import Canvas

TIERS = {"md": 1.0, "hd": 1.5, "ud": 2.0}
SUPERSAMPLE = 2.0       # pictures are drawn at twice their largest size, then downsampled
SCREEN_MASTER = 3.0     # full-screen pictures: drawn at 1.5 times the largest tier
MIN_CAP = 1.0
FONTS = {"segoeuib.ttf": glyphs.SANS_BOLD, "Timeless.ttf": glyphs.SERIF}


def pixel_size(pic, scale, cap):
    k = min(scale, cap) if pic.stretch else scale
    return max(1, round(pic.width * k)), max(1, round(pic.height * k))


def density_caps(pictures):
    """Per sheet, the highest density (pixels per point) of its stretchable pictures at which the
    top tier still fits on one page."""
    caps = {}
    top = max(TIERS.values())
    for sheet in catalog.SHEETS:
        members = [p for p in pictures if p.sheet == sheet]
        cap = top
        while packer.pack([(p.name, *pixel_size(p, top, cap)) for p in members]) is None:
            cap = round(cap - 0.1, 2)
            if cap < MIN_CAP:
                raise RuntimeError(f"sheet {sheet} does not fit on a {packer.MAX_PAGE}-pixel page")
        caps[sheet] = cap
    return caps


def _render(job):
    """Worker: draws one picture and returns it at every tier's size as raw RGBA bytes."""
    pic, sizes = job
    master = SCREEN_MASTER if not pic.sheet else SUPERSAMPLE * max(w / pic.width for w, _ in sizes.values())
    canvas = Canvas(pic.width, pic.height, master)
    pic.paint(canvas)
    out = {}
    for tier, size in sizes.items():
        img = canvas.finish(size)
        out[tier] = (img.size, img.tobytes())
    return pic.name, out


def _save_png(job):
    path, size, data = job
    Image.frombytes("RGBA", size, data).save(path, optimize=False, compress_level=6)
    return path


def _sound(job):
    name, out_dir = job
    sounds.make_sound(name, out_dir)
    return name


def usable_cores():
    """The cores this process may run on: os.cpu_count() counts the machine's, which overcounts
    under taskset or a container's CPU set."""
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except (AttributeError, OSError):
        return os.cpu_count() or 2


def run(out_dir, jobs=None, log=print):
    started = time.monotonic()
    jobs = jobs or usable_cores()
    pictures = catalog.pictures()
    caps = density_caps(pictures)
    sizes = {p.name: {t: pixel_size(p, s, caps.get(p.sheet, s)) for t, s in TIERS.items()} for p in pictures}
    staging = os.path.join(out_dir, ".res-staging")
    shutil.rmtree(staging, ignore_errors=True)
    for tier in TIERS:
        os.makedirs(os.path.join(staging, tier, "sheets"))
    for sub in ("fonts", "sounds"):
        os.makedirs(os.path.join(staging, sub))

    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(jobs) as pool:
        sound_jobs = pool.map_async(_sound, [(n, os.path.join(staging, "sounds")) for n in sounds.EFFECTS])
        order = sorted(pictures, key=lambda p: -p.width * p.height)
        rendered = dict(pool.imap_unordered(_render, [(p, sizes[p.name]) for p in order], chunksize=1))
        t_render = time.monotonic()
        writes, frames = _compose(pictures, rendered, sizes, staging)
        for path in pool.imap_unordered(_save_png, writes, chunksize=1):
            pass
        sound_jobs.get()
    t_write = time.monotonic()

    for dst, src in FONTS.items():
        shutil.copyfile(glyphs.font_path(src), os.path.join(staging, "fonts", dst))
    with open(os.path.join(staging, "frames.json"), "w") as f:
        json.dump(frames, f, indent=2, sort_keys=True)
        f.write("\n")
    shutil.copyfile(os.path.join(os.path.dirname(__file__), "CREDITS.txt"), os.path.join(staging, "CREDITS.txt"))
    _swap_in(staging, os.path.join(out_dir, "res"))
    log(f"assets: {len(pictures)} pictures, caps {caps}; rendered in {t_render - started:.1f} s, "
        f"written in {t_write - t_render:.1f} s, total {time.monotonic() - started:.1f} s with {jobs} jobs")


def _compose(pictures, rendered, sizes, staging):
    """Lays out each sheet per tier; returns the PNG writes to do and the frame names per sheet."""
    writes = []
    frames = {}
    for sheet in catalog.SHEETS:
        members = [p for p in pictures if p.sheet == sheet]
        frames[f"sheets/{sheet}.plist"] = sorted(p.name for p in members)
        for tier in TIERS:
            placed, page = packer.pack([(p.name, *sizes[p.name][tier]) for p in members])
            canvas = Image.new("RGBA", page, (0, 0, 0, 0))
            for pl in placed:
                size, data = rendered[pl.name][tier]
                img = Image.frombytes("RGBA", size, data)
                if pl.rotated:
                    img = img.transpose(Image.ROTATE_270)  # 90 degrees clockwise
                canvas.paste(img, (pl.x, pl.y))
            base = os.path.join(staging, tier, "sheets", sheet)
            with open(base + ".plist", "w") as f:
                f.write(packer.plist(placed, page, sheet + ".png"))
            writes.append((base + ".png", canvas.size, canvas.tobytes()))
    for pic in pictures:
        if not pic.sheet:
            for tier in TIERS:
                size, data = rendered[pic.name][tier]
                writes.append((os.path.join(staging, tier, pic.name), size, data))
    writes.sort(key=lambda w: -w[1][0] * w[1][1])
    return writes, frames


def _swap_in(staging, target):
    old = target + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(target):
        os.rename(target, old)
    os.rename(staging, target)
    shutil.rmtree(old, ignore_errors=True)
