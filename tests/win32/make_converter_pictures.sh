#!/bin/sh
# The pictures of the Win32 converter tests, made with gm and netpbm into the folder given
# before the tests run (the tests read them through Wine's Z: drive).
set -eu
mkdir -p "$1"
cd "$1"
# 67 x 45: an odd width, so the bitmap rows are padded.
gm convert -size 67x45 gradient:red-blue -fill yellow -draw 'rectangle 3,3 20,12' \
    -fill green -draw 'circle 50,30 55,36' -fill white -draw 'rectangle 30,5 40,40' \
    -depth 8 PPM:ref.ppm
pnmquant 16 ref.ppm > q16.ppm
gm convert ref.ppm -quality 90 q90.jpg
gm convert ref.ppm BMP3:r.bmp
gm convert ref.ppm -compress None n.tif
gm convert ref.ppm -compress LZW l.tif
# An icon of three sizes, the largest in the middle.
for s in 16 48 32; do
    gm convert q16.ppm -filter Point -resize "${s}x${s}!" -depth 8 PPM:"i$s.ppm"
done
ppmtowinicon i16.ppm i48.ppm i32.ppm > m.ico
# Opaque at the top to transparent at the bottom, over colours that are not black.
gm convert -size 67x45 gradient:white-black -depth 8 PGM:mask.pgm
# -force: red, green, blue and alpha rather than a palette.
pnmtopng -force -alpha=mask.pgm ref.ppm > alpha.png
# Interlaced (Adam7), of a palette of two bits a pixel.
gm convert ref.ppm -colors 4 -interlace Line interlaced.png
# Left half red, right half blue, for the EXIF orientation the test adds.
gm convert -size 20x20 xc:red -size 20x20 xc:blue +append -quality 95 side.jpg
# A 40 x 30 frame at (10, 5) of a 90 x 60 logical screen.
gm convert q16.ppm -crop 40x30+5+5 +repage -depth 8 PPM:small.ppm
gm convert small.ppm -page 90x60+10+5 f.gif
gm convert -size 90x60 xc:black -depth 8 PPM:black.ppm
gm composite -geometry +10+5 small.ppm black.ppm -depth 8 PPM:f.expected.ppm
# The colour nearest yellow transparent.
pamtogif -transparent=yellow q16.ppm > t.gif
gm convert t.gif -background black -flatten -depth 8 PPM:t.expected.ppm
# Pictures' shapes read from their headers: tall, square, and the wide JPEG turned upright
# by an EXIF orientation 6 (an APP1 block, big-endian, of one entry, after the start).
gm convert -size 10x30 xc:green tall.png
gm convert -size 12x12 xc:white square.png
{ head -c 2 side.jpg
  printf '\377\341\000\042Exif\000\000MM\000\052\000\000\000\010\000\001'
  printf '\001\022\000\003\000\000\000\001\000\006\000\000\000\000\000\000'
  tail -c +3 side.jpg; } > turned6.jpg
