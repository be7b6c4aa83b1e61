// OSC remote control against the real application, with liblo's own oscsend and oscdump and raw
// UDP from node: one start serves every check.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { freeUdpPort, oscBundle, oscClient, oscMessage, oscString } from '../support/osc.js';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForClip, waitForNotices } from './board-view.js';
import { focusWindow, pressKeys, screenshot, typeText, visibleWindows, waitForWindow } from './desktop.js';
import { chooseMenuItem } from './native-menu.js';
import { levelOf, listen, recordOutput } from './sound-probe.js';
import { pressOnBoard } from './user-actions.js';

// Sines at half scale peak at -6 dBFS; silence from the null sink is exact zeros.
const clipPeakDb = -6;
const silentDb = -70;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function oscsend(port, address, ...typedArguments) {
  execFileSync('oscsend', ['127.0.0.1', String(port), address, ...typedArguments]);
}

/** oscdump on `port`, its lines collected as they come. */
function startOscdump(port) {
  const dump = spawn('oscdump', ['-L', String(port)], { stdio: ['ignore', 'pipe', 'pipe'] });
  const lines = [];
  dump.stdout.on('data', (chunk) => lines.push(...String(chunk).split('\n').filter(Boolean)));
  return {
    lines,
    async waitFor(text) {
      const deadline = Date.now() + 10000;
      while (!lines.some((line) => line.endsWith(text))) {
        if (Date.now() > deadline) throw new Error(`oscdump never showed ${text}; it showed ${JSON.stringify(lines)}`);
        await pause(20);
      }
    },
    stop: () => dump.kill(),
  };
}

/** Records a second and judges its second half only: what the output had buffered drains first. */
async function levelAfterSettling() {
  const samples = await recordOutput(1);
  return levelOf(samples.subarray(samples.length / 2));
}

/** The lines of `ss` for UDP sockets bound to `port`. */
function listeningOn(port) {
  return execFileSync('ss', ['-Huln', `sport = :${port}`], { encoding: 'utf8' }).trim().split('\n').filter(Boolean);
}

async function untilListening(port, count) {
  const deadline = Date.now() + 10000;
  while (listeningOn(port).length !== count) {
    if (Date.now() > deadline) throw new Error(`${listeningOn(port).length} sockets on port ${port}, not ${count}`);
    await pause(50);
  }
}

const reply = (address) => (message) => message.address === `/ondira/reply${address}`;

