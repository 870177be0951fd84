# shellcheck shell=bash
# The message and settings every measurement script runs the saver with,
# so that their figures compare.  Sourced; defines one function.
#   measurement_sample DIR [DISPLAY_PICTURE [CLEAR_SCREEN]]
# writes DIR/quotes/message.txt and DIR/windows/control.ini (Delay 50; a
# picture, when shown, from DIR/pictures, stretched).
measurement_sample() {
  mkdir -p "$1/windows" "$1/quotes" "$1/pictures"
  printf '%s\n' "The quick brown fox jumps over the lazy dog, again and again." \
    "A second line of the message, a little shorter." "" "And a last one." >"$1/quotes/message.txt"
  cat >"$1/windows/control.ini" <<INI
[Screen Saver.Pelorin]
Delay=50
QuoteDirectory=$1/quotes
DisplayPicture=${2:-No}
PictureDirectory=$1/pictures
PictureDisplayOptions=2
ClearScreen=${3:-Yes}
BackgroundColor=0,0,128
Font=Times New Roman,-32,0,0,0,700,0,0,0,0,3,2,1,18
TextColor=255,255,0
INI
}
