// @ts-check
// A slot's settings record: its defaults, and changes to it as plain partial records.
import { SETTINGS_SCHEMA } from './settings-schema.js';

/**
 * @typedef {{freq: number, q: number, enabled: boolean}} PassFilterSettings
 * @typedef {{freq: number, q: number, gain: number, type: string}} BandSettings
 * @typedef {{
 *   loop: boolean, volume: number, compressorEnabled: boolean, eqEnabled: boolean,
 *   fadeInEnabled: boolean, fadeOutEnabled: boolean, fadeInMs: number, fadeOutMs: number,
 *   waveformZoom: number, waveformZoomCenter: number,
 *   compressor: {threshold: number, ratio: number, attack: number, release: number, outGain: number},
 *   eq: {hp: PassFilterSettings, lp: PassFilterSettings, bands: BandSettings[]}
 * }} SlotSettings
 * @typedef {{
 *   loop?: boolean, volume?: number, compressorEnabled?: boolean, eqEnabled?: boolean,
 *   fadeInEnabled?: boolean, fadeOutEnabled?: boolean, fadeInMs?: number, fadeOutMs?: number,
 *   waveformZoom?: number, waveformZoomCenter?: number,
 *   compressor?: Partial<SlotSettings['compressor']>,
 *   eq?: {hp?: Partial<PassFilterSettings>, lp?: Partial<PassFilterSettings>, bands?: (Partial<BandSettings> | null | undefined)[]}
 * }} SettingsPatch
 * Some keys of a settings record; nested records name only the keys that change, and a band
 * list names the bands that change by position (null or missing for the others).
 */

/**
 * Puts `value` at `path` inside `record`, making the records and lists on the way.
 * @param {Record<string | number, any>} record
 * @param {import('./settings-schema.js').SettingPath} path
 * @param {unknown} value
 */
function setAt(record, path, value) {
  const container = path.slice(0, -1).reduce((at, step, depth) => {
    at[step] ??= typeof path[depth + 1] === 'number' ? [] : {};
    return at[step];
  }, record);
  container[/** @type {string | number} */ (path[path.length - 1])] = value;
}

/**
 * A fresh settings record with every key at its default: the chain is neutral (unity gain,
 * equalizer and compressor out), so a new slot plays its clip unchanged.
 * @returns {SlotSettings}
 */
export function defaultSettings() {
  const settings = {};
  for (const { path, initial } of SETTINGS_SCHEMA) setAt(settings, path, initial);
  return /** @type {SlotSettings} */ (settings);
}

/**
 * Copies the keys of `patch` into the settings record `target`, record by record, so the keys
 * it leaves out keep their values.
 * @param {Record<string, any>} target a settings record or one of its nested records
 * @param {Record<string, any>} patch a `SettingsPatch` or the matching part of one
 */
export function mergeSettings(target, patch) {
  for (const [key, value] of Object.entries(patch)) {
    if (Array.isArray(value)) {
      value.forEach((item, index) => {
        if (item) mergeSettings(target[key][index], item);
      });
    } else if (value !== null && typeof value === 'object') {
      mergeSettings(target[key], value);
    } else {
      target[key] = value;
    }
  }
}

/**
 * What a change of settings asks of the chain: the switches rewire it, the values are copied
 * into its nodes; loop, fades and zoom are read later by whoever needs them.
 * @param {SettingsPatch} patch
 * @returns {{rewire: boolean, apply: boolean}}
 */
export function chainWorkFor(patch) {
  const { eq } = patch;
  return {
    rewire: 'compressorEnabled' in patch || 'eqEnabled' in patch || 'enabled' in (eq?.hp ?? {}) || 'enabled' in (eq?.lp ?? {}),
    apply: 'volume' in patch || 'compressor' in patch || eq !== undefined,
  };
}
