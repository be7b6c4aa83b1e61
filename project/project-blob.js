// @ts-check
// The board's project text made in slices: the same bytes `projectText` gives, gathered in a Blob
// a few records at a time, so saving a large board never holds the keys.
import { projectRecord } from './project-text.js';

/** @typedef {import('../engine/sound-slot.js').SoundSlot} SoundSlot */

// Each slice stops taking records once it has run this long; one record is never split.
const sliceMilliseconds = 3;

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
 * A record as the whole text holds it: an element of the top-level list, one level in.
 * @param {object} record
 */
function recordText(record) {
  return `  ${JSON.stringify(record, null, 2).replaceAll('\n', '\n  ')}`;
}

/**
 * The project text of `records`, each made when its slice comes: JSON strings never hold a raw
 * line break, so indenting every line of a record's own text places it exactly as the whole
 * list's text does.
 * @param {(() => object)[]} records
 */
export async function recordsBlob(records) {
  if (records.length === 0) return new Blob(['[]']);
  /** @type {Blob[]} */
  const slices = [];
  let index = 0;
  while (index < records.length) {
    const started = performance.now();
    /** @type {string[]} */
    const texts = [];
    do {
      texts.push(recordText(records[index]()));
      index += 1;
    } while (index < records.length && performance.now() - started < sliceMilliseconds);
    slices.push(new Blob([slices.length === 0 ? '[\n' : ',\n', texts.join(',\n')]));
    if (index < records.length) await nextTask();
  }
  return new Blob([...slices, '\n]']);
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
