// @ts-check
// The board: the grid of slot cards followed by the add-slot card.
import { SoundSlot } from '../../engine/sound-slot.js';
import { pickAudioFile } from '../pick-audio-file.js';
import { SlotCard } from './slot-card.js';

const ADD_SLOT_CELL_ID = 'add-slot-col';

export class Board {
  /** @type {SlotCard[]} */
  #cards = [];
  /** @type {(() => void)[]} */
  #unsubscribes = [];

  /**
   * @param {HTMLElement} container the grid's element
   * @param {SoundSlot[]} slots the page's slot list, which the board appends to
   * @param {{
   *   startKeyRecording: (id: number) => void, openSettings: (id: number) => void,
   *   showLoadFailure: (slot: SoundSlot, error: unknown) => void,
   * }} actions
   */
  constructor(container, slots, actions) {
    this.container = container;
    this.slots = slots;
    this.actions = actions;
  }

  /**
   * Empties the grid and fills it with `count` empty slots and the add-slot card.
   * @param {number} count
   */
  fill(count) {
    this.container.replaceChildren();
    for (let id = 0; id < count; id++) this.createSlot(id);
    this.createAddSlotButton();
  }

  /**
   * Appends slot `id` to the slot list and its card to the board. `id` is always the current
   * number of slots.
   * @param {number} id
   */
  createSlot(id) {
    const slot = new SoundSlot(id);
    this.slots.push(slot);
    const card = new SlotCard(slot, {
      loadFileForSlot: (slotId) => this.loadFileForSlot(slotId),
      startKeyRecording: this.actions.startKeyRecording,
      openSettings: this.actions.openSettings,
    });
    this.#cards.push(card);
    this.container.append(card.cell);
    this.#unsubscribes.push(slot.events.on('clip-failed', (error) => this.actions.showLoadFailure(slot, error)));
  }

  /** Takes the add-slot card off the board, if it is there. */
  removeAddSlotButton() {
    this.container.querySelector(`#${ADD_SLOT_CELL_ID}`)?.remove();
  }

  /** Puts a fresh add-slot card in the board's last cell. */
  createAddSlotButton() {
    this.removeAddSlotButton();
    const cell = document.createElement('div');
    cell.className = 'col';
    cell.id = ADD_SLOT_CELL_ID;
    cell.innerHTML = '<div class="card add-slot-card" title="Add New Slot"><i class="bi bi-plus"></i></div>';
    /** @type {HTMLElement} */ (cell.firstElementChild).addEventListener('click', () => this.addSlot());
    this.container.append(cell);
  }

  addSlot() {
    const id = this.slots.length;
    this.removeAddSlotButton();
    this.createSlot(id);
    this.createAddSlotButton();
  }

  /**
   * Asks the user for a clip and starts loading it into slot `id`; the load goes on by itself.
   * @param {number} id
   */
  async loadFileForSlot(id) {
    const path = await pickAudioFile();
    if (path) this.slots[id].loadFile(path);
  }

  /**
   * @param {number} id
   * @param {boolean} recording
   */
  showKeyRecording(id, recording) {
    this.#cards[id].showKeyRecording(recording);
  }

  /** One display frame of every card, in slot order. */
  drawFrame() {
    for (const card of this.#cards) card.drawFrame();
  }

  /** Takes every card down and releases the slots the board made, leaving an empty grid. */
  dispose() {
    for (const unsubscribe of this.#unsubscribes) unsubscribe();
    for (const card of this.#cards) card.dispose();
    for (const slot of this.slots) slot.dispose();
    this.slots.length = 0;
    this.#cards = [];
    this.#unsubscribes = [];
    this.removeAddSlotButton();
  }
}
