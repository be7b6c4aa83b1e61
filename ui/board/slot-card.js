// @ts-check
// One slot's card: both forms built once and drawn from what its slot announces; its controls
// change the slot or pass the user's wish on.
import { playbackProgress } from '../../engine/progress.js';
import { playableLength } from '../../engine/region.js';
import { formatDecibels, formatTime, keyBadgeText, meterPercent, volumeLabel } from '../format.js';
import { cardElements } from './card-elements.js';
import { acceptPageDrags } from './file-drop.js';
import { positionDue } from './position-pace.js';
import { thumbWouldMove } from './thumb-pixels.js';

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */

/** A load shows its progress once it has taken this long: a quick one never flickers a bar. */
const PROGRESS_AFTER_MS = 500;

/**
 * What the card's controls ask of the rest of the page, by slot id.
 * @typedef {{
 *   loadFileForSlot: (id: number) => void, startKeyRecording: (id: number) => void, openSettings: (id: number) => void,
 * }} CardActions
 */

/**
 * Writes a value only when it differs: a write to a label or a slider makes the page restyle,
 * and on most frames nothing has changed.
 * @template {object} Target
 * @template {keyof Target} Key
 * @param {Target} target
 * @param {Key} key
 * @param {Target[Key]} value
 */
function show(target, key, value) {
  if (target[key] !== value) target[key] = value;
}

/** @param {number} id */
function cardMarkup(id) {
  return `
  <div class="card slot-card" id="slot-card-${id}">
    <div class="slot-load-progress" id="slot-load-${id}" role="progressbar" aria-label="Loading" aria-valuemin="0" aria-valuemax="100" hidden>
      <div class="slot-load-progress-fill" style="width: 0%"></div>
    </div>
    <div class="card-body slot-full">
      <div class="d-flex align-items-center justify-content-between mb-3">
        <span class="key-badge key-badge-full" id="slot-key-${id}" title="Click to bind key">-</span>
        <div class="d-flex align-items-center">
          <button type="button" class="btn btn-outlined btn-gear me-2" title="Settings"><i class="bi bi-gear-fill"></i></button>
          <button type="button" class="btn-fold btn-minimize" title="Minimize"><i class="bi bi-arrows-angle-contract"></i></button>
        </div>
      </div>
      <div class="slot-name mb-3" id="slot-name-${id}">Empty</div>
      <div class="mb-3" id="slot-empty-controls-${id}">
        <button type="button" class="btn btn-outlined btn-load w-100"><i class="bi bi-folder-plus"></i> Load</button>
      </div>
      <div class="slot-small d-flex justify-content-between px-1">
        <span id="slot-time-elapsed-${id}">0:00</span>
        <span id="slot-time-total-${id}">0:00</span>
      </div>
      <input type="range" class="form-range mb-3" id="slot-seek-${id}" min="0" value="0" step="0.1" disabled>
      <div class="slot-small d-flex justify-content-between mb-1">
        <span>Volume</span>
        <span id="slot-vol-val-${id}">0.0 dB</span>
      </div>
      <input type="range" class="form-range mb-3" id="slot-vol-${id}" min="0" max="1" step="0.01" value="1">
      <div class="d-flex align-items-center justify-content-between">
        <span class="slot-small">Gain Reduction<span class="slot-gr-val" id="slot-gr-val-${id}">0.0 dB</span></span>
        <div class="form-check form-switch slot-comp-switch">
          <input class="form-check-input" type="checkbox" role="switch" id="slot-comp-toggle-${id}" title="Toggle Compressor">
        </div>
      </div>
      <div class="gr-meter" title="Gain Reduction"><div class="gr-meter-fill" id="slot-meter-${id}" style="width: 0%"></div></div>
    </div>
    <div class="slot-mini">
      <div class="slot-mini-left">
        <span class="key-badge key-badge-mini" id="slot-key-mini-${id}" title="Click to bind key">-</span>
        <span class="slot-name-mini" id="slot-name-mini-${id}">Empty</span>
      </div>
      <button type="button" class="btn btn-outlined btn-gear btn-gear-mini me-2" title="Settings"><i class="bi bi-gear-fill"></i></button>
      <button type="button" class="btn-fold btn-expand" title="Expand"><i class="bi bi-arrows-angle-expand"></i></button>
    </div>
  </div>`;
}

