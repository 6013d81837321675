import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// One self-contained script that the end-to-end suite evaluates in the app's main page:
// PROBE=kit (the UI kit preview), PROBE=gotify (the page's Gotify client) or PROBE=content (a
// Markdown message through the page's content module).
const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));
const entries: Record<string, string> = {
  kit: '../kit/entry.tsx',
  gotify: './entry.ts',
  content: '../content/entry.tsx',
};
const name = process.env.PROBE ?? 'kit';

export default defineConfig({
  esbuild: { jsx: 'automatic' },
  define: { 'process.env.NODE_ENV': '"production"' },
  resolve: { alias: { '@framework': here('../../../framework/js') } },
  build: {
    target: 'chrome102',
    outDir: here(`../out/probes/${name}`),
    emptyOutDir: true,
    lib: {
      entry: here(entries[name]),
      formats: ['iife'],
      name: `${name}Probe`,
      fileName: () => `${name}.js`,
    },
  },
});
