// The card widgets the engine writes, made directly in the page so engine tests do not depend
// on the board's code. Initial contents are those of a new card.

export async function addCards(page, ...slotIds) {
  await page.evaluate((ids) => {
    const make = (tag, id, properties = {}) => {
      const element = document.createElement(tag);
      element.id = id;
      Object.assign(element, properties);
      document.body.append(element);
      return element;
    };
    for (const n of ids) {
      make('div', `slot-card-${n}`);
      make('input', `slot-seek-${n}`, { type: 'range', min: '0', max: '100', step: '0.1', value: '0', disabled: true });
      make('span', `slot-time-elapsed-${n}`, { textContent: '0:00' });
      make('span', `slot-time-total-${n}`, { textContent: '0:00' });
      make('span', `slot-name-${n}`, { textContent: 'Empty' });
      make('span', `slot-name-mini-${n}`, { textContent: 'Empty' });
      make('div', `slot-meter-${n}`).style.width = '0%';
      make('span', `slot-gr-val-${n}`, { textContent: '0.0 dB' });
      make('input', `slot-comp-toggle-${n}`, { type: 'checkbox' });
    }
  }, slotIds);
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
