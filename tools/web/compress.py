#!/usr/bin/env python3
"""Writes the compressed copies the game's server sends in place of the site's files.

  compress.py SITE_DIR

Every file the site serves gets NAME.gz (gzip -9) and NAME.br (Brotli, quality 11, Debian's
`brotli`) beside it; a copy newer than its file is left as it is, so only what a build changed is
compressed again. Both are made without time stamps or names inside, so the same bytes give the
same copies.
"""
import gzip
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean: the build runs this from it
from sitefiles import served_files, write_if_changed  # noqa: E402


def stale(copy, source):
    try:
        return os.path.getmtime(copy) < os.path.getmtime(source)
    except FileNotFoundError:
        return True


def brotli(data):
    try:
        return subprocess.run(["brotli", "-q", "11", "-c"], input=data, stdout=subprocess.PIPE, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"compress.py: brotli failed ({error}): tools/install-deps installs it")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    site = sys.argv[1]
    for name in served_files(site):
        path = os.path.join(site, name)
        data = None
        for suffix, compress in ((".gz", lambda d: gzip.compress(d, compresslevel=9, mtime=0)), (".br", brotli)):
            if not stale(path + suffix, path):
                continue
            if data is None:
                with open(path, "rb") as handle:
                    data = handle.read()
            if not write_if_changed(path + suffix, compress(data)):
                os.utime(path + suffix)  # same bytes, but now known to be up to date


if __name__ == "__main__":
    main()
