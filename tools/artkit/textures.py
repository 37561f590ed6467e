"""Procedural surfaces: wood grain, tiles, gingham. Seeded, so every run draws the same grain."""
import math
import random

from PIL import Image, ImageDraw

from .canvas import Canvas, rgba, shade


def wood(c: Canvas, base, seed, vertical=False, planks=0, grain=1.0, x0=0, y0=0, x1=None, y1=None):
    """A canvas-sized RGBA image of wood grain in the box (points); planks > 0 adds plank seams."""
    x1 = c.w if x1 is None else x1
    y1 = c.h if y1 is None else y1
    rnd = random.Random(seed)
    img = Image.new("RGBA", c.size, rgba(base))
    d = ImageDraw.Draw(img)
    length, across = (y1 - y0, x1 - x0) if vertical else (x1 - x0, y1 - y0)
    lines = int(across / 3.0 * grain) + 1
    s = c.s
    for _ in range(lines):
        off = rnd.uniform(0, across)
        amp = rnd.uniform(0.2, 1.1)
        freq = rnd.uniform(0.003, 0.012)
        phase = rnd.uniform(0, 6.3)
        dark = rnd.random() < 0.75
        col = shade(base, rnd.uniform(0.8, 0.93)) if dark else shade(base, rnd.uniform(1.03, 1.07))
        col = (*col[:3], rnd.randint(40, 100) if dark else rnd.randint(25, 60))
        width = max(1, round(rnd.uniform(0.4, 1.4) * s))
        pts = []
        steps = max(8, int(length / 12))
        for i in range(steps + 1):
            t = length * i / steps
            o = off + amp * math.sin(t * freq * 2 * math.pi + phase) + amp * 0.5 * math.sin(t * freq * 5.3 + phase)
            pts.append(((x0 + o) * s, (y0 + t) * s) if vertical else ((x0 + t) * s, (y0 + o) * s))
        d.line(pts, fill=col, width=width)
    for _ in range(int(length * across / 9000) + 1):  # a few knots
        kx, ky = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        rx, ry = (3, 8) if vertical else (8, 3)
        for k in range(3):
            col = (*shade(base, 0.8 + 0.05 * k)[:3], 70)
            d.ellipse([(kx - rx + k) * s, (ky - ry + k * 0.4) * s, (kx + rx - k) * s, (ky + ry - k * 0.4) * s],
                      outline=col, width=max(1, round(0.6 * s)))
    if planks:
        step = across / planks
        for i in range(1, planks):
            o = i * step
            seam = [((x0 + o) * s, y0 * s), ((x0 + o) * s, y1 * s)] if vertical else \
                   [(x0 * s, (y0 + o) * s), (x1 * s, (y0 + o) * s)]
            d.line(seam, fill=(*shade(base, 0.55)[:3], 200), width=max(1, round(1.4 * s)))
            hi = [(p[0] + 1.5 * s, p[1]) for p in seam] if vertical else [(p[0], p[1] + 1.5 * s) for p in seam]
            d.line(hi, fill=(*shade(base, 1.12)[:3], 120), width=max(1, round(0.8 * s)))
    return img


def gingham(c: Canvas, color, ground, cell):
    """Checked tablecloth: stripes of `color` at half strength crossing to full strength."""
    img = Image.new("RGBA", c.size, rgba(ground))
    d = ImageDraw.Draw(img)
    s = c.s
    half = rgba(color, 110)
    n_x = int(c.w / cell) + 2
    n_y = int(c.h / cell) + 2
    for i in range(0, n_x, 2):
        d.rectangle([i * cell * s, 0, (i + 1) * cell * s - 1, c.size[1]], fill=half)
    stripes = Image.new("RGBA", c.size, (0, 0, 0, 0))
    ds = ImageDraw.Draw(stripes)
    for j in range(0, n_y, 2):
        ds.rectangle([0, j * cell * s, c.size[0], (j + 1) * cell * s - 1], fill=half)
    img.alpha_composite(stripes)
    return img


def wall_tiles(c: Canvas, ground, grout, tile_w, tile_h, y0, y1, seed=1):
    """Glazed wall tiles in a brick bond, each with its own slight tint."""
    rnd = random.Random(seed)
    img = Image.new("RGBA", c.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = c.s
    d.rectangle([0, y0 * s, c.size[0], y1 * s], fill=rgba(grout))
    row = 0
    y = y0
    while y < y1:
        x = -tile_w / 2 if row % 2 else 0
        while x < c.w:
            tint = shade(ground, rnd.uniform(0.97, 1.04))
            d.rounded_rectangle([(x + 1) * s, (y + 1) * s, (x + tile_w - 1) * s, (y + tile_h - 1) * s],
                                radius=2 * s, fill=tint)
            d.line([((x + 3) * s, (y + 2.2) * s), ((x + tile_w - 3) * s, (y + 2.2) * s)],
                   fill=(255, 255, 255, 120), width=max(1, round(1.2 * s)))
            x += tile_w
        y += tile_h
        row += 1
    return img
