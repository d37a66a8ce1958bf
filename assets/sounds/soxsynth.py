"""Small synthesiser on top of sox: note sequences, drum hits, mixing and MP3 encoding.

Every sound is built from sox `synth` segments written back to back into one file per voice. Lengths are
given in samples, and each note's start is rounded from its exact grid time, so voices of a song stay on
the same grid to the sample however many notes they hold. sox runs with -R (fixed noise seed) and -D (no
dither) and lame needs no randomness, so the same sources give the same bytes on every build.
"""

import os
import subprocess

RATE = 44100
SOX = os.environ.get("SOX", "sox")
LAME = os.environ.get("LAME", "lame")
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_hz(name):
    """Frequency of a note such as "A4", "C#5" or "Bb3" (equal temperament, A4 = 440 Hz)."""
    letter, tail = name[0].upper(), name[1:]
    semitone = NOTE_NAMES[letter]
    while tail and tail[0] in "#b":
        semitone += 1 if tail[0] == "#" else -1
        tail = tail[1:]
    midi = (int(tail) + 1) * 12 + semitone
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def hz(value):
    return f"{value:.3f}"


def samples(n):
    return f"{int(n)}s"


def seconds(t):
    return int(round(t * RATE))


class Renderer:
    """Runs sox for one sound; intermediate files go to the work directory."""

    def __init__(self, workdir):
        self.workdir = workdir
        os.makedirs(workdir, exist_ok=True)

    def path(self, name):
        return os.path.join(self.workdir, name + ".wav")

    def sox(self, args):
        cmd = [SOX, "-R", "-D", "-V1"] + [str(a) for a in args]
        result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            raise RuntimeError("sox failed: " + " ".join(cmd[:12]) + " ...\n" + result.stderr)

    def sequence(self, name, segments):
        """One voice: the segments (lists of sox effect arguments, each starting with synth) back to back."""
        out = self.path(name)
        args = ["-r", RATE, "-c", 1, "-n", "-e", "floating-point", "-b", 32, out]
        for i, segment in enumerate(segments):
            if i:
                args.append(":")
            args += segment
        self.sox(args)
        return out

    def mix(self, name, inputs):
        """Mixes (path, volume) pairs; shorter inputs are padded with silence."""
        out = self.path(name)
        if len(inputs) == 1:
            path, volume = inputs[0]
            self.sox([path, "-e", "floating-point", "-b", 32, out, "vol", volume])
            return out
        args = ["-m"]
        for path, volume in inputs:
            args += ["-v", volume, path]
        self.sox(args + ["-e", "floating-point", "-b", 32, out])
        return out

    def process(self, name, source, effects):
        out = self.path(name)
        self.sox([source, "-e", "floating-point", "-b", 32, out] + effects)
        return out

    def encode(self, source, mp3, bitrate, effects=()):
        """Normalises to -1 dBFS, writes 16-bit PCM, then MP3 with lame (its info tag keeps the exact length
        for gapless decoders, which is what makes the music loops seamless)."""
        pcm = self.path("final")
        self.sox([source, "-b", 16, "-e", "signed-integer", pcm] + list(effects) + ["gain", "-n", "-1"])
        cmd = [LAME, "--quiet", "--noreplaygain", "-m", "m", "-b", str(bitrate), pcm, mp3]
        result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            raise RuntimeError("lame failed: " + result.stderr)


# ---- segments: each returns the sox effect arguments of one segment of exactly n samples -------------

def rest(n):
    return ["synth", samples(n), "sine", "1", "vol", "0"]


def shaped(n, body, attack, release, curve="q"):
    """Fade arguments for a sound of `body` samples padded with silence to n; curve is sox's fade shape
    (q quarter sine, h half sine, l logarithmic, t linear, p inverted parabola)."""
    body = max(2, min(body, n))
    release = max(1, min(release, body - 1))
    attack = max(0, min(attack, body - release))
    args = ["fade", curve, samples(attack), samples(body), samples(release)]
    if n > body:
        args += ["pad", "0", samples(n - body)]
    return body, args


