#!/usr/bin/env python3
"""Packs the game's assets for the browser build (see hosts/web/AssetPacks.h for the format).

  pack.py --out SITE_DIR ASSET_DIR...

Every ASSET_DIR is laid over the ones before it, as the game's asset roots are. Files under
res/<tier>/ go to "res-<tier>.pack", everything else the game reads to "common.pack". Property
lists are converted to JSON on the way, as the browser build's engine reads them (it has no XML
library); the conversion follows engine/PropertyList.h: dict becomes an object, array an array,
string, date and data a string, integer and real a number, true and false a boolean.

The art tiers' pictures are sent with a palette of 256 colours (Pillow's octree quantizer with
Floyd-Steinberg dithering; alpha kept): about a fifth of the bytes, for a colour error of 2-3
levels in 255 on average, which the browser's download budget needs (bench/web/budgets.js). A
picture that would not get smaller stays as it is. Run with Debian's own interpreter, which has
Pillow.

Packs are rewritten only when their bytes change, so a build that changed no asset leaves them
(and their time stamps) alone; tools/web/compress.py makes their compressed copies.
"""
import argparse
import base64
import concurrent.futures
import datetime
import io
import json
import os
import plistlib
import struct
import sys

sys.dont_write_bytecode = True  # keep the source tree clean: the build runs this from it
from sitefiles import palette_png, write_if_changed  # noqa: E402

from PIL import Image  # noqa: E402

TIERS = ("md", "hd", "ud")
# Source-tree documents that the game never reads.
SKIPPED_SUFFIXES = (".md",)


def plist_value(value):
    if isinstance(value, dict):
        return {key: plist_value(item) for key, item in value.items()}
    if isinstance(value, list):
        return [plist_value(item) for item in value]
    if isinstance(value, bytes):
        return base64.b64encode(value).decode("ascii")
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y-%m-%dT%H:%M:%SZ")
    return value  # str, int, float, bool


def with_palette(path, data):
    """The PNG with at most 256 colours, or the PNG as it was when that is no smaller."""
    try:
        picture = Image.open(io.BytesIO(data))
        picture.load()
    except OSError as error:
        sys.exit(f"pack.py: {path} is not a picture: {error}")
    lighter = palette_png(picture)
    return lighter if len(lighter) < len(data) else data


def file_bytes(relative, path):
    with open(path, "rb") as handle:
        data = handle.read()
    if pack_of(relative) != "common.pack" and path.endswith(".png"):
        data = with_palette(path, data)
    if path.endswith(".plist"):
        try:
            value = plistlib.loads(data, fmt=plistlib.FMT_XML)
        except Exception as error:  # a broken sheet must fail the build, not the game
            sys.exit(f"pack.py: {path} is not a property list: {error}")
        data = json.dumps(plist_value(value), separators=(",", ":")).encode("utf-8")
    return data


def collect(roots):
    """Relative path -> absolute path, later roots winning."""
    files = {}
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                if name.startswith(".") or name.endswith(SKIPPED_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                files[os.path.relpath(path, root).replace(os.sep, "/")] = path
    return files


def pack_of(relative):
    parts = relative.split("/")
    if len(parts) > 2 and parts[0] == "res" and parts[1] in TIERS:
        return f"res-{parts[1]}.pack"
    return "common.pack"


def build_pack(entries, workers):
    index = []
    blobs = []
    ordered = sorted(entries)
    for (relative, _), data in zip(ordered, workers.map(file_bytes, *zip(*ordered))):
        index.append({"path": relative, "size": len(data)})
        blobs.append(data)
    header = json.dumps(index, separators=(",", ":")).encode("utf-8")
    return b"KPK1" + struct.pack("<I", len(header)) + header + b"".join(blobs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("roots", nargs="+")
    args = parser.parse_args()
    packs = {}
    for relative, path in collect(args.roots).items():
        packs.setdefault(pack_of(relative), []).append((relative, path))
    missing = [f"res-{tier}.pack" for tier in TIERS if f"res-{tier}.pack" not in packs]
    if missing:
        sys.exit(f"pack.py: no art for {', '.join(missing)}: build the assets first (kelo_assets)")
    os.makedirs(args.out, exist_ok=True)
    # As many workers as the asset pipeline takes (tools/build-web sets it), else one a core.
    jobs = os.environ.get("KELO_ASSET_JOBS", "")
    with concurrent.futures.ProcessPoolExecutor(int(jobs) if jobs.isdigit() and int(jobs) > 0 else None) as workers:
        built = {name: build_pack(entries, workers) for name, entries in sorted(packs.items())}
    for name, data in built.items():
        entries = packs[name]
        target = os.path.join(args.out, name)
        write_if_changed(target, data)
        print(f"pack.py: {name}: {len(entries)} files, {len(data)} bytes")


if __name__ == "__main__":
    main()
