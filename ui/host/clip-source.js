// @ts-check
// The host as the engine's clip source: it reads a file's headers, decodes the file off the
// page's thread and keeps the samples until the page has read them.
import { watchDecodeProgress } from './decode-progress.js';

/**
 * The host's texts for a path where no file is: no such file, or a folder on the way that is a
 * file ("No such file or directory (os error 2)", "Not a directory (os error 20)").
 */
const MISSING_FILE = /\(os error (2|20)\)$/;

/** @type {import('../../engine/clip-loading.js').ClipSource} */
export const hostClipSource = {
  probe: (path) => host.invoke('get_audio_duration', { path }),
  decode: (path, sampleRate, loadId) => host.invoke('decode_audio_file', { path, sampleRate, loadId }),
  cancel: (loadId) => host.invoke('cancel_audio_decode', { loadId }),
  watchDecode: watchDecodeProgress,
  isMissingFile: (error) => typeof error === 'string' && MISSING_FILE.test(error),
};
