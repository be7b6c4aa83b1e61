// @ts-check
// The dialog's own fields: the clip file, the key binding, looping and the two fades.
import { isFiniteNumber } from '../../engine/settings-schema.js';
import { decimalText } from '../format.js';
import { refuseHeldKey } from '../key-refusal.js';
import { dialogElement } from './dialog-element.js';
import { SectionLifetimes } from './dialog-section.js';

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */
/** @typedef {import('../../engine/settings.js').SettingsPatch} SettingsPatch */
/** @typedef {import('./dialog-section.js').DialogSection} DialogSection */

/**
 * A fade entry as whole milliseconds: the digits before any decimal point or exponent, an empty
 * or unreadable entry giving 0, and never below 0.
 * @param {string} entry
 */
export function wholeMilliseconds(entry) {
  return Math.max(0, Number.parseInt(entry, 10) || 0);
}

/**
 * A stored fade length as the dialog shows it: truncated toward zero, 0 when it is not a number.
 * The stored value itself stays as it is until the field is edited.
 * @param {unknown} stored
 */
export function shownMilliseconds(stored) {
  return isFiniteNumber(stored) ? Math.trunc(/** @type {number} */ (stored)) : 0;
}

/** One fade's switch, number field and label, and the settings keys they edit. */
class FadeControls {
  /**
   * @param {ParentNode} root
   * @param {'in' | 'out'} which
   */
  constructor(root, which) {
    this.toggle = dialogElement(root, `fade${which}-toggle`, HTMLInputElement);
    this.field = dialogElement(root, `rng-fade${which}`, HTMLInputElement);
    this.label = /** @type {HTMLElement} */ (root.querySelector(`#val-fade${which}`));
    /** @type {'fadeInEnabled' | 'fadeOutEnabled'} */
    this.enabledKey = which === 'in' ? 'fadeInEnabled' : 'fadeOutEnabled';
    /** @type {'fadeInMs' | 'fadeOutMs'} */
    this.lengthKey = which === 'in' ? 'fadeInMs' : 'fadeOutMs';
  }

  /** @param {SoundSlot} slot */
  fill(slot) {
    this.toggle.checked = Boolean(slot.settings[this.enabledKey]);
    const shown = shownMilliseconds(slot.settings[this.lengthKey]);
    this.field.value = decimalText(shown);
    this.showLength(shown);
  }

  /** @param {number} milliseconds */
  showLength(milliseconds) {
    this.label.textContent = `${decimalText(milliseconds)} ms`;
  }

  /**
   * Follows a change made elsewhere; the field the user is typing in is left alone.
   * @param {SettingsPatch} patch
   */
  follow(patch) {
    const enabled = patch[this.enabledKey];
    if (enabled !== undefined) this.toggle.checked = enabled;
    const length = patch[this.lengthKey];
    if (length === undefined) return;
    const shown = shownMilliseconds(length);
    this.showLength(shown);
    if (document.activeElement !== this.field) this.field.value = decimalText(shown);
  }

  /**
   * @param {() => SoundSlot} currentSlot
   * @param {AbortSignal} signal
   */
  wire(currentSlot, signal) {
    this.toggle.addEventListener('change', () => currentSlot().updateSettings({ [this.enabledKey]: this.toggle.checked }), { signal });
    this.field.addEventListener('input', () => currentSlot().updateSettings({ [this.lengthKey]: wholeMilliseconds(this.field.value) }), { signal });
  }
}

/**
 * What the dialog's own fields ask of the page: `showRefusal` tells the user why a key was not
 * bound, `pickAudioFile` asks the user for a clip (null when none was chosen), `locateClip` asks
 * for the file of a slot's missing clip and looks for the board's other missing clips beside it.
 * @typedef {{
 *   showRefusal: (text: string) => void,
 *   pickAudioFile: () => Promise<string | null>,
 *   locateClip: (slot: SoundSlot) => void,
 * }} SlotFieldActions
 */

