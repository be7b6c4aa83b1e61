// @ts-check
// The slot settings dialog: one modal window that edits every setting of the slot whose gear was
// pressed last; every change takes effect at once.
import { SlotFields } from './slot-fields.js';

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */
/** @typedef {import('./dialog-section.js').DialogSection} DialogSection */
/** @typedef {{show(): void, hide(): void}} Modal The toolkit's modal behaviour of one dialog. */

/** The toolkit's modal dialogs, from its script bundle, which the page loads before its modules. */
function modalOf(/** @type {HTMLElement} */ element) {
  const { bootstrap } = /** @type {{bootstrap: {Modal: {getOrCreateInstance(element: HTMLElement): Modal}}}} */ (
    /** @type {unknown} */ (window));
  return bootstrap.Modal.getOrCreateInstance(element);
}

export class SettingsDialog {
  /** The slot the dialog edits; still set after the dialog closes. @type {number | null} */
  currentSlotId = null;
  /** From the start of the opening fade to the end of the closing one. */
  #open = false;
  #lifetime = new AbortController();
  /** @type {DialogSection[]} */
  #sections;

  /**
   * @param {HTMLElement} element the dialog, `settingsModal`
   * @param {SoundSlot[]} slots the page's slot list
   * @param {DialogSection[]} editors the sections that follow the dialog's own fields, filled in this order
   * @param {import('./slot-fields.js').SlotFieldActions} actions what the dialog's own fields ask of the page
   */
  constructor(element, slots, editors, actions) {
    this.element = element;
    this.slots = slots;
    this.#sections = [new SlotFields(element, slots, () => this.currentSlot(), actions), ...editors];
    const { signal } = this.#lifetime;
    element.addEventListener('show.bs.modal', () => { this.#open = true; }, { signal });
    element.addEventListener('shown.bs.modal', () => this.#redraw(), { signal });
    element.addEventListener('hidden.bs.modal', () => this.#closed(), { signal });
  }

  /** The dialog's slot; only asked for once the dialog has been opened. */
  currentSlot() {
    return this.slots[/** @type {number} */ (this.currentSlotId)];
  }

  /**
   * Fills the dialog from slot `id`, follows that slot from then on, and shows the dialog.
   * @param {number} id
   */
  openSettings(id) {
    this.currentSlotId = id;
    const slot = this.currentSlot();
    for (const section of this.#sections) section.show(slot);
    modalOf(this.element).show();
  }

  /** Once the opening fade is over the views have their size on screen. */
  #redraw() {
    for (const section of this.#sections) section.redraw();
  }

  /**
   * The live graphs move only while the dialog can be seen.
   * @returns {boolean} whether the dialog can be seen
   */
  drawFrame() {
    if (!this.#open) return false;
    for (const section of this.#sections) section.drawFrame();
    return true;
  }

  /** A closed dialog follows no slot; opening it again refills every field. */
  #closed() {
    this.#open = false;
    for (const section of this.#sections) section.release();
  }

  /** Leaves no subscription to any slot and no listener on the dialog or its sections. */
  dispose() {
    this.#lifetime.abort();
    for (const section of this.#sections) section.dispose();
  }
}
