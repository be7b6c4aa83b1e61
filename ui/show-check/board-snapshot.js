// @ts-check
// The board as the show check sees it: each slot's clip state, key, region, loudness and memory,
// and every change that may alter what the check finds.
import { followSlotChanges } from '../../engine/slot-changes.js';

/**
 * @typedef {import('../../engine/soundboard.js').Soundboard} Soundboard
 * @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot
 * @typedef {import('./show-problems.js').SlotSnapshot} SlotSnapshot
 */

/** What a slot's clip is doing, and what the check reads of it. */
const FOLLOWED_EVENTS = /** @type {const} */ (['clip-loading', 'clip-ready', 'clip-failed', 'clip-emptied', 'key', 'settings', 'region']);

/**
 * @param {SoundSlot} slot
 * @returns {SlotSnapshot['state']}
 */
function clipState(slot) {
  if (slot.filePath === null) return 'empty';
  if (slot.loadUnderWay()) return 'loading';
  if (slot.buffer) return 'ready';
  return slot.clipMissing ? 'missing' : 'failed';
}

/**
 * @param {SoundSlot} slot
 * @returns {SlotSnapshot}
 */
export function slotSnapshot(slot) {
  const { buffer } = slot;
  return {
    id: slot.id,
    fileName: slot.fileName,
    state: clipState(slot),
    key: slot.key,
    regionStart: slot.regionStart,
    regionEnd: slot.regionEnd,
    duration: buffer ? buffer.duration : null,
    loudness: slot.loudness,
    volume: slot.settings.volume,
    // The page holds 32-bit floats per sample and channel.
    decodedBytes: buffer ? 4 * buffer.length * buffer.numberOfChannels : 0,
  };
}

/**
 * Calls `changed` after every change of the board the check reads, until the answered function is called.
 * @param {Soundboard} board
 * @param {() => void} changed
 */
export function followBoard(board, changed) {
  const lifetime = new AbortController();
  followSlotChanges(board, FOLLOWED_EVENTS, changed, lifetime.signal);
  return () => lifetime.abort();
}
