#!/usr/bin/python3
"""Composes contact sheets and mock screens from the generated atlases, for looking at the art.

    /usr/bin/python3 tools/preview_assets.py --res build/assets/res --tier ud --out /some/dir

It reads the property lists back (rotated frames included), so it also shows that every frame
comes out of its page the right way up. Mock screens follow the game's layout on the 540 x 960
design screen, with y measured upwards as the game does.
"""
import argparse
import os
import re

from PIL import Image, ImageDraw, ImageFont

TIERS = {"md": 1.0, "hd": 1.5, "ud": 2.0}
SHEETS = ["mapScene", "foods", "foods2", "veggies", "ingameComponents"]
FRAME_RE = re.compile(r"<key>([^<]+)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}"
                      r"</string>.*?<key>rotated</key>\s*<(true|false)/>", re.S)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def load_frames(res, tier):
    frames = {}
    for sheet in SHEETS:
        base = os.path.join(res, tier, "sheets", sheet)
        page = Image.open(base + ".png").convert("RGBA")
        text = open(base + ".plist").read()
        for name, x, y, w, h, rot in FRAME_RE.findall(text):
            x, y, w, h = map(int, (x, y, w, h))
            if rot == "true":
                img = page.crop((x, y, x + h, y + w)).transpose(Image.ROTATE_90)
            else:
                img = page.crop((x, y, x + w, y + h))
            frames[name] = (img, sheet)
    return frames