def tone(n, freq, wave="square", vol=0.3, attack=0.004, release=None, body=None, lowpass=None,
         partial=None, partial_wave="sine", curve="q", extra=()):
    """A pitched note; `partial` (a frequency factor) mixes a second oscillator in, `body` (seconds)
    makes a short note inside a longer step."""
    length = n if body is None else seconds(body)
    rel = seconds(release) if release is not None else int(min(n, length) * 0.6)
    length, fade = shaped(n, length, seconds(attack), rel, curve)
    if isinstance(freq, str):
        freq = note_hz(freq)
    args = ["synth", samples(length), wave, hz(freq)]
    if partial is not None:
        args += ["synth", samples(length), partial_wave, "mix", hz(freq * partial)]
    if lowpass:
        args += ["lowpass", str(lowpass)]
    return args + list(extra) + fade + ["vol", f"{vol:.4f}"]


def glide(n, f1, f2, wave="sine", vol=0.3, attack=0.003, release=None, lowpass=None, highpass=None,
          sweep="/", curve="q", extra=()):
    """A note swept from f1 to f2 over its whole length."""
    rel = seconds(release) if release is not None else int(n * 0.7)
    n, fade = shaped(n, n, seconds(attack), rel, curve)
    f1 = note_hz(f1) if isinstance(f1, str) else f1
    f2 = note_hz(f2) if isinstance(f2, str) else f2
    if f1 == f2:
        frequency = hz(f1)
    elif f2 < f1 and wave != "sine" and sweep == "/":
        frequency = hz(f1) + ":" + hz(f2)  # sox's exponential sweep downwards breaks all but the sine
    else:
        frequency = hz(f1) + sweep + hz(f2)
    args = ["synth", samples(n), wave, frequency]
    if highpass:
        args += ["highpass", str(highpass)]
    if lowpass:
        args += ["lowpass", str(lowpass)]
    return args + list(extra) + fade + ["vol", f"{vol:.4f}"]


def noise(n, vol=0.3, colour="whitenoise", highpass=None, lowpass=None, bandpass=None, body=None,
          attack=0.001, release=None, curve="q", extra=()):
    length = n if body is None else seconds(body)
    rel = seconds(release) if release is not None else int(min(n, length) * 0.9)
    length, fade = shaped(n, length, seconds(attack), rel, curve)
    args = ["synth", samples(length), colour]
    if highpass:
        args += ["highpass", str(highpass)]
    if lowpass:
        args += ["lowpass", str(lowpass)]
    if bandpass:
        args += ["bandpass", str(bandpass[0]), str(bandpass[1])]
    return args + list(extra) + fade + ["vol", f"{vol:.4f}"]


def kick(n, vol=0.9):
    body = min(n, seconds(0.16))
    body, fade = shaped(n, body, 4, int(body * 0.85))
    return ["synth", samples(body), "sine", "150/45"] + fade + ["vol", f"{vol:.4f}"]


def snare(n, vol=0.45):
    body = min(n, seconds(0.16))
    body, fade = shaped(n, body, 2, int(body * 0.9))
    return (["synth", samples(body), "whitenoise", "synth", samples(body), "sine", "mix", "190",
             "highpass", "400", "lowpass", "8000"] + fade + ["vol", f"{vol:.4f}"])


def clap(n, vol=0.35):
    body = min(n, seconds(0.09))
    body, fade = shaped(n, body, 2, int(body * 0.9))
    return (["synth", samples(body), "pinknoise", "bandpass", "1500", "800"] + fade
            + ["vol", f"{vol:.4f}"])


def hat(n, vol=0.18):
    body = min(n, seconds(0.045))
    body, fade = shaped(n, body, 1, int(body * 0.9))
    return ["synth", samples(body), "whitenoise", "highpass", "7000"] + fade + ["vol", f"{vol:.4f}"]


DRUMS = {"K": kick, "S": snare, "C": clap, "H": hat}


# ---- songs -------------------------------------------------------------------------------------------

