#!/usr/bin/python3
"""Synthesises every Orblink sound effect and the background music loop.

Everything here is built from oscillators, envelopes and seeded noise, so a run
on any machine gives the same clips. Effects are 16-bit mono WAV at 44.1 kHz;
the music is a stereo Ogg/Vorbis loop encoded by sox.

    /usr/bin/python3 tools/sound/make_sounds.py            # write assets/Audio
    /usr/bin/python3 tools/sound/make_sounds.py --spectrograms /tmp/spec

After writing, the clips are measured (sox stat plus our own checks) and the
table goes to tools/sound/levels.txt. A failed check exits non-zero so a bad
clip is never committed silently.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import wave

import numpy as np

SR = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT_DIR = os.path.join(ROOT, "assets", "Audio")
LEVELS = os.path.join(HERE, "levels.txt")

# Every effect is normalised to this peak; it sits in the middle of the
# -3..-1 dBFS window so dither and resampling in the mixer cannot push it out.
TARGET_PEAK_DB = -2.0

# The bomb blast comes 2.2 s after its count-down starts. The fuse is kept
# under the effect length budget; raise this to ~2.1 to fill the whole wait.
BOMB_FUSE_SECONDS = 1.15

# Duration budgets per class of clip, in seconds.
BUDGET = {"ui": 0.3, "effect": 1.2, "jingle": 3.5}

# ---------------------------------------------------------------------------
# building blocks


def rng_for(name):
    """One independent, stable noise stream per clip, so editing one clip
    never changes the noise of another."""
    seed = sum((i + 1) * ord(c) for i, c in enumerate(name)) + 7919
    return np.random.default_rng(seed)


def timeline(seconds):
    return np.arange(int(round(seconds * SR))) / SR


def phase_of(freq):
    """Integrates an instantaneous frequency (Hz per sample) into phase, so
    glides stay continuous instead of jumping."""
    return 2 * np.pi * np.cumsum(freq) / SR


def exp_env(t, tau, attack=0.002):
    env = np.exp(-t / tau)
    if attack > 0:
        a = np.clip(t / attack, 0, 1)
        env *= 0.5 - 0.5 * np.cos(np.pi * a)
    return env


def fft_band(x, lo=None, hi=None, order=4):
    """Static Butterworth-shaped band limit applied in the frequency domain.
    Zero padding keeps the circular FFT from folding the tail onto the head."""
    n = len(x)
    size = 1 << int(np.ceil(np.log2(2 * n + 1)))
    spec = np.fft.rfft(x, size)
    f = np.fft.rfftfreq(size, 1 / SR)
    f[0] = 1e-3
    mask = np.ones_like(f)
    if lo:
        mask /= np.sqrt(1 + (lo / f) ** (2 * order))
    if hi:
        mask /= np.sqrt(1 + (f / hi) ** (2 * order))
    return np.fft.irfft(spec * mask, size)[:n]


def svf(x, cutoff, q=0.707):
    """Zero-delay state-variable filter with a per-sample cutoff, for sweeps.
    Returns (lowpass, bandpass, highpass). The trapezoidal form stays stable
    right up to Nyquist, unlike the classic Chamberlin loop."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    g = np.tan(np.pi * np.clip(cutoff, 10, SR * 0.45) / SR)
    k = 1.0 / q
    a1 = 1 / (1 + g * (g + k))
    a2 = g * a1
    a3 = g * a2
    lp = np.empty_like(x)
    bp = np.empty_like(x)
    ic1 = ic2 = 0.0
    for i in range(len(x)):
        v3 = x[i] - ic2
        v1 = a1[i] * ic1 + a2[i] * v3
        v2 = ic2 + a2[i] * ic1 + a3[i] * v3
        ic1 = 2 * v1 - ic1
        ic2 = 2 * v2 - ic2
        lp[i] = v2
        bp[i] = v1
    hp = x - k * bp - lp
    return lp, bp, hp


def place(buf, sig, at):
    """Mixes sig into buf starting at time `at` seconds, cutting at the end."""
    start = int(round(at * SR))
    if start >= len(buf):
        return
    end = min(len(buf), start + len(sig))
    buf[start:end] += sig[: end - start]


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def tone(freq, seconds, partials, tau, attack=0.002):
    """Sum of sine partials: (ratio, amplitude, decay-time factor). Partials
    above 16 kHz are dropped so nothing folds back as aliasing."""
    t = timeline(seconds)
    out = np.zeros_like(t)
    for ratio, amp, tf in partials:
        if freq * ratio > 16000:
            continue
        out += amp * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t / (tau * tf))
    return out * exp_env(t, 1e9, attack)


def noise(rng, seconds):
    return rng.standard_normal(int(round(seconds * SR)))


# ---------------------------------------------------------------------------
# the effects


def tap_button(rng):
    # A rounded pop: a sine that drops in pitch quickly, with a faint click on
    # top so it reads on small phone speakers.
    t = timeline(0.11)
    f = 520 + 480 * np.exp(-t / 0.012)
    body = np.sin(phase_of(f)) * exp_env(t, 0.018, 0.0015)
    body += 0.18 * np.sin(2 * phase_of(f)) * exp_env(t, 0.008, 0.0015)
    click = fft_band(noise(rng, 0.11), 1500, 5000) * exp_env(t, 0.003, 0.0005)
    return body + 0.08 * click


