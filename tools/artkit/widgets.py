"""Buttons, dialog windows, the title ribbon and the small icons of the menus and bars.

Buttons that carry a title are drawn at the size the dialogs show them, because the button lays
its title out in the frame's own size and then scales both together.
"""
import math

from .canvas import Canvas, placed, shade
from . import glyphs, style

EMOJI_SALT = "\U0001F9C2"
EMOJI_HAND = "\U0001F446"
EMOJI_PLATE = "\U0001F37D"
EMOJI_PEOPLE = "\U0001F465"
EMOJI_SPEAKER = "\U0001F50A"
EMOJI_DOOR = "\U0001F6AA"
EMOJI_CLAPPER = "\U0001F3AC"
EMOJI_HOURGLASS = "\u231B"
EMOJI_STOPWATCH = "\u23F1"


def paint_pill(c: Canvas, color):
    style.pill_button(c, 3, 3, c.w - 3, c.h - 4, color)


def paint_fill_button(c: Canvas):
    """The refill button (260 x 172): its title is the price, so a salt shaker sits in a corner."""
    style.pill_button(c, 4, 4, c.w - 4, c.h - 6, style.ORANGE, radius=34)
    style.emoji_sticker(c, EMOJI_SALT, c.w - 30, 34, 34, 40, outline=2, angle=-12)


def paint_social_button(c: Canvas):
    style.pill_button(c, 3, 3, c.w - 3, c.h - 4, style.BLUE)
    style.emoji_sticker(c, EMOJI_PEOPLE, 26, c.h / 2 - 3, 30, 30, outline=0, shadow_alpha=60)


def paint_bar_background(c: Canvas, color):
    """The lives and gems bars (240 x 80): a red pill with a dark slot for the counter."""
    style.pill_button(c, 3, 4, c.w - 3, c.h - 4, color)
    slot = c.rect_mask(c.w * 0.28, c.h * 0.22, c.w * 0.72, c.h * 0.72, c.h * 0.22)
    c.fill(slot, shade(color, 0.55), 200)
    c.fill(c.soften(c.subtract(slot, c.shift(slot, 0, 2.5 * c.s)), 1), (40, 10, 0), 120)


def paint_round_icon_button(c: Canvas, char, color=style.ORANGE):
    r = c.w / 2 - 3
    style.round_button(c, c.w / 2, c.h / 2, r, color)
    style.emoji_sticker(c, char, c.w / 2, c.h / 2 - 3, r * 1.15, r * 1.15, outline=0, shadow_alpha=70)


def paint_close(c: Canvas):
    r = c.w / 2 - 2.5
    cx, cy = c.w / 2, c.h / 2
    disc = c.circle_mask(cx, cy - 1, r - 1)
    c.shadow(disc, dy=2, blur=2, alpha=130)
    c.fill(c.grow(disc, 2.5), (255, 255, 255))
    style.glossy(c, disc, style.RED, depth=2, outline=0, shadow=False)
    k = r * 0.38
    cross = c.union(c.line_mask([(cx - k, cy - 1 - k), (cx + k, cy - 1 + k)], r * 0.26),
                    c.line_mask([(cx + k, cy - 1 - k), (cx - k, cy - 1 + k)], r * 0.26))
    c.shadow(cross, dy=1.2, blur=0.8, color=style.RED_DARK, alpha=200)
    c.fill(cross, (255, 255, 255))


def paint_plus(c: Canvas):
    r = c.w / 2 - 2.5
    cx, cy = c.w / 2, c.h / 2
    disc = c.circle_mask(cx, cy - 1, r - 1)
    c.fill(c.grow(disc, 2.2), (255, 255, 255))
    style.glossy(c, disc, style.GREEN, depth=2, outline=0)
    k = r * 0.45
    plus = c.union(c.line_mask([(cx - k, cy - 1), (cx + k, cy - 1)], r * 0.3),
                   c.line_mask([(cx, cy - 1 - k), (cx, cy - 1 + k)], r * 0.3))
    c.shadow(plus, dy=1.2, blur=0.8, color=style.GREEN_DARK, alpha=200)
    c.fill(plus, (255, 255, 255))


def paint_window(c: Canvas, rim=style.WOOD, face=(style.CREAM, style.CREAM_DARK)):
    style.paper_panel(c, 4, 4, c.w - 4, c.h - 8, 34, rim_color=rim, rim=14, face=face)
    _corner_studs(c, 4, 4, c.w - 4, c.h - 8)


