// The test session's private sound server as a test changes it: output devices (null sinks) that
// come and go, and the server itself ended and started again on the same socket.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { repoRoot } from '../support/repo-paths.js';

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const session = () => {
  const folder = process.env.ONDIRA_TEST_SESSION;
  if (!folder) throw new Error('The sound server tests run inside scripts/test-session.sh');
  return folder;
};
const pactl = (...args) => execFileSync('pactl', args, { encoding: 'utf8' }).trim();

/**
 * Adds a null sink named `name`, described as `description`; answers its module's index.
 * @returns {string}
 */
export function addOutputDevice(name, description) {
  return pactl('load-module', 'module-null-sink', `sink_name=${name}`, `sink_properties=device.description=${description}`);
}

/** @param {string} moduleIndex */
export function removeOutputDevice(moduleIndex) {
  pactl('unload-module', moduleIndex);
}

/** The parent of process `pid`, from the field after its name in /proc/PID/stat; 0 once it is gone. */
function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return 0;
  }
}

/**
 * Each playback stream of the process `pid`, also of a process it started (the web engine's
 * audio service, where it runs apart): the name of the device it plays on, and how many
 * milliseconds of sound it has queued ahead of that device.
 * @returns {{device: string | undefined, queuedMs: number}[]}
 */
export function streamsOf(pid) {
  const sinks = new Map(pactl('list', 'short', 'sinks').split('\n').map((line) => line.split('\t')).map(([index, name]) => [index, name]));
  const streams = pactl('list', 'sink-inputs').split(/\n(?=Sink Input #)/);
  const streamPid = (stream) => Number(/application\.process\.id = "(\d+)"/.exec(stream)?.[1] ?? 0);
  return streams
    .filter((stream) => [streamPid(stream), parentOf(streamPid(stream))].includes(pid))
    .map((stream) => ({
      device: sinks.get(/^\s*Sink: (\d+)$/m.exec(stream)?.[1] ?? ''),
      queuedMs: Number(/^\s*Buffer Latency: (\d+) usec$/m.exec(stream)?.[1] ?? 0) / 1000,
    }));
}

/** The name of the device each playback stream of the process `pid` plays on (see `streamsOf`). */
export function devicesPlayingFrom(pid) {
  return streamsOf(pid).map(({ device }) => device);
}

function serverPid() {
  return Number(readFileSync(path.join(session(), 'pulseaudio.pid'), 'utf8'));
}

function isRunning(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

/** Ends the sound server with `signal` and waits until it is gone. */
export async function endSoundServer(signal) {
  const pid = serverPid();
  process.kill(pid, signal);
  while (isRunning(pid)) await pause(20);
}

/** Starts the sound server again, on the same socket, and waits until it answers. */
export function startSoundServer() {
  execFileSync('bash', [path.join(repoRoot, 'scripts/test-sound-server.sh')], { stdio: 'inherit' });
}

/** Starts the sound server again unless it runs: the next test finds it as the session left it. */
export function keepSoundServerRunning() {
  if (!isRunning(serverPid())) startSoundServer();
}
