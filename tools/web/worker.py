#!/usr/bin/env python3
"""Writes the site's service worker (sw.js) for the files the site holds now.

  worker.py --template page/sw.js --site SITE_DIR --shell NAME...

The worker (hosts/web/page/sw.js, which explains how it uses them) is given, in lines before its
own: FILES, every file the site serves (but sw.js itself and the compressed copies) with the
SHA-256 of its bytes; SHELL, the files the game needs before its first frame, fetched when the
worker installs; and BUILD, a hash of the whole list, which names the build's cache. A build that
changed no file writes the same worker, which the browser then does not install again.
"""
import argparse
import hashlib
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean: the build runs this from it
from sitefiles import served_files, write_if_changed  # noqa: E402

WORKER = "sw.js"


def file_hashes(site):
    hashes = {}
    for name in served_files(site):
        if name == WORKER:
            continue
        with open(os.path.join(site, name), "rb") as handle:
            hashes[name] = hashlib.sha256(handle.read()).hexdigest()
    return hashes


def worker_text(template, hashes, shell):
    build = hashlib.sha256(json.dumps(hashes, sort_keys=True).encode("utf-8")).hexdigest()[:16]
    header = (f"const BUILD = {json.dumps(build)};\n"
              f"const FILES = {json.dumps(hashes, sort_keys=True, indent=0)};\n"
              f"const SHELL = {json.dumps(shell)};\n")
    return header + template


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--template", required=True)
    parser.add_argument("--shell", nargs="+", required=True)
    parser.add_argument("--site", required=True)
    args = parser.parse_args()
    hashes = file_hashes(args.site)
    missing = [name for name in args.shell if name not in hashes]
    if missing:
        sys.exit(f"worker.py: the site has no {', '.join(missing)}")
    with open(args.template, encoding="utf-8") as handle:
        template = handle.read()
    write_if_changed(os.path.join(args.site, WORKER), worker_text(template, hashes, args.shell).encode("utf-8"))


if __name__ == "__main__":
    main()
