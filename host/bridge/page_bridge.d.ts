// The calling object that page_bridge.js installs as the global `host` before any page script runs.

/** EBU R128 figures: integrated loudness in LUFS, loudness range in LU, true peak in dBTP; or the
 * text "too short to measure" (under one 400 ms gating block), "silent" or "cannot be measured"
 * (the meter could not take the clip, which loads all the same). */
type HostClipLoudness =
  | { readonly integrated: number; readonly range: number; readonly truePeak: number }
  | 'too short to measure'
  | 'silent'
  | 'cannot be measured';

/** A clip decoded by the host, waiting there as little-endian float32 bytes: channel 0's `frames`
 * samples, then channel 1's, ...; then for each channel its `summaryBlocks` block minima and its
 * `summaryBlocks` block maxima, each block `summaryBlock` samples long. */
interface HostDecodedClip {
  readonly channels: number;
  readonly frames: number;
  readonly sampleRate: number;
  readonly summaryBlock: number;
  readonly summaryBlocks: number;
  /** The whole clip's loudness, measured at the file's own rate, or why it has none. */
  readonly loudness: HostClipLoudness;
  /** Fetches every byte in order, in ranges of at most 128 KB that start and end at multiples of 4,
   * each handed to `takeRange` in a task of its own and lent for that call alone (what is kept of
   * it must be copied); the host then drops them. Rejects with a text. */
  read(takeRange: (range: Uint8Array, byteOffset: number) => void): Promise<void>;
  /** Has the host drop what was not fetched. */
  release(): Promise<void>;
}

/** The sound path as the host sees it now: whether a sound server answers, the kept output device
 * (null for the system default), whether the server has it and where the sound plays (null when
 * unknown), whether the audio threads have real-time priority and how to grant it, the audio
 * buffer in frames, and MemAvailable of /proc/meminfo in bytes (null when unknown). */
interface HostShowFacts {
  readonly soundServer: boolean;
  readonly keptDevice: string | null;
  readonly keptDevicePresent: boolean;
  readonly playingDevice: string | null;
  readonly realtime: boolean;
  readonly realtimeHowTo: string;
  readonly bufferFrames: number;
  readonly memAvailableBytes: number | null;
}

/** What became of one clip of a collect: the path of its copy, or why it has none; one of the two is
 * null. */
interface HostCollectedClip {
  readonly path: string;
  readonly collectedPath: string | null;
  readonly error: string | null;
}

/** What a slot is doing, as the remote control names it. */
type HostRemoteSlotStateName = 'playing' | 'stopped' | 'empty' | 'loading' | 'failed';

/** A slot as the remote's /ondira/slots lists it: its number as the card shows it (from 1), its
 * clip's file name ("" for none), its key code ("" for none), its state, and its elapsed and total
 * seconds. */
interface HostRemoteSlot {
  readonly number: number;
  readonly file: string;
  readonly key: string;
  readonly state: HostRemoteSlotStateName;
  readonly elapsed: number;
  readonly total: number;
}

/** The page's answer to the remote request `id`: "ok" or the error's text, or for /ondira/slots
 * the slots, one reply message each. */
interface HostRemoteAnswer {
  readonly id: number;
  readonly text: string;
  readonly slots: HostRemoteSlot[] | null;
}

/** A slot started, stopped or failed: its number as the card shows it and its state now. */
interface HostRemoteSlotState {
  readonly number: number;
  readonly state: HostRemoteSlotStateName;
}

/** A request of the remote control, read and checked by the host: what to do, to the slot of that
 * number (from 1) or of that key code, with the level in dB (volume) or 1 and 0 (loop). */
interface HostRemoteRequest {
  readonly id: number;
  readonly action: 'play' | 'stop' | 'toggle' | 'volume' | 'loop' | 'key' | 'stop-all' | 'slots';
  readonly slot: number | null;
  readonly key: string | null;
  readonly value: number | null;
}

/** Where the remote control listens ("127.0.0.1:53100 (UDP)"), or null; why its last attempt to
 * listen failed, or null; whether anyone follows the slots' states. */
