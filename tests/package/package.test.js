// The Debian package as a user's system gets it: made by scripts/package.sh, read with dpkg-deb,
// unpacked into a temporary folder (nothing is installed system-wide) and started from there.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { closeSync, existsSync, openSync, readFileSync, readSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { defaultSettings } from '../../engine/settings.js';
import { startApp } from '../e2e/app-harness.js';
import { waitForCard, waitForClip } from '../e2e/board-view.js';
import { screenshot } from '../e2e/desktop.js';
import { buildDir, projectVersion, repoRoot } from '../support/repo-paths.js';
import { makeTempFolder, removeFolder, tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';

const run = (program, args, options = {}) => execFileSync(program, args, { encoding: 'utf8', ...options });
const architecture = run('dpkg', ['--print-architecture']).trim();
const packagePath = path.join(buildDir, `ondira_${projectVersion}_${architecture}.deb`);
const iconSizes = [16, 22, 24, 32, 48, 64, 128, 256];

/** The package that owns the file of this name on this machine, as dpkg -S finds it. */
function packageOwning(fileName) {
  const [firstLine] = run('dpkg', ['-S', `*/${fileName}`]).split('\n');
  return firstLine.split(':')[0];
}

/** The names in a Depends field, without versions or alternatives' bars. */
function dependencyNames(depends) {
  return depends.split(/[,|]/).map((entry) => entry.trim().split(/[\s(]/)[0]);
}

/** A text for use inside a regular expression, its special characters taken literally. */
function literally(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** Width and height from a PNG file's header chunk. */
function pngSize(file) {
  const header = Buffer.alloc(24);
  const descriptor = openSync(file, 'r');
  readSync(descriptor, header, 0, 24, 0);
  closeSync(descriptor);
  return { width: header.readUInt32BE(16), height: header.readUInt32BE(20) };
}

describe('the Debian package', () => {
  let unpacked;
  const share = (...parts) => path.join(unpacked, 'usr/share', ...parts);
  const executable = () => path.join(unpacked, 'usr/bin/ondira');

  before(() => {
    const made = spawnSync('bash', [path.join(repoRoot, 'scripts/package.sh')], { encoding: 'utf8' });
    assert.equal(made.status, 0, `${made.stdout}\n${made.stderr}`);
    unpacked = makeTempFolder('ondira-package-');
    run('dpkg-deb', ['-x', packagePath, unpacked]);
  });
  after(() => unpacked && removeFolder(unpacked));

  test('names itself, its version and architecture', () => {
    const fields = ['Package', 'Version', 'Architecture'].map((field) => run('dpkg-deb', ['-f', packagePath, field]).trim());
    assert.deepEqual(fields, ['ondira', projectVersion, architecture]);
  });

  test('depends on what the executable links and on what the web engine loads at run time', () => {
    const depends = dependencyNames(run('dpkg-deb', ['-f', packagePath, 'Depends']));
    const needs = [
      ['the web view library it links', 'libQt6WebEngineWidgets.so.6'],
      ['the audio decoder library it links', 'libavcodec.so.59'],
      ["the web engine's helper process", 'QtWebEngineProcess'],
      ["the web engine's resources", 'qtwebengine_resources.pak'],
      ['the sound server client the host links and the web engine opens', 'libpulse.so.0'],
    ];
    for (const [need, fileName] of needs) {
      const owner = packageOwning(fileName);
      assert.ok(depends.includes(owner), `${need}: ${owner} (holding ${fileName}) is missing from ${depends.join(', ')}`);
    }
  });

  test('holds the executable, the desktop entry, the project type and the icon in each size', () => {
    assert.ok(statSync(executable()).mode & 0o111, 'the executable can be run');
    assert.ok(existsSync(share('applications/ondira.desktop')));
    assert.ok(existsSync(share('mime/packages/ondira.xml')));
    const icons = iconSizes.map((size) => pngSize(share(`icons/hicolor/${size}x${size}/apps/ondira.png`)));
    assert.deepEqual(icons, iconSizes.map((size) => ({ width: size, height: size })));
  });

  test('its desktop entry is valid and starts ondira with the chosen file, in the audio menu, with its icon', () => {
    const desktopEntry = share('applications/ondira.desktop');
    assert.equal(run('desktop-file-validate', [desktopEntry]), '');
    const entry = readFileSync(desktopEntry, 'utf8');
    assert.match(entry, /^Exec=ondira %f$/m);
    assert.match(entry, /^Categories=Audio;AudioVideo;$/m);
    assert.match(entry, /^Icon=ondira$/m);
  });

  test('its project type is valid XML that makes .ond files Ondira projects, opened by Ondira', () => {
    const typeFile = share('mime/packages/ondira.xml');
    run('xmllint', ['--noout', typeFile]);
    // The database tools write their caches into the unpacked tree, as the system's triggers would.
    const env = { ...process.env, XDG_DATA_DIRS: share() };
    const mimeDatabase = spawnSync('update-mime-database', [share('mime')], { encoding: 'utf8', env });
    assert.deepEqual([mimeDatabase.status, mimeDatabase.stderr], [0, '']);
    run('update-desktop-database', [share('applications')]);

    const type = 'application/x-ondira-project+json';
    assert.match(readFileSync(share('mime', `${type}.xml`), 'utf8'), /<comment>Ondira project<\/comment>/);
    assert.match(readFileSync(share('mime/globs2'), 'utf8'), new RegExp(`^50:${literally(type)}:\\*\\.ond:cs$`, 'm'));
    assert.match(readFileSync(share('mime/subclasses'), 'utf8'), new RegExp(`^${literally(type)} application/json$`, 'm'));
    assert.match(readFileSync(share('applications/mimeinfo.cache'), 'utf8'), new RegExp(`^${literally(type)}=ondira\\.desktop;$`, 'm'));
  });

  test('its executable reports the package version', () => {
    assert.equal(run(executable(), ['--version']), `Ondira ${projectVersion}\n`);
  });

  test('its executable, started from the unpacked folder, shows the board', async (t) => {
    const app = await startApp({ t, program: executable() });
    await app.page.waitForFunction(() => document.getElementById('slot-card-7') !== null);
    await screenshot(await app.mainWindow(), 'packaged-board');
  });

  test('a project file opened the way its desktop entry says comes up restored', async (t) => {
    const folder = tempFolder(t);
    const bell = path.join(folder, 'bell.wav');
    writeFileSync(bell, sineWav({ seconds: 1 }));
    const show = path.join(folder, 'show.ond');
    const records = [...Array(8).keys()].map((id) => ({
      id, filePath: id === 0 ? bell : null, key: id === 0 ? 'KeyQ' : null, settings: defaultSettings(),
      isMinimized: false, regionStart: null, regionEnd: null,
    }));
    writeFileSync(show, JSON.stringify(records));
    const exec = /^Exec=(.*)$/m.exec(readFileSync(share('applications/ondira.desktop'), 'utf8'))[1];
    const [program, ...args] = exec.split(' ').map((word) => (word === '%f' ? show : word));

    const app = await startApp({ t, program: path.join(unpacked, 'usr/bin', program), args });
    await waitForCard(app.page, 0, { name: 'bell.wav', key: 'Q' });
    // Decoded by the package's own decoder module, which the executable finds beside it.
    assert.equal(await waitForClip(app.page, 0), 1);
  });
});
