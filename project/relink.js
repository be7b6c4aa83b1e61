// @ts-check
// Mending a board of missing clips in one step: the file the user picked for one of them shows
// how the show's folder changed, and every other missing clip is looked for under the same change.
import { ClipReadAhead } from './clip-read-ahead.js';
import { changedFolder, commonFolder, folderChange } from './moved-clip-paths.js';

/**
 * @typedef {import('../engine/soundboard.js').Soundboard} Soundboard
 * @typedef {import('../engine/sound-slot.js').SoundSlot} SoundSlot
 * @typedef {import('../engine/clip-loading.js').FetchedClip} FetchedClip
 * @typedef {import('./restore.js').RestoreFailure} RestoreFailure
 * What a relink did: the folder that holds the clips it found, how many it found (the picked one too), the
 * slots that loaded theirs and the failures of those that did not.
 * @typedef {{folder: string, found: number, loaded: number[], failures: RestoreFailure[]}} RelinkOutcome
 * @typedef {{
 *   findClips: import('./restore.js').FindClips,
 *   loadClip: (slot: SoundSlot, path: string, clip: FetchedClip | undefined) => Promise<RestoreFailure | null>,
 * }} RelinkPorts
 */

/**
 * The other missing clips of the board that exist under the new folder, asked of the host in one
 * call; a host that cannot answer finds none.
 * @param {Soundboard} board
 * @param {SoundSlot} picked
 * @param {{from: string[], to: string}} change
 * @param {RelinkPorts['findClips']} findClips
 * @returns {Promise<{slot: SoundSlot, path: string}[]>}
 */
async function otherClipsFound(board, picked, change, findClips) {
  const tries = board.slots.flatMap((slot) => {
    const path = slot !== picked && slot.clipMissing && slot.filePath ? changedFolder(slot.filePath, change) : null;
    return path === null ? [] : [{ slot, path }];
  });
  if (tries.length === 0) return [];
  let answers;
  try {
    answers = await findClips(tries.map(({ path }) => [path]));
  } catch (error) {
    console.warn('Could not look for the other missing clips:', error);
    return [];
  }
  return tries.flatMap(({ slot }, index) => {
    const found = answers[index];
    return found ? [{ slot, path: found }] : [];
  });
}

/**
 * Loads a clip that moved into its slot, keeping the slot's region: the clip is the same one.
 * @param {{slot: SoundSlot, path: string}} relink
 * @param {FetchedClip | undefined} clip
 * @param {RelinkPorts['loadClip']} loadClip
 */
async function loadMovedClip({ slot, path }, clip, loadClip) {
  const [start, end] = [slot.regionStart, slot.regionEnd];
  const failure = await loadClip(slot, path, clip);
  slot.setRegion(start, end);
  return failure;
}

/**
 * Loads `path` into `picked`, then every other missing clip that the change of folder from
 * `picked`'s path to `path` finds, a few decoding ahead as in a restore.
 * @param {Soundboard} board
 * @param {SoundSlot} picked
 * @param {string} path
 * @param {RelinkPorts} ports
 * @returns {Promise<RelinkOutcome>}
 */
export async function relinkMissingClips(board, picked, path, { findClips, loadClip }) {
  const change = folderChange(picked.filePath ?? path, path);
  const relinks = [{ slot: picked, path }, ...await otherClipsFound(board, picked, change, findClips)];
  /** @type {RelinkOutcome} */
  const outcome = { folder: commonFolder(relinks.map((relink) => relink.path)), found: relinks.length, loaded: [], failures: [] };
  const clips = new ClipReadAhead(relinks.map((relink) => relink.path), (clipPath) => board.fetchClip(clipPath));
  try {
    for (const [index, relink] of relinks.entries()) {
      const failure = await loadMovedClip(relink, clips.take(index), loadClip);
      if (failure) outcome.failures.push(failure);
      else outcome.loaded.push(relink.slot.id);
    }
  } finally {
    clips.abandon();
  }
  return outcome;
}
