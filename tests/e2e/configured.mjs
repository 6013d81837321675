// The program configured as its user leaves it: the server and preferences in the settings
// file, the token in the keyring and, if given, messages already in its database.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchApp, makeDirs } from './harness.mjs';

const statementsFile = join(
  dirname(fileURLToPath(import.meta.url)),
  '../../page/store/messageStatements.json',
);

export const settingsFile = (dirs) => join(dirs.config, 'net.ombrix.app', 'settings.json');

/** Writes the given messages as the program stores them, through its own SQL service. */
async function storeMessages(app, messages) {
  const statements = JSON.parse(readFileSync(statementsFile, 'utf8'));
  const opened = await app.invoke('main', 'sql|load', { db: 'sqlite:ombrix.sqlite' });
  assert.equal(opened.ok, true, opened.error);
  const run = (list) => app.invoke('main', 'sql|batch', { db: opened.value, statements: list });
  const schema = await run(statements.schema.map((query) => ({ query, values: [] })));
  assert.equal(schema.ok, true, schema.error);
  const rows = messages.map((m) => ({
    query: statements.insert,
    values: [m.id, m.appid, m.title, m.message, m.priority, m.date, null],
  }));
  const stored = await run(rows);
  assert.equal(stored.ok, true, stored.error);
}

export async function configuredDirs(gotify, { config = {}, storedMessages = [] } = {}) {
  const dirs = makeDirs();
  mkdirSync(dirname(settingsFile(dirs)), { recursive: true });
  writeFileSync(
    settingsFile(dirs),
    JSON.stringify({ config: { gotifyUrl: gotify.url, ...config } }),
  );
  const first = await launchApp({ dirs, keepDirs: true });
  const stored = await first.invoke('main', 'credentials|write', { secret: gotify.token });
  assert.equal(stored.ok, true, stored.error);
  if (storedMessages.length > 0) await storeMessages(first, storedMessages);
  await first.close();
  return dirs;
}
