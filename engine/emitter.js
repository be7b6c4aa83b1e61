// @ts-check
// A tiny event emitter: the engine announces, views listen and leave when they are done.

/**
 * The side of an emitter its owner shows: listeners subscribe, only the owner announces.
 * @template {Record<string, unknown>} Events
 * @typedef {Pick<Emitter<Events>, 'on' | 'listenerCount'>} Listenable
 */

/**
 * @template {Record<string, unknown>} Events what each event name carries
 */
export class Emitter {
  /** @type {Map<keyof Events, Set<(payload: any) => void>>} */
  #listeners = new Map();

  /**
   * Calls `listener` with every later `event` until `signal` aborts; without a signal, for as
   * long as the emitter lives. A listener given an aborted signal is never added.
   * @template {keyof Events} E
   * @param {E} event
   * @param {(payload: Events[E]) => void} listener
   * @param {{signal?: AbortSignal}} [options]
   */
  on(event, listener, { signal } = {}) {
    if (signal?.aborted) return;
    let listeners = this.#listeners.get(event);
    if (!listeners) {
      listeners = new Set();
      this.#listeners.set(event, listeners);
    }
    // A subscription of its own, so the same function subscribed twice is also ended one at a time.
    const wrapped = (/** @type {Events[E]} */ payload) => listener(payload);
    listeners.add(wrapped);
    const subscribed = listeners;
    signal?.addEventListener('abort', () => subscribed.delete(wrapped), { once: true });
  }

  /**
   * Tells every listener of `event`, in the order they subscribed. A listener that subscribes
   * meanwhile hears the next event, not this one.
   * @template {keyof Events} E
   * @param {E} event
   * @param {Events[E]} [payload] left out for an event that carries nothing
   */
  emit(event, payload) {
    const listeners = this.#listeners.get(event);
    if (!listeners) return;
    for (const listener of [...listeners]) listener(payload);
  }

  /** How many listeners are subscribed, over all events. */
  listenerCount() {
    let count = 0;
    for (const listeners of this.#listeners.values()) count += listeners.size;
    return count;
  }

  /** Drops every listener, for an owner that is being taken down. */
  clear() {
    this.#listeners.clear();
  }
}
