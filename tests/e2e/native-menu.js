// Chooses items of the application's menu bar with the pointer, as a user does.
// Positions are those of the menu bar and menus on the test display; the item rows follow from
// the size of the opened menu.
import { clickAt, visibleWindows, waitForWindow, windowGeometry } from './desktop.js';

const menuBarTitleY = 8;
const menuFrame = 1;
const separatorHeight = 6;
const separator = '-';

const menus = {
  File: {
    titleX: 18,
    items: ['Save Project (.ond)', 'Load Project (.ond)', separator, 'Collect Show…', 'Match Loudness of All Slots', 'Check Show…', separator, 'Exit'],
  },
  Audio: { titleX: 60, items: ['Output Device', 'Loudness Target'] },
  // The first item tells where the listener listens; its text changes.
  Remote: { titleX: 116, items: ['Listening', separator, 'Listen for OSC…', 'Stop Listening'] },
  Help: { titleX: 168, items: ['About Ondira Pro'] },
};

function itemCentreY(items, itemIndex, menuHeight) {
  const separators = items.filter((item) => item === separator).length;
  const rowHeight = (menuHeight - 2 * menuFrame - separators * separatorHeight) / (items.length - separators);
  const before = items.slice(0, itemIndex);
  const separatorsBefore = before.filter((item) => item === separator).length;
  return menuFrame + (before.length - separatorsBefore) * rowHeight + separatorsBefore * separatorHeight + rowHeight / 2;
}

/** Clicks the item of `items`, the items the menu window `popup` shows, in their order. */
async function clickItem(popup, items, itemText) {
  const itemIndex = items.indexOf(itemText);
  if (itemIndex < 0) throw new Error(`No item "${itemText}" in the menu of ${items.join(', ')}`);
  const { width, height } = await windowGeometry(popup);
  await clickAt(popup, Math.round(width / 3), Math.round(itemCentreY(items, itemIndex, height)));
}

/**
 * Clicks the menu's title in the main window, then the item in the menu that opens; answers
 * that menu's window.
 * @param {import('./app-harness.js').RunningApp} app
 */
export async function chooseMenuItem(app, menuTitle, itemText) {
  const menu = menus[menuTitle];
  const mainWindow = await app.mainWindow();
  const before = await visibleWindows(app.pid);
  await clickAt(mainWindow, menu.titleX, menuBarTitleY);
  const popup = await waitForWindow(app.pid, { known: before, timeoutMs: 5000 });
  await clickItem(popup, menu.items, itemText);
  return popup;
}

/**
 * Audio > Output Device > the item named, where `deviceItems` are the items that menu shows now,
 * in their order ("System Default" first, then each device's description).
 * @param {import('./app-harness.js').RunningApp} app
 * @param {string[]} deviceItems
 */
export async function chooseOutputDevice(app, deviceItems, itemText) {
  const before = await visibleWindows(app.pid);
  const audioMenu = await chooseMenuItem(app, 'Audio', 'Output Device');
  const deviceMenu = await waitForWindow(app.pid, { known: [...before, audioMenu], timeoutMs: 5000 });
  await clickItem(deviceMenu, deviceItems, itemText);
}