class Song:
    """A loop on a grid of steps (sixteenth notes by default)."""

    def __init__(self, bpm, bars, steps_per_bar=16):
        self.bpm = bpm
        self.bars = bars
        self.steps_per_bar = steps_per_bar
        self.total_steps = bars * steps_per_bar

    def position(self, step):
        """Sample index of a grid step, rounded from the exact time so that no error accumulates."""
        beats = step * 4.0 / self.steps_per_bar
        return int(round(beats * 60.0 / self.bpm * RATE))

    @property
    def length(self):
        return self.position(self.total_steps)

    def voice(self, events, instrument):
        """events: (step, steps, pitch name or None, velocity) in time order, non-overlapping; the gaps
        become rests. Returns the segments of the whole loop."""
        segments, cursor = [], 0
        for step, steps, pitch, velocity in events:
            if step > cursor:
                segments.append(rest(self.position(step) - self.position(cursor)))
            n = self.position(step + steps) - self.position(step)
            segments.append(rest(n) if pitch is None else instrument(n, pitch, velocity))
            cursor = step + steps
        if cursor < self.total_steps:
            segments.append(rest(self.position(self.total_steps) - self.position(cursor)))
        if cursor > self.total_steps:
            raise ValueError("voice runs past the end of the loop")
        return segments


def parse_line(text, start=0):
    """Melody notation: "E5/2 G5/4 r/2 C6/4" -- a note name (or r for a rest) and its length in steps,
    optionally !velocity ("C6/4!0.8")."""
    events, step = [], start
    for token in text.split():
        velocity = 1.0
        if "!" in token:
            token, v = token.split("!")
            velocity = float(v)
        name, steps = token.split("/")
        steps = int(steps)
        events.append((step, steps, None if name == "r" else name, velocity))
        step += steps
    return events, step


def parse_bars(bars):
    """A list of bar strings, each of which must fill one bar of 16 steps."""
    events, step = [], 0
    for i, bar in enumerate(bars):
        bar_events, end = parse_line(bar, step)
        if end - step != 16:
            raise ValueError(f"bar {i + 1} holds {end - step} steps: {bar}")
        events += bar_events
        step = end
    return events


def drum_voices(song, rows):
    """rows: {"K": "x...x...x...x...", ...}, one 16-character bar per letter (x loud, o soft, . nothing),
    or a list of bars that repeats over the song. Returns (letter, events) per drum: each drum is a voice
    of its own, so hits on the same step sound together; a hit's step lasts until that drum's next hit."""
    voices = []
    for letter, pattern in rows.items():
        bars = pattern if isinstance(pattern, list) else [pattern]
        hits = []
        for bar in range(song.bars):
            text = bars[bar % len(bars)]
            if len(text) != 16:
                raise ValueError(f"drum bar of {len(text)} steps: {text}")
            for i, ch in enumerate(text):
                if ch in "xo":
                    hits.append((bar * 16 + i, 1.0 if ch == "x" else 0.55))
        events = []
        for i, (step, velocity) in enumerate(hits):
            nxt = hits[i + 1][0] if i + 1 < len(hits) else song.total_steps
            events.append((step, nxt - step, letter, velocity))
        voices.append((letter, events))
    return voices


def drum_instrument(n, letter, velocity):
    fn = DRUMS[letter]
    base = {"K": 0.9, "S": 0.45, "C": 0.4, "H": 0.18}[letter]
    return fn(n, base * velocity)


def render_loop(renderer, song, voices, mp3, bitrate=128, reverb=None, effects=()):
    """voices: (name, segments, volume). The loop is mixed, played twice through the reverb and the
    second pass kept, so the reverb tail of the end already sounds at the start: the loop is seamless."""
    paths = [(renderer.sequence(name, segments), volume) for name, segments, volume in voices]
    mixed = renderer.mix("mix", paths)
    twice = renderer.process("twice", mixed, ["repeat", "1"] + (["reverb"] + [str(r) for r in reverb]
                                                                if reverb else []))
    loop = renderer.process("loop", twice, ["trim", samples(song.length), samples(song.length)])
    renderer.encode(loop, mp3, bitrate, effects)
