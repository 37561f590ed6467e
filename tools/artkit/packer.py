"""MaxRects packing of frames onto one page per sheet, and the atlas property list.

A frame taller than it is wide (by a quarter) is always stored turned 90 degrees clockwise: the
atlas records the unrotated size and sets `rotated`, so a reader must turn it back.
"""
from dataclasses import dataclass
from xml.sax.saxutils import escape

MAX_PAGE = 2048
PADDING = 2  # transparent pixels around every frame, so filtering never bleeds a neighbour in


@dataclass
class Placement:
    name: str
    x: int
    y: int
    w: int  # unrotated size in pixels
    h: int
    rotated: bool


def should_rotate(w, h):
    return h > w * 1.25


class _MaxRects:
    def __init__(self, width, height):
        self.free = [(0, 0, width, height)]

    def insert(self, w, h):
        best = None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                score = (min(fw - w, fh - h), max(fw - w, fh - h))
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            return None
        _, x, y = best
        self._split(x, y, w, h)
        return x, y

    def _split(self, x, y, w, h):
        out = []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                out.append((fx, fy, fw, fh))
                continue
            if x > fx:
                out.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                out.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                out.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                out.append((fx, y + h, fw, fy + fh - y - h))
        # drop free rectangles contained in another
        out.sort(key=lambda r: -r[2] * r[3])
        kept = []
        for r in out:
            if not any(r[0] >= k[0] and r[1] >= k[1] and r[0] + r[2] <= k[0] + k[2] and r[1] + r[3] <= k[1] + k[3]
                       for k in kept):
                kept.append(r)
        self.free = kept


def _try_pack(sizes, width, height):
    """Places the frames (sorted largest first) on a width x height page; None if they do not fit."""
    bin_ = _MaxRects(width, height)
    out = []
    used_h = 0
    for name, w, h in sizes:
        rot = should_rotate(w, h)
        pw, ph = (h, w) if rot else (w, h)
        spot = bin_.insert(pw + PADDING, ph + PADDING)
        if spot is None:
            return None, 0
        x, y = spot
        out.append(Placement(name, x, y, w, h, rot))
        used_h = max(used_h, y + ph + PADDING)
    return out, used_h


def pack(sizes, max_page=MAX_PAGE):
    """Smallest page (multiples of 64 pixels) holding all frames; sizes are (name, w, h) pixels.

    Returns (placements, (page_w, page_h)) or None when nothing up to max_page fits.
    """
    order = sorted(sizes, key=lambda s: (-max(s[1], s[2]), -s[1] * s[2], s[0]))
    widest = max(min(w, h) if should_rotate(w, h) else w for _, w, h in sizes) + PADDING
    area = sum((w + PADDING) * (h + PADDING) for _, w, h in sizes)
    best = None
    width = max(64, -(-widest // 64) * 64)
    while width <= max_page:
        if width * max_page >= area:
            placed, used_h = _try_pack(order, width, max_page)
            if placed is not None:
                page = (width, max(64, -(-used_h // 64) * 64))
                if best is None or _page_cost(page) < _page_cost(best[1]):
                    best = (placed, page)
        width += 64 if width < 512 else 128
    return best


def _page_cost(page):
    # the smaller longest side first (GPUs limit a texture by it), then the smaller area
    return max(page), page[0] * page[1]


def plist(placements, page, texture):
    """The atlas in the XML property-list form, format 2, frames sorted by name."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "    <key>frames</key>", "    <dict>"]
    for p in sorted(placements, key=lambda p: p.name):
        lines += [f"        <key>{escape(p.name)}</key>", "        <dict>",
                  "            <key>frame</key>", f"            <string>{{{{{p.x},{p.y}}},{{{p.w},{p.h}}}}}</string>",
                  "            <key>offset</key>", "            <string>{0,0}</string>",
                  "            <key>rotated</key>", f"            <{'true' if p.rotated else 'false'}/>",
                  "            <key>sourceColorRect</key>", f"            <string>{{{{0,0}},{{{p.w},{p.h}}}}}</string>",
                  "            <key>sourceSize</key>", f"            <string>{{{p.w},{p.h}}}</string>",
                  "        </dict>"]
    lines += ["    </dict>", "    <key>metadata</key>", "    <dict>",
              "        <key>format</key>", "        <integer>2</integer>",
              "        <key>size</key>", f"        <string>{{{page[0]},{page[1]}}}</string>",
              "        <key>textureFileName</key>", f"        <string>{escape(texture)}</string>",
              "    </dict>", "</dict>", "</plist>", ""]
    return "\n".join(lines)
