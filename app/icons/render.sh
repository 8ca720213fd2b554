#!/bin/sh
# Regenerates the icon files from zelvik.svg: zelvik-<N>.png (RGBA) for every
# size the program installs and embeds, and zelvik.ico holding all of them for
# the Windows build. The results are kept in the tree, so a build needs none of
# these tools; run this after changing the SVG and keep its output.
# Needs rsvg-convert (Debian: librsvg2-bin) and icotool (Debian: icoutils).
set -eu
cd "$(dirname "$0")"

sizes="16 32 48 64 128 256"

for n in $sizes; do
  # rsvg-convert always writes 8-bit RGBA; the corners need the alpha.
  rsvg-convert --width "$n" --height "$n" --format png zelvik.svg > "zelvik-$n.png.tmp"
  mv "zelvik-$n.png.tmp" "zelvik-$n.png"
done

# Windows shows the 256 px entry from a PNG stored inside the ICO; the smaller
# ones are stored as 32-bit bitmaps, which every Windows version reads.
icotool --create --output=zelvik.ico \
  zelvik-16.png zelvik-32.png zelvik-48.png zelvik-64.png zelvik-128.png \
  --raw=zelvik-256.png

# The setup program's pictures (NSIS's Modern UI takes 24-bit BMPs): the
# 164x314 one beside the welcome and finish pages, the 150x57 one in the
# other pages' header. Needs ImageMagick's convert (Debian: imagemagick).
/usr/bin/convert -size 164x314 xc:'#ffffff' zelvik-128.png -gravity center -geometry +0-40 -composite \
  -type TrueColor BMP3:zelvik-installer.bmp
/usr/bin/convert -size 150x57 xc:'#ffffff' zelvik-48.png -gravity east -geometry +4+0 -composite \
  -type TrueColor BMP3:zelvik-installer-header.bmp
