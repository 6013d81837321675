import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { activate, brightness, grabScreen, xGeometry } from '../desktop.mjs';
import { answerDialog } from '../dialogs.mjs';
import { launchApp, waitFor } from '../harness.mjs';
import { click, pageText, tab, waitForTheme } from '../page-actions.mjs';

const out = join(dirname(fileURLToPath(import.meta.url)), '../out/backup');

const settingsFile = (dirs) => join(dirs.config, 'net.ombrix.app', 'settings.json');
const storedConfig = (dirs) =>
  existsSync(settingsFile(dirs)) ? JSON.parse(readFileSync(settingsFile(dirs), 'utf8')).config : {};

async function chooseTheme(page, dirs, theme, option) {
  await tab(page, 'Appearance');
  await click(page, option);
  await waitFor(() => storedConfig(dirs).themePreference === theme, { what: `${theme} saved` });
}

/** Exports, and answers the file name the page says it saved. */
async function exportBackup(page) {
  const before = await pageText(page);
  await click(page, 'Export settings backup');
  const said = await waitFor(
    async () => {
      const text = await pageText(page);
      return (
        text !== before && /Settings backup saved as (\S+ ?(\(\d+\) ?)?\S*\.json) in/.exec(text)
      );
    },
    { what: 'the saved backup named' },
  );
  return said[1];
}

/** The program's file chooser, shown by the host itself when no test intercepts it. */
const shownChooser = async (app) =>
  (await app.xWindow('.*')).find((w) => w.props.includes('_NET_WM_WINDOW_TYPE_DIALOG'));

describe('a settings backup', () => {
  let app;
  let main;
  let exported;
  before(async () => {
    app = await launchApp();
    main = await app.page('main');
    // With nothing configured the settings open by themselves.
    await main.waitForSelector('[aria-label="Settings sections"]');
  });
  after(async () => {
    await app?.close();
  });

  it('is exported into the Downloads folder under the name the page shows', async () => {
    await chooseTheme(main, app.dirs, 'dark', 'DarkDusk palette — slate-teal dark surfaces.');
    await tab(main, 'Data');
    exported = await exportBackup(main);
    assert.match(exported, /^ombrix-settings-backup-\d{4}-\d\d-\d\d-\d{4}\.json$/);
    const text = await pageText(main);
    assert.ok(
      text.includes(
        `Settings backup saved as ${exported} in your Downloads folder. The Gotify client token was not included.`,
      ),
    );
    const file = readFileSync(join(app.dirs.downloads, exported), 'utf8');
    const backup = JSON.parse(file);
    assert.equal(backup.format, 'Ombrix-settings-backup');
    assert.equal(backup.settings.themePreference, 'dark');
    assert.ok(file.endsWith('}\n'));

    // Another export never overwrites the first; within the same minute it gets another name.
    const second = await exportBackup(main);
    assert.notEqual(second, exported);
    assert.deepEqual(readdirSync(app.dirs.downloads).sort(), [exported, second].sort());
    assert.equal(readFileSync(join(app.dirs.downloads, exported), 'utf8'), file);
  });

  it("shows the import's chooser in the page's theme, light and dark", async () => {
    mkdirSync(out, { recursive: true });
    for (const [theme, option, dark] of [
      ['dark', 'DarkDusk palette — slate-teal dark surfaces.', true],
      ['light', 'LightLagoon palette — teal-tinted light surfaces.', false],
    ]) {
      await chooseTheme(main, app.dirs, theme, option);
      await waitForTheme(main, theme, `the page ${theme}`);
      await tab(main, 'Data');
      // The chooser holds the page until it is closed.
      const clicked = click(main, 'Import settings backup');
      const chooser = await waitFor(() => shownChooser(app), { what: 'the file chooser' });
      activate(chooser.id);
      const at = xGeometry(chooser.id);
      const [inside] = await grabScreen(
        at,
        [[at.width / 2, at.height / 2]],
        join(out, `import-chooser-${theme}.png`),
      );
      execFileSync('xdotool', ['key', 'Escape']);
      await waitFor(async () => !(await shownChooser(app)), { what: 'the chooser closed' });
      await clicked;
      assert.equal(brightness(inside) < 0x60, dark, `chooser at its middle: ${inside}`);
    }
  });

  it('is imported from the file chooser and restores the settings', async () => {
    await chooseTheme(main, app.dirs, 'light', 'LightLagoon palette — teal-tinted light surfaces.');
    await tab(main, 'Data');
    const [chooser] = await Promise.all([
      main.waitForFileChooser(),
      click(main, 'Import settings backup'),
    ]);
    assert.equal(chooser.isMultiple(), false);
    // The confirmation holds the page until it is answered.
    const accepted = chooser.accept([join(app.dirs.downloads, exported)]);
    await answerDialog(app);
    await accepted;
    await waitFor(
      async () =>
        (await pageText(main)).includes(
          'Settings backup imported. Current Gotify token was preserved.',
        ),
      { what: 'the import confirmed' },
    );
    assert.equal(storedConfig(app.dirs).themePreference, 'dark');
    await waitForTheme(main, 'dark', 'the window themed by the imported setting');
  });
});