interface HostRemoteStatus {
  readonly listening: string | null;
  readonly failure: string | null;
  readonly followed: boolean;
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
  /** Shows the save dialog and writes the project text uploaded to `upload` there; the path
   * written, or null when the user cancels. */
  save_project: { args: { upload: string }; answer: string | null };
  /** Shows the open dialog for projects; the chosen file's path and text, or null when the user cancels. */
  load_project: { args: NoHostArguments; answer: { path: string; text: string } | null };
  /** The file's text, up to the project limit, checked to be UTF-8. */
  read_text_file: { args: { path: string }; answer: string };
  /** Writes the board's recovery text uploaded to `upload` into this instance's recovery file. */
  keep_recovery: { args: { upload: string }; answer: null };
  /** The recovery file an instance left without a clean exit, with the time of its last write in
   * milliseconds since the epoch, while this instance has not written over it; or null. */
  find_recovery: { args: NoHostArguments; answer: { path: string; savedAt: number } | null };
  /** Shows the folder chooser for a collected show; the chosen folder, or null when the user cancels. */
  pick_collect_folder: { args: NoHostArguments; answer: string | null };
  /** Copies each clip into `clips/` of `folder`, an empty or new folder, on the host's pool; what
   * became of each path, in order. The same file is copied once, same-named clips get numbered
   * names, nothing that exists is written over. Rejects when the folder is not empty or when
   * cancelled ("the collect was cancelled"), and then leaves no copy. */
  collect_clips: { args: { folder: string; paths: string[]; collectId: string }; answer: HostCollectedClip[] };
  /** Stops the collect under way with that id; null at once, also for an unknown id. */
  cancel_collect: { args: { collectId: string }; answer: null };
  /** Writes the project text uploaded to `upload` to a new file; rejects, writing nothing, when
   * anything is already there. */
  create_project_file: { args: { path: string; upload: string }; answer: null };
  /** For each list of candidate paths, the first that names a readable regular file (made absolute), or null. */
  find_moved_clips: { args: { candidates: string[][] }; answer: (string | null)[] };
  /** Sends the remote its answers, each once, and the followers the slots' state changes; the
   * remote control's status. Requests wait in the host until the page first calls it. */
  tell_remote: { args: { answers: HostRemoteAnswer[]; states: HostRemoteSlotState[] }; answer: HostRemoteStatus };
  /** The project named on the command line, or null. */
  /** The kept loudness target in LUFS (-14, -16, -18 or -23; -23 until one is chosen). */
  get_loudness_target: { args: NoHostArguments; answer: number };
  /** The sound path and the machine as the show check needs them (see README, "Before a show"). */
  get_show_facts: { args: NoHostArguments; answer: HostShowFacts };
  get_startup_file: { args: NoHostArguments; answer: string | null };
}

type HostCommandName = keyof HostCommands;

/** The arguments after the command's name: optional only for a command that takes none. */
type HostInvokeArguments<C extends HostCommandName> = NoHostArguments extends HostCommands[C]['args']
  ? [args?: HostCommands[C]['args']]
  : [args: HostCommands[C]['args']];

/** Every event the host sends by name, with its payload. The host's table of events
 * (host/bridge/host_events.cpp) holds the same names and payload fields; a host test compares the
 * two. */
interface HostEvents {
  /** File > Save Project. */
  'request-save': null;
  /** File > Load Project. */
  'request-load': null;
  /** File > Collect Show. */
  'request-collect': null;
  /** Help > About. */
  'open-about': null;
  /** Files dragged from outside entered the window. */
  'file-drag-enter': null;
  /** The drag moved; the cursor in the page's CSS pixels. */
  'file-drag-over': { x: number; y: number };
  /** The drag left the window without a drop. */
  'file-drag-leave': null;
  /** Files dropped at a point of the page. */
  'file-drop': { paths: string[]; x: number; y: number };
  /** How far the decode of the load `loadId` has come, from 0 to 1. */
  'decode-progress': { loadId: string; fraction: number };
  /** How far the collect `collectId` has come: bytes copied of all there are to copy. */
  'collect-progress': { collectId: string; copiedBytes: number; totalBytes: number };
  /** The sound server stopped. */
  'sound-server-lost': null;
  /** A sound server answers again on the same socket. */
  'sound-server-back': null;
  /** A sound server answers for the first time after a start without one. */
  'sound-server-found': null;
  /** A moved output stream brought along what its old device had taken from it. */
  'output-behind': null;
  /** Requests of the remote control that arrived together, in arrival order. */
  'remote-requests': { requests: HostRemoteRequest[] };
  /** The remote control started or stopped listening, failed to, or its followers came or went. */
  'remote-status': { listening: string | null; failure: string | null; followed: boolean };
  /** File > Match Loudness of All Slots. */
  'request-match-loudness': null;
  /** Audio > Loudness Target changed to `lufs`, which is kept. */
  'loudness-target': { lufs: number };
  /** File > Check Show…. */
  'request-show-check': null;
}

type HostEventName = keyof HostEvents;

/** The calling object's own interface, as page_bridge.js builds it. */
interface HostCallingObject {
  /** The command's answer; rejects with the host's error text. */
  invoke<C extends HostCommandName>(command: C, ...args: HostInvokeArguments<C>): Promise<HostCommands[C]['answer']>;
  /** Hands `body` to the host outside the web channel, the bytes travelling off the page's thread;
   * answers the upload's name, which one command then takes as its `upload` argument. Rejects
   * with a text. */
  upload(body: Blob): Promise<string>;
  /** Fulfilled once the subscription is in place, with the function that ends it. */
  listen<E extends HostEventName>(event: E, handler: (payload: HostEvents[E]) => void): Promise<() => void>;
}

declare const host: HostCallingObject;