def dl_btn(rng):
    # Same family as tap_button, lower and duller so backing out feels softer.
    t = timeline(0.14)
    f = 300 + 260 * np.exp(-t / 0.02)
    body = np.sin(phase_of(f)) * exp_env(t, 0.03, 0.003)
    body += 0.08 * np.sin(2 * phase_of(f)) * exp_env(t, 0.012, 0.003)
    return body


def tap_start(rng):
    # Rising C-major arpeggio of bell tones, the last one ringing out.
    dur = 0.8
    out = np.zeros(int(dur * SR))
    notes = [(84, 0.0, 0.10), (88, 0.06, 0.12), (91, 0.12, 0.14), (96, 0.18, 0.17)]
    for m, at, tau in notes:
        f = midi_hz(m)
        bell = tone(f, dur - at, [(1, 1.0, 1.0), (2.0, 0.25, 0.5), (3.01, 0.12, 0.3),
                                   (4.2, 0.05, 0.2)], tau, 0.002)
        place(out, bell * (0.7 + 0.1 * notes.index((m, at, tau))), at)
    sparkle = fft_band(noise(rng, dur), 6000, 11000) * exp_env(timeline(dur), 0.1, 0.12)
    return out + 0.025 * sparkle


def game_ball_link(rng):
    # A bubble: pitch rises as it "pops". Short and mellow because it is heard
    # once per ball of every chain.
    t = timeline(0.13)
    f = 620 + 380 * (1 - np.exp(-t / 0.02))
    ph = phase_of(f)
    body = np.sin(ph) + 0.22 * np.sin(2 * ph) * np.exp(-t / 0.015)
    return body * exp_env(t, 0.03, 0.003)


def game_ball_drop(rng):
    # Soft thud with a small plop above it; low-passed so repeated drops in a
    # long chain stay gentle.
    t = timeline(0.28)
    f = 85 + 120 * np.exp(-t / 0.025)
    thud = np.sin(phase_of(f)) * exp_env(t, 0.06, 0.003)
    fp = 260 + 160 * (1 - np.exp(-t / 0.03))
    plop = np.sin(phase_of(fp)) * exp_env(t, 0.03, 0.004)
    air = fft_band(noise(rng, 0.28), None, 900) * exp_env(t, 0.02, 0.002)
    return thud + 0.45 * plop + 0.25 * air


def game_ice_ball_crack(rng):
    # A few micro-fractures within 30 ms plus a brief icy ring.
    dur = 0.26
    t = timeline(dur)
    out = np.zeros_like(t)
    n = noise(rng, dur)
    crack = fft_band(n, 2500, 8000, 6)
    for at, amp in [(0.0, 1.0), (0.009, 0.6), (0.021, 0.8), (0.034, 0.35)]:
        seg = crack * exp_env(t, 0.006, 0.001)
        place(out, amp * seg, at)
    ring = tone(2900, dur, [(1, 1, 1), (1.41, 0.6, 0.7), (2.27, 0.3, 0.5)], 0.045, 0.001)
    body = fft_band(n, 300, 1200) * exp_env(t, 0.015, 0.001)
    return out + 0.25 * ring + 0.3 * body


def game_ice_ball_break(rng):
    # Burst of bright noise and a shower of glassy shards that thins out.
    dur = 0.8
    t = timeline(dur)
    burst = fft_band(noise(rng, dur), 1800, 8000, 6) * exp_env(t, 0.03, 0.001)
    thump = np.sin(phase_of(120 + 100 * np.exp(-t / 0.02))) * exp_env(t, 0.05, 0.002)
    shards = np.zeros_like(t)
    for i in range(26):
        at = 0.5 * (rng.random() ** 1.8)
        f = rng.uniform(2200, 6500)
        tau = rng.uniform(0.025, 0.08)
        amp = rng.uniform(0.35, 1.0) * (1 - at / 0.7)
        shard = tone(f, dur - at, [(1, 1, 1), (1.53, 0.5, 0.6), (2.61, 0.25, 0.4)], tau, 0.002)
        place(shards, amp * shard, at)
    return 0.8 * burst + 0.35 * thump + 0.45 * shards


def pop(freq, seconds, tau=0.025):
    t = timeline(seconds)
    f = freq * (1 + 0.6 * np.exp(-t / 0.008))
    ph = phase_of(f)
    return (np.sin(ph) + 0.15 * np.sin(2 * ph)) * exp_env(t, tau, 0.0015)


def game_ball_finish_clear(rng):
    # Rising pentatonic pops, each with a short sparkle: the board is settled.
    dur = 0.78
    out = np.zeros(int(dur * SR))
    notes = [72, 74, 76, 79, 81, 84]
    for i, m in enumerate(notes):
        at = i * 0.065
        place(out, (0.7 + 0.06 * i) * pop(midi_hz(m), dur - at, 0.03 + 0.01 * i), at)
    t = timeline(dur)
    shimmer = tone(midi_hz(96), dur, [(1, 1, 1), (2.0, 0.3, 0.5)], 0.18, 0.01)
    sparkle = np.zeros_like(t)
    place(sparkle, 0.25 * shimmer, 0.33)
    return out + sparkle


