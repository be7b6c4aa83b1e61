// @ts-check
// The text of an error as an alert shows it.

/**
 * A script error by its message alone; the host's errors are texts already.
 * @param {unknown} error
 */
export function errorText(error) {
  return error instanceof Error ? error.message : String(error);
}