/** @implements {DialogSection} */
export class SlotFields extends SectionLifetimes {
  /**
   * @param {HTMLElement} root the dialog
   * @param {SoundSlot[]} slots the page's slot list, for key collisions
   * @param {() => SoundSlot} currentSlot the dialog's slot at the moment of asking
   * @param {SlotFieldActions} actions
   */
  constructor(root, slots, currentSlot, actions) {
    super();
    this.slots = slots;
    this.currentSlot = currentSlot;
    this.showRefusal = actions.showRefusal;
    this.pickAudioFile = actions.pickAudioFile;
    this.locateClip = actions.locateClip;
    this.title = /** @type {HTMLElement} */ (root.querySelector('#modal-slot-id'));
    this.filePath = dialogElement(root, 'file-path-display', HTMLInputElement);
    this.locate = dialogElement(root, 'btn-locate-file', HTMLButtonElement);
    this.key = dialogElement(root, 'key-binding-input', HTMLInputElement);
    this.loop = dialogElement(root, 'loop-toggle', HTMLInputElement);
    this.fades = [new FadeControls(root, 'in'), new FadeControls(root, 'out')];
    this.#wire(root);
  }

  /** @param {HTMLElement} root */
  #wire(root) {
    const { currentSlot } = this;
    const signal = this.sectionSignal;
    root.querySelector('#btn-load-file')?.addEventListener('click', () => this.chooseFile(), { signal });
    this.locate.addEventListener('click', () => this.locateClip(currentSlot()), { signal });
    root.querySelector('#btn-clear-key')?.addEventListener('click', () => currentSlot().setKey(null), { signal });
    this.key.addEventListener('keydown', (event) => this.captureKey(event), { signal });
    this.loop.addEventListener('change', () => currentSlot().updateSettings({ loop: this.loop.checked }), { signal });
    for (const fade of this.fades) fade.wire(currentSlot, signal);
  }

  /**
   * Fills every field from `slot` and follows its changes until released.
   * @param {SoundSlot} slot
   */
  show(slot) {
    this.release();
    this.title.textContent = `#${slot.id + 1}`;
    this.key.value = slot.key ?? '';
    this.loop.checked = Boolean(slot.settings.loop);
    for (const fade of this.fades) fade.fill(slot);
    const { events } = slot;
    const signal = this.slotSignal;
    const showPath = () => {
      this.filePath.value = slot.filePath ?? '';
      this.locate.hidden = !slot.clipMissing;
    };
    showPath();
    for (const event of /** @type {const} */ (['clip-loading', 'clip-failed', 'clip-emptied'])) events.on(event, showPath, { signal });
    events.on('key', () => { this.key.value = slot.key ?? ''; }, { signal });
    events.on('settings', (patch) => this.#follow(patch), { signal });
  }

  /** The fields take their size from the page; nothing is drawn. */
  redraw() {}

  /** Nothing here moves from frame to frame. */
  drawFrame() {}

  /** @param {SettingsPatch} patch */
  #follow(patch) {
    if (patch.loop !== undefined) this.loop.checked = patch.loop;
    for (const fade of this.fades) fade.follow(patch);
  }

  /** The clip goes to whichever slot the dialog shows when the user's answer arrives. */
  async chooseFile() {
    const path = await this.pickAudioFile();
    if (!path) return;
    this.filePath.value = path;
    this.currentSlot().loadFile(path);
  }

  /**
   * Every key is bound as it is, Escape, Tab and modifiers included; nothing is typed and the
   * focus stays. The press then goes on to the window's keyboard handler.
   * @param {KeyboardEvent} event
   */
  captureKey(event) {
    event.preventDefault();
    const slot = this.currentSlot();
    if (!refuseHeldKey(this.slots, slot, event.code, this.showRefusal)) slot.setKey(event.code);
  }
}
