#!/bin/bash
# Remakes the demo course's pictures, sound and video (run by hand; the build never runs it).
# Needs: imagemagick, espeak-ng, ffmpeg, fonts-dejavu-core.
set -euo pipefail
cd "$(dirname "$0")/course"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# Block diagram of a computer, shown on the UTF-8 lecture page.
mkdir -p informatika/img
convert -size 560x300 xc:white -font "$FONT" -pointsize 18 -stroke '#1f3a93' -strokewidth 2 \
  -fill '#dde6ff' -draw 'roundrectangle 200,20 360,80 10,10' \
  -fill '#ffe9c7' -draw 'roundrectangle 20,200 170,260 10,10' \
  -fill '#d9f5d0' -draw 'roundrectangle 205,200 355,260 10,10' \
  -fill '#ffd6d6' -draw 'roundrectangle 390,200 540,260 10,10' \
  -fill none -draw 'line 280,80 280,200' -draw 'line 95,200 240,80' -draw 'line 465,200 320,80' \
  -stroke none -fill black \
  -annotate +232+57 'Процессор' -annotate +50+237 'Устройства' -annotate +243+237 'Память' \
  -annotate +425+237 'Вывод' -annotate +58+257 'ввода' \
  informatika/img/shema.png

# Number systems picture for the windows-1251 lecture page.
convert -size 420x160 xc:'#fffbe6' -font "$BOLD" -pointsize 26 -fill '#7a2e00' \
  -annotate +20+50 '13₁₀ = 1101₂ = D₁₆' -font "$FONT" -pointsize 16 -fill '#333333' \
  -annotate +20+95 '1·8 + 1·4 + 0·2 + 1·1 = 13' -annotate +20+125 'Основание: 2, 8, 10, 16' \
  informatika/img/chisla.png

# The picture lesson: a drawn motherboard with its parts labelled.
convert -size 800x560 xc:'#1d6b3a' -font "$FONT" -pointsize 20 \
  -fill '#2f2f2f' -stroke '#c0c0c0' -strokewidth 2 -draw 'rectangle 300,120 460,280' \
  -fill '#404040' -draw 'rectangle 520,80 560,480' -draw 'rectangle 580,80 620,480' \
  -fill '#303030' -draw 'rectangle 80,360 440,400' -draw 'rectangle 80,430 440,470' \
  -fill '#8a8a8a' -draw 'rectangle 660,380 760,520' \
  -fill '#b08d2e' -stroke none -draw 'rectangle 40,40 70,520' \
  -fill white -annotate +318+205 'Процессор' -annotate +500+70 'Оперативная память' \
  -annotate +90+350 'Слоты расширения' -annotate +640+370 'Питание' \
  -font "$BOLD" -pointsize 28 -annotate +90+60 'Материнская плата' \
  -quality 85 informatika/plata.jpg

# Spectrum picture for the optics lecture.
mkdir -p fizika/img
convert \( -size 60x500 gradient:black-white -rotate -90 -evaluate multiply 0.78 \) \
  \( -size 500x60 xc:white \) \( -size 500x60 xc:gray50 \) -set colorspace HSL -combine -colorspace sRGB \
  -font "$FONT" -pointsize 14 -fill white -annotate +8+38 'красный' -annotate +385+38 'фиолетовый' \
  fizika/img/spektr.png

# The audio lesson: Russian speech, mono MP3.
mkdir -p informatika/audio
espeak-ng -v ru -s 140 -w "$TMP/rech.wav" \
  "Аудиоурок. Как устроен компьютер. Компьютер состоит из процессора, памяти, устройств ввода и устройств вывода. Процессор выполняет команды программы. В памяти хранятся программы и данные. Клавиатура и мышь — устройства ввода. Монитор и принтер — устройства вывода. Спасибо за внимание."
ffmpeg -loglevel error -y -i "$TMP/rech.wav" -ac 1 -ar 22050 -codec:a libmp3lame -b:a 32k \
  -metadata title='Как устроен компьютер' informatika/audio/kompjuter.mp3

# The video lesson: captions over a moving picture with a spoken line, H.264 MP4.
mkdir -p informatika/video
espeak-ng -v ru -s 150 -w "$TMP/video.wav" "Видеоурок. Монитор показывает изображение из точек, которые называются пикселями."
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=15:duration=8" -i "$TMP/video.wav" \
  -vf "drawbox=x=0:y=170:w=320:h=70:color=black@0.6:t=fill,drawtext=fontfile=$BOLD:text='Видеоурок':x=12:y=180:fontsize=22:fontcolor=white,drawtext=fontfile=$FONT:text='Пиксели монитора':x=12:y=210:fontsize=18:fontcolor=yellow" \
  -c:v libx264 -preset veryslow -crf 32 -pix_fmt yuv420p -c:a aac -b:a 32k -ac 1 -shortest \
  -movflags +faststart informatika/video/monitor.mp4
ls -l informatika/audio informatika/video informatika/*.jpg informatika/img fizika/img
