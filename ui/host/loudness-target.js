// @ts-check
// The board's loudness target as the host keeps it: read once at start, then followed as
// Audio > Loudness Target changes it.
import { DEFAULT_LOUDNESS_TARGET } from '../../engine/loudness.js';
import { listenToHost } from './host-events.js';

export class HostLoudnessTarget {
  /** In LUFS. */
  lufs = DEFAULT_LOUDNESS_TARGET;
  #chosenMeanwhile = false;

  /**
   * Follows the menu, then reads the kept target; a choice made while the answer was on its way
   * wins over it.
   * @returns {Promise<() => void>} fulfilled once followed, with the function that stops it
   */
  async follow() {
    const stop = await listenToHost('loudness-target', ({ lufs }) => {
      this.lufs = lufs;
      this.#chosenMeanwhile = true;
    });
    try {
      const kept = await host.invoke('get_loudness_target', {});
      if (!this.#chosenMeanwhile) this.lufs = kept;
    } catch (error) {
      console.warn('Could not read the loudness target:', error);
    }
    return stop;
  }
}
