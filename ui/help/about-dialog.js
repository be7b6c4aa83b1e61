// @ts-check
// The About dialog, opened only through its hidden opener.

/**
 * Acts like any dialog opener: an open dialog closes first, then the About dialog opens, unless
 * it was the open one, which stays closed.
 */
export function activateAboutOpener() {
  document.getElementById('about-modal-opener')?.click();
}
