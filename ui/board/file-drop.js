// @ts-check
// Files dragged from outside the window: the host reports the drag as window events with the
// cursor position, and the page finds the card under the cursor itself.
import { slots } from '../../engine/slots.js';
import { createAddSlotButton, createSlot } from './board.js';

const HIGHLIGHT = 'drag-over';
const CARD_SELECTOR = '.slot-card, .add-slot-card';
const SLOT_CARD_ID_PREFIX = 'slot-card-';

/**
 * The card under a point of the page: the nearest card around the topmost element there. An open
 * dialog or its backdrop covers the board, so it hides every card.
 * @param {number} x
 * @param {number} y
 * @returns {HTMLElement | null}
 */
function cardAt(x, y) {
  const element = document.elementFromPoint(x, y);
  return element ? element.closest(CARD_SELECTOR) : null;
}

function clearHighlight() {
  for (const card of document.querySelectorAll(`.${HIGHLIGHT}`)) card.classList.remove(HIGHLIGHT);
}

/** The highlight follows the drag-over events alone. */
export function handleFileDragEnter() {}

/** @param {{x: number, y: number}} position */
export function handleFileDragOver({ x, y }) {
  clearHighlight();
  cardAt(x, y)?.classList.add(HIGHLIGHT);
}

export function handleFileDragLeave() {
  clearHighlight();
}

/**
 * Loads the first dropped file into the slot under the cursor, or into a new slot when dropped on
 * the add-slot card. Further files and drops outside the cards are ignored.
 * @param {{paths: string[] | null, x: number, y: number}} drop
 */
export function handleFileDrop({ paths, x, y }) {
  clearHighlight();
  if (!paths || paths.length === 0) return;
  const card = cardAt(x, y);
  if (!card) return;
  const [path] = paths;
  if (card.classList.contains('add-slot-card')) {
    const id = slots.length;
    createSlot(id);
    slots[id].loadFile(path);
    createAddSlotButton();
    return;
  }
  slots[Number(card.id.slice(SLOT_CARD_ID_PREFIX.length))].loadFile(path);
}

/** Subscribes to the window's file-drag events, each confirmed before the next is asked for. */
export async function listenToFileDrags() {
  await host.listen('file-drag-enter', handleFileDragEnter);
  await host.listen('file-drag-over', handleFileDragOver);
  await host.listen('file-drag-leave', handleFileDragLeave);
  await host.listen('file-drop', handleFileDrop);
}

/**
 * Drags made inside the page (the logo image, for one) may be dropped on a slot card: the card
 * shows the highlight while one is over it, and a drop there loads nothing.
 * @param {HTMLElement} card
 */
export function acceptPageDrags(card) {
  card.addEventListener('dragover', (event) => {
    event.preventDefault();
    card.classList.add(HIGHLIGHT);
  });
  card.addEventListener('dragleave', (event) => {
    event.preventDefault();
    card.classList.remove(HIGHLIGHT);
  });
  card.addEventListener('drop', (event) => {
    event.preventDefault();
    card.classList.remove(HIGHLIGHT);
  });
}
