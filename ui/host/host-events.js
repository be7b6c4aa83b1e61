// @ts-check
// The events the host sends the page: its menu items, files dragged onto the window, and the
// sound server going and coming back.

/**
 * Subscribes `handler` to the host's event of that name.
 * @template {HostEventName} E
 * @param {E} event
 * @param {(payload: HostEvents[E]) => void} handler
 * @returns {Promise<() => void>} fulfilled once the subscription is in place, with the function that ends it
 */
export function listenToHost(event, handler) {
  return host.listen(event, handler);
}

/** @typedef {typeof listenToHost} ListenToHost */