def game_thunder_ball(rng):
    # Downward electric zap (FM), a crackle of random sparks and a low rumble.
    dur = 0.95
    t = timeline(dur)
    fc = 180 + 1800 * np.exp(-t / 0.08)
    fm = fc * 0.507
    index = 2.5 * np.exp(-t / 0.15)
    zap = np.sin(phase_of(fc) + index * np.sin(phase_of(fm))) * exp_env(t, 0.12, 0.001)
    crackle = np.zeros_like(t)
    spark = fft_band(noise(rng, 0.02), 1500, 6000)
    for i in range(40):
        at = 0.45 * rng.random() ** 1.5
        s = spark * exp_env(timeline(0.02), 0.002, 0.0006) * rng.uniform(0.3, 1.0)
        place(crackle, s, at)
    rumble = fft_band(noise(rng, dur), 40, 220, 3) * exp_env(t, 0.25, 0.02)
    rumble /= np.max(np.abs(rumble)) + 1e-9
    mix = 0.55 * zap + 0.35 * crackle / (np.max(np.abs(crackle)) + 1e-9) + 0.6 * rumble
    return fft_band(mix, None, 9000)


def game_ball_change_color(rng):
    # Noise swept through a resonant band-pass (the whoosh) under a rising
    # glitter of bell partials (the magic).
    dur = 0.9
    t = timeline(dur)
    sweep = 400 * (3200 / 400) ** np.clip(t / 0.55, 0, 1)
    _, bp, _ = svf(noise(rng, dur), sweep, q=2.5)
    _, bp, _ = svf(bp, sweep, q=1.2)
    whoosh = bp * np.sin(np.pi * np.clip(t / 0.8, 0, 1)) ** 1.5
    whoosh /= np.max(np.abs(whoosh)) + 1e-9
    glitter = np.zeros_like(t)
    for i, m in enumerate([79, 83, 86, 88, 91, 95, 98, 100]):
        at = 0.08 + i * 0.06
        b = tone(midi_hz(m), dur - at, [(1, 1, 1), (2.0, 0.2, 0.5)], 0.12, 0.004)
        place(glitter, 0.5 * b, at)
    trem = 1 + 0.25 * np.sin(2 * np.pi * 11 * t)
    return 0.55 * whoosh + 0.45 * glitter * trem


def bomb_count_down(rng):
    # Wooden ticks that speed up over a hissing, crackling fuse.
    dur = BOMB_FUSE_SECONDS
    t = timeline(dur)
    hiss = fft_band(noise(rng, dur), 3000, 7000, 6) * (0.5 + 0.5 * np.sin(2 * np.pi * 7 * t) ** 2)
    hiss /= np.max(np.abs(hiss)) + 1e-9
    crackle = np.zeros_like(t)
    for _ in range(int(30 * dur)):
        at = rng.random() * dur
        c = fft_band(noise(rng, 0.01), 2000, 7000) * exp_env(timeline(0.01), 0.0015, 0.0005)
        place(crackle, c * rng.uniform(0.2, 0.6), at)
    ticks = np.zeros_like(t)
    at, gap = 0.01, 0.30
    while at < dur - 0.08:
        tk = tone(1250, 0.06, [(1, 1, 1), (2.3, 0.4, 0.5), (3.7, 0.2, 0.3)], 0.009, 0.0006)
        place(ticks, tk, at)
        at += gap
        gap = max(0.1, gap * 0.8)
    return ticks + 0.08 * hiss * exp_env(t, 1e9, 0.02) + 0.2 * crackle


def bomb(rng):
    # Punch comes from the sub drop; the noise is low-passed with a falling
    # cutoff so the blast is big without being harsh.
    dur = 1.15
    t = timeline(dur)
    f = 38 + 110 * np.exp(-t / 0.05)
    sub = np.sin(phase_of(f)) * exp_env(t, 0.22, 0.002)
    cutoff = 300 + 4200 * np.exp(-t / 0.06)
    lp, _, _ = svf(noise(rng, dur), cutoff, q=0.8)
    blast = lp * exp_env(t, 0.25, 0.002)
    blast /= np.max(np.abs(blast)) + 1e-9
    debris = fft_band(noise(rng, dur), 60, 500) * exp_env(t, 0.4, 0.05)
    debris /= np.max(np.abs(debris)) + 1e-9
    return np.tanh(1.4 * (0.9 * sub + 0.6 * blast + 0.25 * debris))


def game_ball_clear(rng):
    # A single light pop with a tiny bright tail.
    t = timeline(0.2)
    p = pop(midi_hz(88), 0.2, 0.03)
    glint = tone(midi_hz(100), 0.2, [(1, 1, 1)], 0.04, 0.003)
    return p + 0.15 * glint


def brass(freq, seconds, bright=1.0, vib=0.0, decay=1.4):
    """Band-limited brassy tone: harmonics whose brightness blooms with the
    attack, the way a horn opens up."""
    t = timeline(seconds)
    env = np.clip(t / 0.02, 0, 1) * np.exp(-t / decay)
    rel = np.clip((seconds - t) / 0.25, 0, 1)
    env *= rel
    fm = freq * (1 + vib * 0.006 * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.3, 0, 1))
    ph = phase_of(fm)
    out = np.zeros_like(t)
    bloom = 1 - 0.6 * np.exp(-t / 0.05)
    for n in range(1, 12):
        if freq * n > 12000:
            break
        out += np.sin(n * ph) * (bright * bloom) ** (n - 1) * (0.6 ** (n - 1)) / n ** 0.3
    return out * env


