"""The level map's art: the level boxes, their stars, one picture per level, and the editor's
plain buttons."""
import math

from .canvas import Canvas, shade
from . import foods, style, widgets

MAPS = 4
LEVELS_PER_MAP = 15

# Each map has a theme: a badge colour and the foods its level pictures feature, in turn.
MAP_THEMES = {
    1: ((118, 190, 58), ["apple", "strawberry", "lemon", "avocado", "tomato"]),
    2: ((246, 146, 40), ["carrot", "corn", "cucumber", "eggplant", "lettuce", "onion", "pepper", "potato",
                         "pumpkin", "radish", "garlic", "bean"]),
    3: ((86, 160, 226), ["milk", "cheese", "egg", "rice", "sugar", "chocolade"]),
    4: ((214, 74, 60), ["meat", "steak", "sausage", "chicken", "fish"]),
}


def level_names():
    return [f"{m}_{l}_map.png" for m in range(1, MAPS + 1) for l in range(1, LEVELS_PER_MAP + 1)]


def featured_food(map_id, level_id):
    theme = MAP_THEMES[map_id][1]
    return theme[(level_id - 1) % len(theme)]


def paint_level(c: Canvas, map_id, level_id):
    """A round badge in the map's colour with the level's featured food; every fifth level, a
    milestone, gets a golden rim and a star."""
    color = MAP_THEMES[map_id][0]
    milestone = level_id % 5 == 0
    r = c.w / 2
    cx, cy = r, r
    disc = c.circle_mask(cx, cy, r * 0.9)
    c.shadow(disc, dy=2, blur=2.5, alpha=120)
    rim_color = style.GOLD if milestone else (255, 255, 255)
    c.fill(c.grow(disc, r * 0.07), shade(rim_color, 0.7) if milestone else (210, 190, 170))
    c.fill(disc, c.vgradient([shade(rim_color, 1.2), rim_color], cy - r, cy + r))
    inner = c.circle_mask(cx, cy, r * 0.78)
    c.fill(inner, c.rgradient([(0, shade(color, 1.45)), (0.7, color), (1, shade(color, 0.72))], cx, cy - r * 0.2, r))
    rays = []
    for i in range(12):
        a0 = 2 * math.pi * i / 12 + level_id * 0.2
        a1 = a0 + math.pi / 12
        rays.append(c.poly_mask([(cx, cy), (cx + math.cos(a0) * r, cy + math.sin(a0) * r),
                                 (cx + math.cos(a1) * r, cy + math.sin(a1) * r)]))
    c.fill(c.intersect(c.union(*rays), inner), (255, 255, 255), 45)
    food = Canvas(foods.FOOD_SIZE, foods.FOOD_SIZE, c.s)
    foods.paint_food(food, featured_food(map_id, level_id))
    size = r * 1.45
    c.paste(food.img, cx - size / 2, cy - size / 2 + r * 0.02, size, size)
    if milestone:
        style.gold_star(c, cx + r * 0.66, cy - r * 0.66, r * 0.28, outline=1.2)


def paint_box_frame(c: Canvas):
    """The level box's frame (160 x 160): a wooden border, open in the middle, with a white seal
    at the top left for the level's number."""
    outer = c.rect_mask(3, 3, 157, 157, 26)
    hole = c.rect_mask(13, 13, 147, 147, 18)
    ring = c.subtract(outer, hole)
    c.shadow(ring, dy=2, blur=1.5, alpha=120)
    c.fill(c.grow(ring, 1.5), style.WOOD_EDGE)
    c.fill(ring, c.vgradient([style.WOOD_LIGHT, style.WOOD, style.WOOD_DARK], 3, 157))
    c.fill(c.subtract(outer, c.shift(outer, 0, 2.5 * c.s)), (255, 230, 190), 150)
    c.fill(c.soften(c.subtract(c.grow(hole, 1), c.shift(hole, 0, 4 * c.s)), 2), style.SHADOW, 110)
    seal = c.circle_mask(19.2, 17.6, 17)
    c.shadow(seal, dy=1.5, blur=1.5, alpha=130)
    c.fill(c.grow(seal, 2), style.WOOD_EDGE)
    c.fill(seal, c.vgradient([(255, 255, 255), (246, 234, 212)], 0, 35))


def paint_box_ground(c: Canvas):
    """The level box's ground (160 x 160): nearly white, because the newest level tints it green."""
    m = c.rect_mask(4, 4, 156, 156, 24)
    c.fill(m, c.vgradient([(255, 255, 255), (250, 244, 232), (238, 226, 206)], 4, 156))
    c.fill(c.soften(c.circle_mask(80, 78, 52), 10), (255, 255, 255), 200)


def paint_small_star(c: Canvas):
    style.gold_star(c, c.w / 2, c.h / 2 + 1, c.w * 0.46, outline=c.w * 0.05)


def paint_editor_button(c: Canvas, color):
    """The editor's flat buttons: a development tool, so plain coloured plates."""
    m = c.rect_mask(2, 2, c.w - 2, c.h - 2, min(c.h * 0.22, 14))
    c.fill(c.grow(m, 1.5), shade(color, 0.5))
    c.fill(m, c.vgradient([shade(color, 1.2), color], 2, c.h - 2))


def paint_editor_close(c: Canvas):
    paint_editor_button(c, style.RED)
    k = c.w * 0.26
    cross = c.union(c.line_mask([(c.w / 2 - k, c.h / 2 - k), (c.w / 2 + k, c.h / 2 + k)], c.w * 0.12),
                    c.line_mask([(c.w / 2 + k, c.h / 2 - k), (c.w / 2 - k, c.h / 2 + k)], c.w * 0.12))
    c.fill(cross, (255, 255, 255))


def paint_editor_add(c: Canvas):
    widgets.paint_plus(c)
