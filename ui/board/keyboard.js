// @ts-check
// The page's one keyboard handler: bound keys start their slots, Escape stops everything, and a
// clicked key badge takes the next key press as its slot's binding.

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */

/** The dialogs mark the body while they are open, closing fade included. */
function isModalOpen() {
  return document.body.classList.contains('modal-open');
}

export class Keyboard {
  /** The slot whose badges wait for a key, or null. @type {number | null} */
  recordingKeySlotId = null;

  /**
   * @param {SoundSlot[]} slots
   * @param {(id: number, recording: boolean) => void} showKeyRecording shows or ends a slot's recording state
   * @param {(text: string) => void} showRefusal tells the user why a key was not bound
   */
  constructor(slots, showKeyRecording, showRefusal) {
    this.slots = slots;
    this.showKeyRecording = showKeyRecording;
    this.showRefusal = showRefusal;
  }

  /**
   * Puts slot `id` in recording mode, ending any recording under way (the same slot's included).
   * @param {number} id
   */
  startKeyRecording(id) {
    this.#endRecording();
    this.recordingKeySlotId = id;
    this.showKeyRecording(id, true);
  }

  /** @returns {SoundSlot | null} the slot that was recording */
  #endRecording() {
    const id = this.recordingKeySlotId;
    if (id === null) return null;
    this.recordingKeySlotId = null;
    this.showKeyRecording(id, false);
    return this.slots[id];
  }

  /** For the window's key-down events; a field, so it can be added and removed as it is. */
  handleKeydown = (/** @type {KeyboardEvent} */ event) => {
    const code = event.code;
    const recording = this.#endRecording();
    if (recording) {
      event.preventDefault();
      this.#bindKey(recording, code);
      return;
    }
    if (code === 'Escape') {
      for (const slot of this.slots) slot.stop();
      return;
    }
    if (isModalOpen()) return;
    this.slots.find((slot) => slot.key === code)?.play();
  };

  /**
   * Binds the pressed code, unless another slot holds it (refused) or it is Escape (cancel). The
   * collision test comes first, so a slot bound to Escape makes Escape collide.
   * @param {SoundSlot} slot
   * @param {string} code
   */
  #bindKey(slot, code) {
    if (!refuseHeldKey(this.slots, slot, code, this.showRefusal) && code !== 'Escape') slot.setKey(code);
  }
}

/**
 * Refuses `code` for `slot` when another slot holds it, telling the user the first such slot;
 * a key may start only one slot.
 * @param {SoundSlot[]} slots
 * @param {SoundSlot} slot
 * @param {string} code
 * @param {(text: string) => void} showRefusal
 * @returns {boolean} whether another slot holds the code
 */
export function refuseHeldKey(slots, slot, code, showRefusal) {
  const holder = slots.find((other) => other !== slot && other.key === code);
  if (holder) showRefusal(`Key ${code} is already used by Slot ${holder.id + 1}`);
  return holder !== undefined;
}
