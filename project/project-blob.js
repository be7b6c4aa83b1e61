// @ts-check
// The board's project text made in slices: the same bytes `projectText` gives, gathered in a Blob
// a few records at a time, so saving a large board never holds the keys.
import { projectRecord } from './project-text.js';

/** @typedef {import('../engine/sound-slot.js').SoundSlot} SoundSlot */

// A slice, its records written and their text turned into bytes, takes about this long.
const sliceMilliseconds = 3;
// The fewest characters a slice turns into bytes, so every slice gets on.
const fewestPackedChars = 1024;
const encoder = new TextEncoder();

/**
 * Lets input events and frames run before the next slice; unlike a timer, never throttled.
 * @returns {Promise<void>}
 */
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
}

/**
 * A record as the whole text holds it: an element of the top-level list, one level in, written
 * as the only element of a list of its own, whose brackets and line breaks are then cut off.
 * @param {object} record
 */
function recordText(record) {
  return JSON.stringify([record], null, 2).slice(2, -2);
}

/**
 * Where to cut `text` to take at most `count` characters, never between the halves of a
 * surrogate pair, which would each become a replacement character.
 * @param {string} text
 * @param {number} count
 */
function cutBefore(text, count) {
  if (count >= text.length) return text.length;
  const last = text.charCodeAt(count - 1);
  return last >= 0xd800 && last <= 0xdbff ? count - 1 : count;
}

/**
 * The project text of `records`, each written when its slice comes, in Blobs of bytes: a Blob
 * made of bytes costs far less than one made of a string, and turning text into a Blob costs more
 * than writing it. How much it costs is learnt slice by slice, so a slice writes only the records
 * it has time left to turn into bytes, and the text of a long record is turned into bytes over
 * several slices.
 * @param {(() => object)[]} records
 */
export async function recordsBlob(records) {
  if (records.length === 0) return new Blob(['[]']);
  /** @type {Blob[]} */
  const parts = [];
  let pending = '[\n';
  let written = 0;
  // A first guess, slow, until the first slice tells; it halves at most per slice after a slow one.
  let packMillisecondsPerChar = 1e-4;
  while (written < records.length || pending.length > 0) {
    const started = performance.now();
    const timeLeft = () => sliceMilliseconds - (performance.now() - started) - pending.length * packMillisecondsPerChar;
    while (written < records.length && (pending.length === 0 || timeLeft() > 0)) {
      pending += `${written === 0 ? '' : ',\n'}${recordText(records[written]())}`;
      written += 1;
      if (written === records.length) pending += '\n]';
    }
    const room = (sliceMilliseconds - (performance.now() - started)) / packMillisecondsPerChar;
    const cut = cutBefore(pending, Math.max(fewestPackedChars, Math.floor(room)));
    const packing = performance.now();
    parts.push(new Blob([encoder.encode(pending.slice(0, cut))]));
    packMillisecondsPerChar = Math.max((performance.now() - packing) / cut, packMillisecondsPerChar / 2);
    pending = pending.slice(cut);
    await nextTask();
  }
  return new Blob(parts);
}

/**
 * The board's project text, as `projectText` writes it, each record as its slot is when its
 * slice is made. `before` are records that go ahead of the slots'.
 * @param {readonly SoundSlot[]} slots
 * @param {object[]} [before]
 */
export function projectBlob(slots, before = []) {
  return recordsBlob([...before.map((record) => () => record), ...slots.map((slot) => () => projectRecord(slot))]);
}
