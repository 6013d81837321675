import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { answerDialog } from '../dialogs.mjs';
import { launchApp, waitFor } from '../harness.mjs';
import { click, pageText, tab } from '../page-actions.mjs';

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
    await waitFor(
      async () => (await main.evaluate(() => document.documentElement.dataset.theme)) === 'dark',
      { what: 'the window themed by the imported setting' },
    );
  });
});
