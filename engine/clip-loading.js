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
 * Shows the duration the host found in the file's headers, so the clip's length can show long
 * before the whole file is read and decoded.
 * @param {SoundSlot} slot
 * @param {QuickDuration} duration
 * @param {() => boolean} isLatest
 */
function showQuickDuration(slot, duration, isLatest) {
  if ('error' in duration) {
    console.warn('Could not get quick duration:', duration.error);
    return;
  }
  console.info(`Slot ${slot.id}: Quick Duration: ${duration.seconds}`);
  if (isLatest()) slot.events.emit('clip-duration', duration.seconds);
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
 * A clip on its way, apart from any slot: the quick duration as the host answers it, then the
 * decoded buffer (null when nobody wanted it any more). It logs nothing and announces nothing;
 * putting it into a slot does, so a clip read ahead reports exactly as one read on the spot.
 * @typedef {{seconds: number} | {error: unknown}} QuickDuration
 * @typedef {{duration: Promise<QuickDuration>, buffer: Promise<AudioBuffer | null>}} FetchedClip
 */

/**
 * Asks the host for the quick duration, then for the whole file, then decodes it, unless
 * `isWanted` says by then that the clip will not be used.
 * @param {string} path
 * @param {BaseAudioContext} context
 * @param {() => boolean} isWanted
 * @returns {FetchedClip}
 */
export function fetchClip(path, context, isWanted = () => true) {
  const duration = host.invoke('get_audio_duration', { path }).then((seconds) => ({ seconds }), (error) => ({ error }));
  const buffer = duration
    .then(() => host.invoke('read_audio_file', { path }))
    .then((bytes) => (isWanted() ? context.decodeAudioData(ownBuffer(bytes)) : null));
  // A clip read ahead may never be put into a slot; its failure is reported only where it is.
  buffer.catch(() => {});
  return { duration, buffer };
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
 * duration, then the decoded clip. The clip is fetched now unless it comes already on its way.
 * A failure is logged and announced, never passed to the caller.
 * @param {SoundSlot} slot
 * @param {string} path
 * @param {FetchedClip} [fetched] the clip at `path`, fetched ahead
 */
export async function loadFile(slot, path, fetched) {
  const load = {};
  latestLoads.set(slot, load);
  const isLatest = () => latestLoads.get(slot) === load;
  try {
    slot.stop();
    startLoading(slot, path);
    const clip = fetched ?? fetchClip(path, slot.context, isLatest);
    showQuickDuration(slot, await clip.duration, isLatest);
    const buffer = await clip.buffer;
    if (!isLatest() || !buffer) return;
    slot.buffer = buffer;
    slot.events.emit('clip-ready');
  } catch (error) {
    console.error('Failed to load file:', error);
    if (isLatest()) dropClip(slot, error);
  }
}

/**
 * Leaves the slot without a clip, path or name; a load still under way into it is abandoned.
 * @param {SoundSlot} slot
 */
export function unloadClip(slot) {
  latestLoads.set(slot, {});
  slot.stop();
  slot.filePath = null;
  slot.fileName = 'Empty';
  slot.buffer = null;
  slot.events.emit('clip-emptied');
}
