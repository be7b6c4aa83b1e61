// @ts-check
// The board: a card for every slot of the soundboard, in slot order, followed by the add-slot
// card while the user may add slots.
import { SlotCard } from './slot-card.js';

/**
 * @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot
 * @typedef {import('../../engine/sound-slot.js').SlotEvents} SlotEvents
 */

const ADD_SLOT_CELL_ID = 'add-slot-col';

/**
 * What sets a card's frames going: a start, a stop (the meter falls back after it), a load and
 * a settings change (the compressor switch moves the meter).
 * @type {(keyof SlotEvents)[]}
 */
const MOVING_EVENTS = ['started', 'stopped', 'clip-loading', 'settings'];

/** The add-slot card's grid cell; a click on the card calls `addSlot`. @param {() => void} addSlot */
function addSlotCell(addSlot) {
  const cell = document.createElement('div');
  cell.className = 'col';
  cell.id = ADD_SLOT_CELL_ID;
  cell.innerHTML = '<div class="card add-slot-card" title="Add New Slot"><i class="bi bi-plus"></i></div>';
  /** @type {HTMLElement} */ (cell.firstElementChild).addEventListener('click', addSlot);
  return cell;
}

export class Board {
  /** Every slot's card, by slot id. @type {SlotCard[]} */
  cards = [];
  /**
   * The cards whose next frame may show something new, each drawn until it settles: a frame
   * costs the same however many idle slots the board holds.
   * @type {Set<SlotCard>}
   */
  #moving = new Set();
  /** Ends every subscription of the board when it is disposed. */
  #lifetime = new AbortController();
  /** @type {HTMLElement} */
  #addSlotCell;

  /**
   * Shows the soundboard's slots and every slot added later.
   * @param {HTMLElement} container the grid's element
   * @param {import('../../engine/soundboard.js').Soundboard} soundboard
   * @param {{
   *   startKeyRecording: (id: number) => void, openSettings: (id: number) => void,
   *   pickAudioFile: () => Promise<string | null>,
   *   showLoadFailure: (slot: SoundSlot, error: unknown) => void,
   *   wakeFrames?: () => void,
   * }} actions `wakeFrames` is called whenever a card may move again
   */
  constructor(container, soundboard, actions) {
    this.container = container;
    this.soundboard = soundboard;
    this.actions = actions;
    this.#addSlotCell = addSlotCell(() => soundboard.addSlot());
    container.replaceChildren();
    for (const slot of soundboard.slots) this.#addCard(slot);
    this.showAddingState();
    const lifetime = { signal: this.#lifetime.signal };
    soundboard.events.on('slot-added', (slot) => this.#addCard(slot), lifetime);
    soundboard.events.on('adding', () => this.showAddingState(), lifetime);
  }

  /**
   * Puts the card of a new slot before the add-slot card, so that card always stays last.
   * @param {SoundSlot} slot
   */
  #addCard(slot) {
    const card = new SlotCard(slot, {
      loadFileForSlot: (id) => this.loadFileForSlot(id),
      startKeyRecording: this.actions.startKeyRecording,
      openSettings: this.actions.openSettings,
    });
    this.cards.push(card);
    this.#setMoving(card);
    const last = this.#addSlotCell.parentNode === this.container ? this.#addSlotCell : null;
    this.container.insertBefore(card.cell, last);
    const lifetime = { signal: this.#lifetime.signal };
    slot.events.on('clip-failed', (error) => this.actions.showLoadFailure(slot, error), lifetime);
    for (const event of MOVING_EVENTS) slot.events.on(event, () => this.#setMoving(card), lifetime);
  }

  /** @param {SlotCard} card */
  #setMoving(card) {
    this.#moving.add(card);
    this.actions.wakeFrames?.();
  }

  /** The add-slot card in the board's last cell while the user may add slots, else off the board. */
  showAddingState() {
    if (this.soundboard.addingOpen) this.container.append(this.#addSlotCell);
    else this.#addSlotCell.remove();
  }

  /**
   * Asks the user for a clip and starts loading it into slot `id`; the load goes on by itself.
   * @param {number} id
   */
  async loadFileForSlot(id) {
    const path = await this.actions.pickAudioFile();
    if (path) this.soundboard.slots[id].loadFile(path);
  }

  /**
   * The slot whose card is `element`; null for any other element.
   * @param {Element} element
   */
  slotOfCard(element) {
    return this.cards.find((card) => card.ui.card === element)?.slot ?? null;
  }

  /**
   * @param {number} id
   * @param {boolean} recording
   */
  showKeyRecording(id, recording) {
    this.cards[id].showKeyRecording(recording);
  }

  /**
   * One display frame of every card that may show something new.
   * @param {number} now the frame's time, in milliseconds
   * @returns {boolean} whether a card may still show something new next frame
   */
  drawFrame(now) {
    for (const card of this.#moving) {
      if (!card.drawFrame(now)) this.#moving.delete(card);
    }
    return this.#moving.size > 0;
  }

  /** Takes every card and the add-slot card down, leaving an empty grid; the slots stay. */
  dispose() {
    this.#lifetime.abort();
    for (const card of this.cards) card.dispose();
    this.cards = [];
    this.#moving.clear();
    this.#addSlotCell.remove();
  }
}
