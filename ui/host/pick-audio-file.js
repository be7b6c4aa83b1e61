// @ts-check
// Asking the user for a clip through the host's dialog, as the card's Load button and the
// dialog's Choose File both do.

/**
 * The path the user chose, or null. A dialog that could not be shown counts as cancelled:
 * nothing is reported and nothing changes.
 * @returns {Promise<string | null>}
 */
export async function pickAudioFile() {
  try {
    return (await host.invoke('pick_audio_file')) || null;
  } catch {
    return null;
  }
}