def game_victory(rng):
    # Fanfare: pick-up triplet G-C-E then a held C-major chord with a
    # marimba run and a soft cymbal shimmer.
    dur = 3.25
    out = np.zeros(int(dur * SR))
    beat = 0.14
    hold = 2.3
    lead = [(67, 0.0, 0.13), (72, beat, 0.13), (76, 2 * beat, 0.13),
            (79, 3 * beat, 0.3), (76, 3 * beat + 0.3, 0.14), (84, 3 * beat + 0.46, hold)]
    for m, at, d in lead:
        place(out, 0.55 * brass(midi_hz(m), d, 0.95, vib=1.0 if d > 1 else 0.0, decay=0.9), at)
    chord_at = 3 * beat + 0.46
    for m in [60, 64, 67, 72]:
        place(out, 0.22 * brass(midi_hz(m), hold, 0.8, decay=0.9), chord_at)
    place(out, 0.5 * brass(midi_hz(48), hold, 0.6, decay=0.9), chord_at)
    for i, m in enumerate([84, 88, 91, 96, 100]):
        mar = marimba(midi_hz(m), 0.8)
        place(out, 0.25 * mar, chord_at + 0.05 + i * 0.07)
    t = timeline(dur)
    cym = fft_band(noise(rng, dur), 6000, 11000) * exp_env(np.maximum(t - chord_at, 0), 0.4, 0.03)
    cym[t < chord_at] = 0
    out += 0.04 * cym
    return fft_band(out, None, 11000)


def firework(rng):
    # Rising whistle, a pop, and a crackling sparkle that drifts away.
    dur = 1.15
    t = timeline(dur)
    out = np.zeros_like(t)
    wl = 0.36
    tw = timeline(wl)
    fw = 900 + 1700 * (tw / wl) ** 1.3 + 25 * np.sin(2 * np.pi * 13 * tw)
    whistle = np.sin(phase_of(fw)) * np.clip(tw / 0.08, 0, 1) * np.clip((wl - tw) / 0.02, 0, 1)
    whistle += 0.3 * fft_band(noise(rng, wl), 2000, 5000) * np.clip(tw / wl, 0, 1)
    place(out, 0.28 * whistle, 0.0)
    pt = timeline(dur - wl)
    boom = np.sin(phase_of(70 + 130 * np.exp(-pt / 0.02))) * exp_env(pt, 0.09, 0.002)
    burst = fft_band(noise(rng, dur - wl), 200, 3000) * exp_env(pt, 0.03, 0.001)
    place(out, 0.9 * boom + 0.5 * burst, wl)
    sparkle = np.zeros_like(t)
    for _ in range(55):
        at = wl + 0.05 + 0.6 * rng.random() ** 1.3
        ts = timeline(0.03)
        s = np.sin(2 * np.pi * rng.uniform(3000, 8000) * ts) * exp_env(ts, 0.004, 0.001)
        place(sparkle, s * rng.uniform(0.15, 0.5) * (1.2 - (at - wl)), at)
    return out + 0.5 * sparkle


def voice(freq_curve, seconds, vowel="ah"):
    """A soft sung vowel: harmonics shaped by two formant bumps plus gentle
    vibrato. Used for the disappointed 'aww'."""
    t = timeline(seconds)
    vib = 1 + 0.008 * np.sin(2 * np.pi * 5 * t) * np.clip(t / 0.2, 0, 1)
    f = freq_curve * vib
    ph = phase_of(f)
    formants = {"ah": (750, 1200), "aw": (600, 950)}[vowel]
    out = np.zeros_like(t)
    base = float(np.mean(freq_curve))
    for n in range(1, 20):
        h = base * n
        if h > 8000:
            break
        w = sum(np.exp(-((h - fmt) / 260) ** 2) for fmt in formants) + 0.35 / n
        out += w * np.sin(n * ph)
    return out


def game_fail(rng):
    # Three falling notes, the last sagging down a semitone and fading: a
    # sympathetic "aww" rather than a buzzer.
    dur = 1.9
    out = np.zeros(int(dur * SR))
    phrase = [(67, 0.0, 0.32), (65, 0.3, 0.32), (62, 0.6, 1.25)]
    for i, (m, at, d) in enumerate(phrase):
        t = timeline(d)
        f = np.full_like(t, midi_hz(m))
        if i == 2:
            f *= 2 ** (-1.3 / 12 * np.clip((t - 0.25) / 0.8, 0, 1))
        env = np.clip(t / 0.04, 0, 1) * np.clip((d - t) / (0.5 if i == 2 else 0.06), 0, 1)
        env *= np.exp(-t / (1.2 if i == 2 else 0.6))
        place(out, voice(f, d, "aw" if i == 2 else "ah") * env, at)
        low = tone(midi_hz(m - 12), d, [(1, 1, 1), (2, 0.3, 0.6)], 0.5, 0.01) * np.clip((d - t) / 0.1, 0, 1)
        place(out, 0.35 * low, at)
    return fft_band(out, 80, 6000)


def coin(freq, seconds):
    return tone(freq, seconds, [(1, 1, 1), (2.76, 0.45, 0.5), (5.4, 0.2, 0.3), (8.93, 0.08, 0.2)],
                0.16, 0.0015)