class Screen:
    """A 540 x 960 design screen drawn at the tier's scale; positions are y-up like the game's."""

    def __init__(self, frames, scale, background=None, size=(540, 960)):
        self.frames, self.s, self.size = frames, scale, size
        self.img = Image.new("RGBA", (round(size[0] * scale), round(size[1] * scale)), (231, 123, 12, 255))
        if background:
            bg = Image.open(background).convert("RGBA").resize(self.img.size, Image.LANCZOS)
            self.img.alpha_composite(bg)

    def put(self, name, x, y, w=None, h=None, anchor=(0.5, 0.5), alpha=255, fit=False, scale=None):
        """Draws a frame: at its own size, scaled by `scale`, stretched to w x h, or fitted inside."""
        img = self.frames[name][0]
        nat_w, nat_h = img.width / self.s, img.height / self.s
        if scale is not None:
            w, h = nat_w * scale, nat_h * scale
        elif w is None:
            w, h = nat_w, nat_h
        elif fit:
            k = min(w / nat_w, h / nat_h)
            w, h = nat_w * k, nat_h * k
        pw, ph = max(1, round(w * self.s)), max(1, round(h * self.s))
        img = img.resize((pw, ph), Image.LANCZOS)
        if alpha < 255:
            img.putalpha(img.getchannel("A").point(lambda v: v * alpha // 255))
        left = (x - anchor[0] * w) * self.s
        top = (self.size[1] - y - (1 - anchor[1]) * h) * self.s
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(img, (round(left), round(top)))
        self.img.alpha_composite(layer)

    def text(self, text, x, y, size, color=(255, 255, 255)):
        font = ImageFont.truetype(FONT, round(size * self.s))
        ImageDraw.Draw(self.img).text((x * self.s, (self.size[1] - y) * self.s), text, font=font, fill=color,
                                      anchor="mm")

    def dim(self, alpha):
        self.img.alpha_composite(Image.new("RGBA", self.img.size, (12, 12, 12, alpha)))


RED = (225, 100, 65)
BOARD = [["tomato", "apple", "cheese", "carrot", "fish", "egg"], ["corn", "tomato", "radish", "sugar", "milk", "steak"],
         ["pumpkin", "bean", "tomato", "lemon", "rice", "sausage"], ["chicken", "garlic", "onion", "tomato", "meat", "pepper"],
         ["lettuce", "potato", "eggplant", "cucumber", "strawberry", "avocado"],
         ["chocolade", "apple", "cheese", "carrot", "fish", "egg"]]


def game_screen(frames, res, tier, s):
    sc = Screen(frames, s, os.path.join(res, tier, "gameBg.png"))
    W, H = 540, 960
    tile = (W - 20) * 0.16
    step = (W - 20) / 6
    sc.put("ingame_window.png", 0, tile * 1.1, W, W, anchor=(0, 0))
    for i in range(6):
        for j in range(6):
            cx, cy = 10 + step * (i + 0.5), tile * 1.2 + step * (j + 0.5)
            food = BOARD[j][i]
            selected = (i, j) in ((2, 2), (2, 3), (2, 4))
            sc.put("bg_selected.png" if selected else "bg.png", cx, cy, tile * 0.95 * 0.95, tile * 0.95 * 0.95)
            sc.put(food + ".png", cx, cy, scale=0.8 * 0.95 * (1.05 / 0.8 if selected else 1))
            if (i, j) in ((0, 0), (4, 3)):
                sc.put("effectRotten.png", cx, cy, tile * 0.95, tile * 0.95, alpha=160)
            if (i, j) in ((5, 1), (1, 4)):
                sc.put("recycle.png", cx, cy, tile * 0.95, tile * 0.95, alpha=160)
    bw, bh = W * 0.45, W * 0.14
    for x, anchor, fill in ((10, (0, 1), "time_flow.png"), (W - 10, (1, 1), "star_flow.png")):
        left = x - anchor[0] * bw
        img = frames[fill][0]
        k = bw / (img.width / s)
        sc.put(fill, left, H - 5 - bh / 2, scale=k, anchor=(0, 0.5))
    sc.put("clock.png", 10 + bh * 0.25, H - 5 - bh / 2, bh * 0.85, bh, fit=True)
    sc.text("42", 10 + bw / 2, H - 5 - bh / 2, 35, RED)
    sx = W - 10 - bw
    for frac in (100 / 320, 200 / 320, 300 / 320):
        sc.put("star_line.png", sx + bw * frac, H - 5, bh * 0.3, bh * 1.2, anchor=(0.5, 1), fit=True)
    sc.text("216", sx + bw / 2, H - 5 - bh / 2, 28, RED)
    mw, mh = W * 0.3, W * 0.4
    for k, (obj, count) in enumerate((("tomato", "3/10"), ("square", "1/2"), ("cheese", "8/8"))):
        x, y = W * (0.33 * k + 0.17), H * 0.9 - W * 0.2
        left, bottom = x - mw / 2, y - mh / 2
        sc.put("goalBall.png", left + mw / 2, bottom + mh - mw / 2, mw, mw)
        sc.put(obj + ".png", left + mw / 2, bottom + mh - mw / 2, mw * 0.8, mw * 0.8, fit=True)
        if k == 2:
            sc.put("goalDone.png", left + mw, bottom + mh - mw, mw * 0.5, mw * 0.5, anchor=(1, 0), fit=True)
        sc.put("goalBallTxt.png", left, bottom, mw, mw * 0.3, anchor=(0, 0), fit=True)
        sc.text(count, left + mw / 2, bottom + mw * 0.15, 22)
    sc.put("menuButton.png", 10 + tile / 2, 5 + tile / 2, tile, tile)
    sc.put("soundButton.png", 10 + tile * 1.5, 5 + tile / 2, tile * 0.8, tile * 0.8)
    sc.put("close_popup.png", 10 + tile * 2.5, 5 + tile / 2, tile * 0.8, tile * 0.8)
    sc.put("hand.png", 10 + step * 2.5, tile * 1.2 + step * 4.5, W * 0.16, W * 0.22, anchor=(0.4, 0.9))
    return sc


def map_screen(frames, res, tier, s):
    sc = Screen(frames, s, os.path.join(res, tier, "mapBg.png"))
    W, H = 530, 950
    box = 0.3 * W
    for i in range(15):
        m, l = 1 + i // 15, 1 + i % 15
        x = 5 + (i % 3) * 0.333 * W + 0.017 * W
        y = 5 + 960 - (i // 3 + 1) * 0.33 * W - 0.1 * H
        sc.put("frameBg.png", x + box / 2, y + box / 2, box * 0.99, box * 0.99)
        sc.put("frame.png", x + box / 2, y + box / 2, box, box)
        sc.text(str(i + 1), x + box * 0.12, y + box * 0.89, 28 * 0.8, RED)
        sc.put(f"{m}_{l}_map.png", x + box / 2, y + box / 2, box * 0.6, box * 0.6, alpha=255 if i < 8 else 110)
        if i < 8:
            for k in range(3):
                sc.put("star.png", x + 0.25 * box + 0.25 * box * k, y + 0.08 * box, 0.25 * box, 0.25 * box,
                       alpha=255 if k < 2 else 90)
    for x, bg, icon in ((960 * 0.13, "redBar1.png", "pan.png"), (540 - 960 * 0.13, "redBar2.png", "gem.png")):
        w, h = 960 * 0.25, 960 * 0.0833
        sc.put(bg, x, 960 * 0.94, w, h)
        left, bottom = x - w / 2, 960 * 0.94 - h / 2
        if icon == "pan.png":
            sc.put(icon, left + h / 2, bottom + h / 2, h * 0.62, h * 0.78)
            sc.put("plusButton.png", left + w - h / 2 - 5, bottom + h / 2, h * 0.72, h * 0.72)
            sc.text("5", x, bottom + h / 2, 28)
        else:
            sc.put(icon, left + w - h / 2 - 5, bottom + h / 2, h * 0.48, h * 0.84)
            sc.text("120", x, bottom + h / 2, 28)
    s_ = 96
    for k, name in enumerate(("menuButton.png", "friendsButton.png", "soundButton.png", "fbButton.png")):
        size = s_ if k == 0 else s_ * 0.8
        sc.put(name, s_ / 2 * (2 * k + 1), 960 * 0.06, size, size)
    return sc


def dialog(sc, window, w, h, cx=270, cy=480):
    sc.dim(215)
    sc.put(window, cx, cy, w, h)
    return cx - w / 2, cy - h / 2


def details_screen(frames, res, tier, s):
    sc = map_screen(frames, res, tier, s)
    W, H = 540 * 0.96, 540 * 1.2
    x0, y0 = dialog(sc, "play_window.png", W, H)
    P = lambda fx, fy: (x0 + W * fx, y0 + H * fy)
    sc.text("Collect 10 tomatoes!", *P(0.5, 1.1), 30)
    sc.put("1_3_map.png", *P(0.5, 0.68), W * 0.5, W * 0.5)
    sc.put("title.png", *P(0.5, 0.9), H * 0.5, H * 0.125)
    sc.text("Lemon Grove", *P(0.5, 0.9), 24, RED)
    for k, obj in enumerate(("tomato", "square", "lemon")):
        sc.put("mission_ingredients.png", *P(0.3 + 0.2 * k, 0.45), W * 0.16, W * 0.16)
        sc.put(obj + ".png", *P(0.3 + 0.2 * k, 0.45), W * 0.16, W * 0.16)
        sc.text("x10", *P(0.3 + 0.2 * k, 0.36), 22, RED)
    sc.put("clock.png", *P(0.1, 0.08), W * 0.16, W * 0.2)
    sc.put("play_button.png", *P(0.5, 0.23), W * 0.55, W * 0.2)
    sc.text("PLAY", *P(0.5, 0.23 + 0.005), 35 * (W * 0.55) / (frames["play_button.png"][0].width / s))
    sc.put("close_popup.png", *P(0.93, 0.94), W * 0.12, W * 0.12)
    sc.put("hand.png", *P(0.3, 0.45), W * 0.2, W * 0.26, anchor=(0.4, 0.9))
    return sc


def end_screen(frames, res, tier, s, success):
    sc = game_screen(frames, res, tier, s)
    W = 540 * 0.95
    H = 540 * (1.24 if success else 1.4)
    x0, y0 = dialog(sc, "play_window.png" if success else "popup_bg.png", W, H)
    P = lambda fx, fy: (x0 + W * fx, y0 + H * fy)
    if success:
        sc.put("chief_bg.png", *P(0.49, 0.67), W * 0.4, W * 0.4)
        for n in range(1, 6):
            sc.put(f"1_{n}.png", *P(0.5, 0.69), W * 0.45, W * 0.52)
        sc.text("Well done! Level 3 is yours.", *P(0.5, 0.42), 24, RED)
        sc.put("play_button.png", *P(0.5, 0.25), W * 0.66, W * 0.24)
        sc.text("CONTINUE", *P(0.5, 0.255), 35 * 0.66 * W / 280)
        sc.put("close_popup.png", *P(0.93, 0.94), W * 0.12, W * 0.12)
        for i, (fx, ww, hh) in enumerate(((0.14, 0.3, 0.34), (0.5, 0.46, 0.44), (0.86, 0.3, 0.34))):
            sc.put(f"star_{i + 1}.png", x0 + W * fx, y0, W * ww, W * hh, alpha=255 if i < 2 else 120)
    else:
        sc.put("chief_bg.png", *P(0.49, 0.77), W * 0.4, W * 0.4)
        for n in range(1, 7):
            sc.put(f"2_{n}.png", *P(0.5, 0.79), W * 0.45, W * 0.52)
        for k, (obj, txt) in enumerate((("tomato", "7/10"), ("fish", "2/6"), ("stick", "1/3"))):
            cx, cy = P(0.25 + 0.25 * k, 0.54)
            ow, oh = W * 0.2, W * 0.25
            sc.put("bg_veggie.png", cx, cy + oh / 2 - ow / 2, ow, ow)
            sc.put(obj + ".png", cx, cy + oh / 2 - ow / 2, ow, ow)
            sc.text(txt, cx, cy - oh / 2 + 10, 22)
        sc.put("play_button.png", *P(0.5, 0.36), W * 0.66, W * 0.24)
        sc.text("TRY AGAIN", *P(0.5, 0.365), 35 * 0.66 * W / 280)
        for i, (name, cap) in enumerate((("video_packet.png", "3 s"), ("average_packet.png", "5 s"),
                                         ("big_packet.png", "10 s"))):
            cx, cy = P(0.25 + 0.25 * i, 0.19)
            ow, oh = W * 0.2, W * 0.25
            sc.put(name, cx, cy + oh / 2 - ow / 2, ow, ow)
            sc.text(cap, cx, cy - oh / 2 + 10, 22)
        sc.put("close_popup.png", *P(0.93, 0.95), W * 0.12, W * 0.12)
    return sc


def small_dialogs(frames, res, tier, s):
    sc = Screen(frames, s, os.path.join(res, tier, "launch_screen.png"))
    sc.text("Tip: a T of four collects the FATMAN!", 270, 960 * 0.2, 24)
    W, H = 540 * 0.84, 540 * 0.58
    sc.put("popup_warning.png", 270, 760, W, H)
    sc.text("Not enough salt!", 270, 760 - H / 2 + H * 0.65, 28, RED)
    sc.put("play_button.png", 270, 760 - H / 2 + H * 0.23, W * 0.55, W * 0.2)
    sc.text("OK", 270, 760 - H / 2 + H * 0.235, 35 * 0.55 * W / 280)
    W, H = 540 * 0.8, 540
    x0, y0 = 270 - W / 2, 350 - H / 2
    sc.put("play_window.png", 270, 350, W, H)
    sc.put("unfill_pan.png", x0 + W * 0.5, y0 + H * 0.7, W * 0.6, W * 0.6)
    sc.text("Fill your pans", x0 + W * 0.5, y0 + H * 0.45, 28, RED)
    sc.put("bttn_fill.png", x0 + W * 0.5, y0 + H * 0.23, W * 0.6, W * 0.4)
    sc.text("18 GRAM", x0 + W * 0.5, y0 + H * 0.23, 35 * 0.6 * W / 260)
    sc.put("close_popup.png", x0 + W * 0.93, y0 + H * 0.94, W * 0.12, W * 0.12)
    sc.put("wood_asset.png", 297, 108)
    sc.text("Drag over four", 297 - 216 + 432 * 0.7, 108 - 108 + 216 * 0.55 + 14, 28)
    sc.text("tomatoes!", 297 - 216 + 432 * 0.7, 108 - 108 + 216 * 0.55 - 20, 28)
    return sc


def contact_sheet(frames, sheet, s):
    names = sorted(n for n, (_, sh) in frames.items() if sh == sheet)
    cell = 200
    cols = 8
    rows = (len(names) + cols - 1) // cols
    img = Image.new("RGBA", (cols * cell, rows * (cell + 20)), (120, 150, 170, 255))
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(FONT, 13)
    for i, n in enumerate(names):
        fr = frames[n][0]
        k = min((cell - 10) / fr.width, (cell - 10) / fr.height, 1.0)
        fr = fr.resize((max(1, round(fr.width * k)), max(1, round(fr.height * k))), Image.LANCZOS)
        x, y = (i % cols) * cell, (i // cols) * (cell + 20)
        d.rectangle([x + 2, y + 2, x + cell - 2, y + cell - 2], fill=(200, 210, 220, 255))
        img.alpha_composite(fr, (x + (cell - fr.width) // 2, y + (cell - fr.height) // 2))
        d.text((x + cell // 2, y + cell + 8), n, font=font, fill=(255, 255, 255), anchor="mm")
    return img


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", required=True)
    ap.add_argument("--tier", default="ud", choices=TIERS)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    frames = load_frames(args.res, args.tier)
    s = TIERS[args.tier]
    for sheet in SHEETS:
        contact_sheet(frames, sheet, s).save(os.path.join(args.out, f"sheet_{sheet}.png"))
    screens = {"game": game_screen(frames, args.res, args.tier, s), "map": map_screen(frames, args.res, args.tier, s),
               "details": details_screen(frames, args.res, args.tier, s),
               "win": end_screen(frames, args.res, args.tier, s, True),
               "fail": end_screen(frames, args.res, args.tier, s, False),
               "dialogs": small_dialogs(frames, args.res, args.tier, s)}
    for name, sc in screens.items():
        sc.img.convert("RGB").save(os.path.join(args.out, f"screen_{name}.png"))


if __name__ == "__main__":
    main()
