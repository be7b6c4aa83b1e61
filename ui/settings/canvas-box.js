// @ts-check
// A graph's bitmap sized to its box on screen, so drawings stay sharp on high-density screens.

/**
 * Gives the canvas one bitmap pixel per device pixel of its content box and answers a context
 * that draws in CSS pixels, with the box's size in CSS pixels. The bitmap is replaced only when
 * the size changed, since a new one costs more than clearing.
 * @param {HTMLCanvasElement} canvas
 * @returns {{context: CanvasRenderingContext2D, width: number, height: number}}
 */
export function fitCanvasToBox(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  const pixelWidth = Math.round(width * ratio);
  const pixelHeight = Math.round(height * ratio);
  if (canvas.width !== pixelWidth) canvas.width = pixelWidth;
  if (canvas.height !== pixelHeight) canvas.height = pixelHeight;
  const context = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  return { context, width, height };
}
