// The build constants compiled into the page (see page/buildInfo.ts): the version from
// package.json, which the host's build reads too, the source revision and the build time.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

const root = new URL('..', import.meta.url);

function git(...args) {
  return execFileSync('git', args, {
    cwd: root,
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'],
  }).trim();
}

/** Seven hex digits of the revision, with "-dirty" when tracked files differ from it. */
function sourceRevision() {
  try {
    const hash = git('rev-parse', 'HEAD').slice(0, 7);
    return git('status', '--porcelain', '--untracked-files=no') === '' ? hash : `${hash}-dirty`;
  } catch {
    return 'unknown';
  }
}

export function buildDefines() {
  const { version } = JSON.parse(readFileSync(new URL('package.json', root), 'utf8'));
  return {
    __BUILD_VERSION__: JSON.stringify(version),
    __BUILD_COMMIT__: JSON.stringify(sourceRevision()),
    __BUILD_TIME__: JSON.stringify(new Date().toISOString()),
  };
}
