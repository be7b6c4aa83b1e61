// Answers the application's file dialogs from the keyboard, as a user does: type a path and
// press Return, or press Escape to cancel.
import { focusWindow, moveMouseTo, pressKeys, typeText, waitForWindow } from './desktop.js';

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
    // On Return, the completion list that opens under the name field takes the item the pointer
    // hovers: the pointer goes to the far corner of the session's 1600x1200 screen first.
    await moveMouseTo(1599, 1199);
    // The save dialog proposes a name; the typed path replaces it.
    await pressKeys('ctrl+a');
    await typeText(typedPath);
    await pressKeys('Return');
  }
}

