// @ts-check
// The board: the grid of slot cards followed by the add-slot card, and the page's start-up.
import { startMeterLoop } from '../../engine/meter-loop.js';
import { slots } from '../../engine/slots.js';
import { SoundSlot } from '../../engine/sound-slot.js';
import { listenToFileDrags } from './file-drop.js';
import { handleKeydown } from './keyboard.js';
import { buildSlotCell } from './slot-card.js';

const INITIAL_SLOT_COUNT = 8;
const ADD_SLOT_CELL_ID = 'add-slot-col';

function boardElement() {
  return /** @type {HTMLElement} */ (document.getElementById('slots-container'));
}

/**
 * Builds the board of eight empty slots and registers the page-wide listeners. Everything up to the
 * keyboard handler happens at once; the file-drag subscriptions follow one after the other.
 */
export async function init() {
  boardElement().replaceChildren();
  for (let id = 0; id < INITIAL_SLOT_COUNT; id++) createSlot(id);
  createAddSlotButton();
  startMeterLoop();
  window.addEventListener('keydown', handleKeydown);
  window.addEventListener('pointerup', releaseBoardFocus);
  await listenToFileDrags();
}

/**
 * The board is played from the keyboard: a control used with the mouse gives the focus back once
 * its click or change is done, so a bound Space or arrow key doesn't also press it or move it.
 */
function releaseBoardFocus() {
  setTimeout(() => {
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && boardElement().contains(focused)) focused.blur();
  });
}

/**
 * Appends slot `id` to the slot list and its card to the board. `id` is always the current number of slots.
 * @param {number} id
 */
export function createSlot(id) {
  const slot = new SoundSlot(id);
  slots.push(slot);
  boardElement().append(buildSlotCell(slot));
}

/** Takes the add-slot card off the board, if it is there. */
export function removeAddSlotButton() {
  document.getElementById(ADD_SLOT_CELL_ID)?.remove();
}

/** Puts a fresh add-slot card in the board's last cell. */
export function createAddSlotButton() {
  removeAddSlotButton();
  const cell = document.createElement('div');
  cell.className = 'col';
  cell.id = ADD_SLOT_CELL_ID;
  cell.innerHTML = '<div class="card add-slot-card" title="Add New Slot"><i class="bi bi-plus"></i></div>';
  /** @type {HTMLElement} */ (cell.firstElementChild).addEventListener('click', addSlot);
  boardElement().append(cell);
}

function addSlot() {
  const id = slots.length;
  removeAddSlotButton();
  createSlot(id);
  createAddSlotButton();
}

/**
 * Asks the user for a clip and starts loading it into slot `id`; the load goes on by itself.
 * @param {number} id
 */
export async function loadFileForSlot(id) {
  let path;
  try {
    path = await host.invoke('pick_audio_file');
  } catch {
    // A dialog that could not be shown counts as cancelled: nothing is reported, nothing changes.
    return;
  }
  if (path) slots[id].loadFile(path);
}
