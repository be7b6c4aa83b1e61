// @ts-check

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
