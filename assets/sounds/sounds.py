#!/usr/bin/env python3
"""The game's music and sound effects, synthesised with sox and encoded with lame.

    sounds.py NAME OUTPUT.mp3 WORKDIR

NAME is a file name of sound/ without ".mp3" (manifest.txt lists them). Each sound is a recipe below:
the three music loops are scores (melody, bass, chords, drums) on a sixteenth-note grid; the effects are
short layered sequences. README.md says where the game plays each one.
"""

import os
import sys

from soxsynth import (Renderer, Song, drum_instrument, drum_voices, glide, kick, noise, note_hz,
                      parse_bars, render_loop, rest, seconds, tone)

# Chords spelled close to middle C so that the pad moves little from one chord to the next.
CHORDS = {
    "C": ("E4", "G4", "C5"), "G": ("D4", "G4", "B4"), "Am": ("E4", "A4", "C5"), "F": ("F4", "A4", "C5"),
    "Dm": ("D4", "F4", "A4"), "Bb": ("D4", "F4", "Bb4"), "Gm": ("D4", "G4", "Bb4"),
    "E": ("E4", "G#4", "B4"), "Em": ("E4", "G4", "B4"),
}
ROOTS = {"C": "C3", "G": "G2", "Am": "A2", "F": "F2", "Dm": "D3", "Bb": "Bb2", "Gm": "G2", "E": "E2",
         "Em": "E2"}


def chord_voices(progression):
    """progression: [(chord, steps)]. Three pad voices, one per chord tone."""
    voices = [[], [], []]
    step = 0
    for chord, steps in progression:
        for i, note in enumerate(CHORDS[chord]):
            voices[i].append((step, steps, note, 1.0))
        step += steps
    return voices


def bass_line(progression, pattern_bar, pattern_half):
    """Bass events from a pattern of (offset, steps, semitones above the root, velocity) per chord span
    (one for a whole bar, one for half a bar)."""
    events, step = [], 0
    for chord, steps in progression:
        pattern = pattern_bar if steps == 16 else pattern_half
        root = note_hz(ROOTS[chord])
        for offset, length, semitones, velocity in pattern:
            events.append((step + offset, length, root * 2 ** (semitones / 12), velocity))
        step += steps
    return events


def song_voices(song, lead, lead_events, bass, bass_events, pad, progression, drums, volumes):
    voices = [("lead", song.voice(lead_events, lead), volumes["lead"]),
              ("bass", song.voice(bass_events, bass), volumes["bass"])]
    for i, events in enumerate(chord_voices(progression)):
        voices.append((f"pad{i}", song.voice(events, pad), volumes["pad"]))
    for letter, events in drum_voices(song, drums):
        voices.append((f"drum{letter}", song.voice(events, drum_instrument), volumes["drums"]))
    return voices


# ---- music -------------------------------------------------------------------------------------------

def bgm_1(r, out):
    """Title: bright and inviting, C major, 128 BPM, 8 bars (15 s)."""
    song = Song(bpm=128, bars=8)
    progression = [("C", 16), ("G", 16), ("Am", 16), ("F", 16), ("C", 16), ("G", 16), ("F", 8), ("G", 8),
                   ("C", 16)]
    melody = parse_bars([
        "G5/2 E5/2 G5/2 C6/4 B5/2 A5/2 G5/2",
        "D5/2 G5/2 B5/4 A5/4 G5/4",
        "A5/2 C6/2 E6/4 D6/2 C6/2 B5/4",
        "A5/6 G5/2 F5/4 r/4",
        "G5/2 E5/2 G5/2 C6/4 D6/2 E6/4",
        "D6/2 B5/2 G5/4 B5/2 D6/2 G6/4",
        "F6/4 E6/2 D6/2 D6/4 C6/2 B5/2",
        "C6/8 r/4 G5/2 B5/2",
    ])
    bass = bass_line(progression,
                     [(0, 4, 0, 1.0), (4, 2, 0, 0.7), (6, 2, 7, 0.8), (8, 4, 12, 0.9), (12, 2, 7, 0.7),
                      (14, 2, 0, 0.8)],
                     [(0, 4, 0, 1.0), (4, 2, 7, 0.8), (6, 2, 12, 0.8)])

    def lead(n, pitch, v):
        return tone(n, pitch, "square", 0.22 * v, attack=0.004, release=n / 44100 * 0.55, lowpass=4200,
                    partial=2.0)

    def bassi(n, f, v):
        return tone(n, f, "sawtooth", 0.35 * v, attack=0.003, body=n / 44100 * 0.9, lowpass=700)

    def pad(n, pitch, v):
        return tone(n, pitch, "triangle", 0.09 * v, attack=0.08, release=0.25)

    drums = {"K": "x.......x.x.....", "S": "....x.......x...", "H": "o.x.o.x.o.x.o.x."}
    voices = song_voices(song, lead, melody, bassi, bass, pad, progression, drums,
                         {"lead": 1.0, "bass": 0.9, "pad": 0.8, "drums": 0.9})
    render_loop(r, song, voices, out, reverb=(40, 50, 60))


