import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// One self-contained script that the end-to-end suite evaluates in the app's main page.
export default defineConfig({
  esbuild: { jsx: 'automatic' },
  define: { 'process.env.NODE_ENV': '"production"' },
  build: {
    target: 'chrome102',
    outDir: fileURLToPath(new URL('../out/kit', import.meta.url)),
    emptyOutDir: true,
    lib: {
      entry: fileURLToPath(new URL('./entry.tsx', import.meta.url)),
      formats: ['iife'],
      name: 'kitPreview',
      fileName: () => 'kit.js',
    },
  },
});
