// What a user does in the main window with the real pointer and keyboard: click an element of the
// page, press keys on the board, open and close the settings dialog.
import { clickAt, focusWindow, pressKeys } from './desktop.js';
import { centreOf } from './page-geometry.js';

/**
 * Clicks the element, as the user does with the pointer: by default a plain left click.
 * @param {import('./app-harness.js').RunningApp} app
 * @param {string} selector
 * @param {{button?: number, holding?: string[]}} [how] the mouse button, and keys held down during the click
 */
export async function click(app, selector, how) {
  const { inWindow } = await centreOf(app, selector);
  await clickAt(await app.mainWindow(), inWindow.x, inWindow.y, how);
}

/**
 * Keys pressed on the board reach it through the focused main window.
 * @param {import('./app-harness.js').RunningApp} app
 * @param {string} key
 */
export async function pressOnBoard(app, key) {
  await focusWindow(await app.mainWindow());
  await pressKeys(key);
}

/**
 * Runs `act`, then waits until the settings dialog has finished showing or hiding.
 * @param {import('./app-harness.js').RunningApp} app
 * @param {'shown' | 'hidden'} event
 * @param {() => Promise<void>} act
 */
async function untilSettingsDialog(app, event, act) {
  await app.page.evaluate((name) => {
    window.dialogReached = new Promise((resolve) => {
      document.getElementById('settingsModal').addEventListener(`${name}.bs.modal`, resolve, { once: true });
    });
  }, event);
  await act();
  await app.page.evaluate(() => window.dialogReached);
}

/** Opens the settings dialog of slot `id` with the gear of its full card. */
export const openSettings = (app, id) => untilSettingsDialog(app, 'shown', () => click(app, `#slot-card-${id} .btn-gear:not(.btn-gear-mini)`));

/** Closes the settings dialog with its Close button. */
export const closeSettings = (app) => untilSettingsDialog(app, 'hidden', () => click(app, '#settingsModal .modal-footer .btn'));
