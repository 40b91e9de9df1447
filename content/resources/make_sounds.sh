#!/usr/bin/env bash
# Synthesises the game's sound effects and its music loop with sox, into Sounds/ beside this
# script. The files are committed; run this again only to change them (sox is not a build step).
#   Click       a short tick for every button
#   Win         a rising major arpeggio ending on a held chord (level complete, quiz won)
#   Lose        a falling minor line sliding down (level failed)
#   popUpSound  a soft two-note "pop" as a popup opens
#   TaskSound   a bright double chime as a task is done
#   correct     two rising notes (a right answer)
#   wrong       a low buzz (a wrong answer)
#   Music       an eight-bar loop for the menus and the quiz: bass, chords and a bell melody
# 22050 Hz 16-bit mono PCM WAV: what the engine reads for a clip's length and SDL_mixer plays.
set -euo pipefail
cd "$(dirname "$0")/Sounds"
FMT=(-r 22050 -c 1 -b 16 -e signed-integer)

# tone FILE SECONDS SYNTH-ARGS... : one synthesised note with a quick attack and a release.
tone() {
  local out=$1 len=$2; shift 2
  sox -n "${FMT[@]}" "$out" synth "$len" "$@" fade q 0.005 "$len" "$(awk "BEGIN{print $len*0.6}")"
}

# pair FILE SECONDS TYPE1 FREQ1 TYPE2 FREQ2 [EFFECTS...]: two voices, made as two channels and mixed
# down to one.
pair() {
  local out=$1 len=$2 t1=$3 f1=$4 t2=$5 f2=$6; shift 6
  sox -n -r 22050 -c 2 -b 16 -e signed-integer "$tmp/pair.wav" synth "$len" "$t1" "$f1" "$t2" "$f2"
  sox "$tmp/pair.wav" "${FMT[@]}" "$out" "$@"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Click: a 40 ms tick, a pitched blip over a little noise.
pair Click.wav 0.04 sine 1800 pinknoise 0 fade q 0.001 0.04 0.035 gain -n -3

# Win: C5 E5 G5, then C6 with its fifth held.
tone "$tmp/w1.wav" 0.11 triangle C5
tone "$tmp/w2.wav" 0.11 triangle E5
tone "$tmp/w3.wav" 0.11 triangle G5
pair "$tmp/w4.wav" 0.5 triangle C6 sine G5 fade q 0.005 0.5 0.35
sox "$tmp"/w1.wav "$tmp"/w2.wav "$tmp"/w3.wav "$tmp"/w4.wav Win.wav gain -n -2

# Lose: G4 Eb4 then a slide from D4 down to G3.
tone "$tmp/l1.wav" 0.16 square G4
tone "$tmp/l2.wav" 0.16 square Eb4
sox -n "${FMT[@]}" "$tmp/l3.wav" synth 0.5 square D4-G3 fade q 0.005 0.5 0.3
sox "$tmp"/l1.wav "$tmp"/l2.wav "$tmp"/l3.wav Lose.wav lowpass 2500 gain -n -4

# popUpSound: a quick upward sweep and a short high note.
sox -n "${FMT[@]}" "$tmp/p1.wav" synth 0.06 sine 400-900 fade q 0.002 0.06 0.02
tone "$tmp/p2.wav" 0.09 sine A5
sox "$tmp"/p1.wav "$tmp"/p2.wav popUpSound.wav gain -n -3

# TaskSound: two bell-like chimes, E6 then B6.
pair "$tmp/t1.wav" 0.12 sine E6 sine E7 fade q 0.002 0.12 0.1
pair "$tmp/t2.wav" 0.22 sine B6 sine B5 fade q 0.002 0.22 0.2
sox "$tmp"/t1.wav "$tmp"/t2.wav TaskSound.wav gain -n -3

# correct: G5 then D6.
tone "$tmp/c1.wav" 0.08 triangle G5
tone "$tmp/c2.wav" 0.16 triangle D6
sox "$tmp"/c1.wav "$tmp"/c2.wav correct.wav gain -n -2

# wrong: a low, slightly detuned buzz.
pair wrong.wav 0.3 sawtooth 110 sawtooth 116 lowpass 1200 fade q 0.005 0.3 0.1 gain -n -5

# Music: I-vi-IV-V in C, one bar of each chord at 100 beats a minute: 9.6 s that loop seamlessly.
beat=0.6
i=0
for chord in "C3 E4 G4 C5" "A2 E4 A4 C5" "F2 F4 A4 C5" "G2 D4 G4 B4"; do
  set -- $chord
  for b in 1 2 3 4; do
    i=$((i + 1))
    # the bass on the beat, the chord's upper notes softly, a bell note on beats 1 and 3
    mel=$3; [ "$b" = 3 ] && mel=$4
    sox -n "${FMT[@]}" "$tmp/b$i.wav" synth "$beat" triangle "$1" fade q 0.01 "$beat" 0.3 gain -6
    pair "$tmp/c$i.wav" "$beat" sine "$2" sine "$3" fade q 0.05 "$beat" 0.2 gain -14
    if [ "$b" = 1 ] || [ "$b" = 3 ]; then
      sox -n "${FMT[@]}" "$tmp/m$i.wav" synth "$beat" sine "$mel" fade q 0.003 "$beat" 0.5 gain -9
    else
      sox -n "${FMT[@]}" "$tmp/m$i.wav" trim 0 "$beat"
    fi
    sox -m "$tmp/b$i.wav" "$tmp/c$i.wav" "$tmp/m$i.wav" "$tmp/beat$(printf %02d $i).wav"
  done
done
sox "$tmp"/beat*.wav Music.wav gain -n -3
