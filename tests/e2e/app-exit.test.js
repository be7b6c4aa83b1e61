import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startApp } from './app-harness.js';
import { closeWindow, waitForWindow } from './desktop.js';
import { chooseMenuItem } from './native-menu.js';

const ways = {
  'File > Exit': (app) => chooseMenuItem(app, 'File', 'Exit'),
  'closing the main window': async (app) => closeWindow(await app.mainWindow()),
};

for (const [way, end] of Object.entries(ways)) {
  for (const withDialogOpen of [false, true]) {
    test(`${way} ends the application with exit code 0${withDialogOpen ? ' while a file dialog is open' : ''}`, async (t) => {
      const app = await startApp({ t });
      if (withDialogOpen) {
        await app.page.evaluate(() => { host.invoke('pick_audio_file'); });
        await waitForWindow(app.pid, { known: [await app.mainWindow()] });
      }

      await end(app);

      assert.deepEqual(await app.waitForExit(), { code: 0, signal: null });
    });
  }
}
