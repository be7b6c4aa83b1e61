import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { answerFileDialog } from './file-dialog.js';

describe('the file dialogs answer what the user types, or cancel on Escape', () => {
  let app;
  let folder;
  before(async () => {
    folder = makeTempFolder();
    app = await startApp({ label: 'file-dialogs' });
  });
  after(async () => {
    await app?.stop();
    removeFolder(folder);
  });

  /** Calls the command from the page and answers the dialog it opens; gives the page's answer. */
  async function callThroughDialog(command, args, typedPath) {
    const answer = app.page.evaluate((name, values) => host.invoke(name, values), command, args);
    await answerFileDialog(app, typedPath);
    return answer;
  }

  /** Uploads `content` and saves it through the dialog; gives the page's answer. */
  async function saveThroughDialog(content, typedPath) {
    const answer = app.page.evaluate(async (text) => host.invoke('save_project', { upload: await host.upload(new Blob([text])) }), content);
    await answerFileDialog(app, typedPath);
    return answer;
  }

  test('pick_audio_file answers the chosen clip\'s path', async () => {
    const clip = path.join(folder, 'bell.wav');
    writeFileSync(clip, sineWav({ seconds: 0.1 }));

    assert.equal(await callThroughDialog('pick_audio_file', {}, clip), clip);
  });

  test('pick_audio_file answers null when cancelled', async () => {
    assert.equal(await callThroughDialog('pick_audio_file', {}, null), null);
  });

  test('save_project writes the uploaded text to the chosen file and answers its path', async () => {
    const target = path.join(folder, 'saved.ond');
    const content = '{"name":"Città ♪"}';

    assert.equal(await saveThroughDialog(content, target), target);
    assert.equal(readFileSync(target, 'utf8'), content);
  });

  test('save_project adds ".ond" to a name typed without extension', async () => {
    const typed = path.join(folder, 'show');

    assert.equal(await saveThroughDialog('{}', typed), `${typed}.ond`);
    assert.equal(readFileSync(`${typed}.ond`, 'utf8'), '{}');
  });

  test('save_project writes nothing when cancelled', async () => {
    const before = readdirSync(folder);

    assert.equal(await saveThroughDialog('{}', null), null);
    assert.deepEqual(readdirSync(folder), before);
  });

  test('load_project answers the chosen file\'s path and text', async () => {
    const project = path.join(folder, 'loaded.ond');
    writeFileSync(project, '{"slots":[]}');

    assert.deepEqual(await callThroughDialog('load_project', {}, project), { path: project, text: '{"slots":[]}' });
  });

  test('load_project answers null when cancelled', async () => {
    assert.equal(await callThroughDialog('load_project', {}, null), null);
  });
});
