import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import { buildDefines } from './tools/build-defines.mjs';

const frameworkJs = fileURLToPath(new URL('./framework/js', import.meta.url));

export default defineConfig({
  root: 'page',
  base: './',
  publicDir: fileURLToPath(new URL('./assets/public', import.meta.url)),
  resolve: { alias: { '@framework': frameworkJs } },
  esbuild: { jsx: 'automatic' },
  define: buildDefines(),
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
