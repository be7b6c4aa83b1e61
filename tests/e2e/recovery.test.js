import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { noticesShown } from '../support/notices-shown.js';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForClip, waitForNotices } from './board-view.js';
import { answerFileDialog } from './file-dialog.js';
import { chooseMenuItem } from './native-menu.js';
import { click, pressOnBoard } from './user-actions.js';

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/** The board as a save would write it, record by record. */
function boardRecords(app) {
  return app.page.evaluate(async () => {
    const { projectRecord } = await import('/project/project-text.js');
    return JSON.parse(JSON.stringify((await import('/main.js')).mainPage.soundboard.slots.map(projectRecord)));
  });
}

/** The records of every board file in the state folder, by file name. */
function keptBoards(stateFolder) {
  const folder = path.join(stateFolder, 'Ondira');
  if (!existsSync(folder)) return {};
  const files = readdirSync(folder).filter((name) => name.endsWith('.ond'));
  return Object.fromEntries(files.map((name) => [name, JSON.parse(readFileSync(path.join(folder, name), 'utf8'))]));
}

/** Waits until the file `name` keeps exactly `records`, after the record of the project it came from. */
async function waitUntilKept(stateFolder, name, records) {
  for (let waited = 0; ; waited += 100) {
    const kept = keptBoards(stateFolder)[name];
    if (kept && JSON.stringify(kept.slice(1)) === JSON.stringify(records)) return kept[0];
    if (waited > 10000) assert.fail(`${name} did not come to keep the board: ${JSON.stringify(kept)}`);
    await pause(100);
  }
}

/** A key bound, a volume moved and a clip loaded, as the user does them. */
async function changeBoard(app, clip) {
  await click(app, '#slot-key-0');
  await pressOnBoard(app, 'q');
  await click(app, '#slot-vol-1');
  await click(app, '#slot-empty-controls-2 .btn-load');
  await answerFileDialog(app, clip);
  await waitForClip(app.page, 2);
}

function startInState(t, stateFolder) {
  return startApp({ t, env: { XDG_STATE_HOME: stateFolder } });
}

test('a killed Ondira offers its board at the next start, and "Restore it" brings back exactly that board', async (t) => {
  const state = tempFolder(t, 'ondira-state-');
  const clip = path.join(tempFolder(t), 'door.wav');
  writeFileSync(clip, sineWav({ seconds: 1 }));
  const killed = await startInState(t, state);
  await changeBoard(killed, clip);
  const board = await boardRecords(killed);
  assert.equal(board[0].key, 'KeyQ');
  assert.equal(board[2].filePath, clip);
  await waitUntilKept(state, 'board-1.ond', board);
  killed.signalGroup('SIGKILL');
  await killed.exited;

  const next = await startInState(t, state);
  await waitForNotices(next.page, 1);
  const { notices } = await next.page.evaluate(noticesShown);
  assert.match(notices[0].text, /^The board of (yesterday )?\d{1,2}:\d{2}(\s?[AP]M)? was not saved\.$/);
  assert.deepEqual(notices[0].actions, ['Restore it']);
  assert.equal((await boardRecords(next))[0].key, null, 'nothing is restored before the user asks');

  await click(next, '.notice-action');
  await waitForClip(next.page, 2);
  assert.deepEqual(await boardRecords(next), board);
  assert.deepEqual((await next.page.evaluate(noticesShown)).notices, []);
});

test('a clean exit leaves no board to recover', async (t) => {
  const state = tempFolder(t, 'ondira-state-');
  const first = await startInState(t, state);
  await click(first, '#slot-key-3');
  await pressOnBoard(first, 'w');
  await waitUntilKept(state, 'board-1.ond', await boardRecords(first));

  await chooseMenuItem(first, 'File', 'Exit');
  assert.deepEqual(await first.waitForExit(), { code: 0, signal: null });
  assert.deepEqual(keptBoards(state), {});

  const next = await startInState(t, state);
  await next.page.evaluate(async () => (await import('/main.js')).mainPage.recoveryOffered);
  assert.deepEqual((await next.page.evaluate(noticesShown)).notices, []);
});

test('two Ondira windows at once keep two recovery files, each its own board', async (t) => {
  const state = tempFolder(t, 'ondira-state-');
  const one = await startInState(t, state);
  const two = await startInState(t, state);

  // The two windows lie one over the other on the test display: each board is changed from its page.
  const bind = (app, id, key) => app.page.evaluate(async (slotId, code) => {
    (await import('/main.js')).mainPage.soundboard.slots[slotId].setKey(code);
  }, id, key);
  await bind(one, 0, 'KeyA');
  await bind(two, 5, 'KeyB');

  await waitUntilKept(state, 'board-1.ond', await boardRecords(one));
  await waitUntilKept(state, 'board-2.ond', await boardRecords(two));
  assert.equal((await boardRecords(one))[0].key, 'KeyA');
  assert.equal((await boardRecords(two))[5].key, 'KeyB');
});