def reward_gold_show(rng):
    # Classic two-step coin ding, echoed by a few smaller coins and glitter.
    dur = 1.1
    out = np.zeros(int(dur * SR))
    place(out, 0.6 * coin(midi_hz(83), 0.09) * np.clip((0.09 - timeline(0.09)) / 0.01, 0, 1), 0.0)
    place(out, 0.8 * coin(midi_hz(88), dur - 0.08), 0.08)
    for i in range(7):
        at = 0.2 + i * 0.07 + rng.uniform(-0.01, 0.01)
        m = [91, 95, 88, 96, 93, 100, 98][i]
        place(out, rng.uniform(0.2, 0.35) * coin(midi_hz(m), dur - at), at)
    t = timeline(dur)
    glitter = fft_band(noise(rng, dur), 7000, 12000) * exp_env(t, 0.25, 0.05)
    return out + 0.03 * glitter


def marimba(freq, seconds):
    """Marimba-like bar: fundamental plus the bar's inharmonic overtones
    (about 3.9 and 9.2) which die away fast, and a tiny mallet knock."""
    tau = 0.5 * (440 / freq) ** 0.35
    t = timeline(seconds)
    out = tone(freq, seconds, [(1, 1.0, 1.0), (3.93, 0.3, 0.22), (9.2, 0.06, 0.08)], tau, 0.0012)
    knock = np.sin(2 * np.pi * freq * 2 * t) * np.exp(-t / 0.004)
    return out + 0.15 * knock


# name: (function, class of duration budget)
EFFECTS = {
    "tap_button": (tap_button, "ui"),
    "DL_Btn": (dl_btn, "ui"),
    "tap_start": (tap_start, "effect"),
    "game_ball_link": (game_ball_link, "effect"),
    "game_ball_drop": (game_ball_drop, "effect"),
    "game_ice_ball_crack": (game_ice_ball_crack, "effect"),
    "game_ice_ball_break": (game_ice_ball_break, "effect"),
    "game_ball_finish_clear": (game_ball_finish_clear, "effect"),
    "game_thunder_ball": (game_thunder_ball, "effect"),
    "game_ball_change_color": (game_ball_change_color, "effect"),
    "bombCountDown": (bomb_count_down, "effect"),
    "bomb": (bomb, "effect"),
    "game_ball_clear": (game_ball_clear, "effect"),
    "game_victory": (game_victory, "jingle"),
    "firework": (firework, "effect"),
    "game_fail": (game_fail, "jingle"),
    "reward_gold_show": (reward_gold_show, "jingle"),
}

# ---------------------------------------------------------------------------
# finishing and writing


def finish_effect(x, name):
    """DC removal, click-free edges and peak normalisation, then 16-bit with
    seeded TPDF dither so quiet tails decay into noise instead of steps."""
    x = np.asarray(x, dtype=float)
    x = fft_band(x, 25, None, 2)
    w = np.ones_like(x)
    n_in = int(0.003 * SR)
    w[:n_in] = 0.5 - 0.5 * np.cos(np.pi * np.arange(n_in) / n_in)
    n_out = min(int(0.02 * SR), len(x) // 4)
    w[-n_out:] = 0.5 + 0.5 * np.cos(np.pi * np.arange(n_out) / n_out)
    x *= w
    # Take out what mean is left, shaped by the same window so the edges
    # still start and end at silence.
    x -= w * (np.sum(x) / np.sum(w))
    x *= 10 ** (TARGET_PEAK_DB / 20) / np.max(np.abs(x))
    d = rng_for(name + "#dither")
    tpdf = (d.random(len(x)) - d.random(len(x))) / 32768
    return np.clip(np.round((x + tpdf) * 32767), -32767, 32767).astype(np.int16)


def write_wav(path, pcm, channels=1):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.astype("<i2").tobytes())


# ---------------------------------------------------------------------------
# the music loop

BPM = 105                    # 44100 * 60 / 105 = 25200: a beat is a whole number of samples
SPB = SR * 60 // BPM
assert SPB * BPM == SR * 60
BARS = 16
LOOP = SPB * 4 * BARS        # 1,612,800 samples = 36.57 s
TAIL = 3 * SR                # room for notes that ring past the end before wrapping

CHORDS = ["C", "G", "Am", "F", "C", "G", "F", "G",
          "F", "G", "Em", "Am", "Dm", "G", "C", "G7"]
VOICING = {"C": [60, 64, 67], "G": [59, 62, 67], "Am": [60, 64, 69], "F": [60, 65, 69],
           "Em": [59, 64, 67], "Dm": [62, 65, 69], "G7": [59, 62, 65, 67]}
ROOT = {"C": 36, "G": 43, "Am": 45, "F": 41, "Em": 40, "Dm": 38, "G7": 43}

