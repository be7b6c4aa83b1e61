// What page_bridge.js uses of Qt's web channel script, which the host runs just before it, and of
// the host's bridge object as the channel shows it to the page.

/** A signal of the bridge object: each connected function runs with the signal's arguments. */
interface QtSignal<Args extends unknown[]> {
  connect(handler: (...args: Args) => void): void;
}

/** The layout of a decoded clip's bytes, as the host answers it beside the clip's address. */
interface HostClipLayout {
  channels: number;
  frames: number;
  sampleRate: number;
  summaryBlock: number;
  summaryBlocks: number;
  loudness: HostClipLoudness;
}

/** The host's bridge object: a method call reaches the host; its answer, when it has one, comes to
 * the function passed last. */
interface HostBridgeObject {
  addArgumentPiece(callId: number, piece: string): void;
  call(callId: number, command: string, lastArgumentPiece: string): void;
  releaseAnswer(url: string, released: (known: boolean) => void): void;
  openUpload(opened: (url: string) => void): void;
  answered: QtSignal<[callId: number, value: unknown]>;
  answeredBytes: QtSignal<[callId: number, url: string, size: number]>;
  answeredText: QtSignal<[callId: number, url: string, size: number]>;
  answeredTextFile: QtSignal<[callId: number, path: string, url: string, size: number]>;
  answeredAudio: QtSignal<[callId: number, url: string, size: number, clip: HostClipLayout]>;
  failed: QtSignal<[callId: number, error: string]>;
  hostEvent: QtSignal<[name: string, payload: unknown]>;
}

declare class QWebChannel {
  constructor(transport: unknown, ready: (channel: { objects: { host: HostBridgeObject } }) => void);
}

declare const qt: { webChannelTransport: unknown };
