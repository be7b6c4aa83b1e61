// Answers the application's file dialogs from the keyboard, as a user does: type a path and
// press Return, or press Escape to cancel.
import { focusWindow, pressKeys, typeText, waitForWindow } from './desktop.js';

/**
 * Waits for a file dialog of the application to open, and answers it.
 * @param {import('./app-harness.js').RunningApp} app
 * @param {string | null} typedPath what to type in the file name field; null cancels the dialog
 */
export async function answerFileDialog(app, typedPath) {
  const mainWindow = await app.mainWindow();
  const dialog = await waitForWindow(app.pid, { known: [mainWindow] });
  await focusWindow(dialog);
  if (typedPath === null) {
    await pressKeys('Escape');
  } else {
    // The save dialog proposes a name; the typed path replaces it.
    await pressKeys('ctrl+a');
    await typeText(typedPath);
    await pressKeys('Return');
  }
}