test('a desk on this computer fires, stops and follows the board; bad packets change nothing', async (t) => {
  const clips = tempFolder(t);
  const clip = path.join(clips, 'tone.wav');
  writeFileSync(clip, sineWav({ seconds: 4, amplitude: 0.5 }));
  const port = await freeUdpPort();
  // A settings file of its own: the menu's choice must not reach the session's other tests.
  const config = tempFolder(t);
  const app = await startApp({ t, args: ['--osc-port', String(port)], env: { XDG_CONFIG_HOME: config } });
  const desk = await oscClient(port);
  t.after(() => desk.close());

  await t.test('only the loopback address listens, and the log says so', () => {
    assert.match(app.output, new RegExp(`Remote: OSC on 127\\.0\\.0\\.1:${port} \\(UDP\\)`));
    const listening = listeningOn(port);
    assert.equal(listening.length, 1, listening.join('\n'));
    assert.match(listening[0], new RegExp(`127\\.0\\.0\\.1:${port}\\s`));
  });

  await app.page.evaluate(async (clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    slots[1].loadFile(clipPath);
  }, clip);
  await waitForClip(app.page, 1);
  const dumpPort = await freeUdpPort();
  const dump = startOscdump(dumpPort);
  t.after(() => dump.stop());

  await t.test('a subscriber follows slot 2 that oscsend starts, heard in the sink; stop-all silences it', async () => {
    oscsend(port, '/ondira/subscribe', 'i', String(dumpPort));
    oscsend(port, '/ondira/slot/2/play');
    const playing = await listen(1);
    assert.ok(Math.abs(playing.peakDb - clipPeakDb) < 1, `slot 2 is heard: peak ${playing.peakDb.toFixed(1)} dBFS`);
    await dump.waitFor('/ondira/slot/2/state s "playing"');
    oscsend(port, '/ondira/stop-all');
    await dump.waitFor('/ondira/slot/2/state s "stopped"');
    const stopped = await levelAfterSettling();
    assert.ok(stopped.rmsDb < silentDb, `silent after stop-all: ${stopped.rmsDb.toFixed(1)} dBFS`);
  });

  await t.test('the sender gets its replies: ok, the errors, the slots', async () => {
    await desk.send(oscMessage('/ondira/slot/2/volume', [['f', -6]]));
    assert.deepEqual((await desk.waitFor(reply('/ondira/slot/2/volume'))).args, ['ok']);
    await desk.send(oscMessage('/ondira/slot/3/play'));
    assert.deepEqual((await desk.waitFor(reply('/ondira/slot/3/play'))).args, ['slot 3 has no clip']);
    await desk.send(oscMessage('/ondira/slot/9/play'));
    assert.deepEqual((await desk.waitFor(reply('/ondira/slot/9/play'))).args, ['there is no slot 9: the board has 8 slots']);
    await desk.send(oscMessage('/ondira/save', [['s', '/tmp/show.ond']]));
    assert.deepEqual((await desk.waitFor(reply('/ondira/save'))).args, ['unknown address /ondira/save']);
    await desk.send(oscMessage('/ondira/slots'));
    await pause(300);
    const rows = desk.received.filter(reply('/ondira/slots')).map((message) => message.args);
    assert.equal(rows.length, 8);
    assert.deepEqual(rows[1].slice(0, 4), [2, 'tone.wav', '', 'stopped']);
    assert.ok(Math.abs(rows[1][5] - 4) < 0.01, `total ${rows[1][5]}`);
    assert.equal(await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots[1].settings.volume)
      .then((volume) => Math.round(volume * 1000)), Math.round(10 ** (-6 / 20) * 1000));
  });

  await t.test('malformed packets are answered or ignored; the app lives and a key still plays', async () => {
    const play = oscMessage('/ondira/slot/2/play');
    let nested = play;
    for (let depth = 0; depth < 12; depth++) nested = oscBundle([nested]);
    const wrongTag = Buffer.concat([oscString('/ondira/slot/2/volume'), oscString(',Q'), Buffer.alloc(4)]);
    const fuzz = [
      { name: 'empty', packet: Buffer.alloc(0) },
      { name: 'truncated', packet: play.subarray(0, 7) },
      { name: 'an unknown type tag', packet: wrongTag },
      { name: 'a tag without its value', packet: Buffer.concat([oscString('/ondira/slot/2/volume'), oscString(',f')]) },
      { name: 'a huge string', packet: oscMessage('/ondira/key', [['s', 'K'.repeat(60000)]]) },
      { name: 'a huge address', packet: oscMessage(`/ondira/${'x'.repeat(60000)}`) },
      { name: 'bundles nested too deep', packet: nested },
      { name: 'a bundle element larger than the bundle', packet: Buffer.concat([oscBundle([play]).subarray(0, 16), Buffer.from([0, 0, 16, 0]), play]) },
      { name: 'random bytes', packet: Buffer.from(Array.from({ length: 512 }, (_, i) => (i * 151 + 7) % 256)) },
      { name: 'a bundle header alone', packet: oscString('#bundle') },
    ];
    const before = desk.received.length;
    for (const { packet } of fuzz) await desk.send(packet);
    for (let burst = 0; burst < 2000; burst++) await desk.send(fuzz[burst % fuzz.length].packet);
    await pause(1000);
    assert.ok(app.running, 'the application still runs');
    const answers = desk.received.slice(before);
    assert.ok(answers.every((message) => message.address.startsWith('/ondira/reply')), JSON.stringify(answers.slice(0, 3)));
    assert.ok(answers.some((message) => String(message.args[0]).startsWith('malformed packet')), 'a malformed packet is answered');
    assert.equal(await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots[1].activeSource), null,
      'no fuzzed packet started slot 2');
    const faultLines = app.output.split('\n').filter((line) => line.startsWith('Remote: malformed packet'));
    assert.equal(faultLines.length, 1, `one log line for the kind, not one per packet: ${faultLines.length}`);

    await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots[1].setKey('KeyQ'));
    await pressOnBoard(app, 'q');
    const playing = await listen(1);
    // At the -6 dB the desk set above.
    assert.ok(Math.abs(playing.peakDb - (clipPeakDb - 6)) < 1, `the key plays: peak ${playing.peakDb.toFixed(1)} dBFS`);
    await pressOnBoard(app, 'Escape');
  });

  /** Remote > Listen for OSC…, on `onPort`, on this computer only. */
  async function listenFromMenu(onPort) {
    const before = await visibleWindows(app.pid);
    await chooseMenuItem(app, 'Remote', 'Listen for OSC…');
    const dialog = await waitForWindow(app.pid, { known: before, namePattern: '^Listen for OSC$', timeoutMs: 5000 });
    await screenshot(dialog, 'remote-listen-dialog');
    await focusWindow(dialog);
    await pressKeys('ctrl+a');
    await typeText(String(onPort));
    await pressKeys('Return');
  }

  await t.test('Remote > Stop Listening closes the port; a port in use is a notice; Listen for OSC… keeps the choice', async () => {
    await chooseMenuItem(app, 'Remote', 'Stop Listening');
    await untilListening(port, 0);
    const holder = await oscClient(port);
    t.after(() => holder.close());
    await listenFromMenu(holder.port);
    const [notice] = await waitForNotices(app.page, 1);
    assert.match(notice.text, new RegExp(`^Remote control is off: it cannot listen for OSC on 127\\.0\\.0\\.1:${holder.port} \\(UDP\\): `));
    assert.ok(app.running);
    await listenFromMenu(port);
    await untilListening(port, 1);
    assert.match(listeningOn(port)[0], new RegExp(`127\\.0\\.0\\.1:${port}\\s`));
    const kept = readFileSync(path.join(config, 'Ondira/Ondira.conf'), 'utf8');
    assert.match(kept, new RegExp(`\\[remote\\]\\nallNetworks=false\\nlistening=true\\nport=${port}\\n`));
    assert.match(app.output, /Remote: OSC off\n/);
  });
});
