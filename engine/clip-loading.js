// @ts-check
// Clip loading: the host's quick duration first, then the whole file read and decoded.

/** @typedef {import('./sound-slot.js').SoundSlot} SoundSlot */

/**
 * The latest load asked for, per slot. Loads into one slot can overlap; only the latest may
 * change the slot once it has waited, so a slow earlier load never overwrites it.
 * @type {WeakMap<SoundSlot, object>}
 */
const latestLoads = new WeakMap();

/**
 * The display name: the last component of a path with either kind of separator.
 * @param {string} path
 */
export function fileNameOf(path) {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

/**
 * A new clip starts without a region, and its name shows before the host has done anything.
 * @param {SoundSlot} slot
 * @param {string} path
 */
function startLoading(slot, path) {
  slot.filePath = path;
  slot.fileName = fileNameOf(path);
  slot.regionStart = null;
  slot.regionEnd = null;
  slot.events.emit('clip-loading');
}

/**
 * Asks the host for the duration from the file's headers, so the clip's length can show long
 * before the whole file is read and decoded.
 * @param {SoundSlot} slot
 * @param {string} path
 * @param {() => boolean} isLatest
 */
async function showQuickDuration(slot, path, isLatest) {
  let duration;
  try {
    duration = await host.invoke('get_audio_duration', { path });
  } catch (error) {
    console.warn('Could not get quick duration:', error);
    return;
  }
  console.info(`Slot ${slot.id}: Quick Duration: ${duration}`);
  if (isLatest()) slot.events.emit('clip-duration', duration);
}

/**
 * The decoder takes over the bytes' memory, and must get exactly the file's bytes.
 * @param {Uint8Array<ArrayBuffer>} bytes
 */
function ownBuffer(bytes) {
  const { buffer, byteOffset, byteLength } = bytes;
  return byteOffset === 0 && byteLength === buffer.byteLength ? buffer : buffer.slice(byteOffset, byteOffset + byteLength);
}

/**
 * A failed load leaves an empty slot under the new name, so it can never play the previous
 * clip while it names the new file.
 * @param {SoundSlot} slot
 * @param {unknown} error
 */
function dropClip(slot, error) {
  slot.stop();
  slot.buffer = null;
  slot.events.emit('clip-failed', error);
}

/**
 * Puts the clip at `path` into the slot: stops it, names the file at once, announces the quick
 * duration, then reads and decodes the whole file. A failure is logged and announced, never
 * passed to the caller.
 * @param {SoundSlot} slot
 * @param {string} path
 */
export async function loadFile(slot, path) {
  const load = {};
  latestLoads.set(slot, load);
  const isLatest = () => latestLoads.get(slot) === load;
  try {
    slot.stop();
    startLoading(slot, path);
    await showQuickDuration(slot, path, isLatest);
    const bytes = await host.invoke('read_audio_file', { path });
    if (!isLatest()) return;
    const buffer = await slot.context.decodeAudioData(ownBuffer(bytes));
    if (!isLatest()) return;
    slot.buffer = buffer;
    slot.events.emit('clip-ready');
  } catch (error) {
    console.error('Failed to load file:', error);
    if (isLatest()) dropClip(slot, error);
  }
}