def paint_failure_window(c: Canvas):
    """The failure page (512 x 756): cream above for the chef, a dark counter below where the
    white captions of the missions and offers are written."""
    inner = style.paper_panel(c, 4, 4, c.w - 4, c.h - 8, 34, rim_color=style.WOOD, rim=14)
    top = c.h * 0.40  # the counter reaches 60 % of the height, measured from the bottom edge
    counter = c.intersect(inner, c.rect_mask(0, top, c.w, c.h, 0))
    from .textures import wood
    grain = wood(c, (120, 74, 40), seed=41, planks=5, y0=top)
    c.fill(counter, grain)
    c.fill(c.intersect(counter, c.rect_mask(0, top, c.w, top + 5, 0)), (255, 226, 180), 120)
    c.fill(c.soften(c.intersect(counter, c.rect_mask(0, top + 5, c.w, top + 14, 0)), 3), style.SHADOW, 110)
    _corner_studs(c, 4, 4, c.w - 4, c.h - 8)


def paint_warning_window(c: Canvas):
    paint_window(c, rim=style.ORANGE, face=((255, 250, 232), (250, 230, 190)))
    cx, cy = c.w / 2, 30
    tri = c.grow(c.poly_mask([(cx, cy - 17), (cx + 19, cy + 15), (cx - 19, cy + 15)]), 3)
    c.shadow(tri, dy=2, blur=2, alpha=120)
    c.fill(c.grow(tri, 2), (255, 255, 255))
    c.fill(tri, c.vgradient([style.GOLD, style.ORANGE], cy - 20, cy + 18))
    c.fill(c.line_mask([(cx, cy - 7), (cx, cy + 4)], 4.2), style.INK)
    c.fill(c.circle_mask(cx, cy + 10.5, 2.3), style.INK)


def _corner_studs(c, x0, y0, x1, y1):
    for x, y in ((x0 + 15, y0 + 15), (x1 - 15, y0 + 15), (x0 + 15, y1 - 15), (x1 - 15, y1 - 15)):
        stud = c.circle_mask(x, y, 4)
        c.fill(c.grow(stud, 0.8), style.WOOD_EDGE)
        c.fill(stud, c.rgradient([(0, (255, 236, 170)), (1, (190, 130, 40))], x - 1.5, y - 1.5, 5))


def paint_ribbon(c: Canvas):
    """The title ribbon (312 x 78): a gold band with folded tails; the title is written in red."""
    w, h = c.w, c.h
    for side in (-1, 1):
        x_out = 2 if side < 0 else w - 2
        x_in = 46 if side < 0 else w - 46
        tail = c.poly_mask([(x_out, h * 0.34), (x_in, h * 0.34), (x_in, h * 0.9), (x_out, h * 0.9),
                            (x_out + side * -14, h * 0.62)])
        c.shadow(tail, dy=2, blur=2, alpha=110)
        c.fill(c.grow(tail, 1.2), (150, 60, 10))
        c.fill(tail, c.vgradient([(232, 150, 40), (200, 110, 20)], h * 0.34, h * 0.9))
        fold = c.poly_mask([(x_in, h * 0.76), (x_in + side * -14, h * 0.76), (x_in, h * 0.9)])
        c.fill(fold, (130, 54, 10))
    band = c.poly_mask([(32, h * 0.12), (w / 2, h * 0.04), (w - 32, h * 0.12), (w - 32, h * 0.78),
                        (w / 2, h * 0.7), (32, h * 0.78)])
    band = c.grow(band, 1.5)
    c.shadow(band, dy=2.5, blur=3, alpha=120)
    c.fill(c.grow(band, 1.6), (170, 80, 14))
    c.fill(band, c.vgradient([(255, 244, 170), (255, 214, 90), (244, 176, 50)], h * 0.04, h * 0.78))
    c.fill(c.intersect(band, c.rect_mask(0, 0, w, h * 0.2, 0)), (255, 255, 255), 90)


def paint_hand(c: Canvas):
    """The pointing hand (88 x 120); the fingertip sits at (0.4, 0.1) of the frame, the anchor the
    tutorials give it."""
    img = glyphs.emoji(EMOJI_HAND)
    k = 96 / img.height * c.s  # canvas pixels per emoji pixel
    alpha = img.getchannel("A")
    top_row = [x for x in range(img.width) if alpha.getpixel((x, 0)) > 128]
    tip_x = sum(top_row) / len(top_row) if top_row else img.width / 2
    x = 0.4 * c.w - tip_x * k / c.s
    y = 0.1 * c.h
    layer = placed(c, img, x + img.width * k / c.s / 2, y + 48, img.width * k / c.s, 96)
    style.sticker(c, layer, outline=3, outline_color=(255, 255, 255), shadow_alpha=130, shadow_dy=3, blur=3)