export class SlotCard {
  /** Ends every subscription of the card when it is disposed. */
  #lifetime = new AbortController();
  #recording = false;
  /** While the user holds the seek thumb, the frames keep off the slider. */
  isDraggingSeek = false;
  /** The gain reduction of the last frame, in dB. */
  #drawnReduction = 0;
  /** When the position was last drawn, on the frame clock. @type {number | null} */
  #positionDrawnAt = null;
  /** @type {number | undefined} the seek slider's width in device pixels, 0 while it is not on screen */
  #seekPixels;
  #seekResizes = new ResizeObserver(([entry]) => {
    this.#seekPixels = entry.devicePixelContentBoxSize[0].inlineSize;
  });

  /**
   * Builds the grid cell holding the card of `slot`, wired to it.
   * @param {SoundSlot} slot
   * @param {CardActions} actions
   */
  constructor(slot, actions) {
    this.slot = slot;
    this.cell = document.createElement('div');
    this.cell.className = 'col';
    this.cell.innerHTML = cardMarkup(slot.id);
    this.ui = cardElements(/** @type {HTMLElement} */ (this.cell.firstElementChild), slot.id);
    this.#listenToSlot();
    this.#wireControls(actions);
    acceptPageDrags(this.ui.card);
    this.#seekResizes.observe(this.ui.seek);
  }

  #listenToSlot() {
    const { events } = this.slot;
    const lifetime = { signal: this.#lifetime.signal };
    events.on('clip-loading', () => this.#showName(), lifetime);
    events.on('clip-duration', (duration) => this.#showQuickDuration(duration), lifetime);
    events.on('clip-ready', () => this.#showDecodedClip(), lifetime);
    events.on('clip-failed', () => this.#showNoClip(), lifetime);
    events.on('clip-emptied', () => {
      this.#showName();
      this.#showNoClip();
    }, lifetime);
    events.on('started', () => this.ui.card.classList.add('playing'), lifetime);
    events.on('stopped', () => this.#showIdle(), lifetime);
    events.on('settings', (patch) => this.#showSettings(patch), lifetime);
    events.on('region', () => this.#updateSlotDurationUi(), lifetime);
    events.on('key', () => this.#showKey(), lifetime);
    events.on('form', () => this.ui.card.classList.toggle('minimized', this.slot.isMinimized), lifetime);
  }

  /** @param {CardActions} actions */
  #wireControls(actions) {
    const { slot, ui } = this;
    for (const badge of ui.keyBadges) badge.addEventListener('click', () => actions.startKeyRecording(slot.id));
    ui.loadButton.addEventListener('click', () => actions.loadFileForSlot(slot.id));
    for (const gear of ui.gearButtons) gear.addEventListener('click', () => actions.openSettings(slot.id));
    ui.minimizeButton.addEventListener('click', () => slot.setMinimized(true));
    ui.expandButton.addEventListener('click', () => slot.setMinimized(false));
    // The fader follows every movement at once, also during playback.
    ui.volume.addEventListener('input', () => slot.updateSettings({ volume: Number(ui.volume.value) }));
    ui.compressorSwitch.addEventListener('change', () => slot.toggleCompressor(ui.compressorSwitch.checked));
    this.#wireSeek();
  }

  /**
   * While the thumb is held the frame loop keeps off the slider and the elapsed label follows
   * the thumb; the sound moves only when a new value is committed. A drag that ends where it
   * began commits nothing, so the hold ends with the pointer or key interaction itself.
   */
  #wireSeek() {
    const { slot, ui } = this;
    ui.seek.addEventListener('input', () => {
      this.isDraggingSeek = true;
      ui.elapsed.textContent = formatTime(Number(ui.seek.value));
    });
    ui.seek.addEventListener('change', () => {
      this.isDraggingSeek = false;
      slot.seek(Number(ui.seek.value));
    });
    const release = () => {
      this.isDraggingSeek = false;
    };
    for (const type of ['pointerup', 'pointercancel', 'keyup', 'blur']) ui.seek.addEventListener(type, release);
  }

  #showName() {
    for (const label of this.ui.names) label.textContent = this.slot.fileName ?? 'Empty';
  }

  /** @param {boolean} recording whether the badges wait for a key */
  showKeyRecording(recording) {
    this.#recording = recording;
    this.#showKey();
  }

  /** Both badges, full and minimized, show the binding, or that they wait for a key. */
  #showKey() {
    for (const badge of this.ui.keyBadges) {
      badge.textContent = keyBadgeText(this.slot.key, this.#recording);
      badge.classList.toggle('recording', this.#recording);
    }
  }

  /** @param {number} max */
  #enableSeek(max) {
    const { seek } = this.ui;
    seek.max = String(max);
    seek.disabled = false;
    seek.step = '0.01';
  }

  /** @param {number} duration seconds, from the clip's headers */
  #showQuickDuration(duration) {
    this.ui.total.textContent = formatTime(duration);
    this.#enableSeek(duration);
    this.ui.seek.value = '0';
  }

  #showDecodedClip() {
    this.#enableSeek(/** @type {AudioBuffer} */ (this.slot.buffer).duration);
    this.ui.elapsed.textContent = '0:00';
    this.#updateSlotDurationUi();
  }

  #showNoClip() {
    this.#updateSlotDurationUi();
    this.ui.seek.disabled = true;
  }

  #showIdle() {
    this.ui.card.classList.remove('playing');
    this.ui.seek.value = '0';
    this.ui.elapsed.textContent = '0:00';
  }

  /** @param {import('../../engine/settings.js').SettingsPatch} patch */
  #showSettings(patch) {
    const { volume, compressorEnabled } = patch;
    if (volume !== undefined) {
      show(this.ui.volume, 'value', String(volume));
      this.ui.volumeLabel.textContent = volumeLabel(volume);
    }
    if (compressorEnabled !== undefined) this.ui.compressorSwitch.checked = compressorEnabled;
  }

  /**
   * The total time label and the seek range: the region's length when one is in force, else the
   * clip's duration, 0 without a clip. The slider's value and the elapsed label stay.
   */
  #updateSlotDurationUi() {
    const total = playableLength(this.slot);
    this.ui.total.textContent = formatTime(total);
    this.ui.seek.max = String(total > 0 ? total : 0);
  }

  /**
   * The bar along the card's top edge, while a load that has taken more than half a second is
   * under way: filled as far as the load has come, in whole percent.
   * @returns {boolean} whether a load is under way
   */
  #drawLoadProgress() {
    const { loadProgress, loadProgressFill } = this.ui;
    const load = this.slot.loadUnderWay();
    const visible = load !== null && performance.now() - load.startedAt >= PROGRESS_AFTER_MS;
    show(loadProgress, 'hidden', !visible);
    if (!load) return false;
    if (!visible) return true;
    const percent = String(Math.floor(load.fraction * 100));
    show(loadProgressFill.style, 'width', `${percent}%`);
    if (loadProgress.getAttribute('aria-valuenow') !== percent) loadProgress.setAttribute('aria-valuenow', percent);
    return true;
  }

  /**
   * One frame: a playing slot's position, unless the user holds the thumb, the meter, and a
   * long load's progress. The thumb is moved only by a whole pixel: on a long clip it stands
   * still for many frames, and each write would repaint the card for nothing. The position is
   * drawn at most 20 times a second, the meter on every frame.
   * @param {number} now the frame's time, in milliseconds
   * @returns {boolean} whether the next frame may show something new although the slot announces
   *   nothing: while it plays or loads, and while its meter still moves after a stop
   */
  drawFrame(now) {
    const { slot, ui } = this;
    const progress = playbackProgress(slot, slot.context.currentTime);
    if (progress && !this.isDraggingSeek && positionDue(this.#positionDrawnAt, now)) {
      this.#positionDrawnAt = now;
      show(ui.seek, 'max', String(progress.length));
      if (thumbWouldMove(Number(ui.seek.value), progress.shown, progress.length, this.#seekPixels)) ui.seek.value = String(progress.shown);
      show(ui.elapsed, 'textContent', formatTime(progress.shown));
    }
    const reduction = slot.getReduction();
    show(ui.meter.style, 'width', `${meterPercent(reduction)}%`);
    show(ui.reductionLabel, 'textContent', formatDecibels(reduction));
    const loading = this.#drawLoadProgress();
    const meterMoved = reduction !== this.#drawnReduction;
    this.#drawnReduction = reduction;
    return progress !== null || loading || meterMoved;
  }

  /** Stops listening to the slot and takes the card off the board. */
  dispose() {
    this.#seekResizes.disconnect();
    this.#lifetime.abort();
    this.cell.remove();
  }
}
