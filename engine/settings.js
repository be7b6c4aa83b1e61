// @ts-check
// A slot's settings record: its defaults, and changes to it as plain partial records.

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
 * A fresh settings record with every key at its default: the chain is neutral (unity gain,
 * equalizer and compressor out), so a new slot plays its clip unchanged.
 * @returns {SlotSettings}
 */
export function defaultSettings() {
  return {
    loop: false,
    volume: 1.0,
    compressorEnabled: false,
    eqEnabled: false,
    fadeInEnabled: false,
    fadeOutEnabled: false,
    fadeInMs: 100,
    fadeOutMs: 100,
    waveformZoom: 1,
    waveformZoomCenter: 0.5,
    compressor: { threshold: -24, ratio: 4, attack: 0.003, release: 0.25, outGain: 0 },
    eq: {
      hp: { freq: 100, q: 0.7, enabled: false },
      lp: { freq: 10000, q: 0.7, enabled: false },
      bands: [
        { freq: 200, q: 1, gain: 0, type: 'peaking' },
        { freq: 800, q: 1, gain: 0, type: 'peaking' },
        { freq: 2000, q: 1, gain: 0, type: 'peaking' },
        { freq: 5000, q: 1, gain: 0, type: 'peaking' },
      ],
    },
  };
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
