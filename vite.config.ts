import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const frameworkJs = fileURLToPath(new URL('./framework/js', import.meta.url));

// The version comes from package.json, which the host's build reads too.
const { version } = JSON.parse(readFileSync(new URL('./package.json', import.meta.url), 'utf8'));

function git(...args: string[]): string {
  return execFileSync('git', args, {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'],
  }).trim();
}

/** Seven hex digits of the revision, with "-dirty" when tracked files differ from it. */
function sourceRevision(): string {
  try {
    const hash = git('rev-parse', 'HEAD').slice(0, 7);
    return git('status', '--porcelain', '--untracked-files=no') === '' ? hash : `${hash}-dirty`;
  } catch {
    return 'unknown';
  }
}

export default defineConfig({
  root: 'page',
  base: './',
  publicDir: fileURLToPath(new URL('./assets/public', import.meta.url)),
  resolve: { alias: { '@framework': frameworkJs } },
  esbuild: { jsx: 'automatic' },
  define: {
    __BUILD_VERSION__: JSON.stringify(version),
    __BUILD_COMMIT__: JSON.stringify(sourceRevision()),
    __BUILD_TIME__: JSON.stringify(new Date().toISOString()),
  },
  server: { port: 1420, strictPort: true },
  build: {
    target: 'chrome102',
    outDir: fileURLToPath(new URL('./dist', import.meta.url)),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
  },
  test: {
    root: '.',
    include: ['page/**/*.test.{ts,tsx}', 'framework/js/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    globals: true,
    setupFiles: ['page/test-setup.ts'],
  },
});
