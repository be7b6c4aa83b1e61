// @ts-check
// The page's one keyboard handler: bound keys start their slots, Escape stops everything, and a
// clicked key badge takes the next key press as its slot's binding. A bound key never also moves or
// presses a board control that has the focus.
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
   * @param {readonly Element[]} boardAreas where the controls are that a bound key must not also work
   */
  constructor(soundboard, showKeyRecording, showRefusal, boardAreas) {
    this.soundboard = soundboard;
    this.showKeyRecording = showKeyRecording;
    this.showRefusal = showRefusal;
    this.boardAreas = boardAreas;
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
    const slot = this.soundboard.slotWithKey(code);
    if (!slot) return;
    this.#keepFromBoardControl(event);
    slot.play();
  };

  /** For the window's key-up events: a button held down by the mouse would take a bound key's
   * release as a click. */
  handleKeyup = (/** @type {KeyboardEvent} */ event) => {
    if (!isModalOpen() && this.soundboard.slotWithKey(event.code)) this.#keepFromBoardControl(event);
  };

  /**
   * A fader still held by the mouse, or a button just clicked, keeps the focus for a while: the
   * press's default handling there would nudge the fader or press the button as well.
   * @param {KeyboardEvent} event
   */
  #keepFromBoardControl(event) {
    const target = event.target;
    if (target instanceof Node && this.boardAreas.some((area) => area.contains(target))) event.preventDefault();
  }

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
