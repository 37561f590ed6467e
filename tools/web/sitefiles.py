"""What the browser build's site tools share: which files of the site are served as they are,
writing a file only when its bytes change (so a build that changed nothing leaves the site's
files, and their time stamps, alone), and pictures sent with a palette."""
import io
import os

# Compressed copies the server sends in place of a file, and a file being written.
DERIVED_SUFFIXES = (".gz", ".br", ".part")


def served_files(site):
    """The site's files as the page names them (relative, with "/"), sorted; no compressed copy."""
    names = []
    for folder, _, files in os.walk(site):
        for name in files:
            if name.startswith(".") or name.endswith(DERIVED_SUFFIXES):
                continue
            names.append(os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/"))
    return sorted(names)


def write_if_changed(path, data):
    """Writes `data` to `path` through a temporary file; False when the file already held it."""
    try:
        with open(path, "rb") as handle:
            if handle.read() == data:
                return False
    except FileNotFoundError:
        pass
    temporary = path + ".part"
    with open(temporary, "wb") as handle:
        handle.write(data)
    os.replace(temporary, path)
    return True


def palette_png(picture):
    """The picture (Pillow's) as PNG bytes with a palette of at most 256 colours: the octree
    quantizer with Floyd-Steinberg dithering, alpha kept."""
    from PIL import Image  # only the tools that draw or pack pictures need Pillow

    quantized = picture.convert("RGBA").quantize(256, method=Image.Quantize.FASTOCTREE,
                                                 dither=Image.Dither.FLOYDSTEINBERG)
    out = io.BytesIO()
    quantized.save(out, format="PNG", optimize=True)
    return out.getvalue()