# (beat within bar, MIDI note) per bar; the marimba lets every note ring.
MELODY = [
    [(0, 76), (1, 79), (1.5, 76), (2, 72), (3, 74), (3.5, 76)],
    [(0, 74), (1, 71), (1.5, 74), (2, 79)],
    [(0, 72), (0.5, 76), (1, 81), (2, 79), (2.5, 76), (3, 72)],
    [(0, 77), (0.5, 76), (1, 74), (1.5, 72), (2, 69)],
    [(0, 76), (0.5, 79), (1, 84), (2, 83), (2.5, 79), (3, 76)],
    [(0, 74), (1, 79), (2, 83), (2.5, 81), (3, 79)],
    [(0, 81), (0.5, 79), (1, 77), (1.5, 76), (2, 77), (2.5, 81), (3, 84)],
    [(0, 83), (1, 79), (1.5, 74), (2, 79)],
    [(0, 81), (1.5, 79), (2, 77), (2.5, 81), (3, 84)],
    [(0, 83), (1, 86), (1.5, 83), (2, 79)],
    [(0, 76), (0.5, 79), (1, 83), (2, 81), (2.5, 79), (3, 76)],
    [(0, 81), (1, 84), (1.5, 83), (2, 81), (2.5, 76), (3, 72)],
    [(0, 74), (0.5, 77), (1, 81), (2, 77), (2.5, 81), (3, 86)],
    [(0, 83), (0.5, 81), (1, 79), (1.5, 77), (2, 74), (3, 71)],
    [(0, 72), (0.5, 76), (1, 79), (1.5, 84), (2, 88), (3, 86), (3.5, 84)],
    [(0, 83), (1, 79), (1.5, 77), (2, 74), (3, 71), (3.5, 74)],
]


def pan(sig, p):
    """Constant-power pan, p from -1 (left) to 1 (right)."""
    a = (p + 1) * np.pi / 4
    return np.stack([sig * np.cos(a), sig * np.sin(a)], axis=1)


def at_sample(bar, beat):
    return int(round((bar * 4 + beat) * SPB))


def put(buf, stereo, start):
    end = min(len(buf), start + len(stereo))
    buf[start:end] += stereo[: end - start]


def pluck(freq, seconds):
    t = timeline(seconds)
    out = np.zeros_like(t)
    for n in range(1, 14):
        if freq * n > 11000:
            break
        out += np.sin(2 * np.pi * freq * n * t * (1 + 0.0004 * n)) / n ** 1.4 \
            * np.exp(-t / (0.5 / (1 + 0.5 * n)))
    return out * exp_env(t, 1e9, 0.002)


def pad_voice(freq, seconds, rng):
    """Warm additive saw with slow attack/release and a little drift; the
    harmonic roll-off stands in for a low-pass filter."""
    t = timeline(seconds)
    env = np.clip(t / 0.35, 0, 1) * np.clip((seconds - t) / 0.7, 0, 1)
    drift = 1 + 0.0015 * np.sin(2 * np.pi * rng.uniform(0.2, 0.5) * t + rng.uniform(0, 6.28))
    ph = phase_of(freq * drift) + rng.uniform(0, 6.28)
    out = np.zeros_like(t)
    for n in range(1, 9):
        out += np.sin(n * ph) / n * np.exp(-n / 2.5)
    return out * env


def kick():
    t = timeline(0.35)
    f = 48 + 95 * np.exp(-t / 0.03)
    return np.sin(phase_of(f)) * exp_env(t, 0.12, 0.002)


