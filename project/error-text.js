// @ts-check
// The text of an error as the user reads it.

/**
 * A script error by its message alone; the host's errors are texts already.
 * @param {unknown} error
 */
export function errorText(error) {
  return error instanceof Error ? error.message : String(error);
}

/**
 * What the user reads of a clip that failed to load: the error as it came, a decoder's with its
 * name ("EncodingError: ...").
 * @param {unknown} error
 */
export function loadFailureText(error) {
  return 'Error loading file: ' + error;
}