def bgm_2(r, out):
    """Menu: relaxed and friendly, a marimba over soft pads, F major, 120 BPM, 8 bars (16 s)."""
    song = Song(bpm=120, bars=8)
    progression = [("F", 16), ("Dm", 16), ("Bb", 16), ("C", 16), ("F", 16), ("Dm", 16), ("Gm", 8),
                   ("C", 8), ("F", 16)]
    melody = parse_bars([
        "C5/2 F5/2 A5/4 G5/2 F5/2 G5/4",
        "A5/2 F5/2 D5/4 E5/2 F5/2 A5/4",
        "Bb5/4 A5/2 G5/2 F5/4 D5/4",
        "E5/2 G5/2 C6/4 Bb5/4 G5/4",
        "C6/2 A5/2 F5/4 A5/2 C6/2 F6/4",
        "E6/2 D6/2 A5/4 F5/2 A5/2 D6/4",
        "D6/4 Bb5/4 C6/4 E5/4",
        "F5/8 r/4 C5/2 E5/2",
    ])
    bass = bass_line(progression,
                     [(0, 4, 0, 1.0), (4, 4, 7, 0.8), (8, 4, 12, 0.9), (12, 4, 7, 0.8)],
                     [(0, 4, 0, 1.0), (4, 4, 7, 0.8)])

    def marimba(n, pitch, v):
        return tone(n, pitch, "sine", 0.42 * v, attack=0.002, body=min(n / 44100, 0.45), release=0.4,
                    partial=4.0, curve="l")

    def bassi(n, f, v):
        return tone(n, f, "sine", 0.5 * v, attack=0.004, body=n / 44100 * 0.85, partial=2.0,
                    partial_wave="triangle")

    def pad(n, pitch, v):
        return tone(n, pitch, "sine", 0.08 * v, attack=0.15, release=0.4, extra=["tremolo", "5", "20"])

    drums = {"K": "x.......x.......", "C": "....x.......x...", "H": "..o...o...o...oo"}
    voices = song_voices(song, marimba, melody, bassi, bass, pad, progression, drums,
                         {"lead": 1.0, "bass": 0.8, "pad": 0.8, "drums": 0.7})
    render_loop(r, song, voices, out, reverb=(55, 50, 80))


def bgm_3(r, out):
    """Race: driving and fast, A minor, 150 BPM, 8 bars (12.8 s)."""
    song = Song(bpm=150, bars=8)
    progression = [("Am", 16), ("F", 16), ("C", 16), ("G", 16), ("Am", 16), ("F", 16), ("G", 16),
                   ("E", 16)]
    melody = parse_bars([
        "A5/2 A5/2 C6/2 A5/2 E6/4 D6/2 C6/2",
        "C6/2 C6/2 A5/2 F5/2 A5/4 C6/4",
        "G5/2 C6/2 E6/2 C6/2 G6/4 E6/4",
        "D6/2 B5/2 G5/2 B5/2 D6/4 B5/4",
        "A5/2 C6/2 E6/2 A6/2 G6/2 E6/2 C6/2 E6/2",
        "F6/4 E6/2 C6/2 A5/4 C6/4",
        "B5/2 D6/2 G6/4 F6/2 D6/2 B5/4",
        "G#5/4 B5/4 E6/4 D6/2 B5/2",
    ])
    octave_pump = [(i * 2, 2, 12 if i % 2 else 0, 0.8 if i % 2 else 1.0) for i in range(8)]
    bass = bass_line(progression, octave_pump, octave_pump[:4])

    def lead(n, pitch, v):
        return tone(n, pitch, "sawtooth", 0.17 * v, attack=0.003, release=n / 44100 * 0.5, lowpass=3200,
                    partial=1.006, partial_wave="sawtooth")

    def bassi(n, f, v):
        return tone(n, f, "square", 0.28 * v, attack=0.002, body=n / 44100 * 0.8, lowpass=900)

    def pad(n, pitch, v):
        return tone(n, pitch, "sawtooth", 0.05 * v, attack=0.05, release=0.2, lowpass=1600)

    drums = {"K": "x...x...x...x...",
             "S": ["....x.......x..."] * 7 + ["....x.......x.xx"],
             "H": "oxoxoxoxoxoxoxox"}
    voices = song_voices(song, lead, melody, bassi, bass, pad, progression, drums,
                         {"lead": 1.0, "bass": 0.9, "pad": 0.8, "drums": 1.0})
    render_loop(r, song, voices, out, reverb=(25, 50, 40))