def paint_pan(c: Canvas, egg=True, handle_angle=-90.0, grey=False):
    """A frying pan seen from above; with an egg it is one life, empty it is a used one."""
    w, h = c.w, c.h
    r = min(w, h) * 0.5 * (0.82 if handle_angle == -90 else 0.62)
    cx = w / 2 if handle_angle == -90 else w * 0.42
    cy = h - r - 2 if handle_angle == -90 else h * 0.42
    a = math.radians(handle_angle)
    hx, hy = cx + math.cos(a) * r * 1.95, cy + math.sin(a) * r * 1.95
    metal = (118, 118, 126) if grey else (70, 72, 84)
    handle = c.line_mask([(cx + math.cos(a) * r * 0.9, cy + math.sin(a) * r * 0.9), (hx, hy)], r * 0.34)
    pan = c.circle_mask(cx, cy, r)
    whole = c.union(handle, pan)
    c.shadow(whole, dy=r * 0.06, blur=r * 0.06, alpha=120)
    c.fill(c.grow(whole, r * 0.04), (30, 30, 36))
    c.fill(handle, c.vgradient([(150, 90, 50), (96, 52, 26)], min(cy, hy) - r, max(cy, hy) + r))
    c.fill(pan, c.rgradient([(0, shade(metal, 1.4)), (1, metal)], cx - r * 0.3, cy - r * 0.3, r * 1.5))
    inner = c.circle_mask(cx, cy, r * 0.8)
    c.fill(inner, c.rgradient([(0, shade(metal, 0.85)), (1, shade(metal, 0.55))], cx, cy, r * 0.8))
    c.fill(c.soften(c.arc_mask(cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7, 200, 260, r * 0.08),
                    r * 0.02), (255, 255, 255), 150)
    if egg:
        white = c.union(c.circle_mask(cx - r * 0.12, cy + r * 0.05, r * 0.48),
                        c.circle_mask(cx + r * 0.2, cy - r * 0.1, r * 0.4),
                        c.circle_mask(cx + r * 0.05, cy + r * 0.25, r * 0.38))
        c.fill(white, c.rgradient([(0, (255, 255, 255)), (1, (238, 232, 224))], cx, cy, r * 0.7))
        yolk = c.circle_mask(cx + r * 0.02, cy + r * 0.02, r * 0.22)
        c.fill(yolk, c.rgradient([(0, (255, 220, 90)), (1, (250, 150, 20))], cx - r * 0.05, cy - r * 0.05, r * 0.3))
        c.fill(c.circle_mask(cx - r * 0.06, cy - r * 0.06, r * 0.06), (255, 255, 255), 200)
    elif grey:
        for i, (dx, dy) in enumerate(((-0.3, -0.25), (0.05, -0.38), (0.32, -0.2))):  # a wisp: it is cold
            pts = [(cx + r * dx + r * 0.06 * math.sin(t), cy + r * dy - r * 0.05 * t) for t in range(0, 6)]
            c.fill(c.line_mask(pts, r * 0.05), (255, 255, 255), 120)


def paint_salt(c: Canvas):
    style.emoji_sticker(c, EMOJI_SALT, c.w / 2, c.h / 2, c.w - 2, c.h - 4, outline=1.5, shadow_alpha=100)


def paint_packet(c: Canvas, kind):
    """The three continue offers (104 x 104): a card with its reward and, for the two paid ones,
    the price in salt."""
    color = {"video": style.PURPLE, "average": style.TEAL, "big": style.RED}[kind]
    card = c.rect_mask(5, 5, c.w - 5, c.h - 9, 18)
    style.glossy(c, card, color, depth=4, outline=2)
    inner = c.rect_mask(12, 12, c.w - 12, c.h - 28, 12)
    c.fill(inner, (255, 255, 255), 55)
    if kind == "video":
        style.emoji_sticker(c, EMOJI_CLAPPER, c.w / 2, 40, 50, 46, outline=0, shadow_alpha=90)
        _price_tag(c, "\u25B6", None)
    elif kind == "average":
        style.emoji_sticker(c, EMOJI_HOURGLASS, c.w / 2, 40, 44, 46, outline=0, shadow_alpha=90)
        _price_tag(c, "3", EMOJI_SALT)
    else:
        for dx, ang in ((-13, 14), (13, -14)):
            style.emoji_sticker(c, EMOJI_HOURGLASS, c.w / 2 + dx, 40, 40, 42, angle=ang, outline=0, shadow_alpha=90)
        _price_tag(c, "20", EMOJI_SALT)


def _price_tag(c, text, icon):
    y = c.h - 24
    tag = c.rect_mask(18, y - 11, c.w - 18, y + 11, 11)
    c.fill(c.grow(tag, 1.5), style.WOOD_EDGE)
    c.fill(tag, c.vgradient([(255, 250, 230), (246, 226, 180)], y - 11, y + 11))
    if icon:
        style.emoji_sticker(c, icon, c.w / 2 + 16, y, 14, 18, outline=0, shadow_alpha=0)
        style.outlined_text(c, text, c.w / 2 - 6, y, 17, color=style.RED, outline_color=(255, 255, 255),
                            outline=1.2, shadow=False)
    else:
        style.outlined_text(c, text, c.w / 2 + 1, y, 15, color=style.GREEN_DARK, outline_color=(255, 255, 255),
                            outline=1, shadow=False)
