#!/usr/bin/python3
"""Draws the installed game's icons from the art pipeline's launch screen.

  icons.py --out SITE_DIR GENERATED_ASSET_DIR

The icon is the launch screen's middle, the chef in the sunburst, cut square from the largest
tier's picture and scaled to the sizes the web app manifest names (page/manifest.webmanifest).
The cut fills the whole square, so the same pictures serve as maskable icons: a launcher's mask
only takes off the sunburst's edge. Run with Debian's own interpreter, which has Pillow.
"""
import argparse
import os
import sys

from PIL import Image

sys.dont_write_bytecode = True  # keep the source tree clean: the build runs this from it
from sitefiles import palette_png, write_if_changed  # noqa: E402

SIZES = (192, 512)
# The launch screen's sunburst centre, as a share of its width and height (tools/artkit/scenes.py).
CENTRE = (0.5, 0.4)
# The square's side as a share of the picture's width: the chef and the ring of foods.
SIDE = 0.9


def icon_picture(launch):
    width, height = launch.size
    side = round(width * SIDE)
    left = round(width * CENTRE[0] - side / 2)
    top = round(height * CENTRE[1] - side / 2)
    return launch.convert("RGB").crop((left, top, left + side, top + side))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("assets")
    args = parser.parse_args()
    source = os.path.join(args.assets, "res", "ud", "launch_screen.png")
    try:
        launch = Image.open(source)
        launch.load()
    except OSError as error:
        sys.exit(f"icons.py: {source} cannot be read ({error}): build the assets first (kelo_assets)")
    square = icon_picture(launch)
    os.makedirs(args.out, exist_ok=True)
    for size in SIZES:
        write_if_changed(os.path.join(args.out, f"icon-{size}.png"), palette_png(square.resize((size, size), Image.LANCZOS)))


if __name__ == "__main__":
    main()
