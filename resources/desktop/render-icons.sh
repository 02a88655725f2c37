#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from its SVG drawing; the PNGs are
# kept in the repository so that building needs no SVG renderer. Needs rsvg-convert
# (Debian: librsvg2-bin). Run it from anywhere after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/icons"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" org.morvane.Morvane.svg -o "org.morvane.Morvane-$size.png"
done
