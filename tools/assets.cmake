# The generated assets: art tiers, sprite-sheet atlases, fonts and sounds, drawn by the Python
# pipeline in tools/ into ${KELO_GENERATED_ASSET_DIR}/res. It runs only when one of its scripts
# changes (or its output was deleted), and never downloads anything: every source is a Debian
# package that tools/install-deps installs.
set(KELO_ASSET_PYTHON "/usr/bin/python3" CACHE FILEPATH
    "Python with Pillow for the asset pipeline (Debian's own interpreter has python3-pil)")
set(KELO_ASSET_JOBS "0" CACHE STRING "Worker processes of the asset pipeline (0: one per core)")

file(GLOB KELO_ASSET_SCRIPTS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/make_assets.py
  ${CMAKE_CURRENT_SOURCE_DIR}/artkit/*.py
  ${CMAKE_CURRENT_SOURCE_DIR}/artkit/*.txt)

# The stamp lives inside the folder the pipeline replaces, so deleting the output also brings
# the step back.
set(KELO_ASSET_STAMP ${KELO_GENERATED_ASSET_DIR}/res/.generated)
add_custom_command(
  OUTPUT ${KELO_ASSET_STAMP}
  COMMAND ${KELO_ASSET_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/make_assets.py
          --out ${KELO_GENERATED_ASSET_DIR} --jobs ${KELO_ASSET_JOBS} --stamp ${KELO_ASSET_STAMP}
  DEPENDS ${KELO_ASSET_SCRIPTS}
  COMMENT "Drawing the game's art, atlases, fonts and sounds"
  VERBATIM)
add_custom_target(kelo_assets ALL DEPENDS ${KELO_ASSET_STAMP})