# ---- effects -----------------------------------------------------------------------------------------

def s(t):
    return seconds(t)


def effect(r, out, layers, tail=0.15, reverb=None, effects=()):
    """layers: lists of segments, each rendered as one voice and mixed with equal weight."""
    paths = [(r.sequence(f"layer{i}", segments), 1.0) for i, segments in enumerate(layers)]
    mixed = r.mix("mix", paths)
    post = ["pad", "0", f"{s(tail)}s"]
    if reverb:
        post += ["reverb"] + [str(x) for x in reverb]
    r.encode(mixed, out, 96, post + list(effects))


def bell(n, pitch, vol=0.3, ring=None):
    return tone(n, pitch, "sine", vol, attack=0.002, release=ring if ring else n / 44100 * 0.95,
                partial=2.0, curve="l")


def delayed(t, segment):
    """A layer holding one segment that starts after t seconds (the layers of an effect start together)."""
    return [rest(s(t)), segment] if t > 0 else [segment]


def effect_1(r, out):
    """Wearing an item: a bright pop up a fifth."""
    effect(r, out, [[bell(s(0.07), "C6", 0.3), bell(s(0.28), "G6", 0.32)],
                    [noise(s(0.03), 0.12, highpass=3000)]], reverb=(20,))


def effect_2(r, out):
    """Taking an item off: the same pop going down, softer."""
    effect(r, out, [[tone(s(0.07), "G5", "triangle", 0.35, release=0.05),
                     tone(s(0.26), "C5", "triangle", 0.35, release=0.22, curve="l")],
                    [noise(s(0.05), 0.08, lowpass=2000)]], reverb=(20,))


def effect_3(r, out):
    """A purchase: the drawer's clack and a rising ring of bells."""
    arpeggio = [(0.0, "C6", 0.6), (0.06, "E6", 0.54), (0.12, "G6", 0.48), (0.18, "C7", 0.5)]
    layers = [delayed(t, bell(s(length), pitch, 0.25, ring=length * 0.95))
              for t, pitch, length in arpeggio]
    layers.append([noise(s(0.025), 0.3, highpass=1500), rest(s(0.03)),
                   noise(s(0.04), 0.2, bandpass=(4000, 2000))])
    effect(r, out, layers, tail=0.2, reverb=(30,))


def effect_4(r, out):
    """Finishing on the podium: a short brass fanfare that lands on a full C major chord."""
    def brass(n, pitch, vol=0.25, release=None):
        return tone(n, pitch, "sawtooth", vol, attack=0.01, release=release or n / 44100 * 0.3,
                    lowpass=2600, partial=1.004, partial_wave="sawtooth")
    lead = [brass(s(0.11), "G4"), brass(s(0.11), "C5"), brass(s(0.11), "E5"), brass(s(0.26), "G5"),
            brass(s(0.11), "E5"), brass(s(0.9), "G5", release=0.5)]
    start = 0.11 * 5 + 0.26
    layers = [lead]
    for pitch in ("C4", "E4", "C5"):
        layers.append(delayed(start, brass(s(0.9), pitch, 0.16, release=0.5)))
    layers.append(delayed(start, kick(s(0.3), 0.6)))
    layers.append(delayed(start, noise(s(0.9), 0.12, highpass=5000, release=0.85, curve="l")))
    effect(r, out, layers, tail=0.25, reverb=(45,))


def effect_5(r, out):
    """Finishing without a medal: a good-natured trombone 'wah wah wah', sliding down at the end."""
    def horn(n, f1, f2=None, release=0.08):
        return glide(n, f1, f2 or f1, "sawtooth", 0.3, attack=0.02, release=release, lowpass=1100,
                     extra=["tremolo", "6", "25"])
    effect(r, out, [[horn(s(0.26), "G4"), rest(s(0.04)), horn(s(0.26), "F#4"), rest(s(0.04)),
                     horn(s(0.7), "F4", "D4", release=0.35)]], tail=0.15, reverb=(25,))


def effect_6(r, out):
    """Exchanging gems for gold: a handful of coins, each a quick two-note ping."""
    coins = [(0.0, 1.0), (0.085, 1.06), (0.16, 0.95), (0.23, 1.12), (0.29, 1.0)]
    layers = []
    for t, factor in coins:
        layers.append(delayed(t, tone(s(0.035), note_hz("B6") * factor, "square", 0.12, release=0.01,
                                      lowpass=7000)))
        layers.append(delayed(t + 0.035, tone(s(0.22), note_hz("E7") * factor, "square", 0.12,
                                               release=0.2, lowpass=7000, curve="l")))
    effect(r, out, layers, tail=0.15, reverb=(20,))


