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
   */
  constructor(slots, showKeyRecording) {
    this.slots = slots;
    this.showKeyRecording = showKeyRecording;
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
   * Binds the pressed code, unless another slot holds it (alert) or it is Escape (cancel). The
   * collision test comes first, so a slot bound to Escape makes Escape collide.
   * @param {SoundSlot} slot
   * @param {string} code
   */
  #bindKey(slot, code) {
    if (!alertIfKeyHeld(this.slots, slot, code) && code !== 'Escape') slot.setKey(code);
  }
}

/**
 * Tells the user, in a blocking alert, when a slot other than `slot` holds `code`, naming the
 * first such slot; a key may start only one slot.
 * @param {SoundSlot[]} slots
 * @param {SoundSlot} slot
 * @param {string} code
 * @returns {boolean} whether another slot holds the code
 */
export function alertIfKeyHeld(slots, slot, code) {
  const holder = slots.find((other) => other !== slot && other.key === code);
  if (holder) alert(`Key ${code} is already used by Slot ${holder.id + 1}`);
  return holder !== undefined;
}
