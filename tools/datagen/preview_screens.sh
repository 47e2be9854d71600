#!/bin/bash
# Composes the front end's and the race screens' generated pictures the way the screens
# draw them (positions, sizes, tints, blending) into 800 x 600 PNGs, to look at the art
# without running the game. Needs ImageMagick's convert.
#   tools/datagen/preview_screens.sh DATA_FOLDER OUT_FOLDER
# DATA_FOLDER holds the loose Data tree (datagen --loose --out DATA_FOLDER).
set -euo pipefail
data="$1/Data"
out="$2"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# tinted IMAGE ALPHA COLOUR W H OUT: the image resized to W x H, multiplied by COLOUR,
# with ALPHA's brightness as its opacity (ALPHA may be the image itself).
tinted() {
  convert "$1" -resize "$4x$5!" \( +clone -fill "$3" -colorize 100 \) -compose multiply -composite \
    \( "$2" -resize "$4x$5!" -colorspace gray \) -alpha off -compose copy_opacity -composite "$6"
}
# added IMAGE COLOUR W H OUT: the image resized and multiplied, for additive drawing.
added() {
  convert "$1" -resize "$3x$4!" \( +clone -fill "$2" -colorize 100 \) -compose multiply -composite "$5"
}
# background IMAGE OUT: the screen's 800 x 600 corner of a 1024 x 1024 background.
background() { convert "$1" -crop 800x600+0+0 +repage "$2"; }
# over BASE LAYER X Y: alpha-blends a layer onto the base in place.
over() { convert "$1" "$2" -geometry "+$3+$4" -compose over -composite "$1"; }
# plus BASE LAYER X Y: adds a layer onto the base in place.
plus() { convert "$1" "$2" -geometry "+$3+$4" -compose plus -composite "$1"; }
cursor() {
  tinted "$data/Menu/cursor.bmp" "$data/Menu/cursor_a.bmp" white 32 32 "$tmp/cursor.png"
  over "$1" "$tmp/cursor.png" "$2" "$3"
}
fill() { convert -size "$3x$4" "xc:$5" "$tmp/fill.png"; over "$1" "$tmp/fill.png" "$2" "$6"; }
# button BASE IMAGE ALPHA COLOUR X Y W H
button() { tinted "$2" "$3" "$4" "$7" "$8" "$tmp/button.png"; over "$1" "$tmp/button.png" "$5" "$6"; }

# Main menu, the second button hovered.
main_menu() {
m="$data/Menu/Main"
s="$out/main.png"
background "$m/BackBR.bmp" "$s"
tinted "$m/navig.bmp" "$m/navig_a.bmp" "#373737" 800 64 "$tmp/bar.png"
plus "$s" "$tmp/bar.png" 0 $((264 + 10))
i=0
for b in custom:custom_a random:random_a opt:opt_1 score:score_a cred:cred_a quit:quit_a; do
  colour="#FFA800"; [ $i -eq 1 ] && colour="#00FF00"
  button "$s" "$m/${b%%:*}.bmp" "$m/${b##*:}.bmp" "$colour" 272 $((200 + 64 * i)) 256 64
  i=$((i + 1))
done
cursor "$s" 300 280
}

# Truck and track selection: the second slot selected, the third hovered, done hovered.
selection() {  # FOLDER BACKGROUND SLOTS SLOT_W SLOT_H STEP LIST_FOLDER OUT
  local folder="$data/Menu/$1" s="$8"
  background "$folder/$2" "$s"
  local i=0
  while [ $i -lt "$3" ]; do
    local x=$((165 + $6 * i)) entry
    entry=$(sed -n "$((i + 2))p" "$data/$7" | awk '{print $1}')
    local pictures="$data/${7%/*}/$entry"
    if [ $i -eq 1 ]; then
      fill "$s" $x "$4" "$5" "#FFA000" 35
      tinted "$pictures/Icon.bmp" "$pictures/Icon.bmp" "#FFC8AA" $(($4 - 6)) $(($5 - 6)) "$tmp/icon.png"
      convert "$tmp/icon.png" -alpha off "$tmp/icon.png"
    else
      fill "$s" $x "$4" "$5" black 35
      convert "$pictures/GrayIcon.bmp" -resize "$(($4 - 6))x$(($5 - 6))!" "$tmp/icon.png"
      [ $i -eq 2 ] && convert "$pictures/Icon.bmp" -resize "$(($4 - 6))x$(($5 - 6))!" "$tmp/icon.png"
    fi
    over "$s" "$tmp/icon.png" $((x + 3)) 38
    i=$((i + 1))
  done
  button "$s" "$folder/back.bmp" "$folder/back_a.bmp" "#FFA800" 50 510 128 64
  button "$s" "$folder/done.bmp" "$folder/done_a.bmp" "#00FF00" 620 510 128 64
  entry=$(sed -n "3p" "$data/$7" | awk '{print $1}')
  convert "$data/${7%/*}/$entry/Image.bmp" -resize '564x310!' "$tmp/image.png"
  [ "$1" = CarSelect ] && convert "$tmp/image.png" -alpha set -channel A -evaluate set 86% +channel "$tmp/image.png"
  over "$s" "$tmp/image.png" 165 137
  cursor "$s" 700 530
}
selections() {
  selection CarSelect Back2.bmp 4 132 84 144 Cars/wh18.nfo "$out/trucks.png"
  selection Trackselect Back1.bmp 5 100 70 110 Tracks/tracks.nfo "$out/tracks.png"
}

