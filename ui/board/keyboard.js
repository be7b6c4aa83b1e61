// @ts-check
// The page's one keyboard handler: bound keys start their slots, Escape stops everything, and a
// clicked key badge takes the next key press as its slot's binding.
import { refuseHeldKey } from '../key-refusal.js';

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */

/** The dialogs mark the body while they are open, closing fade included. */
function isModalOpen() {
  return document.body.classList.contains('modal-open');
}

export class Keyboard {
  /** The slot whose badges wait for a key, or null. @type {number | null} */
  recordingKeySlotId = null;

  /**
   * @param {import('../../engine/soundboard.js').Soundboard} soundboard
   * @param {(id: number, recording: boolean) => void} showKeyRecording shows or ends a slot's recording state
   * @param {(text: string) => void} showRefusal tells the user why a key was not bound
   */
  constructor(soundboard, showKeyRecording, showRefusal) {
    this.soundboard = soundboard;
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
    return this.soundboard.slots[id];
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
      this.soundboard.stopAll();
      return;
    }
    if (isModalOpen()) return;
    this.soundboard.slotWithKey(code)?.play();
  };

  /**
   * Binds the pressed code, unless another slot holds it (refused) or it is Escape (cancel). The
   * collision test comes first, so a slot bound to Escape makes Escape collide.
   * @param {SoundSlot} slot
   * @param {string} code
   */
  #bindKey(slot, code) {
    if (!refuseHeldKey(this.soundboard.slots, slot, code, this.showRefusal) && code !== 'Escape') slot.setKey(code);
  }
}
