// OSC over UDP for the tests and benchmarks: messages written and read byte by byte, so a test can
// also send what no OSC library would (truncated packets, wrong type tags), and a client socket
// that collects every reply it gets.
import { createSocket } from 'node:dgram';

/** A string as OSC writes it: UTF-8, a NUL, then NULs to a multiple of four bytes. */
export function oscString(text) {
  const bytes = Buffer.from(text, 'utf8');
  return Buffer.concat([bytes, Buffer.alloc(4 - (bytes.length % 4))]);
}

const int32 = (value) => { const bytes = Buffer.alloc(4); bytes.writeInt32BE(value); return bytes; };
const float32 = (value) => { const bytes = Buffer.alloc(4); bytes.writeFloatBE(value); return bytes; };

/**
 * A message: `args` as [type, value] pairs, type "i", "f" or "s".
 * @param {string} address
 * @param {[string, number | string][]} [args]
 */
export function oscMessage(address, args = []) {
  const values = args.map(([type, value]) => (type === 'i' ? int32(Number(value)) : type === 'f' ? float32(Number(value)) : oscString(String(value))));
  return Buffer.concat([oscString(address), oscString(`,${args.map(([type]) => type).join('')}`), ...values]);
}

/** A bundle holding `elements`, messages or bundles, to apply at once. */
export function oscBundle(elements) {
  return Buffer.concat([oscString('#bundle'), Buffer.from([0, 0, 0, 0, 0, 0, 0, 1]),
    ...elements.flatMap((element) => [int32(element.length), element])]);
}

function readString(bytes, at) {
  const end = bytes.indexOf(0, at);
  return { text: bytes.toString('utf8', at, end), next: at + Math.floor((end - at) / 4 + 1) * 4 };
}

/** A received message: its address and its arguments as numbers and strings. */
export function readOscMessage(bytes) {
  const address = readString(bytes, 0);
  const tags = readString(bytes, address.next);
  const args = [];
  let at = tags.next;
  for (const type of tags.text.slice(1)) {
    if (type === 'i') { args.push(bytes.readInt32BE(at)); at += 4; }
    else if (type === 'f') { args.push(bytes.readFloatBE(at)); at += 4; }
    else if (type === 's') { const string = readString(bytes, at); args.push(string.text); at = string.next; }
  }
  return { address: address.text, args };
}

/**
 * A UDP socket on the loopback that sends to `port` and keeps every message it receives, in order;
 * with `keepReplies` false it reads none, as a flood's sender that must not slow itself down.
 */
export async function oscClient(port, { keepReplies = true } = {}) {
  /** @type {import("node:dgram").Socket} */
  const socket = createSocket('udp4');
  const received = [];
  if (keepReplies) socket.on('message', (bytes) => received.push(readOscMessage(bytes)));
  await new Promise((resolve) => socket.bind(0, '127.0.0.1', resolve));
  return {
    received,
    port: socket.address().port,
    send: (packet) => new Promise((resolve, reject) => socket.send(packet, port, '127.0.0.1', (error) => (error ? reject(error) : resolve()))),
    /** Sends without waiting: for floods, where a promise per message would set the pace. */
    post: (packet) => socket.send(packet, port, '127.0.0.1'),
    /** Waits for a message that `matches`, received from now on or already. */
    async waitFor(matches, timeoutMs = 10000) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const found = received.find(matches);
        if (found) return found;
        if (Date.now() > deadline) throw new Error(`no such reply came; received: ${JSON.stringify(received.slice(-5))}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    close: () => socket.close(),
  };
}

/** A UDP port free on the loopback now. */
export async function freeUdpPort() {
  const socket = createSocket('udp4');
  await new Promise((resolve) => socket.bind(0, '127.0.0.1', resolve));
  const { port } = socket.address();
  await new Promise((resolve) => socket.close(resolve));
  return port;
}
