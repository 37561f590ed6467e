"""Food and figure pictures: the tiles' faces and the mission icons.

Foods are Noto Color Emoji glyphs where one exists; the few without a glyph (or with an unfitting
one: the only pumpkin is a carved lantern) are drawn here in the same flat, softly shaded style.
All are drawn on an 80 x 80 point frame, the size the tile shows them at (Part of the board: the
tile draws its food at 0.8 of the frame size), with a little room for the drop shadow.
"""
import math

from .canvas import Canvas
from . import style

FOOD_SIZE = 80

# Food name (lower case, as the image names go) -> emoji, or None for a drawn picture.
FOOD_EMOJI = {
    "apple": "\U0001F34F", "avocado": "\U0001F951", "bean": "\U0001FAD8", "carrot": "\U0001F955",
    "cheese": "\U0001F9C0", "chicken": "\U0001F357", "chocolade": "\U0001F36B", "corn": "\U0001F33D",
    "cucumber": "\U0001F952", "egg": "\U0001F95A", "eggplant": "\U0001F346", "fish": "\U0001F41F",
    "garlic": "\U0001F9C4", "lemon": "\U0001F34B", "lettuce": "\U0001F96C", "meat": "\U0001F356",
    "milk": "\U0001F95B", "onion": "\U0001F9C5", "pepper": "\U0001F336", "potato": "\U0001F954",
    "pumpkin": None, "radish": None, "rice": "\U0001F35A", "sausage": "\U0001F32D",
    "steak": "\U0001F969", "sugar": None, "strawberry": "\U0001F353", "tomato": "\U0001F345",
}

# How a food's picture is set apart from the others that share its outline or its lightness,
# so that the board reads by silhouette and by lightness too, not only by hue (the accessibility
# tests measure every pair as the colour-blind and greyscale see them): (degrees anticlockwise,
# width scale, height scale, lightness factor). Turning shrinks a picture to fit its frame, which
# the scales give back.
FOOD_POSE = {
    "avocado": (-30, 1.2, 1.2, 0.8),
    "steak": (25, 1.2, 1.2, 1.12),
    "egg": (-35, 1.05, 1.2, 0.86),
    "tomato": (0, 1.0, 0.8, 1.0),
    "onion": (0, 0.85, 1.0, 1.0),
}

# The five figures as cells (column, row from the top) of a small grid, and the block colour.
FIGURES = {
    "fatman": ([(0, 0), (1, 0), (2, 0), (1, 1)], style.PURPLE),
    "longhorse": ([(0, 0), (0, 1), (0, 2), (1, 2)], style.ORANGE),
    "snake": ([(1, 0), (2, 0), (0, 1), (1, 1)], style.GREEN),
    "square": ([(0, 0), (1, 0), (0, 1), (1, 1)], style.RED),
    "stick": ([(0, 0), (1, 0), (2, 0), (3, 0)], style.BLUE),
}


def paint_food(c: Canvas, name):
    char = FOOD_EMOJI[name]
    if char is None:
        DRAWN[name](c)
    else:
        angle, sx, sy, tone = FOOD_POSE.get(name, (0, 1.0, 1.0, 1.0))
        style.emoji_sticker(c, char, 40, 38.5, 72, 72, angle=angle, stretch=(sx, sy), tone=tone, shadow_alpha=80,
                            shadow_dy=2.5, blur=1.8)


def paint_figure(c: Canvas, name):
    cells, color = FIGURES[name]
    cols = max(x for x, _ in cells) + 1
    rows = max(y for _, y in cells) + 1
    cell = min(70 / cols, 70 / rows, 27 if cols == rows else 22)
    ox = 40 - cols * cell / 2
    oy = 39 - rows * cell / 2
    masks = [c.rect_mask(ox + x * cell + 1.2, oy + y * cell + 1.2, ox + (x + 1) * cell - 1.2,
                         oy + (y + 1) * cell - 1.2, cell * 0.28) for x, y in cells]
    whole = Canvas.union(*masks)
    c.shadow(whole, dy=2.5, blur=2.5, alpha=110)
    for m in masks:
        style.glossy(c, m, color, depth=cell * 0.1, outline=1.4, shadow=False)


