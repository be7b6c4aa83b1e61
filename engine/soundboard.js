// @ts-check
// The board: its slots in id order and the rules that span them. A key starts the first slot
// holding it, a key another slot holds is refused, one slot sounds at a time, and Escape stops all.
import { audioCtx } from './audio-context.js';
import { fetchClip } from './clip-loading.js';
import { Emitter } from './emitter.js';
import { SoundSlot } from './sound-slot.js';

/**
 * What the board announces.
 * - "slot-added": the slot carried was appended; its id is its position.
 * - "adding": whether the user may add slots changed; read it from `addingOpen`.
 * @typedef {{'slot-added': SoundSlot, adding: void}} SoundboardEvents
 * @typedef {import('./clip-loading.js').ClipSource} ClipSource
 */

/**
 * The first slot other than `slot` that holds `code`: a key may start only one slot.
 * @param {readonly SoundSlot[]} slots
 * @param {SoundSlot} slot
 * @param {string} code
 */
export function keyHolder(slots, slot, code) {
  return slots.find((other) => other !== slot && other.key === code);
}

export class Soundboard {
  /**
   * Every slot, a slot's position being its id. Slots are only ever appended.
   * @type {SoundSlot[]}
   */
  slots = [];
  /** @type {Emitter<SoundboardEvents>} */
  events = new Emitter();
  /** Whether the user may add slots: not while a restore lays the board out. */
  addingOpen = true;
  /** The slots with a source, so a start cuts only them, however many slots there are. */
  #sounding = new Set();

  /**
   * @param {ClipSource} clipSource where the slots' clips come from
   * @param {BaseAudioContext} context every slot's nodes live in it; tests pass an offline one
   */
  constructor(clipSource, context = audioCtx) {
    this.clipSource = clipSource;
    this.context = context;
  }

  /** Appends an empty slot and announces it. */
  addSlot() {
    const slot = new SoundSlot(this.slots.length, this.context, this.clipSource);
    slot.events.on('started', () => this.#solo(slot));
    slot.events.on('stopped', () => this.#sounding.delete(slot));
    this.slots.push(slot);
    this.events.emit('slot-added', slot);
    return slot;
  }

  /**
   * Solo: at most one slot sounds, so a start cuts every other slot that plays.
   * @param {SoundSlot} slot
   */
  #solo(slot) {
    for (const other of [...this.#sounding]) {
      if (other !== slot) other.stop();
    }
    this.#sounding.add(slot);
  }

  /**
   * The slot a key starts: the first one holding it.
   * @param {string} code
   */
  slotWithKey(code) {
    return this.slots.find((slot) => slot.key === code);
  }

  /** Cuts every slot at once; each one announces it is idle, also when it already was. */
  stopAll() {
    for (const slot of this.slots) slot.stop();
  }

  /**
   * Moves every slot into another context, as a new output brings one: what played stops, and
   * the slots added later live there too.
   * @param {BaseAudioContext} context
   */
  moveTo(context) {
    this.context = context;
    for (const slot of this.slots) slot.moveTo(context);
  }

  /** @param {boolean} open whether the user may add slots */
  setAddingOpen(open) {
    this.addingOpen = open;
    this.events.emit('adding');
  }

  /**
   * Starts fetching the clip at `path` for a slot of this board.
   * @param {string} path
   */
  fetchClip(path) {
    return fetchClip(path, this.context, this.clipSource);
  }

  /** Silences every slot for good and leaves the board empty. */
  dispose() {
    for (const slot of this.slots) slot.dispose();
    this.slots.length = 0;
    this.#sounding.clear();
    this.events.clear();
  }
}
