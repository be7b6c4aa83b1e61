// @ts-check
// How far the host's decodes have come: one subscription to the host's "decode-progress" events,
// held only while a decode is watched, handing each fraction to the load it belongs to.

/** @type {Map<string, (fraction: number) => void>} */
const watchers = new Map();
/** @type {Promise<() => void> | null} */
let subscription = null;

/** @param {{loadId: string, fraction: number}} progress */
function handOn({ loadId, fraction }) {
  watchers.get(loadId)?.(fraction);
}

/**
 * Calls `onFraction` with every fraction (0 to 1) the host reports for the decode of `loadId`,
 * until the answered function is called.
 * @param {string} loadId
 * @param {(fraction: number) => void} onFraction
 * @returns {() => void} stops watching; calling it again does nothing
 */
export function watchDecodeProgress(loadId, onFraction) {
  watchers.set(loadId, onFraction);
  subscription ??= host.listen('decode-progress', handOn);
  return () => {
    if (watchers.get(loadId) !== onFraction) return;
    watchers.delete(loadId);
    if (watchers.size > 0 || !subscription) return;
    const ending = subscription;
    subscription = null;
    ending.then((end) => end(), (error) => console.warn('Could not end the decode progress subscription:', error));
  };
}
