"""Emoji and text glyphs from the system fonts.

Noto Color Emoji is a bitmap font with one strike: Pillow renders it only at size 109, which gives
pictures of about 136 x 128 pixels. Every emoji is rendered once at that size, cropped to its
visible pixels and scaled to where it is needed.
"""
import functools
import os

from PIL import Image, ImageDraw, ImageFont

FONT_DIRS = ("/usr/share/fonts/truetype",)
EMOJI_FONT = "noto/NotoColorEmoji.ttf"
EMOJI_STRIKE = 109
SANS_BOLD = "dejavu/DejaVuSans-Bold.ttf"
SERIF = "dejavu/DejaVuSerif.ttf"


def font_path(relative):
    for root in FONT_DIRS:
        path = os.path.join(root, relative)
        if os.path.exists(path):
            return path
    raise FileNotFoundError(f"font {relative} not found; run tools/install-deps")


@functools.lru_cache(maxsize=None)
def emoji(char):
    """The emoji as an RGBA image cropped to its visible pixels."""
    font = ImageFont.truetype(font_path(EMOJI_FONT), EMOJI_STRIKE)
    img = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(img).text((0, 0), char, font=font, embedded_color=True)
    bbox = img.getbbox()
    if bbox is None:
        raise ValueError(f"the emoji font has no picture for {char!r}")
    return img.crop(bbox)


@functools.lru_cache(maxsize=None)
def sans_bold(size_px):
    return ImageFont.truetype(font_path(SANS_BOLD), max(1, round(size_px)))

