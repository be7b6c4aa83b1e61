// @ts-check
// What could go wrong in the show, found from a snapshot of the board and of the host's sound
// path: each problem once, grouped by kind, with the slot to open when it has one.
import { loudnessAfterFader, signedTenths, targetText } from '../../engine/loudness.js';
import { slotLabel } from '../slot-label.js';

/**
 * A slot as the check sees it. `state`: "empty" (no clip), "missing" (no file at its path),
 * "failed", "loading" or "ready".
 * @typedef {{
 *   id: number, fileName: string | null, state: 'empty' | 'missing' | 'failed' | 'loading' | 'ready',
 *   key: string | null, regionStart: number | null, regionEnd: number | null, duration: number | null,
 *   loudness: import('../../engine/loudness.js').ClipLoudness | null, volume: number, decodedBytes: number,
 * }} SlotSnapshot
 * What the host knows of the sound path and the machine.
 * @typedef {{
 *   soundServer: boolean, keptDevice: string | null, keptDevicePresent: boolean, playingDevice: string | null,
 *   realtime: boolean, realtimeHowTo: string, bufferFrames: number, memAvailableBytes: number | null,
 * }} ShowFacts
 * @typedef {{slots: SlotSnapshot[], target: number, unsaved: boolean, facts: ShowFacts | null}} ShowSnapshot
 * @typedef {'Clips' | 'Keys' | 'Regions' | 'Loudness' | 'Memory' | 'Sound' | 'Board'} ProblemKind
 * @typedef {{kind: ProblemKind, text: string, slotId: number | null}} Problem
 */

/** The kinds in the order the panel lists them. */
export const PROBLEM_KINDS = /** @type {const} */ (['Clips', 'Keys', 'Regions', 'Loudness', 'Memory', 'Sound', 'Board']);
/** How far from the target, after its fader, a clip may be, in LU. */
export const LOUDNESS_TOLERANCE = 6;
/** The share of the available memory the decoded clips may take before the check warns. */
export const MEMORY_SHARE = 0.7;

const CLIP_STATES = { missing: 'the clip is missing', failed: 'the clip failed to load', loading: 'the clip is still loading' };

/** @param {number} bytes */
function megabytes(bytes) {
  return `${Math.round(bytes / (1024 * 1024))} MB`;
}

/**
 * @param {SlotSnapshot} slot
 * @param {string} what
 * @param {ProblemKind} kind
 * @returns {Problem}
 */
function slotProblem(slot, what, kind) {
  return { kind, text: `${slotLabel(slot.id, slot.fileName)}: ${what}`, slotId: slot.id };
}

/**
 * @param {SlotSnapshot[]} slots
 * @returns {Problem[]}
 */
function clipProblems(slots) {
  return slots.flatMap((slot) => (slot.state in CLIP_STATES
    ? [slotProblem(slot, CLIP_STATES[/** @type {keyof CLIP_STATES} */ (slot.state)], 'Clips')]
    : []));
}

/**
 * A slot with a clip and no key; a key that a later slot holds too, which only the first plays.
 * @param {SlotSnapshot[]} slots
 * @returns {Problem[]}
 */
function keyProblems(slots) {
  /** @type {Map<string, SlotSnapshot>} */
  const firstHolder = new Map();
  /** @type {Problem[]} */
  const problems = [];
  for (const slot of slots) {
    if (slot.key === null) {
      if (slot.state !== 'empty') problems.push(slotProblem(slot, 'no key', 'Keys'));
      continue;
    }
    const first = firstHolder.get(slot.key);
    if (first) problems.push(slotProblem(slot, `key ${slot.key} is also Slot ${first.id + 1}'s, which is the one that plays`, 'Keys'));
    else firstHolder.set(slot.key, slot);
  }
  return problems;
}

/**
 * @param {SlotSnapshot[]} slots
 * @returns {Problem[]}
 */
function regionProblems(slots) {
  return slots.flatMap((slot) => {
    const { regionStart, regionEnd, duration } = slot;
    const inForce = regionStart !== null && regionEnd !== null && regionEnd > regionStart;
    if (!inForce || duration === null || regionEnd <= duration) return [];
    return [slotProblem(slot, `the region ends at ${regionEnd.toFixed(1)} s, beyond the clip's ${duration.toFixed(1)} s`, 'Regions')];
  });
}

/**
 * @param {SlotSnapshot[]} slots
 * @param {number} target
 * @returns {Problem[]}
 */
function loudnessProblems(slots, target) {
  return slots.flatMap((slot) => {
    const after = slot.loudness === null ? null : loudnessAfterFader(slot.loudness, slot.volume);
    if (after === null || Math.abs(after - target) <= LOUDNESS_TOLERANCE) return [];
    const side = after > target ? 'above' : 'below';
    const what = `${signedTenths(after)} LUFS after its fader, ${signedTenths(Math.abs(after - target))} LU ${side} ${targetText(target)}`;
    return [slotProblem(slot, what, 'Loudness')];
  });
}

/**
 * @param {SlotSnapshot[]} slots
 * @param {ShowFacts | null} facts
 * @returns {Problem[]}
 */
function memoryProblems(slots, facts) {
  const available = facts?.memAvailableBytes;
  if (!available) return [];
  const used = slots.reduce((sum, slot) => sum + slot.decodedBytes, 0);
  if (used <= MEMORY_SHARE * available) return [];
  const share = Math.round((100 * used) / available);
  return [{ kind: 'Memory', text: `The clips take ${megabytes(used)}, ${share} % of the ${megabytes(available)} the machine has available`, slotId: null }];
}

/**
 * @param {ShowFacts | null} facts
 * @returns {Problem[]}
 */
function soundProblems(facts) {
  if (!facts) return [];
  /** @type {string[]} */
  const texts = [];
  if (!facts.soundServer) texts.push('No sound server answers: nothing plays until one does');
  else if (facts.keptDevice !== null && !facts.keptDevicePresent) {
    texts.push(`The kept output device ${facts.keptDevice} is not present: the sound plays on ${facts.playingDevice ?? 'the default output'}`);
  }
  if (!facts.realtime) texts.push(`No real-time priority for the sound, so a busy machine can break it up: ${facts.realtimeHowTo}`);
  return texts.map((text) => ({ kind: 'Sound', text, slotId: null }));
}

/**
 * Every problem of the show, each once, grouped by kind in the panel's order.
 * @param {ShowSnapshot} snapshot
 * @returns {Problem[]}
 */
export function showProblems({ slots, target, unsaved, facts }) {
  return [
    ...clipProblems(slots),
    ...keyProblems(slots),
    ...regionProblems(slots),
    ...loudnessProblems(slots, target),
    ...memoryProblems(slots, facts),
    ...soundProblems(facts),
    ...(unsaved ? [{ kind: /** @type {const} */ ('Board'), text: 'The board has changes since it was last saved or restored', slotId: null }] : []),
  ];
}

/**
 * The panel's heading: ready, or how many problems there are.
 * @param {Problem[]} problems
 */
export function checkHeading(problems) {
  return problems.length === 0 ? 'Ready: nothing to fix' : `${problems.length} to fix before the show`;
}
