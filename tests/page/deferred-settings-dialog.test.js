// The settings dialog loads after the board is up: an opening asked for sooner waits for it, and
// a dialog that cannot load says so at each opening instead of doing nothing. Checked straight
// from the module, with a stand-in for the dialog.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DeferredSettingsDialog } from '../../ui/settings/deferred-settings-dialog.js';

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function standInDialog() {
  return {
    currentSlotId: null,
    opened: /** @type {number[]} */ ([]),
    disposed: false,
    /** @param {number} id */
    openSettings(id) { this.opened.push(id); this.currentSlotId = id; },
    drawFrame() { return true; },
    dispose() { this.disposed = true; },
  };
}

test('an opening asked for while the dialog loads opens it once loaded, and it is loaded once', async () => {
  const dialog = standInDialog();
  let loads = 0;
  /** @type {(value: unknown) => void} */
  let finishLoad = () => {};
  const deferred = new DeferredSettingsDialog(() => {
    loads += 1;
    return new Promise((resolve) => { finishLoad = () => resolve(dialog); });
  }, () => assert.fail('no failure'));
  deferred.loadSoon();
  await settle();
  deferred.openSettings(3);
  assert.deepEqual([deferred.drawFrame(), deferred.currentSlotId, dialog.opened], [false, null, []]);
  finishLoad(null);
  await settle();
  deferred.openSettings(5);
  await settle();
  assert.deepEqual([loads, dialog.opened, deferred.currentSlotId, deferred.drawFrame()], [1, [3, 5], 5, true]);
});

test('a dialog that cannot load is told at each opening', async () => {
  const told = /** @type {string[]} */ ([]);
  const deferred = new DeferredSettingsDialog(() => Promise.reject(new Error('no such module')), (text) => told.push(text));
  deferred.openSettings(0);
  deferred.openSettings(1);
  await settle();
  assert.deepEqual(told, Array(2).fill('The slot settings could not be opened: no such module'));
});

test('a page disposed while the dialog loads disposes the dialog once it is in', async () => {
  const dialog = standInDialog();
  const deferred = new DeferredSettingsDialog(() => Promise.resolve(dialog), () => assert.fail('no failure'));
  deferred.openSettings(2);
  deferred.dispose();
  await settle();
  assert.deepEqual([dialog.disposed, dialog.opened, deferred.drawFrame()], [true, [], false]);
});
