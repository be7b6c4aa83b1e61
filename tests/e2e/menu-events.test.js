import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startApp } from './app-harness.js';
import { chooseMenuItem } from './native-menu.js';

const hostEvents = ['request-save', 'request-load', 'open-about'];

const cases = [
  { menu: 'File', item: 'Save Project (.ond)', event: 'request-save' },
  { menu: 'File', item: 'Load Project (.ond)', event: 'request-load' },
  { menu: 'Help', item: 'About Ondira Pro', event: 'open-about' },
];

for (const { menu, item, event } of cases) {
  test(`${menu} > ${item} sends "${event}" with a null payload`, async (t) => {
    const app = await startApp({ t });
    await app.page.evaluate((names) => {
      window.heardHostEvents = [];
      return Promise.all(names.map((name) => host.listen(name, (payload) => window.heardHostEvents.push([name, payload]))));
    }, hostEvents);

    await chooseMenuItem(app, menu, item);

    await app.page.waitForFunction(() => window.heardHostEvents.length > 0);
    assert.deepEqual(await app.page.evaluate(() => window.heardHostEvents), [[event, null]]);
  });
}

test('a subscription that was ended hears no more host events', async (t) => {
  const app = await startApp({ t });
  await app.page.evaluate(async () => {
    window.heardHostEvents = [];
    const endSubscription = await host.listen('request-save', () => window.heardHostEvents.push('ended'));
    await host.listen('request-save', () => window.heardHostEvents.push('kept'));
    endSubscription();
  });

  await chooseMenuItem(app, 'File', 'Save Project (.ond)');

  await app.page.waitForFunction(() => window.heardHostEvents.length > 0);
  assert.deepEqual(await app.page.evaluate(() => window.heardHostEvents), ['kept']);
});
