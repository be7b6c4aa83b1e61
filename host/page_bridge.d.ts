// The calling object that host/page_bridge.js installs as the global `host` before any page script runs.

/** A clip decoded by the host, waiting there as little-endian float32 bytes: channel 0's `frames`
 * samples, then channel 1's, ...; then for each channel its `summaryBlocks` block minima and its
 * `summaryBlocks` block maxima, each block `summaryBlock` samples long. */
interface HostDecodedClip {
  readonly channels: number;
  readonly frames: number;
  readonly sampleRate: number;
  readonly summaryBlock: number;
  readonly summaryBlocks: number;
  /** Fetches every byte in order, in ranges of at most 4 MB that start and end at multiples of 4,
   * each handed to `takeRange` in a task of its own; the host then drops them. Rejects with a text. */
  read(takeRange: (range: Uint8Array, byteOffset: number) => void): Promise<void>;
  /** Has the host drop what was not fetched. */
  release(): Promise<void>;
}

declare const host: {
  /** The clip's samples at the page's rate; rejects with the host's error text. */
  invoke(command: 'decode_audio_file', args: { path: string; sampleRate: number; loadId: string }): Promise<HostDecodedClip>;
  /** The command's answer; rejects with the host's error text. */
  invoke(command: string, args?: Record<string, unknown>): Promise<any>;
  /** Fulfilled once the subscription is in place, with the function that ends it. */
  listen(event: string, handler: (payload: any) => void): Promise<() => void>;
};
