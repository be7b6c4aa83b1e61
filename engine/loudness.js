// @ts-check
// A clip's loudness as the host measured it (EBU R128), how it reads, and the fader volume that
// brings it to the board's target as far as the fader and the true-peak ceiling allow.

/**
 * Integrated loudness in LUFS, loudness range in LU, true peak in dBTP; or why the clip has no
 * figures: "too short to measure", "silent", or "cannot be measured" (a clip the host's meter
 * could not take, which plays all the same).
 * @typedef {{integrated: number, range: number, truePeak: number} | 'too short to measure' | 'silent' | 'cannot be measured'} ClipLoudness
 */

/** The targets Audio > Loudness Target offers, in LUFS: streams to broadcast. */
export const LOUDNESS_TARGETS = [-14, -16, -18, -23];
export const DEFAULT_LOUDNESS_TARGET = -23;
/** A match never lets the clip's true peak pass this, in dBTP. */
export const PEAK_CEILING = -1;
/** The top of the fader as the card's slider offers it: unity gain. */
export const FADER_TOP = 1;

/**
 * One decimal with a true minus sign, as the dialog's figures read.
 * @param {number} value
 */
export function signedTenths(value) {
  const text = (Math.round(value * 10) / 10).toFixed(1);
  return text === '-0.0' ? '0.0' : text.replace('-', '\u2212');
}

/**
 * A whole number with a true minus sign, as targets read.
 * @param {number} value
 */
function signedWhole(value) {
  return String(value).replace('-', '\u2212');
}

/**
 * A target as the menu names it: "−23 LUFS".
 * @param {number} target
 */
export function targetText(target) {
  return `${signedWhole(target)} LUFS`;
}

/**
 * The dialog's line: "−18.4 LUFS · LRA 6.2 LU · peak −1.1 dBTP", or why there are no figures.
 * @param {ClipLoudness} loudness
 */
export function loudnessText(loudness) {
  if (typeof loudness === 'string') return loudness;
  const { integrated, range, truePeak } = loudness;
  return `${signedTenths(integrated)} LUFS \u00b7 LRA ${signedTenths(range)} LU \u00b7 peak ${signedTenths(truePeak)} dBTP`;
}

/**
 * The clip's loudness as it leaves the fader, in LUFS; null without figures or at silence.
 * @param {ClipLoudness} loudness
 * @param {number} volume the fader's linear gain
 */
export function loudnessAfterFader(loudness, volume) {
  if (typeof loudness === 'string' || !(volume > 0)) return null;
  return loudness.integrated + 20 * Math.log10(volume);
}

/**
 * The fader volume that brings the clip's integrated loudness to `target`. The fader stops at its
 * top, and lower where the true peak would pass the ceiling; the message says which, and by how
 * much the clip then falls short (`shortBy`, in LU). A clip without figures keeps its volume (null).
 * @param {ClipLoudness} loudness
 * @param {number} target LUFS
 * @param {number} [faderTop] the fader's highest linear gain
 * @returns {{volume: number | null, shortBy: number, message: string}}
 */
export function matchLoudness(loudness, target, faderTop = FADER_TOP) {
  if (typeof loudness === 'string') return { volume: null, shortBy: 0, message: `not matched: ${loudness}` };
  const wanted = target - loudness.integrated;
  const topGain = 20 * Math.log10(faderTop);
  const peakGain = PEAK_CEILING - loudness.truePeak;
  const gain = Math.min(wanted, topGain, peakGain);
  const volume = 10 ** (gain / 20);
  const set = `volume ${signedTenths(gain)} dB`;
  const shortBy = wanted - gain;
  const short = `${signedTenths(shortBy)} LU short of ${targetText(target)}`;
  if (gain === wanted) return { volume, shortBy, message: `${set}: meets ${targetText(target)}` };
  if (gain === peakGain) return { volume, shortBy, message: `${set}: stopped at ${signedWhole(PEAK_CEILING)} dBTP, ${short}` };
  return { volume, shortBy, message: `${set}, the fader's top: ${short}` };
}