def render_music():
    rng = rng_for("game_bgm")
    n = LOOP + TAIL
    dry = np.zeros((n, 2))
    wet_send = np.zeros((n, 2))

    def add(sig, p, start, send):
        st = pan(sig, p)
        put(dry, st, start)
        put(wet_send, st * send, start)

    # Lead marimba, slightly left, with gentle accent on the beat.
    for bar, notes in enumerate(MELODY):
        for beat, m in notes:
            vel = 0.5 if beat % 1 == 0 else 0.4
            add(vel * marimba(midi_hz(m), 1.6), -0.2, at_sample(bar, beat), 0.28)

    # Plucked arpeggio on eighths, right; quieter in the first half so the
    # second half lifts.
    pattern = [0, 2, 1, 2, 3, 2, 1, 2]
    for bar, ch in enumerate(CHORDS):
        tones = VOICING[ch] + [VOICING[ch][0] + 12]
        lvl = 0.09 if bar < 8 else 0.13
        for i, k in enumerate(pattern):
            m = tones[k]
            add(lvl * pluck(midi_hz(m), 0.6), 0.45, at_sample(bar, i * 0.5), 0.3)

    # Pad: three detuned voices per chord tone, spread wide; each chord is held
    # slightly past the bar line so its release overlaps the next attack.
    bar_s = 4 * SPB / SR
    for bar, ch in enumerate(CHORDS):
        for m in VOICING[ch]:
            for j, det in enumerate((-7, 0, 7)):
                f = midi_hz(m) * 2 ** (det / 1200)
                v = pad_voice(f, bar_s + 0.5, rng)
                add(0.028 * v, (-0.7, 0.0, 0.7)[j], at_sample(bar, 0), 0.45)

    # Bass: root, root, fifth, octave.
    for bar, ch in enumerate(CHORDS):
        r = ROOT[ch]
        for beat, m, d in [(0, r, 1.4), (1.5, r, 0.45), (2, r + 7, 0.9), (3, r + 12, 0.9)]:
            dur = d * SPB / SR
            t = timeline(dur + 0.08)
            env = np.clip(t / 0.006, 0, 1) * (0.6 + 0.4 * np.exp(-t / 0.1)) * np.clip((dur + 0.08 - t) / 0.08, 0, 1)
            f = midi_hz(m)
            b = (np.sin(2 * np.pi * f * t) + 0.25 * np.sin(4 * np.pi * f * t) + 0.08 * np.sin(6 * np.pi * f * t)) * env
            add(0.2 * b, 0.0, at_sample(bar, beat), 0.0)

    # Drums: soft kick on 1 and 3, a brushed snare on 2 and 4, light hats on
    # eighths with the off-beats a little stronger, a small fill before the loop.
    kk = kick()
    tn = timeline(0.25)
    snare = (fft_band(noise(rng, 0.25), 1200, 6000) * exp_env(tn, 0.07, 0.002)
             + 0.5 * np.sin(phase_of(190 + 40 * np.exp(-tn / 0.01))) * exp_env(tn, 0.04, 0.001))
    snare /= np.max(np.abs(snare))
    th = timeline(0.08)
    hat = fft_band(noise(rng, 0.08), 7000, 14000, 3) * exp_env(th, 0.018, 0.0008)
    hat /= np.max(np.abs(hat))
    for bar in range(BARS):
        kicks = [0, 2] + ([2.5] if bar % 4 == 3 else [])
        for b in kicks:
            add(0.42 * kk, 0.0, at_sample(bar, b), 0.05)
        for b in (1, 3):
            add(0.13 * snare, 0.1, at_sample(bar, b), 0.2)
        for i in range(8):
            add((0.05 if i % 2 else 0.03) * hat, 0.3, at_sample(bar, i * 0.5), 0.05)
    for b in (3.25, 3.5, 3.75):
        add(0.07 * snare, 0.1, at_sample(BARS - 1, b), 0.2)

    # Fold everything that rang past the last bar onto the first, so the loop
    # is exactly periodic.
    def fold(x):
        x = x.copy()
        x[:TAIL] += x[LOOP:]
        return x[:LOOP]

    dry = fold(dry)
    wet_send = fold(wet_send)

    # Reverb: circular convolution with a decaying noise impulse response. The
    # circular form is what we want here: the tail of bar 16 lands in bar 1.
    rt60 = 1.7
    ti = timeline(2.4)
    ir = np.zeros((LOOP, 2))
    for ch in range(2):
        r = rng.standard_normal(len(ti)) * np.exp(-6.9 * ti / rt60)
        r = fft_band(r, 200, 5000)
        r *= np.clip(ti / 0.01, 0, 1)
        pre = int(0.018 * SR)
        ir[pre:pre + len(r), ch] = r / np.sqrt(np.sum(r ** 2))
    wet = np.fft.irfft(np.fft.rfft(wet_send, axis=0) * np.fft.rfft(ir, axis=0), LOOP, axis=0)
    mix = dry + 0.9 * wet

    # Circular high-pass below 30 Hz removes DC and sub rumble without
    # breaking periodicity.
    spec = np.fft.rfft(mix, axis=0)
    f = np.fft.rfftfreq(LOOP, 1 / SR)
    f[0] = 1e-3
    spec *= (1 / np.sqrt(1 + (30 / f) ** 4))[:, None]
    mix = np.fft.irfft(spec, LOOP, axis=0)

    # Gentle soft knee on the peaks (memoryless, so the loop stays seamless),
    # then level so the encoded file peaks just under -1 dBFS.
    pk = np.max(np.abs(mix))
    mix = np.tanh(1.2 * mix / pk) / np.tanh(1.2)
    mix *= 10 ** (-2.5 / 20)
    return mix


def write_music(path):
    mix = render_music()
    d = rng_for("game_bgm#dither")
    tpdf = (d.random(mix.shape) - d.random(mix.shape)) / 32768
    pcm = np.clip(np.round((mix + tpdf) * 32767), -32767, 32767).astype(np.int16)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "bgm.wav")
        write_wav(wav, pcm.reshape(-1), channels=2)
        # Quality 3 (~110 kbit/s) keeps the file small while the marimba stays clean.
        # -R fixes the Ogg stream serial number, so reruns give identical bytes.
        subprocess.run(["sox", "-R", "-q", wav, "-C", "3", path], check=True)
    return pcm


# ---------------------------------------------------------------------------
# measuring


def sox_stat(path):
    r = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True, check=True)
    vals = {}
    for line in r.stderr.splitlines():
        m = re.match(r"^(.+?):\s+(-?[\d.e+-]+)\s*$", line.strip())
        if m:
            vals[m.group(1).strip()] = float(m.group(2))
    return vals


def decode(path):
    """Decodes any clip through sox to 16-bit samples, as the game would hear it."""
    r = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"],
                       capture_output=True, check=True)
    info = subprocess.run(["soxi", path], capture_output=True, text=True, check=True).stdout
    ch = int(re.search(r"Channels\s*:\s*(\d+)", info).group(1))
    rate = int(re.search(r"Sample Rate\s*:\s*(\d+)", info).group(1))
    x = np.frombuffer(r.stdout, dtype="<i2").astype(float) / 32768
    return x.reshape(-1, ch), rate


def db(v):
    return 20 * np.log10(v) if v > 0 else float("-inf")


