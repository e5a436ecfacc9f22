#!/bin/sh
# Remakes the reference pages in tests/data/layout/png: the PNG test (tests/engine/editor/paint_png)
# builds its documents, paints them through the Qt canvas with the Liberation fonts and the
# rendering settings of fonts.conf (beside this script; the test points fontconfig at it) and, with
# OV_WRITE_PNG_REFS=1, writes what it painted instead of comparing. Look at every image before
# committing it. Usage: make_png_references.sh [build folder] (build/test by default), run from
# the repository's root.
set -e
build=${1:-build/test}
cmake --build "$build" -t test_paint_png
OV_WRITE_PNG_REFS=1 QT_QPA_PLATFORM=offscreen "$build/tests/engine/editor/paint_png/test_paint_png"
