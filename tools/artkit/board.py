"""The board and its bars: cell backgrounds, rotten and poisoned overlays, the board frame, the
time and score bars and the mission plates."""
import math

from PIL import ImageChops

from .canvas import Canvas, placed, shade
from . import glyphs, style, textures

# Where the board frame's cells sit, in the frame's own 540-point square: the scene puts the frame
# 8.32 points below the first row of cells and 10 points left of the first column.
CELL_STEP = 520 / 6
CELL_ORIGIN_X = 10
CELL_TOP = 540 - 8.32 - 520  # top edge of the top row, from the frame's top


def paint_cell(c: Canvas, selected=False):
    m = c.rect_mask(3, 2.5, 77, 76.5, 17)
    if selected:
        c.fill(c.grow(m, 2), (255, 255, 255))
        c.fill(m, c.rgradient([(0, (255, 250, 190)), (0.6, (255, 214, 70)), (1, (246, 160, 30))], 40, 34, 50))
        c.fill(c.soften(c.subtract(m, c.shift(m, 0, 4 * c.s)), 1.2), (255, 255, 255), 190)
    else:
        c.fill(c.grow(m, 1.2), (214, 170, 120))
        c.fill(m, c.vgradient([(255, 252, 240), (250, 236, 206), (240, 218, 178)], 2.5, 76.5))
        c.fill(c.soften(c.subtract(m, c.shift(m, 0, 3.5 * c.s)), 1.0), (255, 255, 255), 200)
        c.fill(c.soften(c.subtract(m, c.shift(m, 0, -3.5 * c.s)), 1.5), (190, 140, 90), 110)


def paint_rotten(c: Canvas):
    """Mould, stink lines and a fly; the tile shows this at opacity 160 over the food."""
    tile = c.rect_mask(4, 4, 80, 80, 17)
    c.fill(tile, (120, 150, 40), 60)
    mould = (96, 140, 30)
    blobs = [(13, 70, 10), (24, 77, 7), (7, 56, 6), (72, 74, 8), (63, 80, 5), (78, 62, 5), (10, 12, 6)]
    spots = c.union(*(c.circle_mask(x, y, r) for x, y, r in blobs))
    spots = c.intersect(c.grow(spots, 1.5), tile)
    c.fill(spots, c.rgradient([(0, (150, 196, 60)), (1, mould)], 14, 70, 30))
    for x, y, r in blobs:
        c.fill(c.intersect(c.circle_mask(x + r * 0.25, y + r * 0.2, r * 0.35), tile), (70, 96, 20))
    for x, y, r in ((30, 60, 2.6), (55, 66, 2.0), (20, 40, 1.8), (62, 44, 2.2)):
        c.fill(c.circle_mask(x, y, r), (110, 80, 30))
    stink = (92, 150, 30)
    for x0 in (30, 42, 54):
        pts = [(x0 + 3.2 * math.sin(t / 3.0), 30 - t) for t in range(0, 24, 2)]
        line = c.line_mask(pts, 3.4)
        c.fill(c.grow(line, 1.0), (255, 255, 255), 200)
        c.fill(line, stink)
    fly = placed(c, glyphs.emoji("\U0001FAB0"), 68, 17, 30, 30, angle=-20)
    style.sticker(c, fly, outline=1.2, shadow_alpha=120, shadow_dy=1.5, blur=1.2)


def paint_recycle(c: Canvas):
    """A violet recycle badge in the corner and a violet rim; the tile shows it at opacity 160."""
    tile = c.rect_mask(3, 3, 81, 81, 17)
    rim = c.subtract(tile, c.rect_mask(8, 8, 76, 76, 13))
    c.fill(rim, (150, 70, 210))
    cx, cy, r = 63, 63, 17
    disc = c.circle_mask(cx, cy, r)
    c.shadow(disc, dy=1.5, blur=1.5, alpha=140)
    c.fill(c.grow(disc, 2.2), (255, 255, 255))
    c.fill(disc, c.rgradient([(0, (200, 120, 255)), (1, (110, 40, 170))], cx - 4, cy - 5, r * 1.3))
    arrows = placed(c, glyphs.emoji("\u267B"), cx, cy, r * 1.45, r * 1.45)
    c.fill(arrows.getchannel("A").point(lambda v: 255 if v > 100 else v * 2), (255, 255, 255))


def paint_board_frame(c: Canvas):
    """The tray behind the 36 tiles: a dark wooden rim and a recessed slot under every cell."""
    outer = c.rect_mask(0, 0, 540, 540, 26)
    c.img.alpha_composite(_clipped(c, textures.wood(c, style.WOOD_DARK, seed=7, grain=1.2), outer))
    c.fill(c.subtract(outer, c.shift(outer, 0, 3 * c.s)), (255, 220, 170), 90)
    inner = c.rect_mask(7, 6, 533, 534, 20)
    c.fill(c.grow(inner, 1.5), style.WOOD_EDGE)
    c.img.alpha_composite(_clipped(c, textures.wood(c, (196, 132, 74), seed=8, planks=6), inner))
    c.fill(c.soften(c.subtract(inner, c.shift(inner, 0, 6 * c.s)), 3), style.SHADOW, 120)
    for i in range(6):
        for j in range(6):
            x = CELL_ORIGIN_X + CELL_STEP * i + 4
            y = CELL_TOP + CELL_STEP * j + 4
            slot = c.rect_mask(x, y, x + CELL_STEP - 8, y + CELL_STEP - 8, 16)
            c.fill(slot, (120, 72, 36), 110)
            c.fill(c.soften(c.subtract(slot, c.shift(slot, 0, 3 * c.s)), 1.5), style.SHADOW, 120)


