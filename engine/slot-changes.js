// @ts-check
// Following a board's slots: the named events of every slot, of slots added later too.

/**
 * Calls `changed` after each of `events` of every slot of the board, slots added later included,
 * and once for each slot added, until `signal` aborts.
 * @param {import('./soundboard.js').Soundboard} board
 * @param {readonly Parameters<import('./sound-slot.js').SoundSlot['events']['on']>[0][]} events
 * @param {() => void} changed
 * @param {AbortSignal} signal
 */
export function followSlotChanges(board, events, changed, signal) {
  const watch = (/** @type {import('./sound-slot.js').SoundSlot} */ slot) => {
    for (const event of events) slot.events.on(event, () => changed(), { signal });
  };
  board.events.on('slot-added', (slot) => {
    watch(slot);
    changed();
  }, { signal });
  for (const slot of board.slots) watch(slot);
}
