"""The chef mascot, its backdrop and the tutorial's speech board.

The end-game dialog stacks the chef's frames "1_1".."1_5" (cheering) or "2_1".."2_6" (sad), each
the chef's whole size, later ones on top: so every frame here is one layer of the same 232 x 268
figure, drawn in the same place.
"""
import math

from .canvas import Canvas, shade
from . import style, textures

W, H = 232, 268
LINE = (78, 44, 24)
SKIN = (255, 214, 176)
JACKET = (255, 255, 255)
HEAD = (116, 136, 50)  # centre x, centre y, radius


def _outlined(c, mask, paint, width=2.6):
    c.fill(c.grow(mask, width), LINE)
    c.fill(mask, paint)


def body(c: Canvas, arms_up):
    cx = W / 2
    jacket = c.union(c.rect_mask(cx - 70, 186, cx + 70, 262, 30), c.ellipse_mask(cx - 78, 180, cx + 78, 250))
    arms = []
    for side in (-1, 1):
        if arms_up:
            shoulder, hand = (cx + side * 58, 200), (cx + side * 96, 112)
        else:
            shoulder, hand = (cx + side * 60, 200), (cx + side * 82, 246)
        arms.append((c.line_mask([shoulder, hand], 30), hand))
    whole = c.union(jacket, *(a for a, _ in arms))
    c.shadow(whole, dy=2, blur=2, alpha=90)
    c.fill(c.grow(whole, 2.6), LINE)
    for arm, _ in arms:
        c.fill(arm, c.vgradient([(255, 255, 255), (226, 230, 240)], 100, 270))
    c.fill(jacket, c.vgradient([(255, 255, 255), (232, 236, 244)], 180, 268))
    c.fill(c.line_mask([(cx, 204), (cx, 258)], 1.6), (200, 206, 220))
    for row in range(3):
        for side in (-1, 1):
            b = c.circle_mask(cx + side * 20, 214 + row * 20, 4.2)
            _outlined(c, b, (226, 72, 52), 1.2)
    scarf = c.poly_mask([(cx - 30, 184), (cx + 30, 184), (cx + 8, 204), (cx - 8, 204)])
    _outlined(c, c.grow(scarf, 2), c.vgradient([(240, 90, 60), (196, 40, 30)], 182, 206), 2)
    knot = c.poly_mask([(cx - 6, 200), (cx + 6, 200), (cx + 14, 226), (cx - 2, 222)])
    _outlined(c, knot, (214, 56, 40), 1.8)
    for _, (hx, hy) in arms:
        hand = c.circle_mask(hx, hy, 15)
        _outlined(c, hand, c.rgradient([(0, shade(SKIN, 1.1)), (1, shade(SKIN, 0.88))], hx - 4, hy - 4, 18))


def head(c: Canvas):
    cx, cy, r = HEAD
    ears = c.union(c.circle_mask(cx - r + 2, cy + 6, 12), c.circle_mask(cx + r - 2, cy + 6, 12))
    face = c.circle_mask(cx, cy, r)
    whole = c.union(ears, face)
    c.shadow(whole, dy=2, blur=3, alpha=70)
    c.fill(c.grow(whole, 2.6), LINE)
    c.fill(ears, shade(SKIN, 0.9))
    c.fill(face, c.rgradient([(0, shade(SKIN, 1.08)), (0.8, SKIN), (1, shade(SKIN, 0.86))], cx - 10, cy - 14, r * 1.2))
    for side in (-1, 1):
        c.fill(c.soften(c.circle_mask(cx + side * 30, cy + 18, 10), 3), (255, 130, 120), 150)


