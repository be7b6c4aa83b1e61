// @ts-check
// The one way the dialog's graphs are dragged: a press on the graph starts a drag, and the pointer
// is then followed across the whole window until it is released.

/** @typedef {{x: number, y: number}} Point A position in CSS pixels from the element's top-left corner. */

/**
 * @typedef {object} DragHandlers
 * @property {(at: Point) => boolean} start On a primary-button press; answers whether a drag starts.
 * @property {(at: Point) => void} move On every pointer movement anywhere in the window while dragging.
 * @property {(at: Point) => void} [end] On the release that ends the drag, wherever it happens.
 */

/**
 * Follows drags that start on `element` until `signal` aborts, which also ends a drag under way
 * without calling `end`. Positions may lie outside the element once the pointer leaves it. The
 * window is listened to only while a drag lasts.
 * @param {HTMLElement} element
 * @param {DragHandlers} handlers
 * @param {{signal: AbortSignal}} options
 */
export function followDrags(element, handlers, { signal }) {
  let stopFollowing = () => {};

  /** @param {PointerEvent} event */
  function pointOf(event) {
    const box = element.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  }

  /** @param {PointerEvent} event */
  function onPress(event) {
    if (event.button !== 0 || !handlers.start(pointOf(event))) return;
    event.preventDefault();
    /** @param {PointerEvent} moved */
    const onMove = (moved) => handlers.move(pointOf(moved));
    /** @param {PointerEvent} released */
    const onRelease = (released) => {
      stopFollowing();
      handlers.end?.(pointOf(released));
    };
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onRelease);
    window.addEventListener('pointercancel', onRelease);
    stopFollowing = () => {
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onRelease);
      window.removeEventListener('pointercancel', onRelease);
      stopFollowing = () => {};
    };
  }

  element.addEventListener('pointerdown', onPress, { signal });
  signal.addEventListener('abort', () => stopFollowing());
}
