// @ts-check
// Every member of a slot's settings record: its path, its default and what it may hold. The
// engine, the dialog's fields and the project restore all ask this one table.

/**
 * @typedef {(string | number)[]} SettingPath
 * @typedef {'chain' | 'switch' | 'bandType' | 'defaulted'} SettingKind
 * - "chain": a number the signal chain cannot do without; a record lacking an accepted one is refused.
 * - "switch": acts by its truth, whatever a file stores in it.
 * - "bandType": a filter type, applied when the filter accepts it, else peaking; kept as stored.
 * - "defaulted": a fade length or the waveform view; a value of no use gives way to the default.
 * @typedef {{path: SettingPath, initial: unknown, kind: SettingKind, accepts: (value: unknown) => boolean}} SettingRule
 */

/** @param {unknown} value */
export function isFiniteNumber(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

/**
 * The audio engine holds its parameters in single precision and refuses a value that becomes
 * infinite there, so a finite number beyond about 3.4e38 is no chain value.
 * @param {unknown} value
 */
export function isChainNumber(value) {
  return typeof value === 'number' && Number.isFinite(Math.fround(value));
}

/**
 * A level in decibels, applied as its linear factor, which must be a chain number too.
 * @param {unknown} value
 */
function isChainDecibels(value) {
  return isChainNumber(value) && isChainNumber(10 ** (/** @type {number} */ (value) / 20));
}

/** The types a biquad filter takes; any other leaves a band peaking. */
const FILTER_TYPES = ['lowpass', 'highpass', 'bandpass', 'lowshelf', 'highshelf', 'peaking', 'notch', 'allpass'];

/** @param {unknown} value */
function isFilterType(value) {
  return FILTER_TYPES.includes(/** @type {string} */ (value));
}

/**
 * The type band `index` (0 to 3) is given for its stored `type`: the outer bands 1 and 4 take
 * any type the filter accepts; bands 2 and 3, and a band whose type the filter cannot take, are
 * peaking filters. The record keeps what it stores either way.
 * @param {number} index
 * @param {unknown} type
 * @returns {BiquadFilterType}
 */
export function appliedBandType(index, type) {
  return (index === 0 || index === 3) && isFilterType(type) ? /** @type {BiquadFilterType} */ (type) : 'peaking';
}

const anything = () => true;

/**
 * @param {SettingPath} path
 * @param {unknown} initial
 */
const chain = (path, initial) => ({ path, initial, kind: /** @type {const} */ ('chain'), accepts: isChainNumber });
/** @param {SettingPath} path */
const switchOff = (path) => ({ path, initial: false, kind: /** @type {const} */ ('switch'), accepts: anything });
/**
 * @param {SettingPath} path
 * @param {unknown} initial
 * @param {(value: unknown) => boolean} accepts
 */
const defaulted = (path, initial, accepts) => ({ path, initial, kind: /** @type {const} */ ('defaulted'), accepts });

const BAND_FREQUENCIES = [200, 800, 2000, 5000];

/**
 * In the record's own member order, which a fresh record and a saved file keep.
 * @type {SettingRule[]}
 */
export const SETTINGS_SCHEMA = [
  switchOff(['loop']),
  chain(['volume'], 1.0),
  switchOff(['compressorEnabled']),
  switchOff(['eqEnabled']),
  switchOff(['fadeInEnabled']),
  switchOff(['fadeOutEnabled']),
  defaulted(['fadeInMs'], 100, isFiniteNumber),
  defaulted(['fadeOutMs'], 100, isFiniteNumber),
  defaulted(['waveformZoom'], 1, (value) => isFiniteNumber(value) && /** @type {number} */ (value) >= 1),
  defaulted(['waveformZoomCenter'], 0.5, isFiniteNumber),
  chain(['compressor', 'threshold'], -24),
  chain(['compressor', 'ratio'], 4),
  chain(['compressor', 'attack'], 0.003),
  chain(['compressor', 'release'], 0.25),
  { ...chain(['compressor', 'outGain'], 0), accepts: isChainDecibels },
  ...['hp', 'lp'].flatMap((filter) => [
    chain(['eq', filter, 'freq'], filter === 'hp' ? 100 : 10000),
    chain(['eq', filter, 'q'], 0.7),
    switchOff(['eq', filter, 'enabled']),
  ]),
  ...BAND_FREQUENCIES.flatMap((freq, band) => [
    chain(['eq', 'bands', band, 'freq'], freq),
    chain(['eq', 'bands', band, 'q'], 1),
    chain(['eq', 'bands', band, 'gain'], 0),
    { path: ['eq', 'bands', band, 'type'], initial: 'peaking', kind: /** @type {const} */ ('bandType'), accepts: isFilterType },
  ]),
];

const rulesByPath = new Map(SETTINGS_SCHEMA.map((rule) => [rule.path.join('.'), rule]));

/**
 * Whether `value` may stand at `path`: a chain value the engine can hold, a switch of any kind;
 * nothing may stand where the record has no member.
 * @param {SettingPath} path
 * @param {unknown} value
 */
export function acceptsSetting(path, value) {
  return rulesByPath.get(path.join('.'))?.accepts(value) ?? false;
}

/**
 * `value` where it may stand at `path`, else the member's default: how a view reads a fade
 * length or the waveform view that a record may hold in a form of no use.
 * @param {SettingPath} path a member of the record
 * @param {unknown} value
 */
export function settingOrDefault(path, value) {
  const rule = /** @type {SettingRule} */ (rulesByPath.get(path.join('.')));
  return rule.accepts(value) ? value : rule.initial;
}
