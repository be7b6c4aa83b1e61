// Slots and cards inside a page of the staged files: what a slot announces, recorded in order,
// and a real card drawn from a slot. The page-side helpers live on `window.fixtures`.

/** Page side. Installed by `installSlotFixtures`. */
function definePageFixtures() {
  const events = [
    'clip-loading', 'clip-duration', 'clip-ready', 'clip-failed', 'started', 'stopped', 'settings', 'region', 'key', 'form',
  ];

  /** Every later announcement of `slot`, as [event] or [event, payload]; an error as its text. */
  function announcements(slot) {
    const heard = [];
    for (const event of events) {
      slot.events.on(event, (payload) => {
        if (payload === undefined) heard.push([event]);
        else heard.push([event, event === 'clip-failed' ? String(payload) : payload]);
      });
    }
    return heard;
  }

  /** Builds the card of `slot` at the end of the page, with actions that record their calls in `actions`. */
  async function cardFor(slot, actions = []) {
    const { SlotCard } = await import('/ui/board/slot-card.js');
    const card = new SlotCard(slot, {
      loadFileForSlot: (id) => actions.push(['loadFileForSlot', id]),
      startKeyRecording: (id) => actions.push(['startKeyRecording', id]),
    });
    document.body.append(card.cell);
    return card;
  }

  window.fixtures = { announcements, cardFor };
}

export async function installSlotFixtures(page) {
  await page.evaluate(definePageFixtures);
}

/** What card `slotId` shows. */
export async function cardState(page, slotId) {
  return page.evaluate((n) => {
    const byId = (prefix) => document.getElementById(`${prefix}-${n}`);
    const seek = byId('slot-seek');
    return {
      playing: byId('slot-card').classList.contains('playing'),
      seekValue: Number(seek.value),
      seekMax: Number(seek.max),
      seekStep: seek.step,
      seekDisabled: seek.disabled,
      elapsed: byId('slot-time-elapsed').textContent,
      total: byId('slot-time-total').textContent,
      name: byId('slot-name').textContent,
      nameMini: byId('slot-name-mini').textContent,
      meterWidth: byId('slot-meter').style.width,
      reductionLabel: byId('slot-gr-val').textContent,
      compressorSwitch: byId('slot-comp-toggle').checked,
    };
  }, slotId);
}
