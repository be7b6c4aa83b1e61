// @ts-check
// Files dragged from outside the window: the host reports the drag as window events with the
// cursor position, and the page finds the card under the cursor itself.

/** @typedef {import('./board.js').Board} Board */

const HIGHLIGHT = 'drag-over';
const CARD_SELECTOR = '.slot-card, .add-slot-card';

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

/** @param {{x: number, y: number}} position */
function highlightCardAt({ x, y }) {
  clearHighlight();
  cardAt(x, y)?.classList.add(HIGHLIGHT);
}

/**
 * Loads the first dropped file into the slot under the cursor, or into a new slot when dropped on
 * the add-slot card. Further files and drops outside the cards are ignored.
 * @param {Board} board
 * @param {HostEvents['file-drop']} drop
 */
function dropOnCard(board, { paths, x, y }) {
  clearHighlight();
  if (!paths || paths.length === 0) return;
  const card = cardAt(x, y);
  if (!card) return;
  const [path] = paths;
  const slot = card.classList.contains('add-slot-card') ? board.soundboard.addSlot() : board.slotOfCard(card);
  slot?.loadFile(path);
}

/**
 * Subscribes to the window's file-drag events, each confirmed before the next is asked for.
 * The highlight follows the drag-over events alone, so a drag's entry does nothing.
 * @param {Board} board
 * @param {import('../host/host-events.js').ListenToHost} listen
 * @returns {Promise<(() => void)[]>} the unsubscribe functions
 */
export async function listenToFileDrags(board, listen) {
  return [
    await listen('file-drag-enter', () => {}),
    await listen('file-drag-over', highlightCardAt),
    await listen('file-drag-leave', clearHighlight),
    await listen('file-drop', (drop) => dropOnCard(board, drop)),
  ];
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
