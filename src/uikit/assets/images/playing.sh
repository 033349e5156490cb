#!/bin/sh
# Draws playing.gif, the "now playing" mark of the current episode: three green bars
# that rise and fall, 14 x 14, transparent, looping. Needs ImageMagick; run from this folder.
set -e
frames=""
i=0
for heights in "4 10 7" "7 13 4" "10 8 6" "13 5 9" "9 3 12" "6 7 10" "4 11 13" "7 13 8"; do
  set -- $heights
  f=$(mktemp --suffix=.png)
  convert -size 14x14 xc:none -fill '#2EC121' \
    -draw "rectangle 1,$((14 - $1)) 3,13" \
    -draw "rectangle 6,$((14 - $2)) 8,13" \
    -draw "rectangle 11,$((14 - $3)) 13,13" "$f"
  frames="$frames $f"
  i=$((i + 1))
done
convert -delay 12 -loop 0 -dispose background $frames playing.gif
rm -f $frames