# Options: the rows as the screen sets them at 800 x 600, "Effects  quality" hovered.
options() {
s="$out/options.png"
background "$data/Menu/Options/Back_o.bmp" "$s"
labels=("Textures quality" "Terrain  quality" "Effects  quality" "Nature   density" "" "" "Apply" "Reset to defaults" "Exit")
values=("Low" "Low" "Normal" "Normal" "" "" "" "" "")
for i in "${!labels[@]}"; do
  y=$((160 + 40 * i)); colour="#FFA000"; [ $i -eq 2 ] && colour="#00FF00"
  [ -z "${labels[$i]}" ] && continue
  for pass in black:271:-1 "$colour":270:-2; do
    IFS=: read -r c x dy <<< "$pass"
    convert "$s" -font "$font" -pointsize 32 -fill "$c" -gravity northwest \
      -annotate "+$x+$((y + dy))" "${labels[$i]}" "$s"
    [ -n "${values[$i]}" ] && convert "$s" -font "$font" -pointsize 32 -fill "$c" -gravity northwest \
      -annotate "+$((x + 280))+$((y + dy))" "${values[$i]}" "$s"
  done
done
cursor "$s" 420 250
}

# High scores: three entries and seven rows of dots, continue hovered.
scores() {
s="$out/scores.png"
background "$data/Menu/HighScores/Back.bmp" "$s"
button "$s" "$data/Menu/HighScores/cont.bmp" "$data/Menu/HighScores/cont_a.bmp" "#00FF00" 336 510 128 64
names=("Player" "Player" "Player"); times=("03:12:45" "03:20:01" "03:41:77")
for i in $(seq 0 9); do
  y=$((65 + 35 * i)); n="........"; t="........"
  [ $i -lt 3 ] && n="${names[$i]}" && t="${times[$i]}"
  for pass in black:1 "#FFA800":0; do
    IFS=: read -r c d <<< "$pass"
    convert "$s" -font "$font" -pointsize 29 -fill "$c" -gravity northwest \
      -annotate "+$((250 + d))+$((y + d))" "$n" -annotate "+$((450 + d))+$((y + d))" "$t" "$s"
  done
done
cursor "$s" 400 540
}

# Credits.
credits() {
background "$data/Menu/Credits/Back_3.bmp" "$out/credits.png"
cursor "$out/credits.png" 700 560
}

# The race screens, over the loading picture standing in for a race frame.
race_screens() {
frame="$tmp/frame.png"
background "$data/Images/LoadLogo1.bmp" "$frame"
# Countdown: the ready image at its first size and at half-time, added in its colours.
s="$out/countdown.png"
cp "$frame" "$s"
for t in 0 0.25; do
  w=$(awk "BEGIN{print int((4*$t+1)*256)}"); h=$((w / 2))
  added "$data/Images/ready.bmp" "#FFBE32" $w $h "$tmp/ready.png"
  plus "$s" "$tmp/ready.png" $((400 - h)) $((300 - w / 4 + (w > 256 ? 150 : -120)))
done
# Pause: the frame tinted blue-grey, resume idle, quit hovered.
s="$out/pause.png"
convert "$frame" \( +clone -fill "#64649B" -colorize 100 \) -compose multiply -composite "$s"
convert "$data/Menu/GButton1.bmp" \( +clone -fill "#323296" -colorize 100 \) -compose multiply -composite \
  \( "$data/Menu/GButton1.bmp" -colorspace gray -evaluate multiply 0.588 \) -alpha off -compose copy_opacity -composite \
  "$tmp/idle.png"
over "$s" "$tmp/idle.png" 144 260
for c in "#FFA800:142:328" "#FFA800:147:332" "#FF6400:144:330"; do
  IFS=: read -r colour x y <<< "$c"
  added "$data/Menu/GButton2.bmp" "$colour" 512 64 "$tmp/hot.png"
  plus "$s" "$tmp/hot.png" "$x" "$y"
done
cursor "$s" 420 350
# Help: the frame darkened, the page at alpha 200.
s="$out/help.png"
convert "$frame" \( +clone -fill "#373737" -colorize 100 \) -compose multiply -composite "$s"
convert "$data/Images/Help.bmp" -crop 800x600+0+0 +repage -alpha set -channel A -evaluate set 78.4% +channel "$tmp/help.png"
over "$s" "$tmp/help.png" 0 0
# Win: the veil half way, the emblem at (144, 44).
s="$out/win.png"
convert "$frame" -fill black -colorize 50 "$s"
tinted "$data/Images/Win.bmp" "$data/Images/Win_a.bmp" white 512 512 "$tmp/win.png"
over "$s" "$tmp/win.png" 144 44
}

font=$(fc-match -f '%{file}' "Bebas Neue")
[ -f "$data/Menu/Main/BackBR.bmp" ] && main_menu
[ -f "$data/Menu/CarSelect/Back2.bmp" ] && selections
[ -f "$data/Menu/Options/Back_o.bmp" ] && options
[ -f "$data/Menu/HighScores/Back.bmp" ] && scores
[ -f "$data/Menu/Credits/Back_3.bmp" ] && credits
race_screens
echo "previews in $out"
