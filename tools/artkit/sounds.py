"""The sound effects and the two music loops, synthesised with sox and encoded to MP3 with lame.

sox runs in repeatable mode (-R), so the noise of the click is the same on every build.
"""
import os
import subprocess
import tempfile

RATE = ["-r", "44100", "-c", "1", "-b", "16"]


def _sox(*args):
    subprocess.run(["sox", "-R", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _tone(path, length, *effects, synth=("sine", "440")):
    _sox("-n", *RATE, path, "synth", str(length), *synth, *effects)


def _mix(out, *parts):
    _sox("-m", *parts, out, "norm", "-3")


def _tile(tmp, out):
    # a soft pop: a bubble-like upward sweep that dies in a tenth of a second
    _tone(out, 0.11, "fade", "q", "0.003", "0.11", "0.09", "lowpass", "2500", "vol", "0.8",
          synth=("sine", "380:1100"))


def _fail_move(tmp, out):
    # a low buzz: two detuned saws, muffled and wobbling
    _tone(out, 0.34, "lowpass", "800", "tremolo", "16", "55", "fade", "q", "0.01", "0.34", "0.16", "vol", "0.5",
          synth=("sawtooth", "104", "sawtooth", "110"))


def _move(tmp, out):
    # a bright chime: three bell notes rising, each ringing out
    notes = []
    for i, freq in enumerate((1318.5, 1568.0, 2093.0)):
        path = os.path.join(tmp, f"note{i}.wav")
        _tone(path, 0.55, "fade", "q", "0.002", "0.55", "0.5", "pad", str(0.07 * i), "vol", "0.6",
              synth=("sine", str(freq), "sine", str(freq * 2.01)))
        notes.append(path)
    raw = os.path.join(tmp, "chime.wav")
    _mix(raw, *notes)
    _sox(raw, out, "reverb", "25", "50", "60", "fade", "0", "0.75", "0.2")


def _button_click(tmp, out):
    # a crisp click: a short high noise burst over a tiny tone
    noise = os.path.join(tmp, "noise.wav")
    tone = os.path.join(tmp, "tone.wav")
    _tone(noise, 0.03, "highpass", "2500", "fade", "q", "0.001", "0.03", "0.026", synth=("whitenoise",))
    _tone(tone, 0.04, "fade", "q", "0.001", "0.04", "0.035", synth=("sine", "1900:1200"))
    _mix(out, noise, tone)


def _clock_last(tmp, out):
    # a ticking clock, about one second: tick, tock, tick, tock
    beats = []
    for i, freq in enumerate(("2600", "1900", "2600", "1900")):
        path = os.path.join(tmp, f"beat{i}.wav")
        _tone(path, 0.018, "bandpass", freq, "400", "fade", "q", "0.001", "0.018", "0.014", "pad", "0", "0.232",
              "vol", "0.9", synth=("square", freq))
        beats.append(path)
    _sox(*beats, out, "norm", "-2")


def _notes(tmp, name, melody, step, synth, *effects):
    """One wav per note of `melody` (frequencies, 0 for a rest), each `step` seconds, joined."""
    parts = []
    for i, freq in enumerate(melody):
        path = os.path.join(tmp, f"{name}{i}.wav")
        if freq:
            _tone(path, step, "fade", "q", "0.01", str(step), str(step * 0.6), *effects, synth=(synth, str(freq)))
        else:
            _sox("-n", *RATE, path, "trim", "0", str(step))
        parts.append(path)
    out = os.path.join(tmp, f"{name}.wav")
    _sox(*parts, out)
    return out


def _win(tmp, out):
    # a bright fanfare: a rising major arpeggio that rings out on the top note
    line = _notes(tmp, "win", (523.3, 659.3, 784.0, 1046.5), 0.13, "triangle", "vol", "0.7")
    ring = os.path.join(tmp, "ring.wav")
    _tone(ring, 0.7, "fade", "q", "0.01", "0.7", "0.6", "pad", "0.52", "vol", "0.6",
          synth=("sine", "1046.5", "sine", "1568"))
    _mix(out, line, ring)


def _lose(tmp, out):
    # a gentle let-down: three falling notes and a low, wobbling last one
    line = _notes(tmp, "lose", (392.0, 370.0, 349.2), 0.2, "triangle", "vol", "0.6")
    low = os.path.join(tmp, "low.wav")
    _tone(low, 0.6, "tremolo", "6", "40", "fade", "q", "0.01", "0.6", "0.45", "pad", "0.6", "vol", "0.6",
          synth=("triangle", "293.7"))
    _mix(out, line, low)


def _loop(tmp, out, name, melody, bass, step):
    # a soft tune over a walking bass, quiet, ending where it begins so it loops
    tune = _notes(tmp, name + "t", melody, step, "sine", "vol", "0.5")
    low = _notes(tmp, name + "b", bass, step * len(melody) / len(bass), "triangle", "lowpass", "600", "vol", "0.5")
    raw = os.path.join(tmp, name + ".raw.wav")
    _sox("-m", tune, low, raw)
    _sox(raw, out, "norm", "-9")


def _music_map(tmp, out):
    c, d, e, g, a = 523.3, 587.3, 659.3, 784.0, 880.0
    _loop(tmp, out, "map", (e, g, a, g, e, d, c, d, e, g, e, d, c, d, c, 0), (130.8, 196.0, 174.6, 196.0), 0.45)


def _music_level(tmp, out):
    c, d, e, f, g, a = 523.3, 587.3, 659.3, 698.5, 784.0, 880.0
    _loop(tmp, out, "level", (c, e, g, e, f, a, g, e, d, f, e, c, d, g, c, 0), (130.8, 174.6, 146.8, 196.0), 0.3)


EFFECTS = {
    "tile": _tile,
    "failMove": _fail_move,
    "move": _move,
    "button_click": _button_click,
    "clock_last": _clock_last,
    "win": _win,
    "lose": _lose,
    "music_map": _music_map,
    "music_level": _music_level,
}


def make_sound(name, out_dir):
    """Writes out_dir/<name>.mp3."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, name + ".wav")
        EFFECTS[name](tmp, wav)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "96", "--noreplaygain", wav,
                        os.path.join(out_dir, name + ".mp3")], check=True)