def measure(names, spectro_dir):
    rows, problems = [], []
    for name in names:
        cls = EFFECTS[name][1] if name in EFFECTS else "music"
        ext = ".ogg" if cls == "music" else ".wav"
        path = os.path.join(OUT_DIR, name + ext)
        st = sox_stat(path)
        x, rate = decode(path)
        mono = x.mean(axis=1)
        peak = np.max(np.abs(x))
        dur = len(x) / rate
        dc = st["Mean    amplitude"]
        head = np.abs(mono[0])
        tail = np.max(np.abs(mono[-int(0.005 * rate):]))
        row = dict(name=name + ext, cls=cls, dur=dur, ch=x.shape[1], rate=rate,
                   peak_db=db(peak), rms_db=db(st["RMS     amplitude"]), dc=dc,
                   head_db=db(head), tail_db=db(tail), size=os.path.getsize(path))
        if cls == "music":
            # The wrap jump compared with the ordinary step sizes of the track.
            steps = np.abs(np.diff(x, axis=0))
            wrap = np.abs(x[0] - x[-1])
            row["wrap"] = float(np.max(wrap))
            near = np.concatenate([steps[-64:], steps[:64]])
            row["near"] = float(np.max(near))
            row["step99"] = float(np.percentile(steps, 99))
            row["stepmax"] = float(np.max(steps))
            row["samples"] = len(x)
            if len(x) != LOOP:
                problems.append(f"{name}: decoded length {len(x)} != loop {LOOP}")
            if row["wrap"] > row["step99"]:
                problems.append(f"{name}: wrap step {row['wrap']:.4f} above 99th pct step")
            if not 30 <= dur <= 40:
                problems.append(f"{name}: duration {dur:.2f}s outside 30-40 s")
            if x.shape[1] != 2:
                problems.append(f"{name}: not stereo")
        else:
            if dur >= BUDGET[cls]:
                problems.append(f"{name}: {dur:.3f}s over the {cls} budget {BUDGET[cls]}s")
            if x.shape[1] != 1:
                problems.append(f"{name}: not mono")
            if head > 0.002 or tail > 0.01:
                problems.append(f"{name}: edge not faded (head {head:.3f}, tail {tail:.3f})")
        if rate != SR:
            problems.append(f"{name}: rate {rate}")
        if not -3.0 <= row["peak_db"] <= -1.0:
            problems.append(f"{name}: peak {row['peak_db']:.2f} dBFS outside -3..-1")
        if abs(dc) > 1e-3:
            problems.append(f"{name}: DC offset {dc:.5f}")
        rows.append(row)
        if spectro_dir:
            os.makedirs(spectro_dir, exist_ok=True)
            png = os.path.join(spectro_dir, name + ".png")
            subprocess.run(["sox", path, "-n", "spectrogram", "-t", name, "-o", png], check=True)

    total = sum(os.path.getsize(os.path.join(OUT_DIR, f)) for f in os.listdir(OUT_DIR))
    if total >= 3 * 1024 * 1024:
        problems.append(f"assets/Audio is {total} bytes, over 3 MB")

    lines = ["# Measured by tools/sound/make_sounds.py from the decoded files.",
             "# peak/RMS in dBFS (sox stat), DC = sox 'Mean amplitude',",
             "# head = first sample, tail = peak of the last 5 ms (dBFS).", ""]
    lines.append(f"{'file':28} {'class':7} {'sec':>6} {'ch':>2} {'peak':>6} {'rms':>6} "
                 f"{'dc':>9} {'head':>6} {'tail':>6} {'bytes':>8}")
    for r in rows:
        lines.append(f"{r['name']:28} {r['cls']:7} {r['dur']:6.3f} {r['ch']:2d} "
                     f"{r['peak_db']:6.2f} {r['rms_db']:6.1f} {r['dc']:9.6f} "
                     f"{r['head_db']:6.1f} {r['tail_db']:6.1f} {r['size']:8d}")
    for r in rows:
        if "wrap" in r:
            lines += ["", f"music loop: {r['samples']} samples = {BARS} bars at {BPM} BPM "
                      f"({SPB} samples per beat)",
                      f"  jump across the wrap (last -> first sample, worst channel): {r['wrap']:.5f}",
                      f"  largest step within 64 samples either side of the wrap: {r['near']:.5f}",
                      f"  ordinary sample steps: 99th percentile {r['step99']:.5f}, max {r['stepmax']:.5f}"]
    lines += ["", f"assets/Audio total: {total} bytes", ""]
    with open(LEVELS, "w") as fh:
        fh.write("\n".join(lines))
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--spectrograms", metavar="DIR", help="also write one spectrogram PNG per clip")
    ap.add_argument("--only", nargs="*", help="render just these clips (the rest are still measured)")
    args = ap.parse_args()

    os.makedirs(OUT_DIR, exist_ok=True)
    todo = args.only if args.only else list(EFFECTS) + ["game_bgm"]
    for name in todo:
        if name == "game_bgm":
            write_music(os.path.join(OUT_DIR, "game_bgm.ogg"))
        else:
            fn, _ = EFFECTS[name]
            write_wav(os.path.join(OUT_DIR, name + ".wav"), finish_effect(fn(rng_for(name)), name))
        print("wrote", name)

    problems = measure(list(EFFECTS) + ["game_bgm"], args.spectrograms)
    print(open(LEVELS).read())
    if problems:
        print("CHECKS FAILED:", *problems, sep="\n  ")
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