def hat(c: Canvas, tilt=0.0):
    cx, cy, r = HEAD
    top = cy - r + 10
    puffs = [(-34, -22, 27), (0, -34, 32), (34, -22, 27), (-18, -8, 26), (18, -8, 26)]
    puff = c.union(*(c.circle_mask(cx + dx + tilt * (dy / 10), top + dy - 18, pr) for dx, dy, pr in puffs))
    band = c.rect_mask(cx - 48, top - 24, cx + 48, top + 6, 10)
    whole = c.union(puff, band)
    c.fill(c.grow(whole, 2.6), LINE)
    c.fill(puff, c.rgradient([(0, (255, 255, 255)), (1, (222, 226, 236))], cx - 14, top - 60, 70))
    for dx in (-16, 16):
        c.fill(c.line_mask([(cx + dx, top - 30), (cx + dx * 1.2, top - 48)], 1.6), (206, 210, 224))
    c.fill(band, c.vgradient([(246, 248, 252), (214, 218, 230)], top - 24, top + 6))
    c.fill(c.line_mask([(cx - 44, top - 12), (cx + 44, top - 12)], 1.4), (200, 204, 218))


def face(c: Canvas, happy):
    cx, cy, _ = HEAD
    if happy:
        for side in (-1, 1):
            c.fill(c.arc_mask(cx + side * 19 - 10, cy - 14, cx + side * 19 + 10, cy + 4, 195, 345, 4.2), LINE)
        mouth = c.intersect(c.ellipse_mask(cx - 22, cy + 2, cx + 22, cy + 40), c.rect_mask(0, cy + 18, W, H))
        _outlined(c, mouth, (150, 30, 30), 2.2)
        c.fill(c.intersect(mouth, c.circle_mask(cx, cy + 44, 12)), (255, 120, 110))
    else:
        for side in (-1, 1):
            eye = c.ellipse_mask(cx + side * 19 - 6, cy - 10, cx + side * 19 + 6, cy + 6)
            c.fill(eye, LINE)
            c.fill(c.circle_mask(cx + side * 19 - 2, cy - 5, 2.2), (255, 255, 255))
            brow = [(cx + side * 10, cy - 18), (cx + side * 28, cy - 13)]
            c.fill(c.line_mask(brow, 3.6), LINE)
        frown = c.arc_mask(cx - 16, cy + 26, cx + 16, cy + 46, 200, 340, 4)
        c.fill(frown, LINE)
    mustache(c, droop=not happy)


def mustache(c: Canvas, droop):
    cx, cy, _ = HEAD
    y = cy + 16
    sag = 8 if droop else -6
    halves = []
    for side in (-1, 1):
        pts = [(cx, y - 2), (cx + side * 12, y - 6), (cx + side * 24, y - 2), (cx + side * 32, y + sag)]
        halves.append(c.grow(c.line_mask(pts, 7), 1.5))
        halves.append(c.circle_mask(cx + side * 32, y + sag - 2 * (1 if droop else -1), 4.5))
    m = c.union(*halves)
    _outlined(c, m, c.vgradient([(150, 96, 56), (104, 60, 30)], y - 8, y + 10), 1.8)


def sparkles(c: Canvas):
    for x, y, r, rot in ((26, 52, 14, 10), (206, 44, 12, -8), (30, 170, 9, 0), (204, 168, 10, 12),
                         (182, 100, 7, 0), (48, 104, 7, 0)):
        style.gold_star(c, x, y, r, rotation=rot, outline=1.2)


def tears(c: Canvas):
    cx, cy, _ = HEAD
    for side, drop in ((-1, 0), (1, 8)):
        x, y = cx + side * 22, cy + 14 + drop
        tear = c.union(c.circle_mask(x, y + 6, 5.5), c.poly_mask([(x - 5, y + 5), (x + 5, y + 5), (x, y - 6)]))
        c.fill(c.grow(tear, 1.5), (40, 110, 190))
        c.fill(tear, c.vgradient([(190, 230, 255), (90, 170, 240)], y - 6, y + 12))


