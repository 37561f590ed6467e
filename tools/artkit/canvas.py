"""A supersampled RGBA drawing surface addressed in design points.

Painters draw in the 540 x 960 design space; the canvas maps points to pixels with its scale, so a
painter runs unchanged for every tier. Pillow draws without anti-aliasing, so callers render at
twice the final pixel size and let `finish` downsample.

Masks are 'L' images the size of the canvas; every fill goes through one, so shadows, outlines and
gradients combine freely.
"""
from PIL import Image, ImageChops, ImageDraw, ImageFilter



def rgba(color, alpha=None):
    """Colour with an alpha; `alpha` (0..255) overrides the colour's own."""
    if len(color) == 3:
        color = (*color, 255)
    if alpha is not None:
        color = (*color[:3], alpha)
    return tuple(int(c) for c in color)


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1)."""
    a, b = rgba(a), rgba(b)
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def shade(color, factor):
    """Darker (factor < 1) or lighter (factor > 1, towards white) version of a colour."""
    c = rgba(color)
    if factor <= 1:
        return (*(round(v * factor) for v in c[:3]), c[3])
    return mix(c, (255, 255, 255, c[3]), min(1.0, factor - 1))


class Canvas:
    def __init__(self, width, height, scale):
        self.w, self.h, self.s = width, height, scale
        self.size = (max(1, round(width * scale)), max(1, round(height * scale)))
        self.img = Image.new("RGBA", self.size, (0, 0, 0, 0))

    # -- geometry -------------------------------------------------------------------------------

    def box(self, x0, y0, x1, y1):
        s = self.s
        return [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]

    def pts(self, points):
        return [(x * self.s, y * self.s) for x, y in points]

    # -- masks ----------------------------------------------------------------------------------

    def mask(self):
        return Image.new("L", self.size, 0)

    def rect_mask(self, x0, y0, x1, y1, radius=0):
        m = self.mask()
        ImageDraw.Draw(m).rounded_rectangle(self.box(x0, y0, x1, y1), radius=radius * self.s, fill=255)
        return m

    def ellipse_mask(self, x0, y0, x1, y1):
        m = self.mask()
        ImageDraw.Draw(m).ellipse(self.box(x0, y0, x1, y1), fill=255)
        return m

    def circle_mask(self, cx, cy, r):
        return self.ellipse_mask(cx - r, cy - r, cx + r, cy + r)

    def poly_mask(self, points):
        m = self.mask()
        ImageDraw.Draw(m).polygon(self.pts(points), fill=255)
        return m

    def line_mask(self, points, width, round_caps=True):
        m = self.mask()
        d = ImageDraw.Draw(m)
        p = self.pts(points)
        d.line(p, fill=255, width=max(1, round(width * self.s)), joint="curve")
        if round_caps:
            r = width * self.s / 2
            for x, y in (p[0], p[-1]):
                d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return m

    def arc_mask(self, x0, y0, x1, y1, start, end, width):
        m = self.mask()
        ImageDraw.Draw(m).arc(self.box(x0, y0, x1, y1), start, end, fill=255,
                              width=max(1, round(width * self.s)))
        return m

    def text_mask(self, text, font, cx, cy, stroke=0):
        """Mask of a text centred on (cx, cy); font is a Pillow font sized in pixels."""
        m = self.mask()
        ImageDraw.Draw(m).text((cx * self.s, cy * self.s), text, font=font, fill=255, anchor="mm",
                               stroke_width=round(stroke * self.s), stroke_fill=255)
        return m

    @staticmethod
    def union(*masks):
        out = masks[0]
        for m in masks[1:]:
            out = ImageChops.lighter(out, m)
        return out

    @staticmethod
    def intersect(a, b):
        return ImageChops.multiply(a, b)

    @staticmethod
    def subtract(a, b):
        return ImageChops.subtract(a, b)

    def grow(self, mask, amount):
        """Mask widened by about `amount` points, with rounded corners (blur, then threshold)."""
        r = max(1.0, amount * self.s)
        small = 4 if r > 12 else 1  # blur a reduced copy: wide outlines cost too much at full size
        m = mask if small == 1 else mask.resize((self.size[0] // small, self.size[1] // small), Image.BILINEAR)
        m = m.filter(ImageFilter.GaussianBlur(r / small / 2))
        m = m.point(lambda v: 255 if v > 8 else v * 32)
        return m if small == 1 else m.resize(self.size, Image.BILINEAR)

    def soften(self, mask, amount):
        r = amount * self.s
        if r < 0.5:
            return mask
        small = 4 if r > 8 else 1
        m = mask if small == 1 else mask.resize((max(1, self.size[0] // small), max(1, self.size[1] // small)), Image.BILINEAR)
        m = m.filter(ImageFilter.GaussianBlur(r / small))
        return m if small == 1 else m.resize(self.size, Image.BILINEAR)

    @staticmethod
    def shift(mask, dx_px, dy_px):
        """The mask moved by whole pixels; what leaves the canvas is gone (no wrapping)."""
        out = Image.new(mask.mode, mask.size, 0)
        out.paste(mask, (round(dx_px), round(dy_px)))
        return out

    # -- paints ---------------------------------------------------------------------------------

    def solid(self, color):
        return Image.new("RGBA", self.size, rgba(color))

    def vgradient(self, stops, y0=0, y1=None):
        """Vertical gradient over [y0, y1] (points); stops are (t, colour) or plain colours."""
        y1 = self.h if y1 is None else y1
        stops = _normalise_stops(stops)
        h = self.size[1]
        column = Image.new("RGBA", (1, h))
        a, b = y0 * self.s, max(y0 * self.s + 1, y1 * self.s)
        column.putdata([_sample(stops, (y - a) / (b - a)) for y in range(h)])
        return column.resize(self.size, Image.NEAREST)

    def rgradient(self, stops, cx, cy, r):
        """Radial gradient centred on (cx, cy) reaching the last stop at radius r (points)."""
        stops = _normalise_stops(stops)
        lut = [_sample(stops, i / 255) for i in range(256)]
        base = Image.radial_gradient("L")  # 256 x 256, 0 in the centre, 255 at radius 128
        size = max(2, round(2 * r * self.s * 128 / 127))
        g = base.resize((size, size), Image.BILINEAR)
        layer = Image.new("L", self.size, 255)
        layer.paste(g, (round(cx * self.s - size / 2), round(cy * self.s - size / 2)))
        bands = [layer.point([c[i] for c in lut]) for i in range(4)]
        return Image.merge("RGBA", bands)

    # -- drawing --------------------------------------------------------------------------------

    def fill(self, mask, paint, alpha=255):
        """Composite `paint` (a colour or an RGBA image) through `mask` at `alpha` (0..255)."""
        layer = paint if isinstance(paint, Image.Image) else self.solid(paint)
        a = layer.getchannel("A")
        m = ImageChops.multiply(a, mask)
        if alpha < 255:
            m = m.point(lambda v: v * alpha // 255)
        layer = layer.copy()
        layer.putalpha(m)
        self.img.alpha_composite(layer)

    def shadow(self, mask, dx=0, dy=3, blur=4, color=(60, 30, 10), alpha=110):
        m = self.shift(mask, dx * self.s, dy * self.s)
        self.fill(self.soften(m, blur), color, alpha)

    def paste(self, image, x, y, w, h):
        """Paste an RGBA image with its top-left at (x, y) points, resized to w x h points."""
        image = image.resize((max(1, round(w * self.s)), max(1, round(h * self.s))), Image.LANCZOS)
        layer = Image.new("RGBA", self.size, (0, 0, 0, 0))
        layer.paste(image, (round(x * self.s), round(y * self.s)))
        self.img.alpha_composite(layer)

    def finish(self, size):
        """The picture downsampled to `size` pixels (the supersampling pays off here)."""
        return self.img.resize(size, Image.LANCZOS) if size != self.size else self.img


def _normalise_stops(stops):
    if not (len(stops[0]) == 2 and isinstance(stops[0][1], tuple)):
        n = len(stops) - 1
        stops = [(i / n, c) for i, c in enumerate(stops)]
    return [(t, rgba(c)) for t, c in stops]


def _sample(stops, t):
    t = min(1.0, max(0.0, t))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, 0 if t1 == t0 else (t - t0) / (t1 - t0))
    return stops[-1][1]


def placed(canvas, image, cx, cy, w, h, angle=0, stretch=(1.0, 1.0)):
    """A canvas-sized layer holding `image` fitted inside w x h points, centred on (cx, cy), then
    scaled by `stretch` (x, y) about its centre."""
    if angle:
        image = image.rotate(angle, resample=Image.BICUBIC, expand=True)
    k = min(w * canvas.s / image.width, h * canvas.s / image.height)
    size = (max(1, round(image.width * k * stretch[0])), max(1, round(image.height * k * stretch[1])))
    layer = Image.new("RGBA", canvas.size, (0, 0, 0, 0))
    layer.paste(image.resize(size, Image.LANCZOS),
                (round(cx * canvas.s - size[0] / 2), round(cy * canvas.s - size[1] / 2)))
    return layer
