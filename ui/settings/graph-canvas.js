// @ts-check
// A graph's canvas as the dialog's editors draw it: sized to its box in device pixels, redrawn when
// that size changes, and drawn again only when what it shows changed.
import { fitCanvasToBox } from './canvas-box.js';
import { clearGraph } from './graph-drawing.js';

export class GraphCanvas {
  /** What the bitmap shows, as text; empty when unknown. */
  #drawing = '';

  /**
   * @param {HTMLCanvasElement} canvas
   * @param {() => void} redraw draws the graph again, after its size changed
   * @param {{signal: AbortSignal}} options the size stops being watched when `signal` aborts
   */
  constructor(canvas, redraw, { signal }) {
    this.canvas = canvas;
    this.box = fitCanvasToBox(canvas);
    // Also when the screen's pixel density changes, so the bitmap stays one pixel per device pixel.
    const resizes = new ResizeObserver(redraw);
    resizes.observe(canvas, { box: 'device-pixel-content-box' });
    signal.addEventListener('abort', () => resizes.disconnect());
  }

  /** Takes the box's size on screen, which the graph has only once the dialog is shown. */
  fit() {
    this.box = fitCanvasToBox(this.canvas);
  }

  /**
   * Clears the graph for a drawing that shows `look`, unless the bitmap shows that already and
   * `moved` is false. Answers whether to draw.
   * @param {string} look everything the drawing shows, as text, apart from what `moved` tells
   * @param {boolean} [moved] a live part of the drawing changed since it was last drawn
   */
  startDrawing(look, moved = false) {
    const drawing = `${this.canvas.width}x${this.canvas.height}:${look}`;
    if (drawing === this.#drawing && !moved) return false;
    this.#drawing = drawing;
    clearGraph(this.box.context, this.box.width, this.box.height);
    return true;
  }

  /** The next drawing is made whatever it shows, as when its live part can't be compared. */
  forget() {
    this.#drawing = '';
  }
}
