import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { makeTempFolder, removeFolder, tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';

/** What the page's call gives: the answer, or the rejection's text. */
function invoke(page, command, args) {
  return page.evaluate((name, values) => host.invoke(name, values).then(
    (answer) => ({ answer: answer instanceof Uint8Array ? { Uint8Array: Array.from(answer) } : answer }),
    (error) => ({ rejected: String(error) }),
  ), command, args);
}

describe('the page calls the host commands', () => {
  let app;
  let folder;
  before(async () => {
    folder = makeTempFolder();
    app = await startApp({ label: 'host-commands' });
  });
  after(async () => {
    await app?.stop();
    removeFolder(folder);
  });

  test('read_audio_file answers a clip\'s bytes as a Uint8Array', async () => {
    const clip = sineWav({ seconds: 0.1 });
    writeFileSync(path.join(folder, 'tone.wav'), clip);

    const { answer } = await invoke(app.page, 'read_audio_file', { path: path.join(folder, 'tone.wav') });

    assert.deepEqual(answer.Uint8Array.slice(0, 4), [82, 73, 70, 70]);
    assert.deepEqual(answer.Uint8Array, Array.from(clip));
  });

  test('read_audio_file of an empty file answers no bytes', async () => {
    writeFileSync(path.join(folder, 'empty.wav'), '');

    assert.deepEqual(await invoke(app.page, 'read_audio_file', { path: path.join(folder, 'empty.wav') }), { answer: { Uint8Array: [] } });
  });

  test('get_audio_duration answers a clip\'s length in seconds', async () => {
    writeFileSync(path.join(folder, 'long.WAV'), sineWav({ seconds: 2.5, sampleRate: 8000 }));

    assert.deepEqual(await invoke(app.page, 'get_audio_duration', { path: path.join(folder, 'long.WAV') }), { answer: 2.5 });
  });

  test('read_text_file answers the text unchanged', async () => {
    const text = '{"path":"/Música/Città ♪.wav"}\r\n';
    writeFileSync(path.join(folder, 'show.ond'), text);

    assert.deepEqual(await invoke(app.page, 'read_text_file', { path: path.join(folder, 'show.ond') }), { answer: text });
  });

  test('failing commands reject with the system\'s text', async () => {
    const cases = [
      ['read_audio_file', { path: path.join(folder, 'missing.wav') }, 'No such file or directory (os error 2)'],
      ['read_audio_file', { path: folder }, 'Is a directory (os error 21)'],
      ['read_text_file', { path: path.join(folder, 'missing.ond') }, 'No such file or directory (os error 2)'],
    ];
    for (const [command, args, text] of cases) {
      assert.deepEqual(await invoke(app.page, command, args), { rejected: text }, `${command} ${args.path}`);
    }
  });

  test('the calling layer rejects unknown commands and bad arguments before anything runs', async () => {
    const cases = [
      ['play', {}, /unknown host command "play"/],
      ['Read_Text_File', { path: 'x.ond' }, /unknown host command "Read_Text_File"/],
      ['GET_STARTUP_FILE', {}, /unknown host command/],
      ['read_audio_file', {}, /"path"/],
      ['get_audio_duration', { path: 42 }, /"path"/],
      ['save_project', { upload: null }, /"upload"/],
      ['keep_recovery', { upload: '/upload/made-up' }, /the upload \/upload\/made-up has not arrived/],
    ];
    for (const [command, args, text] of cases) {
      const result = await invoke(app.page, command, args);
      assert.match(result.rejected ?? `answered ${JSON.stringify(result.answer)}`, text, command);
    }
  });
});

describe('get_startup_file finds the project named on the command line', () => {
  const cases = [
    { args: ['a.txt', 'b.ond', 'c.ond'], answer: 'b.ond' },
    { args: ['--audio-buffer-frames', '512', 'c.ond'], answer: 'c.ond' },
    { args: [], answer: null },
  ];
  for (const { args, answer } of cases) {
    test(`with the arguments [${args.join(' ')}] it answers ${JSON.stringify(answer)}`, async (t) => {
      const app = await startApp({ args, cwd: tempFolder(t), t });

      assert.deepEqual(await invoke(app.page, 'get_startup_file', {}), { answer });
    });
  }
});
