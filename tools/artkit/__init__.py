"""The asset pipeline's drawing kit: every picture, atlas, font and sound of the game.

Everything here is drawn from code or rendered from system fonts (Noto Color Emoji, DejaVu), so a
rebuild on any Debian machine with the packages of tools/install-deps gives the same files.
Only Pillow and the standard library are used.
"""
