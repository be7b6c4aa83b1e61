// Where the page's elements appear on the display. The web view fills the main window below its
// menu bar, so a position in the page's view moves down by the menu bar's height in the window,
// and further by the window's place on the screen.
import { windowGeometry } from './desktop.js';

/**
 * The box of the first element matching `selector`, in the window's and in the screen's pixels.
 * The board is taller than the window: like a user, this scrolls the element into view first.
 * @param {import('./app-harness.js').RunningApp} app
 * @param {string} selector
 * @returns {Promise<{inWindow: {x: number, y: number}, onScreen: {x: number, y: number}, width: number, height: number}>}
 *   the top-left corner in both, and the size
 */
export async function boxOf(app, selector) {
  const window = await windowGeometry(await app.mainWindow());
  const { x, y, width, height, viewHeight } = await app.page.$eval(selector, (element) => {
    // At once: the toolkit's smooth scrolling would still be moving the element when it is measured.
    element.scrollIntoView({ block: 'nearest', behavior: 'instant' });
    const box = element.getBoundingClientRect();
    return { x: box.left, y: box.top, width: box.width, height: box.height, viewHeight: innerHeight };
  });
  const inWindow = { x, y: y + window.height - viewHeight };
  return { inWindow, onScreen: { x: window.x + inWindow.x, y: window.y + inWindow.y }, width, height };
}

/**
 * The centre of the first element matching `selector`, in the window's and in the screen's pixels.
 * @param {import('./app-harness.js').RunningApp} app
 * @param {string} selector
 * @returns {Promise<{inWindow: {x: number, y: number}, onScreen: {x: number, y: number}}>}
 */
export async function centreOf(app, selector) {
  const { inWindow, onScreen, width, height } = await boxOf(app, selector);
  const centre = (/** @type {{x: number, y: number}} */ corner) => ({ x: Math.round(corner.x + width / 2), y: Math.round(corner.y + height / 2) });
  return { inWindow: centre(inWindow), onScreen: centre(onScreen) };
}
