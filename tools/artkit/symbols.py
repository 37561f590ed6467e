"""The tile symbols: a small badge per food for players who read the board by symbol as well as by
picture (the game's "tile symbols" setting shows it in a corner of every tile).

Each food gets one of seven outlines (circle, square, triangle, diamond, star, plus, heart) drawn
one of four ways (filled, ring, ring with a dot, a filled pair), white on a dark disc, so the 28
kinds get 28 marks that differ in outline or in fill and read on any food and in any colour
vision.
"""
import math

from .canvas import Canvas
from . import style

SYMBOL_SIZE = 32
SHAPES = ["circle", "square", "triangle", "diamond", "star", "plus", "heart"]
FILLS = ["filled", "ring", "dot", "pair"]
# The foods in the vocabulary's list order; the n-th gets shape n % 7 drawn the (n // 7)-th way.
FOODS = ["apple", "avocado", "bean", "carrot", "cheese", "chicken", "chocolade", "corn", "cucumber", "egg",
         "eggplant", "fish", "garlic", "lemon", "lettuce", "meat", "milk", "onion", "pepper", "potato", "pumpkin",
         "radish", "rice", "sausage", "steak", "sugar", "strawberry", "tomato"]


def symbol_of(name):
    n = FOODS.index(name)
    return SHAPES[n % len(SHAPES)], FILLS[n // len(SHAPES)]


def _outline(c: Canvas, shape, cx, cy, r):
    if shape == "circle":
        return c.circle_mask(cx, cy, r)
    if shape == "square":
        return c.rect_mask(cx - r * 0.85, cy - r * 0.85, cx + r * 0.85, cy + r * 0.85, r * 0.15)
    if shape == "triangle":
        return c.poly_mask([(cx, cy - r), (cx + r * 0.95, cy + r * 0.75), (cx - r * 0.95, cy + r * 0.75)])
    if shape == "diamond":
        return c.poly_mask([(cx, cy - r), (cx + r * 0.8, cy), (cx, cy + r), (cx - r * 0.8, cy)])
    if shape == "star":
        return c.poly_mask(style.star_points(cx, cy + r * 0.08, r, r * 0.45))
    if shape == "plus":
        t = r * 0.36
        return Canvas.union(c.rect_mask(cx - r, cy - t, cx + r, cy + t), c.rect_mask(cx - t, cy - r, cx + t, cy + r))
    # heart: two lobes and a point
    lobe = r * 0.52
    pts = [(cx - r * 0.98, cy - r * 0.12), (cx, cy + r * 0.95), (cx + r * 0.98, cy - r * 0.12)]
    return Canvas.union(c.circle_mask(cx - r * 0.48, cy - r * 0.3, lobe), c.circle_mask(cx + r * 0.48, cy - r * 0.3, lobe),
                        c.poly_mask(pts))


def _mark(c: Canvas, shape, fill, cx, cy, r):
    if fill == "pair":
        small = r * 0.55
        return Canvas.union(_outline(c, shape, cx - small * 0.95, cy, small), _outline(c, shape, cx + small * 0.95, cy, small))
    whole = _outline(c, shape, cx, cy, r)
    if fill == "filled":
        return whole
    ring = Canvas.subtract(whole, _outline(c, shape, cx, cy, r * 0.55))
    if fill == "dot":
        return Canvas.union(ring, c.circle_mask(cx, cy + (r * 0.15 if shape == "triangle" else 0), r * 0.2))
    return ring


def paint_symbol(c: Canvas, name):
    shape, fill = symbol_of(name)
    mid = SYMBOL_SIZE / 2
    disc = c.circle_mask(mid, mid, mid - 1.5)
    c.fill(c.grow(disc, 1.2), style.WHITE)
    c.fill(disc, style.INK)
    c.fill(_mark(c, shape, fill, mid, mid, mid * 0.6), style.WHITE)
