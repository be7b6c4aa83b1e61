// @ts-check
// A project record's settings, checked and completed before they reach a slot.

/** @typedef {import('../engine/settings.js').SlotSettings} SlotSettings */

const BAND_TYPES = ['peaking', 'lowshelf', 'highshelf'];

/** The values the signal chain cannot do without, as paths into the settings record. */
const CHAIN_VALUES = [
  ['volume'],
  ...['threshold', 'ratio', 'attack', 'release', 'outGain'].map((name) => ['compressor', name]),
  ...['hp', 'lp'].flatMap((filter) => ['freq', 'q'].map((name) => ['eq', filter, name])),
  ...[0, 1, 2, 3].flatMap((band) => ['freq', 'q', 'gain'].map((name) => ['eq', 'bands', band, name])),
];

/** @param {(string | number)[]} path */
function memberName(path) {
  return path.reduce((name, step) => (typeof step === 'number' ? `${name}[${step}]` : `${name}.${step}`), 'settings');
}

/** @param {unknown} value */
function isRecord(value) {
  return typeof value === 'object' && value !== null;
}

/** @param {unknown} value */
function isFiniteNumber(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

/**
 * Throws, naming the member, unless every value the chain needs is a finite number inside
 * records that are there.
 * @param {unknown} settings
 */
function checkChainValues(settings) {
  if (!isRecord(settings) || Array.isArray(settings)) throw new Error('settings is missing');
  for (const path of CHAIN_VALUES) {
    /** @type {unknown} */
    let value = settings;
    for (const [depth, step] of path.entries()) {
      if (!isRecord(value)) throw new Error(`${memberName(path.slice(0, depth))} is missing`);
      value = /** @type {Record<string | number, unknown>} */ (value)[step];
    }
    if (value === undefined) throw new Error(`${memberName(path)} is missing`);
    if (!isFiniteNumber(value)) throw new Error(`${memberName(path)} is not a number`);
  }
  if (!Array.isArray(/** @type {any} */ (settings).eq.bands)) throw new Error('settings.eq.bands is not a list');
}

/**
 * Gives `record[key]` the value `fill` unless `isValid` accepts what it holds; a member that
 * is added comes after the others.
 * @param {Record<string, unknown>} record
 * @param {string} key
 * @param {(value: unknown) => boolean} isValid
 * @param {unknown} fill
 */
function fillUnless(record, key, isValid, fill) {
  if (!isValid(record[key])) record[key] = fill;
}

/** @param {unknown} value */
const isBoolean = (value) => typeof value === 'boolean';

/**
 * The record's settings as the slot will hold them, or an error naming the member that the
 * chain needs and the record lacks. Nothing is merged from the defaults: fades off at 100 ms
 * and zoom 1 around the middle for files older than them, switches that are not booleans off,
 * band types that are not known peaking. The record is completed in place, so its own member
 * order and its unknown members stay.
 * @param {unknown} settings
 * @returns {SlotSettings}
 */
export function settingsOfRecord(settings) {
  checkChainValues(settings);
  const record = /** @type {Record<string, any>} */ (settings);
  fillUnless(record, 'fadeInEnabled', isBoolean, false);
  fillUnless(record, 'fadeOutEnabled', isBoolean, false);
  fillUnless(record, 'fadeInMs', isFiniteNumber, 100);
  fillUnless(record, 'fadeOutMs', isFiniteNumber, 100);
  fillUnless(record, 'waveformZoom', (value) => isFiniteNumber(value) && /** @type {number} */ (value) >= 1, 1);
  fillUnless(record, 'waveformZoomCenter', isFiniteNumber, 0.5);
  for (const key of ['loop', 'compressorEnabled', 'eqEnabled']) fillUnless(record, key, isBoolean, false);
  for (const filter of [record.eq.hp, record.eq.lp]) fillUnless(filter, 'enabled', isBoolean, false);
  for (const band of record.eq.bands.slice(0, 4)) fillUnless(band, 'type', (type) => BAND_TYPES.includes(/** @type {string} */ (type)), 'peaking');
  return /** @type {SlotSettings} */ (record);
}
