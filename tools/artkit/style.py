"""The house style: palette and the few recurring shapes (glossy buttons, panels, stickers).

Warm kitchen colours; every raised element has the same light from the top, a darker rim below
and a soft brown shadow, so widgets drawn by different painters still look like one set.
"""

from PIL import Image

from .canvas import Canvas, placed, shade
from . import glyphs

CREAM = (255, 246, 226)
CREAM_DARK = (244, 222, 184)
PAPER_EDGE = (226, 190, 140)
WOOD_LIGHT = (214, 158, 98)
WOOD = (176, 112, 60)
WOOD_DARK = (118, 70, 36)
WOOD_EDGE = (82, 46, 22)
SHADOW = (70, 36, 12)
RED = (226, 72, 52)
RED_DARK = (160, 36, 26)
ORANGE = (246, 146, 40)
GOLD = (255, 204, 60)
GOLD_DARK = (206, 130, 16)
GREEN = (118, 190, 58)
GREEN_DARK = (58, 122, 30)
BLUE = (70, 132, 214)
BLUE_DARK = (36, 76, 150)
PURPLE = (150, 88, 200)
TEAL = (40, 170, 170)
WHITE = (255, 255, 255)
INK = (92, 52, 26)


def glossy(c: Canvas, mask, color, depth=4.0, outline=2.0, outline_color=None, shadow=True, gloss=True):
    """A raised shape: outline, darker rim `depth` points below the face, face gradient, gloss."""
    outline_color = outline_color or shade(color, 0.45)
    rim = Canvas.shift(mask, 0, depth * c.s)
    body = Canvas.union(mask, rim)
    if shadow:  # kept tight: frames leave only a few points around their shape
        c.shadow(body, dy=min(2.0, depth * 0.3) + 0.5, blur=1.4, color=SHADOW, alpha=110)
    if outline:
        c.fill(c.grow(body, outline), outline_color)
    c.fill(body, shade(color, 0.62))
    bbox = mask.getbbox() or (0, 0, 1, 1)
    top, bottom = bbox[1] / c.s, bbox[3] / c.s
    c.fill(mask, c.vgradient([shade(color, 1.28), color, shade(color, 0.86)], top, bottom))
    if gloss:
        shine = Canvas.intersect(mask, Canvas.shift(mask, 0, -(bottom - top) * 0.08 * c.s))
        band = c.vgradient([(0, (255, 255, 255, 150)), (0.45, (255, 255, 255, 40)), (0.5, (255, 255, 255, 0)),
                            (1, (255, 255, 255, 0))], top, bottom)
        c.fill(c.soften(shine, 0.6), band)


def pill_button(c: Canvas, x0, y0, x1, y1, color, radius=None, depth=None, outline=2.0):
    h = y1 - y0
    depth = h * 0.07 if depth is None else depth
    radius = h * 0.42 if radius is None else radius
    glossy(c, c.rect_mask(x0, y0, x1, y1 - depth, radius), color, depth=depth, outline=outline)


def round_button(c: Canvas, cx, cy, r, color, depth=None, outline=2.0):
    depth = r * 0.12 if depth is None else depth
    glossy(c, c.circle_mask(cx, cy - depth / 2, r - depth / 2), color, depth=depth, outline=outline)


def paper_panel(c: Canvas, x0, y0, x1, y1, radius, rim_color=WOOD, rim=10.0, face=(CREAM, CREAM_DARK)):
    """A dialog window: a wooden rim around a cream sheet with a soft inner shadow."""
    outer = c.rect_mask(x0, y0, x1, y1, radius)
    c.shadow(outer, dy=3, blur=2, color=SHADOW, alpha=130)
    c.fill(outer, c.vgradient([shade(rim_color, 1.25), rim_color, shade(rim_color, 0.7)], y0, y1))
    c.fill(c.intersect(outer, c.rect_mask(x0, y0, x1, y0 + rim * 0.55)), (255, 255, 255), 60)
    inner = c.rect_mask(x0 + rim, y0 + rim, x1 - rim, y1 - rim, max(2, radius - rim * 0.7))
    c.fill(c.grow(inner, 2), shade(rim_color, 0.5))
    c.fill(inner, c.vgradient(list(face), y0 + rim, y1 - rim))
    # inner shadow along the top edge of the sheet, as if the sheet sat below the rim
    edge = Canvas.subtract(inner, Canvas.shift(inner, 0, 5 * c.s))
    c.fill(c.soften(edge, 3), SHADOW, 70)
    return inner