def _radish(c: Canvas):
    green, green_dark = (104, 178, 64), (52, 118, 34)
    for angle, length in ((-40, 24), (0, 27), (38, 23)):
        a = math.radians(angle)
        bx, by = 40, 33
        tx, ty = bx + math.sin(a) * length, by - math.cos(a) * length
        nx, ny = math.cos(a) * 7.5, math.sin(a) * 7.5
        leaf = c.poly_mask([(bx, by), (bx + (tx - bx) * 0.45 + nx, by + (ty - by) * 0.45 + ny), (tx, ty),
                            (bx + (tx - bx) * 0.45 - nx, by + (ty - by) * 0.45 - ny)])
        leaf = c.grow(leaf, 1.6)
        c.fill(leaf, c.vgradient([green, green_dark], 6, 34))
        c.fill(c.line_mask([(bx, by), (bx + (tx - bx) * 0.85, by + (ty - by) * 0.85)], 1.3), green_dark)
    root = c.poly_mask([(34, 62), (46, 62), (40.5, 77)])
    c.fill(c.grow(root, 1.0), (246, 238, 232))
    bulb = c.circle_mask(40, 50, 18)
    c.shadow(bulb, dy=2.5, blur=2.5, alpha=90)
    c.fill(bulb, c.rgradient([(0, (255, 120, 160)), (0.6, (222, 40, 84)), (1, (150, 18, 60))], 34, 43, 26))
    tip = Canvas.intersect(bulb, c.ellipse_mask(29, 59, 51, 82))
    c.fill(c.soften(tip, 1.5), (250, 240, 236))
    c.fill(c.soften(c.ellipse_mask(29, 39, 37, 49), 1.2), (255, 255, 255), 150)


def _pumpkin(c: Canvas):
    orange, dark = (250, 140, 30), (196, 84, 10)
    body = Canvas.union(*(c.ellipse_mask(40 + dx - w, 28, 40 + dx + w, 72) for dx, w in
                          ((-19, 13), (19, 13), (-10, 15), (10, 15), (0, 15))))
    c.shadow(body, dy=2.5, blur=2.5, alpha=90)
    c.fill(body, dark)
    for dx, w in ((-19, 12), (19, 12), (-10, 14), (10, 14), (0, 13.5)):
        seg = c.ellipse_mask(40 + dx - w, 29, 40 + dx + w, 71)
        c.fill(seg, c.rgradient([(0, (255, 196, 90)), (0.7, orange), (1, dark)], 40 + dx * 0.8, 42, 30))
    c.fill(c.soften(c.ellipse_mask(27, 34, 35, 46), 1.2), (255, 255, 255), 110)
    stem = c.poly_mask([(37, 31), (43, 31), (46, 17), (41, 15)])
    c.fill(c.grow(stem, 1.0), (110, 150, 40))
    c.fill(c.arc_mask(42, 12, 58, 26, 200, 330, 2.2), (92, 140, 40))


def _sugar(c: Canvas):
    def cube(x, y, e):
        top = [(x, y), (x + e, y - e * 0.5), (x + 2 * e, y), (x + e, y + e * 0.5)]
        left = [(x, y), (x + e, y + e * 0.5), (x + e, y + e * 1.6), (x, y + e * 1.1)]
        right = [(x + e, y + e * 0.5), (x + 2 * e, y), (x + 2 * e, y + e * 1.1), (x + e, y + e * 1.6)]
        whole = c.grow(c.poly_mask(top + [right[2], left[2], left[3]]), 1.2)
        c.fill(whole, (150, 160, 186))
        c.fill(c.poly_mask(top), (255, 255, 255))
        c.fill(c.poly_mask(left), c.vgradient([(228, 234, 246), (200, 208, 228)], y, y + e * 1.6))
        c.fill(c.poly_mask(right), c.vgradient([(206, 214, 234), (172, 182, 210)], y, y + e * 1.6))
        for i in range(5):  # crystals glinting on the top face
            px = x + e * (0.55 + 0.23 * i) + (i % 2) * 2
            py = y - e * 0.05 + (i % 3) * 1.6 - 1
            c.fill(c.circle_mask(px, py, 0.9), (186, 198, 226))
    shadow = c.ellipse_mask(10, 62, 70, 75)
    c.fill(c.soften(shadow, 2), style.SHADOW, 70)
    cube(8, 46, 16)
    cube(40, 46, 16)
    cube(24, 24, 16)
    for sx, sy, r in ((64, 20, 4.5), (16, 26, 3.2)):
        spark = c.poly_mask(style.star_points(sx, sy, r, r * 0.3, n=4))
        c.fill(spark, (255, 236, 140))


DRAWN = {"radish": _radish, "pumpkin": _pumpkin, "sugar": _sugar}