def effect_7(r, out):
    """Countdown to the end of the race: one clear tick per second."""
    effect(r, out, [[tone(s(0.13), "C6", "sine", 0.5, release=0.09, partial=2.0)]], tail=0.05)


def effect_8(r, out):
    """A spare button click (loaded with the others, not played by any screen yet)."""
    effect(r, out, [[noise(s(0.012), 0.25, highpass=2000)],
                    [tone(s(0.04), 1500.0, "sine", 0.3, release=0.035)]], tail=0.03)


def effect_9(r, out):
    """An item of an opened box appears: a quick sparkle rising to a ringing high note."""
    notes = [(0.0, "E6", 0.1), (0.035, "G#6", 0.1), (0.07, "B6", 0.1), (0.105, "E7", 0.45)]
    layers = [delayed(t, bell(s(length), pitch, 0.22, ring=length * 0.95)) for t, pitch, length in notes]
    layers.append(delayed(0.105, tone(s(0.45), "E7", "sine", 0.08, release=0.4,
                                      extra=["tremolo", "14", "60"])))
    effect(r, out, layers, tail=0.15, reverb=(35,))


def effect_10(r, out):
    """The medal box shakes: twenty rattles, one every 0.05 s, left and right."""
    rattle, knock = [], []
    for i in range(20):
        rattle.append(noise(s(0.05), 0.18 + 0.006 * i, bandpass=(900, 600), body=0.025, release=0.02))
        knock.append(tone(s(0.05), 240.0 if i % 2 else 320.0, "triangle", 0.3, body=0.03, release=0.025))
    effect(r, out, [rattle, knock], tail=0.05)


def effect_11(r, out):
    """The box bursts open: a thump, a crash of noise and a bright chord."""
    layers = [[kick(s(0.25), 0.8)],
              [noise(s(0.7), 0.25, highpass=3000, release=0.65, curve="l")],
              [glide(s(0.18), 300.0, 1800.0, "sawtooth", 0.12, release=0.05, lowpass=4000)]]
    for t, pitch in ((0.05, "G6"), (0.08, "C7"), (0.11, "E7")):
        layers.append(delayed(t, bell(s(0.6), pitch, 0.18)))
    effect(r, out, layers, tail=0.2, reverb=(40,))


def effect_12(r, out):
    """The booster fires: a rising jet whoosh with an engine tone under it."""
    layers = [[noise(s(1.1), 0.35, colour="pinknoise", lowpass=4000, attack=0.05, release=0.5,
                     extra=["flanger", "0", "6", "0", "70", "1.5"])],
              [glide(s(0.55), 110.0, 660.0, "sawtooth", 0.18, attack=0.02, release=0.05, lowpass=2000),
               tone(s(0.55), 660.0, "sawtooth", 0.18, attack=0.0, release=0.5, lowpass=2000)],
              [glide(s(0.5), 220.0, 880.0, "sine", 0.15, attack=0.02, release=0.1)]]
    effect(r, out, layers, tail=0.1, reverb=(20,))


def effect_13(r, out):
    """Ready: a low starting-light beep."""
    effect(r, out, [[tone(s(0.32), "A5", "sine", 0.45, attack=0.004, release=0.08, partial=2.0)]],
           tail=0.05)


def effect_14(r, out):
    """Go: the high beep an octave up and the starting pistol."""
    effect(r, out, [[tone(s(0.55), "A6", "sine", 0.4, attack=0.004, release=0.2, partial=2.0)],
                    [noise(s(0.35), 0.55, lowpass=3500, release=0.33, curve="l")],
                    [kick(s(0.2), 0.7)]], tail=0.15, reverb=(35,))


def eff_home(r, out):
    """Arriving at the menu: a warm three-bell chime."""
    layers = [delayed(t, bell(s(length), pitch, 0.25, ring=length * 0.95))
              for t, pitch, length in ((0.0, "C6", 0.9), (0.11, "E6", 0.8), (0.22, "G6", 0.8))]
    layers.append(delayed(0.22, bell(s(0.8), "C5", 0.15)))
    effect(r, out, layers, tail=0.2, reverb=(45,))


SOUNDS = {fn.__name__: fn for fn in (bgm_1, bgm_2, bgm_3, effect_1, effect_2, effect_3, effect_4, effect_5,
                                     effect_6, effect_7, effect_8, effect_9, effect_10, effect_11,
                                     effect_12, effect_13, effect_14, eff_home)}


def main(argv):
    if len(argv) != 4 or argv[1] not in SOUNDS:
        sys.stderr.write("usage: sounds.py NAME OUTPUT.mp3 WORKDIR  (NAME one of: "
                         + " ".join(sorted(SOUNDS)) + ")\n")
        return 2
    name, out, work = argv[1], argv[2], argv[3]
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".part"
    SOUNDS[name](Renderer(work), tmp)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
