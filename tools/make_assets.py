#!/usr/bin/python3
"""Builds the game's generated assets (art tiers, atlases, fonts, sounds) into <out>/res/.

Run with Debian's own interpreter, which has Pillow: /usr/bin/python3 tools/make_assets.py --out DIR
The build runs it through the `kelo_assets` target whenever a script under tools/ changes.
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean: the build runs this from it
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artkit import build  # noqa: E402


def asked_jobs(text):
    """A worker count from the environment; 0 (one per core) when it names none."""
    try:
        return max(0, int(text))
    except ValueError:
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder that receives res/")
    parser.add_argument("--jobs", type=int, default=0, help="worker processes (default: $KELO_ASSET_JOBS, else one per usable core)")
    parser.add_argument("--stamp", help="file touched after a successful run")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    jobs = args.jobs or asked_jobs(os.environ.get("KELO_ASSET_JOBS", ""))
    build.run(args.out, jobs=jobs if jobs > 0 else None)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("done\n")


if __name__ == "__main__":
    main()
