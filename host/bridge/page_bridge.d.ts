// The calling object that page_bridge.js installs as the global `host` before any page script runs.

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

/** No arguments: the call may leave them out. */
type NoHostArguments = Record<string, never>;

/** Every host command by name: the arguments it takes and what it answers. The host's table of
 * commands (host/commands/command_table.cpp) holds the same names and arguments; a host test
 * compares the two. */
interface HostCommands {
  /** Shows the open dialog for clips; the chosen path, or null when the user cancels. */
  pick_audio_file: { args: NoHostArguments; answer: string | null };
  /** The whole file's bytes, up to the clip limit. */
  read_audio_file: { args: { path: string }; answer: Uint8Array };
  /** The clip's duration in seconds, from its headers alone. */
  get_audio_duration: { args: { path: string }; answer: number };
  /** The clip's samples at the page's rate, with its waveform summary. */
  decode_audio_file: { args: { path: string; sampleRate: number; loadId: string }; answer: HostDecodedClip };
  /** Stops the decode under way with that id; null at once, also for an unknown id. */
  cancel_audio_decode: { args: { loadId: string }; answer: null };
  /** Shows the save dialog and writes `content` there; null when written and when cancelled. */
  save_project: { args: { content: string }; answer: null };
  /** Shows the open dialog for projects; the chosen file's text, or "" when the user cancels. */
  load_project: { args: NoHostArguments; answer: string };
  /** The file's text, up to the project limit, checked to be UTF-8. */
  read_text_file: { args: { path: string }; answer: string };
  /** The project named on the command line, or null. */
  get_startup_file: { args: NoHostArguments; answer: string | null };
}

type HostCommandName = keyof HostCommands;

/** The arguments after the command's name: optional only for a command that takes none. */
type HostInvokeArguments<C extends HostCommandName> = NoHostArguments extends HostCommands[C]['args']
  ? [args?: HostCommands[C]['args']]
  : [args: HostCommands[C]['args']];

declare const host: {
  /** The command's answer; rejects with the host's error text. */
  invoke<C extends HostCommandName>(command: C, ...args: HostInvokeArguments<C>): Promise<HostCommands[C]['answer']>;
  /** Fulfilled once the subscription is in place, with the function that ends it. */
  listen(event: string, handler: (payload: any) => void): Promise<() => void>;
};