def gloom(c: Canvas):
    """A sweat drop by the brow and a small rain cloud in the corner."""
    cx, cy, r = HEAD
    x, y = cx + r - 6, cy - 30
    drop = c.union(c.circle_mask(x, y + 6, 6), c.poly_mask([(x - 5.5, y + 5), (x + 5.5, y + 5), (x, y - 8)]))
    c.fill(c.grow(drop, 1.5), (40, 110, 190))
    c.fill(drop, c.vgradient([(210, 240, 255), (110, 180, 240)], y - 8, y + 12))
    cloud = c.union(c.circle_mask(196, 36, 15), c.circle_mask(214, 42, 12), c.circle_mask(180, 44, 11),
                    c.rect_mask(180, 40, 216, 54, 7))
    c.fill(c.grow(cloud, 2), (90, 96, 112))
    c.fill(cloud, c.vgradient([(214, 220, 232), (160, 168, 186)], 20, 56))
    for i, dx in enumerate((184, 198, 212)):
        c.fill(c.line_mask([(dx, 62 + i % 2 * 4), (dx - 3, 70 + i % 2 * 4)], 2.4), (90, 160, 230))


SUCCESS_LAYERS = [lambda c: body(c, True), head, hat, lambda c: face(c, True), sparkles]
FAILURE_LAYERS = [lambda c: body(c, False), head, lambda c: hat(c, tilt=-3), lambda c: face(c, False), tears, gloom]


def paint_layer(c: Canvas, success, index):
    (SUCCESS_LAYERS if success else FAILURE_LAYERS)[index](c)


def paint_backdrop(c: Canvas):
    """The sunburst behind the chef (204 x 204)."""
    r = c.w / 2
    disc = c.circle_mask(r, r, r * 0.96)
    c.shadow(disc, dy=2, blur=1.8, alpha=100)
    c.fill(c.grow(disc, 2), (255, 255, 255))
    c.fill(disc, c.rgradient([(0, (255, 246, 200)), (1, (255, 190, 80))], r, r, r))
    rays = []
    for i in range(14):
        a0 = 2 * math.pi * i / 14
        a1 = a0 + math.pi / 14
        rays.append(c.poly_mask([(r, r), (r + math.cos(a0) * r * 1.5, r + math.sin(a0) * r * 1.5),
                                 (r + math.cos(a1) * r * 1.5, r + math.sin(a1) * r * 1.5)]))
    c.fill(c.intersect(c.union(*rays), disc), (255, 255, 255), 90)
    c.fill(c.soften(c.circle_mask(r, r, r * 0.45), r * 0.2), (255, 255, 255), 150)


def paint_speech_board(c: Canvas):
    """The tutorial's board (432 x 216): the chef on the left, the lesson's text on the right in
    white (the box writes from 40 % of its width on)."""
    w, h = c.w, c.h
    board = c.rect_mask(6, 14, w - 6, h - 10, 28)
    c.shadow(board, dy=3, blur=2.5, alpha=130)
    c.fill(c.grow(board, 2.5), style.WOOD_EDGE)
    grain = textures.wood(c, (150, 92, 48), seed=51, planks=3, y0=14, y1=h - 10)
    c.fill(board, grain)
    c.fill(c.soften(c.subtract(board, c.shift(board, 0, 4 * c.s)), 1), (255, 222, 170), 140)
    c.fill(c.soften(c.subtract(board, c.shift(board, 0, -5 * c.s)), 2), (40, 20, 6), 120)
    for x, y in ((24, 32), (w - 24, 32), (24, h - 28), (w - 24, h - 28)):
        nail = c.circle_mask(x, y, 5)
        c.fill(c.grow(nail, 1), style.WOOD_EDGE)
        c.fill(nail, c.rgradient([(0, (250, 250, 250)), (1, (140, 140, 150))], x - 2, y - 2, 6))
    figure = Canvas(W, H, c.s)
    for layer in (head, hat, lambda f: face(f, True)):
        layer(figure)
    scale = 0.74
    c.paste(figure.img, w * 0.2 - W * scale / 2, h * 0.5 - HEAD[1] * scale - 4, W * scale, H * scale)
