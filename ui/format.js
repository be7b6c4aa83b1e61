// @ts-check
// Texts of the page's key badges and time and level readouts, counts in notices, and the fill of
// its meters.

/**
 * Whole minutes, ":", whole seconds as two digits. Fractions are dropped, never rounded up,
 * so a clip never shows a second it has not reached.
 * @param {number} seconds
 */
export function formatTime(seconds) {
  if (!seconds || typeof seconds !== 'number' || Number.isNaN(seconds)) return '0:00';
  const minutes = Math.floor(seconds / 60);
  const wholeSeconds = Math.floor(seconds % 60);
  return `${minutes}:${String(wholeSeconds).padStart(2, '0')}`;
}

/**
 * One decimal, halves rounded away from zero, then " dB". A value just below zero keeps its
 * sign ("-0.0 dB"), so a compressor that barely acts still shows that it acts.
 * @param {number} decibels
 */
export function formatDecibels(decibels) {
  return `${roundToTenthAwayFromZero(decibels)} dB`;
}

/**
 * The same rounding without the unit, as the dialog's readout shows it.
 * @param {number} value
 */
export function roundToTenthAwayFromZero(value) {
  const sign = value < 0 ? '-' : '';
  // Through 12 significant digits first, so 0.15 counts as the half it is written as.
  const tenths = Math.round(Number((Math.abs(value) * 10).toPrecision(12)));
  return `${sign}${(tenths / 10).toFixed(1)}`;
}

/**
 * A number in the shortest decimal form that reads back to it, never in exponent form, however
 * large or small a file made it: 0.0000001, not 1e-7.
 * @param {number} value
 */
export function decimalText(value) {
  const text = String(value);
  const exponentForm = /^(-?)(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(text);
  if (!exponentForm) return text;
  const [, sign, first, rest = '', exponent] = exponentForm;
  const digits = first + rest;
  const shift = Number(exponent);
  // Exponent form is only used from 1e21 up, where every digit lies before the point.
  if (shift > 0) return sign + digits.padEnd(shift + 1, '0');
  return `${sign}0.${'0'.repeat(-shift - 1)}${digits}`;
}

/**
 * The fader's label: its linear gain in decibels, or "-inf dB" at silence.
 * @param {number} volume
 */
export function volumeLabel(volume) {
  return volume <= 0.0001 ? '-inf dB' : formatDecibels(20 * Math.log10(volume));
}

/**
 * What a key badge shows: "..." while recording, the key code without its first "Key" when bound
 * ("KeyA" -> "A", "Digit1" unchanged), "-" when unbound.
 * @param {string | null} key
 * @param {boolean} recording
 */
export function keyBadgeText(key, recording) {
  if (recording) return '...';
  return key ? key.replace('Key', '') : '-';
}

/** The gain-reduction meter spans 0 to -30 dB, linear in dB. */
const meterRangeDb = 30;

/**
 * How much of the gain-reduction meter is filled, in percent.
 * @param {number} reduction dB, 0 or below
 */
export function meterPercent(reduction) {
  return Math.min((Math.abs(reduction) * 100) / meterRangeDb, 100);
}

/**
 * A count with its noun, plural but for one: "1 clip", "3 clips".
 * @param {number} count
 * @param {string} noun
 */
export function counted(count, noun) {
  return `${count} ${noun}${count === 1 ? '' : 's'}`;
}
