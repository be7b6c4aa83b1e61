// Prints how soon an OSC message is heard next to a real key press, in the same run, and the
// key-down delay while 5,000 OSC messages a second arrive (valid and malformed mixed) next to an
// idle board. Not a test: figures only. Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/remote-bench.mjs
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { pressKeys } from '../e2e/desktop.js';
import { startTimedRecording, sampleClock } from '../e2e/sound-probe.js';
import { freeUdpPort, oscClient, oscMessage, oscString } from '../support/osc.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { idleKeyDelays, keyDelaysDuring, printDelays, printKeyDelayNotes } from './key-delays.js';
import {
  bindKeyToSlot, firstSampleAbove, measureSoundOnset, ms, onsetThreshold, percentile, recordKeyDowns,
} from './key-to-sound.js';

const onsets = 20;
const floodPerSecond = 5000;
const floodSeconds = 10;
// What is due is sent every tick of this many milliseconds, so the rate holds without a timer per message.
const floodTickMs = 10;
const silenceBeforeMs = 400;
const soundAfterMs = 400;

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/** Sends `/ondira/slot/1/play` `count` times, each after a silence, and answers each send to its first sound. */
async function measureOscOnset(desk, count) {
  const recording = startTimedRecording();
  const sent = [];
  for (let round = 0; round < count; round++) {
    await desk.send(oscMessage('/ondira/stop-all'));
    await pause(silenceBeforeMs);
    sent.push(performance.now());
    await desk.send(oscMessage('/ondira/slot/1/play'));
    await pause(soundAfterMs);
  }
  await desk.send(oscMessage('/ondira/stop-all'));
  const { samples, arrivals } = await recording.stop();
  const clock = sampleClock(arrivals);
  const delays = sent.map((at, index) => {
    const onset = firstSampleAbove(samples, clock.indexAt(at - 50), onsetThreshold);
    const next = sent[index + 1] ?? Infinity;
    return onset >= 0 && clock.timeOf(onset) < next ? clock.timeOf(onset) - at : null;
  });
  return { delays: delays.filter((delay) => delay !== null), unheard: delays.filter((delay) => delay === null).length };
}

/** The flood's mix: valid requests the page applies, and faults the host answers by itself. */
function floodPackets() {
  return [
    oscMessage('/ondira/slot/1/volume', [['f', -3]]),
    oscMessage('/ondira/slot/2/loop', [['i', 1]]),
    oscMessage('/ondira/slot/3/stop'),
    oscMessage('/ondira/slot/1/volume', [['s', 'loud']]),
    oscMessage('/ondira/nothing'),
    Buffer.concat([oscString('/ondira/slot/1/volume'), oscString(',f')]),
  ];
}

/** Sends the mix at `floodPerSecond` for `floodSeconds`; answers how many were sent, in how long. */
async function flood(desk) {
  const packets = floodPackets();
  const total = floodPerSecond * floodSeconds;
  const began = performance.now();
  let sent = 0;
  while (sent < total) {
    const due = Math.min(total, Math.ceil(((performance.now() - began) / 1000) * floodPerSecond));
    for (; sent < due; sent++) desk.post(packets[sent % packets.length]);
    await pause(floodTickMs);
  }
  return { sent, seconds: (performance.now() - began) / 1000 };
}

const summary = (values) => `median ${ms(percentile(values, 50), 1)}, p90 ${ms(percentile(values, 90), 1)}`;

const folder = makeTempFolder('ondira-remote-bench-');
const clip = path.join(folder, 'tone.wav');
writeFileSync(clip, sineWav({ seconds: 0.5, amplitude: 0.5 }));
const port = await freeUdpPort();
const app = await startApp({ args: ['--osc-port', String(port)], label: 'bench-remote' });
const desk = await oscClient(port);
const floodingDesk = await oscClient(port, { keepReplies: false });
try {
  await app.page.evaluate(async (clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    await slots[0].loadFile(clipPath);
  }, clip);
  await bindKeyToSlot(app, 0, 'q');
  await recordKeyDowns(app.page);

  const key = await measureSoundOnset(app.page, 'q', onsets);
  const osc = await measureOscOnset(desk, onsets);
  const ratio = percentile(osc.delays, 50) / percentile(key.fromXdotool, 50);
  console.log(`Key to first sound (from starting xdotool): ${summary(key.fromXdotool)} (${key.unheard} unheard of ${onsets})`);
  console.log(`OSC to first sound (from sending the datagram): ${summary(osc.delays)} (${osc.unheard} unheard of ${onsets}); ${ratio.toFixed(2)}x the key's median`);

  const idle = await idleKeyDelays(app);
  printDelays('Idle board', idle);
  const flooded = await keyDelaysDuring(app, () => flood(floodingDesk));
  const { sent, seconds } = flooded.result;
  printDelays(`While ${floodPerSecond} OSC messages a second arrive for ${floodSeconds} s (${sent} sent in ${seconds.toFixed(1)} s)`, flooded, idle);
  await pressKeys('Escape');
  await pause(500);
  const faultLines = app.output.split('\n').filter((line) => line.startsWith('Remote: '));
  console.log(`Log lines of the remote during the run: ${faultLines.length}`);
  printKeyDelayNotes();
  console.log('OSC to first sound: from sending the datagram on the bench\'s clock to the first sample above -20 dBFS in the null sink;');
  console.log('key to first sound: the same, from starting xdotool. The flood mixes three valid requests with three faults.');
} finally {
  desk.close();
  floodingDesk.close();
  await app.stop();
  removeFolder(folder);
}