def _clipped(c, image, mask):
    image.putalpha(ImageChops.multiply(image.getchannel("A"), mask))
    return image


def paint_progress(c: Canvas, colors):
    """A bar picture (240 x 56): the progress bar shows it cut from the left, the grey copy below."""
    light, mid, dark = colors
    outer = c.rect_mask(2, 4, 238, 52, 24)
    c.fill(c.grow(outer, 1.5), style.WOOD_EDGE)
    c.fill(outer, (255, 250, 236))
    face = c.rect_mask(6, 8, 234, 48, 20)
    c.fill(face, c.vgradient([shade(light, 1.25), light, mid, dark], 8, 48))
    shine = c.rect_mask(12, 10, 228, 24, 8)
    c.fill(c.soften(shine, 1), (255, 255, 255), 120)
    for x in range(30, 230, 26):  # soft diagonal stripes, like a sweet's wrapping
        stripe = c.intersect(c.poly_mask([(x, 48), (x + 12, 48), (x + 26, 8), (x + 14, 8)]), face)
        c.fill(stripe, (255, 255, 255), 40)


def paint_star_mark(c: Canvas):
    """The threshold mark of the score bar (24 x 92): a cord from the top and a star hanging on it."""
    cord = c.line_mask([(12, 0), (12, 70)], 3.2)
    c.fill(c.grow(cord, 1.0), style.WOOD_EDGE)
    c.fill(cord, (255, 236, 170))
    style.gold_star(c, 12, 80, 11.5, outline=1.3)


def paint_plate(c: Canvas, rim=(222, 90, 64)):
    """A porcelain plate (square frame) for a mission's object."""
    size = c.w
    r = size / 2
    plate = c.circle_mask(r, r, r * 0.94)
    c.shadow(plate, dy=size * 0.025, blur=size * 0.025, alpha=120)
    c.fill(c.grow(plate, size * 0.01), (190, 170, 150))
    c.fill(plate, c.rgradient([(0, (255, 255, 255)), (0.8, (244, 240, 234)), (1, (214, 206, 196))], r, r * 0.85, r))
    band = c.subtract(c.circle_mask(r, r, r * 0.84), c.circle_mask(r, r, r * 0.77))
    c.fill(band, rim)
    well = c.circle_mask(r, r, r * 0.66)
    c.fill(c.soften(c.subtract(well, c.shift(well, 0, size * 0.03 * c.s)), size * 0.012), (180, 160, 140), 140)
    c.fill(c.soften(c.ellipse_mask(r * 0.42, r * 0.22, r * 0.9, r * 0.42), size * 0.01), (255, 255, 255), 200)


def paint_board_round(c: Canvas):
    """A round wooden board (104 x 104) under a mission's object on the failure page."""
    r = c.w / 2
    disc = c.circle_mask(r, r, r * 0.94)
    c.shadow(disc, dy=2, blur=1.8, alpha=130)
    c.img.alpha_composite(_clipped(c, textures.wood(c, style.WOOD_LIGHT, seed=21, grain=1.5), disc))
    c.fill(c.subtract(disc, c.circle_mask(r, r, r * 0.84)), style.WOOD, 200)
    c.fill(c.soften(c.subtract(disc, c.shift(disc, 0, 3 * c.s)), 1), (255, 230, 190), 150)


def paint_done_mark(c: Canvas):
    r = c.w / 2
    disc = c.circle_mask(r, r, r * 0.78)
    c.shadow(disc, dy=2, blur=2.5, alpha=140)
    c.fill(c.grow(disc, r * 0.12), (255, 255, 255))
    c.fill(disc, c.rgradient([(0, (170, 230, 90)), (1, style.GREEN_DARK)], r * 0.8, r * 0.7, r))
    tick = c.line_mask([(r * 0.55, r * 1.02), (r * 0.88, r * 1.32), (r * 1.45, r * 0.68)], r * 0.22)
    c.shadow(tick, dy=1, blur=1, alpha=120)
    c.fill(tick, (255, 255, 255))


def paint_count_plate(c: Canvas):
    """The wooden sign (160 x 48) under a mission plate; its count is written in white."""
    m = c.rect_mask(3, 3, 157, 45, 16)
    c.shadow(m, dy=1.5, blur=1.2, alpha=130)
    c.fill(c.grow(m, 1.5), style.WOOD_EDGE)
    c.img.alpha_composite(_clipped(c, textures.wood(c, style.WOOD_DARK, seed=31), m))
    c.fill(c.soften(c.subtract(m, c.shift(m, 0, 2.5 * c.s)), 0.8), (255, 220, 170), 120)


def paint_icon(c: Canvas, char):
    style.emoji_sticker(c, char, c.w / 2, c.h / 2, c.w - 4, c.h - 6, outline=2.5, shadow_alpha=110)
