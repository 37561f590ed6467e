"""The full-screen pictures: the game's kitchen, the map's tablecloth and the launch screen.

The tablecloth and the launch screen are 540 x 960 points; the scenes cover-scale them, so a
taller or wider screen crops an edge and nothing important sits near one. The kitchen is taller,
540 x 1200: the game lays its board out on the 540 x 960 design centred on the screen and keeps
the picture's shelf under the mission plates, so a phone up to 20:9 sees more wall above and more
counter below instead of a zoomed kitchen.
"""
import math
import random

from PIL import Image

from .canvas import Canvas
from . import foods, style, textures

SCREEN = (540, 960)
GAME_BACKGROUND = (540, 1200)
# Where the 540 x 960 design's top edge lies in the kitchen picture; the game relies on it.
GAME_DESIGN_TOP = 120


def paint_game_background(c: Canvas):
    """A tiled kitchen wall with a shelf for the mission plates, above a wooden counter that holds
    the board."""
    # The mission plates stand on the shelf (their lower edge is 258 points below the design's top)
    # and their count signs hang in front of it; the board's frame covers the counter from 328 down.
    top = GAME_DESIGN_TOP
    shelf_y, counter_y = top + 250, top + 318
    bottom = GAME_BACKGROUND[1]
    c.fill(c.mask().point(lambda v: 255), c.vgradient([(255, 236, 200), (250, 214, 160)], 0, counter_y))
    c.img.alpha_composite(textures.wall_tiles(c, (255, 240, 214), (232, 200, 160), 54, 36, 0, counter_y))
    counter = c.rect_mask(0, counter_y, 540, bottom)
    c.shadow(counter, dy=-3, blur=5, alpha=120)
    c.fill(counter, textures.wood(c, (200, 138, 80), seed=3, planks=11, y0=counter_y, y1=bottom))
    board = c.rect_mask(-10, shelf_y, 550, shelf_y + 16)
    c.shadow(board, dy=7, blur=6, alpha=150)
    c.fill(board, c.vgradient([(176, 108, 54), (120, 70, 32)], shelf_y, shelf_y + 16))
    c.fill(c.rect_mask(-10, shelf_y, 550, shelf_y + 3), (255, 214, 160), 170)
    for x in (40, 500):  # shelf brackets
        c.fill(c.poly_mask([(x - 8, shelf_y + 16), (x + 8, shelf_y + 16), (x, shelf_y + 40)]), (110, 64, 30))
    vignette = c.rgradient([(0, (0, 0, 0, 0)), (0.75, (0, 0, 0, 0)), (1, (60, 24, 0, 120))], 270, top + 480, 720)
    c.img.alpha_composite(vignette)


def paint_map_background(c: Canvas):
    """A checked tablecloth with a soft light in the middle, behind the grid of level boxes."""
    c.img.alpha_composite(textures.gingham(c, (224, 92, 70), (255, 244, 226), 30))
    rnd = random.Random(5)
    for _ in range(40):  # a few crumbs and herbs lying on the cloth
        x, y = rnd.uniform(0, 540), rnd.uniform(0, 960)
        if rnd.random() < 0.5:
            c.fill(c.ellipse_mask(x, y, x + rnd.uniform(3, 6), y + rnd.uniform(2, 4)), (214, 170, 110), 150)
        else:
            a = rnd.uniform(0, math.pi)
            leaf = c.line_mask([(x, y), (x + 7 * math.cos(a), y + 7 * math.sin(a))], 3)
            c.fill(leaf, (98, 150, 60), 150)
    c.img.alpha_composite(c.rgradient([(0, (255, 255, 240, 90)), (0.6, (255, 255, 240, 0)), (1, (80, 30, 10, 110))],
                                      270, 480, 620))


def paint_launch(c: Canvas):
    """Sunburst, the name on a ribbon, the chef and a ring of foods; the lower fifth stays calm and
    dark, where the splash writes its tip and the entrance puts its buttons."""
    from . import chef
    w, h = SCREEN
    c.fill(c.mask().point(lambda v: 255), c.vgradient([(255, 196, 80), (246, 120, 30), (200, 70, 20)], 0, h))
    cx, cy = w / 2, h * 0.4
    rays = []
    for i in range(24):
        a0 = 2 * math.pi * i / 24
        a1 = a0 + math.pi / 24
        rays.append(c.poly_mask([(cx, cy), (cx + math.cos(a0) * 900, cy + math.sin(a0) * 900),
                                 (cx + math.cos(a1) * 900, cy + math.sin(a1) * 900)]))
    c.fill(c.union(*rays), (255, 240, 190), 60)
    c.fill(c.soften(c.circle_mask(cx, cy, 170), 60), (255, 250, 220), 200)
    ring = ["tomato", "cheese", "carrot", "apple", "fish", "corn", "strawberry", "eggplant", "egg", "lemon"]
    for i, name in enumerate(ring):
        a = 2 * math.pi * i / len(ring) - math.pi / 2 + 0.3
        fx, fy = cx + math.cos(a) * 212, cy + 10 + math.sin(a) * 200
        food = Canvas(foods.FOOD_SIZE, foods.FOOD_SIZE, c.s)
        foods.paint_food(food, name)
        c.paste(food.img, fx - 45, fy - 45, 90, 90)
    figure = Canvas(chef.W, chef.H, c.s)
    for layer in chef.SUCCESS_LAYERS[:4]:
        layer(figure)
    k = 1.15
    c.paste(figure.img, cx - chef.W * k / 2, cy - chef.H * k * 0.47, chef.W * k, chef.H * k)
    counter_top = h * 0.7
    counter = c.rect_mask(0, counter_top, w, h)
    c.shadow(counter, dy=-4, blur=8, alpha=140)
    c.fill(counter, textures.wood(c, (120, 72, 38), seed=9, planks=6, y0=counter_top, y1=h))
    c.fill(c.rect_mask(0, counter_top, w, counter_top + 4), (255, 210, 150), 150)
    for name, fx, ang in (("bean", 60, -10), ("garlic", 128, 8), ("pepper", 412, -16), ("onion", 480, 6)):
        food = Canvas(foods.FOOD_SIZE, foods.FOOD_SIZE, c.s)
        foods.paint_food(food, name)
        c.paste(food.img.rotate(ang, resample=Image.BICUBIC), fx - 36, h * 0.905 - 36, 72, 72)
    title_y = h * 0.1
    plate = c.rect_mask(60, title_y - 50, w - 60, title_y + 56, 40)
    style.glossy(c, plate, style.RED, depth=8, outline=3, outline_color=(255, 255, 255))
    style.outlined_text(c, "Kelo Tile", cx, title_y, 64, color=(255, 255, 255), outline_color=style.RED_DARK,
                        outline=5)