def sticker(c: Canvas, layer, outline=0.0, outline_color=WHITE, shadow_alpha=90, shadow_dy=2.0, blur=2.0):
    """Composite an emoji layer with an optional outline and a soft drop shadow."""
    alpha = layer.getchannel("A")
    body = c.grow(alpha, outline) if outline else alpha
    if shadow_alpha:
        c.shadow(body, dy=shadow_dy, blur=blur, color=SHADOW, alpha=shadow_alpha)
    if outline:
        c.fill(body, outline_color)
    c.img.alpha_composite(layer)


def emoji_sticker(c: Canvas, char, cx, cy, w, h, angle=0, stretch=(1.0, 1.0), tone=1.0, **kw):
    """An emoji fitted inside w x h points, turned by `angle`, scaled by `stretch` (x, y) and its
    colours multiplied by `tone` (below 1 darker)."""
    layer = placed(c, glyphs.emoji(char), cx, cy, w, h, angle, stretch)
    if tone != 1.0:
        r, g, b, a = layer.split()
        r, g, b = (band.point(lambda v: min(255, round(v * tone))) for band in (r, g, b))
        layer = Image.merge("RGBA", (r, g, b, a))
    sticker(c, layer, **kw)
    return layer


def outlined_text(c: Canvas, text, cx, cy, size, color=WHITE, outline_color=INK, outline=None, shadow=True):
    font = glyphs.sans_bold(size * c.s)
    outline = size * 0.12 if outline is None else outline
    body = c.text_mask(text, font, cx, cy, stroke=outline)
    if shadow:
        c.shadow(body, dy=size * 0.06, blur=size * 0.05, alpha=120)
    c.fill(body, outline_color)
    c.fill(c.text_mask(text, font, cx, cy), color)


def star_points(cx, cy, r_out, r_in=None, n=5, rotation=0.0):
    import math
    r_in = r_out * 0.5 if r_in is None else r_in
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi * i / n - math.pi / 2 + math.radians(rotation)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star(c: Canvas, cx, cy, r, rotation=0.0, roundness=0.08):
    """Mask of a plump five-pointed star with rounded tips."""
    m = c.poly_mask(star_points(cx, cy, r * (1 - roundness), r * 0.52, rotation=rotation))
    return c.grow(m, r * roundness)


def gold_star(c: Canvas, cx, cy, r, rotation=0.0, outline=None):
    outline = r * 0.07 if outline is None else outline
    m = rounded_star(c, cx, cy, r, rotation)
    c.shadow(m, dy=r * 0.06, blur=r * 0.06, alpha=120)
    c.fill(c.grow(m, outline), (176, 96, 10))
    c.fill(m, c.rgradient([(0, (255, 246, 160)), (0.55, GOLD), (1, (244, 160, 24))], cx, cy - r * 0.2, r * 1.2))
    # a bevel: the upper-left half of each arm a shade lighter
    inner = rounded_star(c, cx, cy - r * 0.04, r * 0.6, rotation)
    c.fill(c.soften(inner, r * 0.08), (255, 250, 200), 120)
    shine = c.ellipse_mask(cx - r * 0.42, cy - r * 0.5, cx - r * 0.08, cy - r * 0.28)
    c.fill(c.soften(shine, r * 0.04), WHITE, 160)
    return m
